// StyleApplier: writes an element's computed CSS into the view's text style
// while the view walks down the elements. Only what the element's own rules
// and STYLE attribute give is applied: inherited values are already in the
// style the view carries down, and applying them again would compound
// relative sizes.
#pragma once

#include "engine/css/text_style/applied_text_style.h"

class StyleSet;

// Whether a font face is installed on the machine. The drawing layer sets
// it; without one every face counts as installed.
using FaceInstalledTest = bool (*)(const CString& face);
void SetFaceInstalledTest(FaceInstalledTest test);

class StyleApplier {
 public:
  StyleApplier() = default;

  // The page's code page (it gives the character set of CSS font faces) and
  // compatibility mode (1: quirks; a number without a unit counts as pixels).
  void SetDocumentSettings(int codePage, int compatibilityMode);
  // Device pixels per inch (1 CSS px is one device pixel) and the encoding's
  // proportional font size in points, which "medium" stands for.
  void SetDeviceSettings(double pixelsPerInch, double proportionalSize);
  // The root element's font size in points, which rem counts against; 0
  // (the root element itself) the proportional size.
  void SetRootFontSize(double points) { rootSize_ = points; }

  // The size in force when the element's font-size was resolved.
  double GetParentFontSize() const { return parentSize_; }

  // font-size: keywords, larger and smaller, lengths, em and ex, and
  // percentages against the size in force, which the applier keeps as the
  // parent size. False when the set gives no font-size of its own.
  bool ApplyFontSize(const StyleSet& set, AppliedTextStyle& style);
  // False when the set's own declarations cannot give a font-size.
  static bool MayApplyFontSize(const StyleSet& set);
  // The other declarations: background and background-color (only for
  // elements that are not blocks), color, font-family, font-style, -variant and -weight, letter-spacing,
  // line-height, text-decoration, text-indent and text-transform. Of a
  // font-family list the first installed family wins, generic names mapped.
  void Apply(const StyleSet& set, AppliedTextStyle& style, bool isBlock);
  // False when the set's own declarations name none of the properties Apply
  // writes: Apply then changes nothing.
  static bool MayApply(const StyleSet& set);

 private:
  double ToPoints(double pixels) const { return pixels * 72.0 / pixelsPerInch_; }
  double ToPixels(double points) const { return points * pixelsPerInch_ / 72.0; }
  double RootSize() const { return rootSize_ > 0 ? rootSize_ : proportionalSize_; }
  bool LengthToPixels(const class StyleValueRef& value, double fontSizePoints, double& pixels) const;
  bool ApplyLength(const StyleSet& set, int propertyId, double fontSizePoints, ViewLength& out, bool percentOfLine);

  int charset_ = 0;
  int compatibilityMode_ = 1;
  double pixelsPerInch_ = 96.0;
  double proportionalSize_ = 12.0;
  double parentSize_ = 12.0;
  double rootSize_ = 0;
};
