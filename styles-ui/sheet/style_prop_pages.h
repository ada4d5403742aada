// The eight pages of the style definition sheet: type, background, block,
// box, border, list, positioning and extensions. Each binds its controls to
// properties in its constructor; the pages with shorthands of their own
// (font, background, list-style, margin and padding, border, clip) and with
// check boxes override the load and the save.
#pragma once

#include <array>

#include "shell/controls/buttons/color_button.h"
#include "styles-ui/sheet/style_prop_page.h"

// Five check boxes stand beside the text fields here, and their states live in an array instead of
// a bound CString, so load, save and command handling go beyond what the property map covers.
class StylePropPageType : public StylePropPage {
 public:
  // GetPageId returns the template number the page was built with, and the sheet adds that id to
  // its help base, so a new number also changes which help topic the page asks for.
  static constexpr UINT kTemplate = 577;
  static constexpr int kFamily = 10333, kSize = 10324, kSizeUnit = 10325, kStyle = 10326, kLineHeight = 10327,
                       kLineHeightUnit = 10328, kWeight = 10329, kVariant = 10330, kCase = 10331, kColor = 10512,
                       kColorButton = 10051;
  // The ids do not follow the order of decorations_: line-through is 10334 and underline 10336,
  // yet underline is element 0 and line-through element 2. Pair them by name, not by subtracting a
  // first id.
  static constexpr int kUnderline = 10336, kOverline = 10337, kLineThrough = 10334, kBlink = 10335, kNone = 10340;
  explicit StylePropPageType(StyleFolder& folder);
  BOOL InitPage() override;
  void LoadFromStyleSet(StyleSet* set) override;
  // With the font shorthand chosen, size 12, line height 1.5 as a multiple and family Arial become
  // one "font: 12px/1.5 Arial", and the single font properties are not written beside it.
  bool SaveToStyleSet(StyleSet* set, StyleFolder& folder) override;
  void OnValueSelected(int id) override;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

 private:
  void FillFamilies();
  // A map entry holds a plain pointer to its CString, so bound members like these must stay where
  // they are for the life of the page.
  CString family_, size_, sizeUnit_, style_, lineHeight_, lineHeightUnit_, weight_, variant_, case_, color_,
      lastGoodColor_;
  // underline, overline, line-through, blink, none
  std::array<int, 5> decorations_{};
  int editorEntry_ = -1;
  CColorButton colorButton_;
};

class StylePropPageBackground : public StylePropPage {
 public:
  static constexpr UINT kTemplate = 578;
  // Control ids need to be unique within one page only: 10512 and 10051 are also the colour field
  // and button of the type page, and 10050 is the list page's browse button too.
  static constexpr int kAttachment = 10359, kColor = 10512, kColorButton = 10051, kImage = 10363, kBrowse = 10050,
                       kRepeat = 10364, kHorizontal = 10361, kHorizontalUnit = 10362, kVertical = 10365,
                       kVerticalUnit = 10366;
  explicit StylePropPageBackground(StyleFolder& folder);
  BOOL InitPage() override;
  // The two position fields are filled by meaning, not just by order: "top left" gives horizontal
  // "left" and vertical "top", while "10px 20px" gives 10 and 20.
  void LoadFromStyleSet(StyleSet* set) override;
  // In the shorthand the colour comes before the image, and a space in the address is written as
  // %20.
  bool SaveToStyleSet(StyleSet* set, StyleFolder& folder) override;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

 private:
  CString attachment_, color_, lastGoodColor_, image_, repeat_, horizontal_, horizontalUnit_, vertical_, verticalUnit_;
  CColorButton colorButton_;
};

// Load and save are the base's own, so a property added here needs only its binding and its
// controls.
class StylePropPageBlock : public StylePropPage {
 public:
  static constexpr UINT kTemplate = 579;
  explicit StylePropPageBlock(StyleFolder& folder);
  BOOL InitPage() override;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;

 private:
  CString letterSpacing_, letterSpacingUnit_, textAlign_, textIndent_, textIndentUnit_, verticalAlign_,
      verticalAlignUnit_, wordSpacing_, wordSpacingUnit_, whiteSpace_, display_;
};

// Saving is overridden but loading is not: the three texts come in through the base's property
// map.
class StylePropPageList : public StylePropPage {
 public:
  static constexpr UINT kTemplate = 582;
  static constexpr int kPosition = 10418, kImage = 10417, kType = 10419, kBrowse = 10050;
  explicit StylePropPageList(StyleFolder& folder);
  BOOL InitPage() override;
  bool SaveToStyleSet(StyleSet* set, StyleFolder& folder) override;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

 private:
  CString position_, image_, type_;
};

// None of the four values has a unit text beside it, and both load and save are the base's.
class StylePropPageExtensions : public StylePropPage {
 public:
  static constexpr UINT kTemplate = 721;
  explicit StylePropPageExtensions(StyleFolder& folder);
  BOOL InitPage() override;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;

 private:
  CString cursor_, filter_, breakBefore_, breakAfter_;
};

// Four sides tied to the top while a same-for-all box is checked.
struct StyleSideGroup {
  // Element i of units is the menu beside element i of values, so the two arrays must keep the
  // same side order.
  std::array<int, 4> values;  // top, right, bottom, left
  std::array<int, 4> units;   // 0: none
  int box;
};

class StylePropPageBox : public StylePropPage {
 public:
  static constexpr UINT kTemplate = 581;
  static constexpr int kMarginsSame = 10308, kPaddingsSame = 10309;
  // For "margin: 1px 2px" the fields 10405 and 10399 show 1 while 10403 and 10401 show 2. Ids fall
  // from top to bottom, so a side must be found by its index; each unit id is its value id plus
  // one.
  static constexpr StyleSideGroup kMargins{{10405, 10403, 10399, 10401}, {10406, 10404, 10400, 10402}, kMarginsSame};
  static constexpr StyleSideGroup kPaddings{{10413, 10411, 10407, 10409}, {10414, 10412, 10408, 10410}, kPaddingsSame};
  explicit StylePropPageBox(StyleFolder& folder);
  BOOL InitPage() override;
  void LoadFromStyleSet(StyleSet* set) override;
  bool SaveToStyleSet(StyleSet* set, StyleFolder& folder) override;
  void EnableValueControl(int id, bool enable) override;
  void OnValueSelected(int id) override;
  void OnValueEdited(int id) override;
  void OnValueLeft(int id) override;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

 private:
  void BuildMap();
  // The box of a group was clicked (or the page shown with it checked).
  void ApplySameForAll(const StyleSideGroup& group, bool markChanged);
  void CopyTop(const StyleSideGroup& group, bool unit);
  CString clear_, float_, height_, heightUnit_, width_, widthUnit_;
  std::array<CString, 4> margins_, marginUnits_, paddings_, paddingUnits_;
  // A rule without any margin opens with the box checked and the other three sides disabled;
  // "margin: 1px 2px" opens with it unchecked.
  int marginsSame_ = 1;
  int paddingsSame_ = 1;
  bool copying_ = false;
};

class StylePropPageBorder : public StylePropPage {
 public:
  static constexpr UINT kTemplate = 580;
  // The first two numbers are the box page's same-for-all boxes as well, but there they stand for
  // margins and paddings.
  static constexpr int kStylesSame = 10308, kWidthsSame = 10309, kColorsSame = 10310;
  // In all five arrays index 0 is the top side and index 1 the right.
  static constexpr std::array<int, 4> kStyles{10378, 10379, 10380, 10381};
  static constexpr std::array<int, 4> kWidths{10382, 10383, 10384, 10385};
  static constexpr std::array<int, 4> kWidthUnits{10386, 10387, 10388, 10389};
  // The top colour's id lies apart from the other three, as does its button's, so neither can be
  // computed from the side's index.
  static constexpr std::array<int, 4> kColors{10535, 10513, 10514, 10515};
  static constexpr std::array<int, 4> kColorButtons{10534, 10052, 10053, 10054};
  explicit StylePropPageBorder(StyleFolder& folder);
  BOOL InitPage() override;
  void LoadFromStyleSet(StyleSet* set) override;
  // Styles, widths and colours that are each the same on all sides become one "border: 1px solid
  // #000000". Once one of them differs by side, "border" cannot hold it, and the sides are written
  // as border-right and the like or as single properties.
  bool SaveToStyleSet(StyleSet* set, StyleFolder& folder) override;
  void EnableValueControl(int id, bool enable) override;
  void OnValueSelected(int id) override;
  void OnValueEdited(int id) override;
  void OnValueLeft(int id) override;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

 private:
  // The twelve entries of the sides whose flag is set.
  void BuildMap(const std::array<bool, 4>& sides);
  void ApplySame(int box, bool markChanged);
  void CopyTopColor();
  void CopyTop(int box, bool unit);
  std::array<CString, 4> styles_, widths_, widthUnits_, colors_, lastGoodColors_;
  std::array<CColorButton, 4> colorButtons_;
  int stylesSame_ = 1;
  int widthsSame_ = 1;
  int colorsSame_ = 1;
  bool copying_ = false;
};

class StylePropPagePositioning : public StylePropPage {
 public:
  static constexpr UINT kTemplate = 720;
  // The order is that of rect(): 0, 100, 50 and 0 typed into these fields are written as "clip:
  // rect(0px,100px,50px,0px)".
  static constexpr std::array<int, 4> kClip{10543, 10544, 10545, 10546};
  static constexpr std::array<int, 4> kClipUnits{10547, 10548, 10549, 10550};
  explicit StylePropPagePositioning(StyleFolder& folder);
  BOOL InitPage() override;
  void LoadFromStyleSet(StyleSet* set) override;
  bool SaveToStyleSet(StyleSet* set, StyleFolder& folder) override;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;

 private:
  CString overflow_, position_, visibility_, zIndex_, height_, heightUnit_, width_, widthUnit_, left_, leftUnit_, top_,
      topUnit_, right_, rightUnit_, bottom_, bottomUnit_;
  std::array<CString, 4> clip_, clipUnits_;
};
