// The document searcher: carries a query out inside the page that an editing
// view shows. It keeps the current match (or the place the next search
// starts from) as a run range, finds the next match of the top condition and
// its sub-conditions, wraps around once, replaces matches, and follows the
// edits that others make to the page. The view itself is reached through
// ISearchView, which the editing view implements.
#pragma once

#include "engine/document/search/search_query.h"
#include "engine/document/search/search_text_match.h"
#include "engine/model/history/edit_listener.h"
#include "engine/model/positions/run_pos.h"
#include "platform/base/collections/afxcoll.h"
#include "platform/base/strings/cstring.h"

class CorvelDoc;
class EditDescriptor;
class SearchContext;

// What the searcher needs of an editing view.
class ISearchView {
 public:
  virtual CorvelDoc* GetSearchedDocument() = 0;
  // The view's selection (for a frameset showing its no-frames content, that
  // view's); false without one.
  virtual bool GetViewSelection(RunRange* range) = 0;
  // Selects the range and scrolls it into view, switching a frameset to or
  // from its no-frames content and raising the frame as needed.
  virtual void ShowMatch(const RunRange& match) = 0;

 protected:
  ~ISearchView() = default;
};

// Outcomes of a replacement.
enum ReplaceOutcome : int {
  kReplaced = 0,
  kReplaceNotListed = 2,
  kReplaceLocked = 3,
  kReplaceNotPossible = 5,
};

class CorvelDocSearcher final : public EditListener {
 public:
  explicit CorvelDocSearcher(SearchContext& owner);
  ~CorvelDocSearcher() override;
  CorvelDocSearcher(const CorvelDocSearcher&) = delete;
  CorvelDocSearcher& operator=(const CorvelDocSearcher&) = delete;

  // 0: a searcher of rendered documents.
  int GetSearcherKind() const { return 0; }
  void AttachView(ISearchView* view);
  void AttachDocument(CorvelDoc* document, bool keep);
  void Detach();
  bool IsAttached() const { return document_ != nullptr; }
  bool IsSearchedDocument(const CorvelDoc* document) const { return document && document == document_; }
  CorvelDoc* GetDocument() const { return document_; }
  ISearchView* GetView() const { return view_; }
  CString GetDocumentPath() const { return documentPath_; }
  // The searched document's encoding, else the user interface's.
  int GetCodePage() const;
  void OnSearchViewClosed(ISearchView* view);

  // The place the next search starts from; the view's selection, or the
  // start of the document.
  void ResetStart(bool fromDocumentStart);
  void TakeViewSelection();
  const RunRange& Current() const { return current_; }
  void SetCurrent(const RunRange& range) { current_ = range; }
  const RunPos& WrapPoint() const { return wrapPoint_; }
  // The range of two offsets of the page's markup becomes the current one.
  bool StartAtSourceOffsets(int start, int end);

  bool FindNext(Run* condition, const SearchOptions& options, CStringArray* submatches, bool afterReplace);
  bool TestCurrentMatch(Run* condition, const SearchOptions& options, CStringArray* submatches);
  int ReplaceMatch(const ReplaceRecord& record, bool useRegExp, const CStringArray& submatches, CString* newText);

  bool SelectMatch(const EditDescriptor* descriptor);
  CString GetMatchText(bool source) const;
  CString GetContextLine(const CString& matchText, int* start, int* end) const;
  bool GetMatchLocation(int* start, int* end);
  void BeginRecordedEdit(bool replaceAll);
  void EndRecordedEdit();

  // ---- EditListener ----
  int OnEditBegin(const RunRange&, const EditDescriptor*) override { return 0; }
  int OnRangeChanged(const RunRange& range, int opcode) override;
  int OnRangeWillChange(const RunRange& range, int opcode) override;
  int OnSelectionCommitted(const RunRange& range) override;
  int OnEditEnd() override { return 0; }
  int OnDeferredRefresh() override { return 0; }
  int OnRefresh(int, int) override { return 0; }

 private:
  friend class SearchReplacement;

  bool FindConditionInRange(const RunRange& range, RunRange* match, Run* condition, const SearchOptions& options,
                            CStringArray* submatches);
  bool FindTextInRange(const RunRange& range, const CString& text, const SearchOptions& options,
                       CStringArray* submatches, RunRange* found);
  bool FindTagInRange(const RunRange& range, RunRange* match, Run* condition, const SearchOptions& options,
                      CStringArray* submatches);
  bool MatchCondition(const RunRange& range, Run* condition, const SearchOptions& options, CStringArray* submatches,
                      bool skipOwnTest);
  bool MatchAttributeCondition(Run* element, Run* child, const SearchOptions& options, CStringArray* submatches);
  bool MatchRangeText(const RunRange& range, const CString& text, const SearchOptions& options,
                      CStringArray* submatches);
  int TagIdOfName(const CString& name) const;
  int LineEndCode() const;
  // Source offsets of places, written from the last place measured when the
  // places lie after it, so that a walk down a page writes it about once.
  // The anchor then moves to next, a place before them that the next
  // replacement leaves where it is.
  bool MeasurePlaces(const RunPos* places, int count, int* offsets, const RunPos& next);
  bool MeasureRange(const RunRange& range, int* start, int* end);
  void ForgetMeasureAnchor() { measureAnchor_.run = nullptr; }

  SearchContext& owner_;
  CorvelDoc* document_ = nullptr;
  ISearchView* view_ = nullptr;
  CString documentPath_;
  RunRange current_;
  RunPos wrapPoint_;
  bool firstFind_ = false;
  bool emptyMatch_ = false;
  bool editOpen_ = false;
  bool changedElsewhere_ = false;
  bool replacing_ = false;
  SearchRegExp regExp_;
  RunPos measureAnchor_;
  int measureAnchorOffset_ = 0;
};

// The writer's place just before pos that stays where it is when the page
// changes at pos: the start of pos's text run, the run before, or the inside
// start of the parent.
RunPos MeasureAnchorBefore(const RunPos& pos);

// One place further: a character (a whole surrogate pair) in a text run and
// past its end to after the run; into a container from before it, out of it
// from elsewhere; after any other run.
void StepForward(RunPos& position);
// The element a range covers exactly (before it to after it), or none.
Run* ElementSpannedBy(RunRange range);
