// SearchContext: find and replace for the whole program run. It owns the
// query, the state of the search under way and the document searcher, takes
// the requests of the frame commands, the site file view, the scripts and
// the class dialogs, and runs the dialog's commands (find next, find all,
// replace, replace all, loading and saving queries). The dialog and the
// application are reached through ISearchDialog and ISearchHost, which the
// dialog layer and the shell implement.
#pragma once

#include <memory>

#include "engine/document/search/corvel_doc_searcher.h"
#include "engine/document/search/search_query.h"
#include "engine/model/history/edit_descriptor.h"
#include "platform/base/collections/afxcoll.h"
#include "platform/base/strings/cstring.h"

namespace pl {
class Profile;
}
class CFileException;
class SearchContext;

// Dialog commands.
enum SearchCommand : int {
  kSearchNothing = 0,
  kSearchDialogClosing = 1,
  kSearchFindNext = 3,
  kSearchFindAll = 4,
  kSearchReplace = 5,
  kSearchReplaceAll = 6,
  kSearchSettingChanged = 9,
  kSearchQueryChanged = 10,
  kSearchLoadQueryFile = 11,
  kSearchSaveQueryFile = 12,
  kSearchQueryKindChanged = 13,
  kSearchSaveQuery = 14,
};

// Results of RunCommand and DoCommand.
constexpr int kSearchDone = 0;
constexpr int kSearchNotStarted = 4;
constexpr int kSearchInvalidRequest = 5;

// What a new dialog is made with.
struct SearchDialogRequest {
  bool findOnly = false;
  bool fromScript = false;      // origins 2 and 4
  bool notFromSiteView = true;  // origins other than 3
  bool fromSource = false;
  int scope = 1;
  CString folder;
  SearchQuery* query = nullptr;
  bool activate = false;
};

// The find/replace dialog as the search context uses it.
class ISearchDialog {
 public:
  virtual bool IsVisible() = 0;
  virtual bool IsBusy() = 0;
  virtual void BringToTop() = 0;
  // Active and shown restored.
  virtual void Activate() = 0;
  virtual void Destroy() = 0;
  virtual void RaiseNotice() = 0;
  // The query was loaded into a new dialog.
  virtual void OnQueryLoaded() = 0;

  virtual SearchOptions GetOptions() = 0;
  // The four boxes, with the updates that follow each, and the remembered
  // ignore-white-space state.
  virtual void ShowOptions(const SearchOptions& options) = 0;
  virtual void RebuildRows() = 0;
  virtual void FocusFirstField() = 0;
  virtual void ClearReplaceText() = 0;
  // The text as the dialog keeps it as its find text.
  virtual CString SetFindText(const CString& text) = 0;
  // The text escaped and wrapped when the whole-word box is on.
  virtual CString WrapWholeWord(const CString& text) = 0;
  virtual void BeginWholeWordOverride() = 0;
  virtual void SetStatusText(const CString& text) = 0;
  virtual void SetScopeLabel(const CString& text) = 0;
  // Find Next, Replace (ignored by a find-only dialog), Replace All; -1
  // leaves a button as it is.
  virtual void EnableButtons(int findNext, int replace, int replaceAll) = 0;
  virtual void BeginBusy() = 0;
  virtual void EndBusy() = 0;
  // A result row; -1 when none is kept.
  virtual int AddResultItem(const CString& label, const CString& context, int matchStart, int matchEnd, int sourceStart,
                            int sourceEnd, bool record) = 0;
  virtual CString GetResultItemText(int row) = 0;
  virtual void Repaint() = 0;
  // A script set the dialog's query up; kept for the dialog's life.
  virtual void MarkSetUpByScript() = 0;

 protected:
  ~ISearchDialog() = default;
};

// What the search context needs of the application.
class ISearchHost {
 public:
  // The active frame's editing view (not a frameset placeholder), or none.
  virtual ISearchView* GetActiveSearchView() = 0;
  // Null when the dialog cannot be made.
  virtual ISearchDialog* CreateSearchDialog(SearchContext& context, const SearchDialogRequest& request) = 0;
  virtual CString LoadText(int id) = 0;
  // Owned by the dialog when one is given.
  virtual void ShowMessage(const CString& text, UINT flags, ISearchDialog* owner) = 0;
  virtual void ShowReport(const CString& text, ISearchDialog* parent) = 0;
  virtual void ShowFileError(const CFileException& error, const CString& path) = 0;
  // A query file chosen in an open (save false) or save dialog.
  virtual bool ChooseQueryFile(bool save, ISearchDialog* owner, CString* path) = 0;
  virtual void RefreshSiteFileViews() = 0;
  // The selection manager announces the selection.
  virtual void ListenToSelection(SearchContext& context) = 0;
  virtual void StopListeningToSelection(SearchContext& context) = 0;
  virtual void RefreshSelection() = 0;
  virtual void CollectScriptGarbage() = 0;
  virtual void EndWaitCursor() = 0;
  // Whether the range meets a locked region of the page.
  virtual bool RangeMeetsLockedRegion(CorvelDoc& document, const RunRange& range) = 0;
  virtual const pl::Profile& Settings() = 0;

 protected:
  ~ISearchHost() = default;
};

class SearchContext {
 public:
  explicit SearchContext(ISearchHost& host);
  ~SearchContext();
  SearchContext(const SearchContext&) = delete;
  SearchContext& operator=(const SearchContext&) = delete;

  SearchQuery& Query() { return query_; }
  ISearchDialog* Dialog() const { return dialog_; }
  CorvelDocSearcher* Searcher() const { return searcher_.get(); }
  int Scope() const { return scope_; }
  int Mode() const { return mode_; }
  int MatchCount() const { return matchCount_; }
  int ReplaceCount() const { return replaceCount_; }
  const CString& LastFindText() const { return lastFindText_; }

  // ---- requests ----
  void Show(int origin, bool findOnly, const CString* queryText, bool activate, const CString& scopeName);
  int RunCommand(int origin, int command, bool useSetUp, bool record);
  int DoCommand(int command, bool record);
  // The dialog's window went away with it.
  void OnDialogDestroyed() { dialog_ = nullptr; }

  // ---- the query ----
  void LoadQueryXML(const CString& text, bool refreshDialog);
  void SetScopeFromName(const CString& name);
  bool ValidateQuery(int command);
  void SaveToRegistry();
  void LoadFromRegistry(int mode);
  void LoadQueryFile(const CString& path, bool quiet);
  void SaveQueryFile(const CString& path);

  // ---- followed events ----
  void OnSelectionChanged(int flags, CorvelDoc* selectionDocument);
  void OnViewClosed(ISearchView* view);

  // ---- for the document searcher ----
  bool IsWrapPass() const { return wrapPass_ && scope_ == 1; }
  bool BeginWrapPass();
  void CountMatch() { ++matchCount_; }
  void CountReplacement() { ++replaceCount_; }
  void ClearQueryNotRecorded() { queryNotRecorded_ = false; }
  void RefreshSelection() { host_.RefreshSelection(); }
  // The user-interface name of "any tag".
  const CString& AnyTagText();
  EditDescriptor MakeEditDescriptor(int kind);
  bool RangeMeetsLockedRegion(CorvelDoc& document, const RunRange& range) {
    return host_.RangeMeetsLockedRegion(document, range);
  }

 private:
  void PrepareDialogQuery(bool fromSource);
  bool GetSelectionText(CString* out);
  bool BeginSearch(bool quiet);
  void EndSearch();
  void UpdateScopeLabel();
  void ShowSummary();
  void ShowReport();
  int OfferResultRow(bool* locationKnown, bool record);
  int ReplaceCurrent(int row, bool ownEdit, CStringArray* submatches, bool record);
  void NoteReportEntry(int row, int outcome);
  void Message(int textId, UINT flags);
  ISearchDialog* VisibleDialog();
  void FindNext();
  void FindAll();
  void Replace();
  void ReplaceAll(bool record);
  void ChooseAndLoadQueryFile();
  void ChooseAndSaveQueryFile();

  ISearchHost& host_;
  SearchQuery query_;
  ISearchDialog* dialog_ = nullptr;
  std::unique_ptr<CorvelDocSearcher> searcher_;
  int origin_ = 0;
  CString lastFindText_;
  int scope_ = 1;
  int mode_ = 1;
  int lastCommandScope_ = -1;
  bool searchActive_ = false;
  bool queryNotRecorded_ = false;
  bool endReached_ = false;
  bool listDone_ = false;
  bool wrapPass_ = false;
  int matchCount_ = 0;
  int replaceCount_ = 0;
  bool busy_ = false;
  bool listening_ = false;
  CString folderText_;
  CStringList folders_;
  CStringList reports_[5];
  CString anyTagText_;
};

// ---- entry points of the program ----
// The application's host; without one no context is made.
void InstallSearchHost(ISearchHost* host);
void OpenFindDialog(int origin, bool findOnly);
void SetUpFindQuery(int origin, bool findOnly, const CString& queryText, bool activate, const CString& scopeName);
int FindNextCommand(int origin, bool useSetUp);
int ReplaceCommand(int origin, bool useSetUp);
int ReplaceAllCommand(int origin, bool useSetUp, bool record);
void DestroySearchContext();
SearchContext* GetSearchContext();
ISearchDialog* GetVisibleSearchDialog();
bool IsSearchDialogIdle();
void RaiseSearchDialogNotice();

// The text with every run of white space as one blank; the match offsets
// follow.
CString CollapseWhitespaceKeepingOffsets(const CString& text, int* start, int* end);
// A context longer than 150 characters cut to 50 characters around the
// match, at blanks, with "..." where it was cut.
CString TrimContextAroundMatch(const CString& text, int* start, int* end);
