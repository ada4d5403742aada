// ApplyFontContext: sets one font property (FACE, SIZE, COLOR) on a range as
// an attribute of FONT elements, or in style mode as a style property of
// SPAN elements (or of the element or blocks the range covers whole). A FONT the range starts in that already has
// the value is continued; one the range covers takes the value itself; one
// with another value keeps its other attributes in a copy around the
// content; new FONT elements wrap the rest, inside the blocks; the block
// holding the end of the range is never wrapped, and content inside a
// locked region that reaches into a table is left alone.
#pragma once

#include "engine/edit/markup/char_wrap_context.h"
#include "platform/base/strings/cstring.h"

class StyleFolder;

class ApplyFontContext : public CharWrapContext {
 public:
  // An empty value clears the property on the elements the walk reuses.
  ApplyFontContext(const HTMLTagRules& rules, const EntityEncoder& encoder, ICorvelRunFactory& factory,
                   CorvelRunManager* runManager, const RunRange& range, int tagId, int attrId, const CString& value,
                   const RunRange& selection, bool noWiden, bool useStyles = false, StyleFolder* folder = nullptr,
                   bool stripInnerSpans = false);

  HRESULT Apply() override;
  bool ShouldRestartAt(Run* run, int leaving) override;
  bool ShouldResumeAt(Run* run, int leaving) override;
  bool CanPlace(Run* run) override;
  int OnRestart(Run* run, int leaving) override;
  int OnResumeAfter(Run* run, int leaving) override;
  int EnterContainer(Run* run) override;
  int LeaveContainer(Run* run) override;

 private:
  bool IsCarrier(const Run* run) const;
  bool SameAsWrapper(const Run* run) const;
  Run* MakeWrapper() override;
  bool CaretJoins(const Run* run) const override;
  void SetValueOn(Run* run, bool keepInline);
  void TargetStyleElement();
  bool HasValue(const Run* run, CString& value) const;
  int FontAttributeCount(const Run* run) const;
  void NarrowToWholeElement();
  void FindCurrentWrapper();
  bool SkipsLockedContent(Run* run);
  Run* LockedEndInBoundary(Run* marker) const;

  int attrId_;
  CString value_;
  bool noWiden_;
  bool useStyles_;
  StyleFolder* folder_;
  bool stripInnerSpans_;
  // In style mode the range is one element, which takes the property.
  bool wholeElement_ = false;
  // False while an existing element is the carrier.
  bool makeNew_ = true;
  Run* endBlock_ = nullptr;
  Run* lockSkipUntil_ = nullptr;
  // The carriers entered, and whether each was copied (else dissolved).
  EnteredCarriers entered_;
};
