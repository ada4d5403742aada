// White space left directly after the end of a block element by an edit is
// moved into the element's {WHITESPACE-AFTER-TAG} attribute: the source keeps
// it, the content no longer shows it as a text run between blocks.
#pragma once

#include <utility>
#include <vector>

#include "engine/model/history/change_span.h"
#include "engine/model/positions/run_cursor.h"
#include "engine/model/positions/run_pos.h"

class EditHistory;
class HTMLTagRules;
class ICorvelRunFactory;

class WhitespaceFixup {
 public:
  WhitespaceFixup(const HTMLTagRules* rules, ICorvelRunFactory* factory) : rules_(rules), factory_(factory) {}

  // The first range after a fix-up is taken normalized; later ones widen it.
  // It is kept as a change span: the edits between may free its runs.
  void AddRange(const RunRange& range);
  bool HasRange() const { return hasRange_; }
  // Finds the elements whose following white space moves; true when any.
  // The selection is followed through Apply, so the caret stays on its
  // characters wherever the edit left it.
  bool Collect(const RunRange& selection);
  const RunRange& RangeToSave() const { return rangeToSave_; }
  // 1 when setting the attribute failed for some element, else 0.
  int Apply();
  const RunRange& ResultingRange() const { return resultingRange_; }
  void ClearRange() { hasRange_ = false; }

 private:
  bool IsCandidateTag(int tagId) const;
  bool KeepsWhitespace(const Run* element) const;
  static int OnElement(struct RunWalker* walker, Run* run, int kind, int leaving, void* user);

  bool Before(const RunPos& a, const RunPos& b);

  const HTMLTagRules* rules_;
  ICorvelRunFactory* factory_;
  ScopedRunCursor cursor_;
  Run* top_ = nullptr;
  SavedChangeSpan saved_;
  RunRange accumulated_;
  bool hasRange_ = false;
  std::vector<Run*> candidates_;
  std::vector<Run*> targets_;
  RunRange rangeToSave_;
  RunRange resultingRange_;
};

// Whether a range change of the opcode (inside an edit whose outermost
// opcode is given) is noted for the fix-up.
bool ShouldNoteEditedRange(int opcode, int outermostOpcode);

// The document's side of a fix-up.
class IWhitespaceFixupDocument {
 public:
  // Views learn of the change (with its opcode) before it is made.
  virtual void NotifyRangeChanged(const RunRange& range, int opcode) = 0;
  virtual void SetModified() = 0;
  virtual Run* GetBody() = 0;
  // The selection the committed edit left.
  virtual RunRange CommittedSelection() = 0;
  // Makes the range the selection and brings the view up to date for it.
  virtual void SelectAfterFixup(const RunRange& range) = 0;

 protected:
  ~IWhitespaceFixupDocument() = default;
};

// The document's fix-up at the commit of a range change: saves the touched
// span in the history and moves the white space; with the document given it
// also tells the views, marks the document modified and selects again what
// the committed selection held (the place after white space it lay in; the
// start of BODY when there is none).
// Returns Apply's result, or -1 when nothing was to be moved.
int RunWhitespaceFixup(WhitespaceFixup& fixup, EditHistory& history, IWhitespaceFixupDocument* document = nullptr);

// (tag to apply, tag to remove) for the bold and italic commands; other
// tags give (tag, 0). Without the preference given, the current role's
// logical-emphasis setting decides.
std::pair<int, int> GetPreferredEmphasisTags(int tagId);
std::pair<int, int> GetPreferredEmphasisTags(int tagId, bool logicalEmphasis);
