// The selection and nodes as markup offsets: the queries the Document
// natives share to read the selection as ranges and offsets, to find the
// node at offsets and to select offsets. While the application's toolbar
// pass caches them, the answers for a page are kept until the pass starts
// again.
#pragma once

#include <vector>

class CorvelDoc;
struct Run;
struct RunRange;

// The selection as one range, or one range per selected part (each whole
// cell of a cell selection); with widen, ends inside locked regions move to
// the regions' bounds. False when the page has no selection.
bool GetSelectionRanges(CorvelDoc* page, std::vector<RunRange>& ranges, bool perCell, bool widen);
// Their markup offsets: start and end of each range in turn.
bool ComputeSelectionOffsets(CorvelDoc* page, std::vector<int>& offsets, bool perCell, bool widen);
bool GetSelectionOffsets(CorvelDoc* page, std::vector<int>& offsets, bool perCell, bool widen);

// The range the offsets stand for; a start at or past the end of the
// BODY's markup gives a caret at the end of the BODY's content.
bool SourceOffsetsToRange(CorvelDoc* page, int start, int end, bool flag, RunRange& range);
Run* SourceOffsetsToNode(CorvelDoc* page, int start, int end, bool flag);
Run* LookupNodeAtOffsets(CorvelDoc* page, int start, int end, bool flag);
// The node of the selection's first range.
Run* GetSelectedNodeRun(CorvelDoc* page, bool widen);
// While one is held for a page, selections made there by offsets are not
// kept to its editable regions. Holds nest.
class DocumentNoClipState {
 public:
  explicit DocumentNoClipState(CorvelDoc* page);
  ~DocumentNoClipState();
  DocumentNoClipState(const DocumentNoClipState&) = delete;
  DocumentNoClipState& operator=(const DocumentNoClipState&) = delete;

  static bool Holds(const CorvelDoc* page);

 private:
  CorvelDoc* page_;
};

// The offsets become the selection as an undoable selection step; with
// clip, kept to the page's editable regions unless the page's no-clip
// state holds.
bool SelectSourceOffsets(CorvelDoc* page, int start, int end, bool flag, bool clip);

// Forgets every answer kept (the application calls it when its toolbar
// pass starts caching).
void ClearScriptNodeCaches();
