// The contexts that take character formatting off a range. The elements
// that carry it around either end of the range are split there first, so
// that only the selected part loses it; the walk then visits each carrier
// inside the range and moves its content out (or, for a FONT with other
// attributes left, into a copy without the property); the merge pass drops
// the emptied elements.
#pragma once

#include "engine/edit/contexts/edit_context.h"
#include "engine/markup/tags/invalid_char_context.h"

class StyleFolder;

class CharRemovalContext : public DocEditContext {
 public:
  CharRemovalContext(const HTMLTagRules& rules, const EntityEncoder& encoder, ICorvelRunFactory& factory,
                     CorvelRunManager* runManager, const RunRange& range, const RunRange& selection, bool noMerge);

  // E_FAIL when not ready, when the nesting repair fails, or when the walk
  // failed; a failed split only ends the splitting at that level.
  HRESULT Apply() override;

 protected:
  // The outermost (or only) carrier of the formatting enclosing the
  // position, or null.
  virtual Run* CarrierAround(const RunPos& pos) const = 0;
  // A container the splitting of the carriers does not go through.
  virtual bool StopsSplitting(const Run*) const { return false; }
  // Splits the containers around the working start (start) or end up to and
  // including top; the number of levels split.
  int SplitAt(bool start, Run* top, bool atContent);
  // Widens the affected end over the carrier around it and a text run that
  // directly follows it (precedes it, for the start).
  void WidenOverCarriers();
  // The nesting repair, then the carriers split at the working ends with
  // the result range moved down into the pieces; false when the repair
  // fails.
  bool SplitCarriersAtEnds();

  bool repairNesting_ = false;
  bool noMerge_;
  InvalidCharContext invalidChars_;
};

class RemoveCharContext : public CharRemovalContext {
 public:
  RemoveCharContext(const HTMLTagRules& rules, const EntityEncoder& encoder, ICorvelRunFactory& factory,
                    CorvelRunManager* runManager, const RunRange& range, int tagId, const RunRange& selection,
                    bool noMerge);

  int InitWalker(RunWalker* walker) override;
  bool ShouldRestartAt(Run* run, int) override { return IsOwnTag(run); }
  bool ShouldResumeAt(Run* run, int) override { return IsOwnTag(run); }
  bool CanPlace(Run* run) override;
  int EnterContainer(Run* run) override;
  int LeaveContainer(Run* run) override;

 private:
  Run* CarrierAround(const RunPos& pos) const override;
  bool IsOwnTag(const Run* run) const;
  static int OnEmptyElement(RunWalker* walker, Run* run, int kind, int leaving, void* user);

  int tagId_;
  RunWalkCallback defaultEmptyElement_ = nullptr;
};

class RemoveFontContext : public CharRemovalContext {
 public:
  // In style mode (folder: the page's own sheet, may be null) nothing is
  // walked: after the split every element inside loses the property.
  RemoveFontContext(const HTMLTagRules& rules, const EntityEncoder& encoder, ICorvelRunFactory& factory,
                    CorvelRunManager* runManager, const RunRange& range, int tagId, int attrId,
                    const RunRange& selection, bool noMerge, bool useStyles = false, StyleFolder* folder = nullptr);

  HRESULT Apply() override;

  bool ShouldRestartAt(Run* run, int) override { return IsTarget(run); }
  bool ShouldResumeAt(Run* run, int) override { return IsTarget(run); }
  bool CanPlace(Run* run) override;
  int OnResumeAfter(Run* run, int leaving) override;
  int EnterContainer(Run* run) override;
  int LeaveContainer(Run* run) override;

 private:
  Run* CarrierAround(const RunPos& pos) const override;
  bool StopsSplitting(const Run* run) const override;
  bool IsTarget(const Run* run) const;
  bool NothingElseLeft(const Run* run) const;
  bool HasProperty(const Run* run) const;
  void TargetStyleElement();

  int tagId_;
  int attrId_;
  bool useStyles_;
  StyleFolder* folder_;
  Run* endBlock_ = nullptr;
  // The targets entered, and whether each was copied (else dissolved).
  EnteredCarriers entered_;
};

// The font properties a FONT element carries as attributes.
int CountFontAttributes(const Run* run);
bool IsFontAttribute(int attrId);
