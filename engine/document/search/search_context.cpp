/*
 * Runs find and replace between the dialog, the host and the searcher. An entry point gets or
 * creates the single context, Show prepares dialog and query, and DoCommand validates the query,
 * starts a search through BeginSearch when the old one cannot go on, and then steps the searcher
 * from match to match. State kept between commands (searchActive_, endReached_, listDone_,
 * wrapPass_ and the counts) decides whether a command continues or starts over. While busy_ is
 * set, selection changes are ignored, because commands move the selection themselves.
 */
#include "engine/document/search/search_context.h"

#include "engine/document/core/corvel_doc.h"
#include "engine/document/search/search_query_store.h"
#include "engine/document/search/search_text_finder.h"
#include "engine/document/search/search_texts.h"
#include "platform/fs/file_exception.h"

namespace {

constexpr UINT kIconExclamation = 48;
constexpr UINT kIconInformation = 64;

constexpr int kLongSelection = 512;
constexpr int kContextLimit = 150;
constexpr int kContextMargin = 50;

constexpr const char16_t* kScopeNames[] = {u"selectedText", u"document",      u"allOpenDocuments",
                                           u"directory",    u"selectedFiles", u"site"};

bool IsCollapsible(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }

ISearchHost* installedHost = nullptr;
SearchContext* theContext = nullptr;

// Creates the context on first use and gives null when no host is installed or memory runs out, so
// callers test the result. The context keeps a reference to the host it was created with;
// installing another host takes effect only after DestroySearchContext.
SearchContext* MakeContext() {
  if (!theContext && installedHost) theContext = new (std::nothrow) SearchContext(*installedHost);
  return theContext;
}

}  // namespace

// Turns each run of blanks, tabs and line ends into one space and moves the two offsets along. For
// "a  b" with the match at 3 to 4, the result is "a b" with the match at 2 to 3. An offset beyond
// the text falls back to 0 for the start and to the new start for the end.
CString CollapseWhitespaceKeepingOffsets(const CString& text, int* start, int* end) {
  const std::u16string_view source = text.View();
  CString out;
  int newStart = -1;
  int newEnd = -1;
  // Runs one step past the last character so that an offset equal to the length, a match ending
  // the text, is also mapped.
  for (size_t i = 0; i <= source.size(); ++i) {
    if (static_cast<int>(i) == *start && newStart < 0) newStart = out.GetLength();
    if (static_cast<int>(i) == *end && newEnd < 0) newEnd = out.GetLength();
    if (i == source.size()) break;
    if (IsCollapsible(source[i])) {
      if (i > 0 && IsCollapsible(source[i - 1])) continue;
      out += u' ';
    } else {
      out += source[i];
    }
  }
  *start = newStart < 0 ? 0 : newStart;
  *end = newEnd < 0 ? *start : newEnd;
  return out;
}

// Cuts a long line to about 50 characters either side of the match, preferably at a blank, and
// shifts the offsets to fit. With 200 characters and a match at 100 to 106, characters 50 to 156
// are kept and the match lies at 50 to 56. If the first blank is at 4, five characters go, giving
// 45 to 51, and the leading dots then make it 48 to 54.
CString TrimContextAroundMatch(const CString& text, int* start, int* end) {
  const int length = text.GetLength();
  if (length <= kContextLimit) return text;
  const int from = std::max(0, *start - kContextMargin);
  const int to = std::min(length, *end + kContextMargin);
  CString cut = text.Mid(from, to - from);
  int matchStart = *start - from;
  int matchEnd = *end - from;
  if (from > 0) {
    const int blank = cut.Find(u' ');
    // A blank inside or after the match is no use here, since cutting there would remove part of
    // the match.
    if (blank >= 0 && blank < matchStart) {
      cut = cut.Mid(blank + 1);
      matchStart -= blank + 1;
      matchEnd -= blank + 1;
    }
  }
  if (to < length) {
    const int blank = cut.ReverseFind(u' ');
    // The last blank is used only at or behind the end of the match, so the match itself stays
    // whole.
    if (blank >= 0 && blank >= matchEnd) cut = cut.Left(blank);
  }
  if (from > 0) {
    cut = CString(u"...") + cut;
    matchStart += 3;
    matchEnd += 3;
  }
  if (to < length) cut += u"...";
  *start = matchStart;
  *end = matchEnd;
  return cut;
}

SearchContext::SearchContext(ISearchHost& host) : host_(host) {}

SearchContext::~SearchContext() {
  if (listening_) host_.StopListeningToSelection(*this);
  // The searcher refers back to this context, so it goes while the context is still intact.
  searcher_.reset();
  if (dialog_) dialog_->Destroy();
  dialog_ = nullptr;
}

const CString& SearchContext::AnyTagText() {
  if (anyTagText_.IsEmpty()) anyTagText_ = host_.LoadText(search_texts::kAnyTag);
  return anyTagText_;
}

ISearchDialog* SearchContext::VisibleDialog() { return dialog_ && dialog_->IsVisible() ? dialog_ : nullptr; }

void SearchContext::Message(int textId, UINT flags) {
  host_.ShowMessage(host_.LoadText(textId), flags, VisibleDialog());
}

// ---- the query ----

void SearchContext::LoadQueryXML(const CString& text, bool refreshDialog) {
  // The options must be handed on to the dialog even without a refresh of the rows: DoCommand
  // reads them back from the dialog and would otherwise overwrite the ones just loaded.
  query_.LoadQueryXML(text);
  if (!dialog_) return;
  dialog_->ShowOptions(query_.options);
  if (refreshDialog) dialog_->RebuildRows();
}

// An unknown name leaves the scope as it was.
void SearchContext::SetScopeFromName(const CString& name) {
  const int order[] = {1, 2, 5, 4, 3, 0};
  for (int scope : order) {
    if (name == kScopeNames[scope]) {
      scope_ = scope;
      return;
    }
  }
}

bool SearchContext::ValidateQuery(int command) {
  // The result is 0 for a usable query; otherwise it is the id of the text to show.
  const int error = query_.ValidateQuery(command);
  if (error == 0) return true;
  Message(error, kIconExclamation);
  return false;
}

void SearchContext::SaveToRegistry() { SaveQueryToRegistry(host_.Settings(), query_, mode_); }

void SearchContext::LoadFromRegistry(int mode) {
  mode_ = mode;
  LoadQueryFromRegistry(host_.Settings(), query_, mode);
  if (dialog_) dialog_->ShowOptions(query_.options);
}

void SearchContext::LoadQueryFile(const CString& path, bool quiet) {
  CFileException error;
  // The global function is meant; without the leading colons the member of the same name would
  // hide it. On failure the dialog and mode_ are not updated.
  if (!::LoadQueryFile(query_, path, &error)) {
    if (!quiet) host_.ShowFileError(error, path);
    return;
  }
  if (dialog_) {
    dialog_->ShowOptions(query_.options);
    dialog_->RebuildRows();
  }
  mode_ = query_.GetQueryKind();
}

void SearchContext::SaveQueryFile(const CString& path) {
  CFileException error;
  if (!::SaveQueryFile(query_, path, &error)) {
    host_.ShowFileError(error, path);
    return;
  }
  host_.RefreshSiteFileViews();
}

void SearchContext::ChooseAndLoadQueryFile() {
  CString path;
  if (!host_.ChooseQueryFile(false, dialog_, &path)) return;
  LoadQueryFile(path, false);
  // Ends the running search even if the file could not be loaded, so the next command starts
  // afresh. Cancelling the choice leaves the search alone.
  EndSearch();
}

void SearchContext::ChooseAndSaveQueryFile() {
  CString path;
  if (host_.ChooseQueryFile(true, dialog_, &path)) SaveQueryFile(path);
}

// ---- requests ----

void SearchContext::Show(int origin, bool findOnly, const CString* queryText, bool activate, const CString& scopeName) {
  if (origin == 0) return;
  const bool withQuery = queryText && !queryText->IsEmpty();
  if (dialog_) {
    if (dialog_->IsBusy()) {
      dialog_->BringToTop();
      return;
    }
    if (findOnly || origin != origin_ || withQuery) {
      ISearchDialog* old = dialog_;
      // Cleared before Destroy, so that anything calling back into the context during the
      // destruction finds no dialog to use.
      dialog_ = nullptr;
      old->Destroy();
    }
  }
  origin_ = origin;
  if (!scopeName.IsEmpty()) SetScopeFromName(scopeName);

  if (dialog_) {
    BeginSearch(true);
    if (activate) dialog_->Activate();
  } else {
    if (origin == 3) scope_ = 4;
    bool fromSource = false;
    if (origin != 3) {
      ISearchView* view = host_.GetActiveSearchView();
      CorvelDoc* document = view ? view->GetSearchedDocument() : nullptr;
      fromSource = document && document->IsSourceOnlyDocument() && !document->IsXmlDocument();
    }
    SearchDialogRequest request;
    request.findOnly = findOnly;
    request.fromScript = origin == 2 || origin == 4;
    request.notFromSiteView = origin != 3;
    request.fromSource = fromSource;
    request.scope = scope_;
    if (scope_ == 3 && !folders_.IsEmpty()) request.folder = folders_.GetHead();
    request.query = &query_;
    request.activate = activate;
    dialog_ = host_.CreateSearchDialog(*this, request);
    if (dialog_) {
      if (withQuery)
        LoadQueryXML(*queryText, true);
      else
        PrepareDialogQuery(fromSource);
      dialog_->OnQueryLoaded();
      BeginSearch(true);
      dialog_->RebuildRows();
      dialog_->FocusFirstField();
      CString selection;
      if (!withQuery && GetSelectionText(&selection)) {
        // A replacement text belongs to the previous find text, so it is dropped when the
        // selection brings a different one.
        if (selection != lastFindText_) dialog_->ClearReplaceText();
        lastFindText_ = selection;
      }
    }
  }
  // Registers once for the life of the context; the destructor undoes it.
  if (!listening_) {
    host_.ListenToSelection(*this);
    listening_ = true;
    host_.RefreshSelection();
  }
}

// Chooses between a fresh simple query and the one last saved. Origin 1 wants a text query, the
// others a source query. When the last kind does not suit that, or there is none, only the options
// are read and the selection becomes the find text. Otherwise the saved query is loaded and a
// selection replaces its text if it is a text or source query.
void SearchContext::PrepareDialogQuery(bool fromSource) {
  const int wanted = origin_ == 1 ? kQueryText : kQuerySource;
  const bool source = origin_ != 1 || fromSource;
  const int last = ReadLastQueryMode(host_.Settings());
  CString selection;
  const bool hasSelection = GetSelectionText(&selection);
  // A selection of 512 characters or more is not taken over; the find text then starts empty.
  if (selection.GetLength() >= kLongSelection) selection.Empty();
  if (last == kQueryNone || (wanted == kQuerySource && last == kQueryText) ||
      (wanted == kQueryText && (last == kQueryTag || last == kQuerySource))) {
    ReadSearchOptions(host_.Settings(), query_.options);
    if (dialog_) dialog_->ShowOptions(query_.options);
    mode_ = wanted;
    query_.SetSimpleQuery(selection, source);
  } else {
    mode_ = last;
    LoadFromRegistry(last);
    if (mode_ == kQueryText || mode_ == kQuerySource) {
      if (hasSelection) query_.SetSimpleQuery(selection, mode_ == kQuerySource);
      // A document that exists only as source cannot be searched as rendered text, so the query
      // keeps its text but becomes a source query.
      if (fromSource) query_.SetSimpleQuery(query_.GetTopText(), true);
    }
  }
  if (Run* top = query_.TopCondition(); top && top->tag == QueryNames::Get().qtext)
    query_.replace.action = kReplaceText;
}

// Gives the rendered text of the active view's selection. The output is emptied first, so it is
// empty whenever the result is false, be it for a missing view or document, no selection, or a
// selection without text.
bool SearchContext::GetSelectionText(CString* out) {
  out->Empty();
  ISearchView* view = host_.GetActiveSearchView();
  RunRange selection;
  if (!view || !view->GetSearchedDocument() || !view->GetViewSelection(&selection) || selection.type == 0) return false;
  *out = RangeRenderedText(selection, 3338);
  return !out->IsEmpty();
}

// Runs a command from outside the dialog. Unless a search is active and useSetUp asks for it, the
// find text comes from the selection, or from the last find text when nothing is selected; with
// neither, nothing is done. A text different from the last one ends the active search, which makes
// Show run before the command.
int SearchContext::RunCommand(int origin, int command, bool useSetUp, bool record) {
  if (origin == 0 || command == 0) return kSearchInvalidRequest;
  CString text;
  if (!useSetUp || !searchActive_) {
    if (GetSelectionText(&text)) {
      if (text != lastFindText_) {
        searchActive_ = false;
        lastFindText_ = text;
      }
    } else {
      text = lastFindText_;
      if (text.IsEmpty()) return kSearchDone;
    }
    if (!searchActive_ || origin != origin_ || !dialog_) Show(origin, false, nullptr, false, CString());
    useSetUp = false;
  }
  // The command starts from the view's present selection, and clearing wrapPass_ allows it a wrap
  // of its own.
  if (searcher_) searcher_->ResetStart(false);
  wrapPass_ = false;
  if (!useSetUp) {
    if (dialog_) {
      text = dialog_->WrapWholeWord(text);
      dialog_->BeginWholeWordOverride();
    }
    query_.SetTopText(text);
  }
  return DoCommand(command, record);
}

// Handles the dialog's notices directly and sends the four find and replace commands through
// validation, the start of a search and the searcher. Returning kSearchDone means the request was
// dealt with, not that something was found; an invalid query also ends that way, after its
// message.
int SearchContext::DoCommand(int command, bool record) {
  if (origin_ == 0) return kSearchInvalidRequest;
  // Skipped for the closing notice, which reads the options itself and must not change the scope.
  if (command != kSearchDialogClosing && dialog_) {
    query_.options = dialog_->GetOptions();
    scope_ = 1;
  }
  switch (command) {
    case kSearchDialogClosing:
      if (dialog_) {
        query_.options = dialog_->GetOptions();
        // A tag query has no find text to remember, so the last one is kept.
        if (query_.GetQueryKind() != kQueryTag) lastFindText_ = dialog_->SetFindText(query_.GetTopText());
      }
      SaveToRegistry();
      dialog_ = nullptr;
      mode_ = query_.GetQueryKind();
      return kSearchDone;
    case kSearchFindNext:
    case kSearchFindAll:
    case kSearchReplace:
    case kSearchReplaceAll: break;
    case kSearchSettingChanged:
    case kSearchQueryChanged: EndSearch(); return kSearchDone;
    case kSearchLoadQueryFile: ChooseAndLoadQueryFile(); return kSearchDone;
    case kSearchSaveQueryFile: ChooseAndSaveQueryFile(); return kSearchDone;
    case kSearchQueryKindChanged: LoadFromRegistry(query_.GetQueryKind()); return kSearchDone;
    case kSearchSaveQuery: SaveToRegistry(); return kSearchDone;
    default: return kSearchDone;
  }

  if (!ValidateQuery(command)) return kSearchDone;
  // Each way out below has to clear this again, or OnSelectionChanged would stay deaf to the
  // user's own selections.
  busy_ = true;
  const bool scopeChanged = lastCommandScope_ != scope_;
  lastCommandScope_ = scope_;
  // A running search goes on only while its scope and searcher still fit and the searcher is
  // attached. Find All always begins anew, and so does Find Next once the summary has set
  // endReached_.
  const bool newSearch = !searchActive_ || !searcher_ ||
                         searcher_->GetSearcherKind() != (query_.IsSourceQuery() ? 1 : 0) || scopeChanged ||
                         command == kSearchFindAll || (command == kSearchFindNext && endReached_) ||
                         (command == kSearchReplaceAll && !listDone_) || !searcher_->IsAttached();
  if (newSearch && !BeginSearch(false)) {
    busy_ = false;
    return kSearchNotStarted;
  }
  // BeginSearch succeeds without an active view but leaves the searcher detached, so the absence
  // of a document is reported here.
  if (!searcher_ || !searcher_->IsAttached()) {
    searchActive_ = false;
    busy_ = false;
    Message(search_texts::kNoDocument, kIconExclamation);
    return kSearchInvalidRequest;
  }
  Run* top = query_.TopCondition();
  const bool tagQuery = top && top->tag == QueryNames::Get().qtag;
  // With a tag query, Find Next and Replace go on from the searcher's own current range instead of
  // the view's selection.
  if (command == kSearchFindAll || command == kSearchReplaceAll || !tagQuery) searcher_->TakeViewSelection();
  switch (command) {
    case kSearchFindNext: FindNext(); break;
    case kSearchFindAll: FindAll(); break;
    case kSearchReplace: Replace(); break;
    default: ReplaceAll(record); break;
  }
  // Still under busy_, so that a selection change reported by this refresh does not reset the
  // start and the counts.
  host_.RefreshSelection();
  busy_ = false;
  host_.EndWaitCursor();
  return kSearchDone;
}

// ---- the course of a search ----

void SearchContext::FindNext() {
  CStringArray submatches;
  if (searcher_->FindNext(query_.TopCondition(), query_.options, &submatches, false)) {
    const EditDescriptor descriptor = MakeEditDescriptor(kSearchFindNext);
    searcher_->SelectMatch(&descriptor);
  } else {
    // The summary sets endReached_, so another Find Next after it begins a new search.
    ShowSummary();
  }
}

// Every match is found and offered to the dialog, which keeps a row for each.
void SearchContext::FindAll() {
  if (!dialog_) return;
  searcher_->ResetStart(true);
  dialog_->BeginBusy();
  CStringArray submatches;
  while (searcher_->FindNext(query_.TopCondition(), query_.options, &submatches, false)) {
    bool known = false;
    OfferResultRow(&known, false);
    if (query_.options.useRegExp) host_.CollectScriptGarbage();
    submatches.RemoveAll();
  }
  ShowSummary();
  dialog_->EndBusy();
  dialog_->EnableButtons(0, 0, -1);
  listDone_ = true;
}

// Replaces the current range if it is a match and then moves to the next match. When the range is
// not a match, ReplaceCurrent returns kReplaceNotListed and changes nothing, so the first use
// merely finds and the next one replaces.
void SearchContext::Replace() {
  const int outcome = ReplaceCurrent(-1, true, nullptr, true);
  CStringArray submatches;
  if (searcher_->FindNext(query_.TopCondition(), query_.options, &submatches, true)) {
    if (outcome != kReplaced) {
      const EditDescriptor descriptor = MakeEditDescriptor(kSearchReplace);
      searcher_->SelectMatch(&descriptor);
    } else {
      searcher_->SelectMatch(nullptr);
    }
  } else {
    ShowSummary();
  }
}

// Replaces from the start of the document inside one recorded edit. The range there may already be
// a match, so it is tested before FindNext is asked. Each match is offered as a row, replaced if
// its source location is known, and noted for the report if that fails.
void SearchContext::ReplaceAll(bool record) {
  if (listDone_) return;
  searcher_->ResetStart(true);
  if (record && dialog_) dialog_->BeginBusy();
  Run* top = query_.TopCondition();
  CStringArray submatches;
  const bool firstIsCurrent = searcher_->TestCurrentMatch(top, query_.options, &submatches);
  if (firstIsCurrent || searcher_->FindNext(top, query_.options, &submatches, false)) {
    searcher_->BeginRecordedEdit(true);
    for (CStringList& list : reports_) list.RemoveAll();
    // -2 means that no row was offered yet; -1 cannot serve for that, being what OfferResultRow
    // returns when it adds none.
    int firstRow = -2;
    bool afterReplace = true;
    do {
      bool known = false;
      const int row = OfferResultRow(&known, record);
      if (firstRow == -2) firstRow = row;
      int outcome = kReplaceNotPossible;
      if (known) {
        outcome = ReplaceCurrent(row, false, &submatches, record);
        NoteReportEntry(row, outcome);
      }
      if (query_.options.useRegExp) host_.CollectScriptGarbage();
      submatches.RemoveAll();
      // A match left in place is searched past, not found again.
      afterReplace = outcome == kReplaced || outcome == kReplaceLocked;
    } while (searcher_->FindNext(top, query_.options, &submatches, afterReplace));
    ShowReport();
    // The first match came from the test and not from FindNext, so it is counted here.
    if (firstIsCurrent && firstRow != -1) ++matchCount_;
    searcher_->EndRecordedEdit();
  }
  listDone_ = true;
  ShowSummary();
  if (record && dialog_) dialog_->EndBusy();
}

int SearchContext::ReplaceCurrent(int, bool ownEdit, CStringArray* submatches, bool) {
  CStringArray tested;
  // Without submatches from a preceding find, the current range must first prove to be a match;
  // the test also yields the submatches the replacement needs. ReplaceAll passes its own and skips
  // this.
  if (!submatches) {
    if (!searcher_->TestCurrentMatch(query_.TopCondition(), query_.options, &tested)) return kReplaceNotListed;
    submatches = &tested;
  }
  if (ownEdit) searcher_->BeginRecordedEdit(false);
  CString newText;
  const int outcome = searcher_->ReplaceMatch(query_.replace, query_.options.useRegExp != 0, *submatches, &newText);
  // From now on MakeEditDescriptor describes steps without repeating the query.
  queryNotRecorded_ = false;
  if (ownEdit) searcher_->EndRecordedEdit();
  return outcome;
}

// Outcomes 1 to 5 map to lists 0 to 4, so kReplaceLocked (3) goes to reports_[2]; kReplaced (0) is
// not reported. Rows with the same text are listed once per outcome.
void SearchContext::NoteReportEntry(int row, int outcome) {
  if (outcome < 1 || outcome > 5 || row == -1 || !dialog_) return;
  const CString text = dialog_->GetResultItemText(row);
  CStringList& list = reports_[outcome - 1];
  if (!list.Find(text)) list.AddTail(text);
}

// Writes each list that has entries as a title, a blank line and one indented line per entry, then
// empties the lists for the next run.
void SearchContext::ShowReport() {
  CString text;
  for (int i = 0; i < 5; ++i) {
    if (reports_[i].IsEmpty()) continue;
    text += host_.LoadText(search_texts::kReportTitles[i]);
    text += u"\r\n\r\n";
    for (POSITION at = reports_[i].GetHeadPosition(); at;) {
      text += u"\t";
      text += reports_[i].GetNext(at);
      text += u"\r\n";
    }
    text += u"\r\n";
  }
  if (!text.IsEmpty()) host_.ShowReport(text, dialog_);
  for (CStringList& list : reports_) list.RemoveAll();
}

// Adds a row for the current match and returns its index, or -1 when the location is unknown or
// there is no dialog. The two cases differ in locationKnown, which ReplaceAll uses to decide
// whether to replace.
int SearchContext::OfferResultRow(bool* locationKnown, bool record) {
  int sourceStart = 0;
  int sourceEnd = 0;
  *locationKnown = searcher_->GetMatchLocation(&sourceStart, &sourceEnd);
  if (!*locationKnown) return -1;
  const int kind = query_.GetQueryKind();
  const CString matchText = searcher_->GetMatchText(kind == kQuerySource || kind == kQueryTag);
  int start = 0;
  int end = 0;
  CString context = searcher_->GetContextLine(matchText, &start, &end);
  // Collapsing comes first, so that the length limit applies to the text as shown; each step
  // passes on the adjusted offsets.
  context = CollapseWhitespaceKeepingOffsets(context, &start, &end);
  context = TrimContextAroundMatch(context, &start, &end);
  if (!dialog_) return -1;
  const int row = dialog_->AddResultItem(host_.LoadText(search_texts::kResultLabel), context, start, end, sourceStart,
                                         sourceEnd, record);
  dialog_->Repaint();
  return row;
}

// Reports replacements if there were some, otherwise the matches or that nothing was found. The
// message box needs a visible dialog, while the status text is set in a hidden one too.
void SearchContext::ShowSummary() {
  const CString scope = host_.LoadText(search_texts::kScopeWord);
  const CString item = host_.LoadText(matchCount_ > 1 ? search_texts::kItems : search_texts::kItem);
  CString message;
  if (replaceCount_ >= 1) {
    message.Format(host_.LoadText(search_texts::kSummaryReplaced), matchCount_, item.GetString(), replaceCount_,
                   scope.GetString());
  } else if (matchCount_ < 1) {
    message.Format(host_.LoadText(search_texts::kSummaryNothing), scope.GetString());
  } else {
    message.Format(host_.LoadText(search_texts::kSummaryFound), matchCount_, item.GetString(), scope.GetString());
  }
  const CString result = host_.LoadText(search_texts::kSummaryPrefix) + CString(u" ") + message;
  if (ISearchDialog* visible = VisibleDialog()) host_.ShowMessage(result, kIconInformation, visible);
  if (dialog_) dialog_->SetStatusText(result);
  // Zeroed only after the message is built from them, so the next command counts from nothing.
  matchCount_ = 0;
  replaceCount_ = 0;
  endReached_ = true;
  if (dialog_) dialog_->FocusFirstField();
}

EditDescriptor SearchContext::MakeEditDescriptor(int kind) {
  const CString scopeName = scope_ >= 0 && scope_ <= 5 ? kScopeNames[scope_] : u"document";
  EditDescriptor descriptor;
  // BeginSearch sets this flag and a tested or attempted replacement clears it. While it is set
  // the script carries the whole query, later just an opcode without arguments.
  if (!queryNotRecorded_) {
    descriptor.ConstructWithOpcode(kind == 3 || kind == 4 ? 224 : 227);
    descriptor.FormatScript(0, {});
    return descriptor;
  }
  Run* top = query_.TopCondition();
  const bool singleText = top && top->tag == QueryNames::Get().qtext && !top->FirstChildRaw();
  if (!singleText) {
    descriptor.ConstructWithOpcode(kind == 3 || kind == 4 ? 228 : kind == 5 ? 229 : 230);
    descriptor.FormatScript(2, {EditScriptArg(query_.WriteQueryXML()), EditScriptArg(scopeName)});
    return descriptor;
  }
  descriptor.ConstructWithOpcode(kind == 3 || kind == 4 ? 225 : kind == 5 ? 31 : 32);
  const SearchOptions& o = query_.options;
  descriptor.FormatScript(
      7, {EditScriptArg(query_.GetTopText()), EditScriptArg(query_.replace.param1),
          EditScriptArg(query_.IsSourceQuery()), EditScriptArg(o.matchCase != 0),
          EditScriptArg(o.ignoreWhitespace != 0), EditScriptArg(o.useRegExp != 0), EditScriptArg(scopeName)});
  return descriptor;
}

// Resets the course of a search and attaches the searcher to the active view. Without a dialog it
// calls Show, which creates one and comes back here, so the result is then read from
// searchActive_.
bool SearchContext::BeginSearch(bool) {
  if (!dialog_) {
    if (origin_ == 0) origin_ = 1;
    Show(origin_, true, nullptr, true, CString());
    return dialog_ && searchActive_;
  }
  wrapPass_ = false;
  matchCount_ = 0;
  replaceCount_ = 0;
  endReached_ = false;
  listDone_ = false;
  queryNotRecorded_ = true;
  if (scope_ == 3 && !folders_.IsEmpty()) {
    folderText_ = folders_.GetHead();
  } else if (scope_ >= 3) {
    return false;
  } else {
    folderText_.Empty();
  }
  dialog_->EnableButtons(scope_ != 0, scope_ != 0, 1);
  searchActive_ = true;
  if (!searcher_ || searcher_->GetSearcherKind() != (query_.IsSourceQuery() ? 1 : 0))
    searcher_ = std::make_unique<CorvelDocSearcher>(*this);
  if (ISearchView* view = host_.GetActiveSearchView()) {
    searcher_->AttachView(view);
    UpdateScopeLabel();
  } else {
    searcher_->Detach();
    dialog_->SetScopeLabel(CString());
  }
  return true;
}

void SearchContext::EndSearch() {
  UpdateScopeLabel();
  if (searcher_) searcher_->Detach();
  searchActive_ = false;
  if (dialog_) dialog_->EnableButtons(scope_ != 0, scope_ != 0, 1);
}

// True for the first call since wrapPass_ was cleared and false after that, which limits a search
// to one wrap.
bool SearchContext::BeginWrapPass() {
  if (wrapPass_) return false;
  wrapPass_ = true;
  return true;
}

void SearchContext::UpdateScopeLabel() {
  if (!dialog_) return;
  ISearchView* view = host_.GetActiveSearchView();
  CorvelDoc* document = view ? view->GetSearchedDocument() : nullptr;
  if (!document) {
    dialog_->SetScopeLabel(host_.LoadText(search_texts::kNoDocumentScope));
    return;
  }
  CString label;
  if (Run* title = document->GetTitleRun()) {
    RunRange inside;
    inside.Set(title, kOffsetInsideStart, title, kOffsetInsideEnd, 2);
    label = RangeRenderedText(inside, 3338);
  }
  dialog_->SetScopeLabel(label);
}

// Follows the user's selection. When it moves to another document, an open dialog restarts the
// search there; without a dialog the search just becomes inactive. In either case an attached
// searcher then starts from the new selection with the counts and the wrap reset.
void SearchContext::OnSelectionChanged(int flags, CorvelDoc* selectionDocument) {
  if (busy_) return;
  if (searcher_ && searcher_->IsAttached() && flags != 2 && !searcher_->IsSearchedDocument(selectionDocument)) {
    if (dialog_) {
      BeginSearch(true);
      UpdateScopeLabel();
    } else {
      searchActive_ = false;
    }
  }
  if (searcher_ && searcher_->IsAttached()) {
    searcher_->ResetStart(false);
    wrapPass_ = false;
    matchCount_ = 0;
    replaceCount_ = 0;
  }
}

void SearchContext::OnViewClosed(ISearchView* view) {
  // The searcher is told before the label is updated, so it does not go on holding the closing
  // view.
  if (searcher_) searcher_->OnSearchViewClosed(view);
  UpdateScopeLabel();
}

// ---- entry points ----

void InstallSearchHost(ISearchHost* host) { installedHost = host; }

// Does not create a context, unlike the commands below; null until one of them has run.
SearchContext* GetSearchContext() { return theContext; }

void OpenFindDialog(int origin, bool findOnly) {
  if (SearchContext* context = MakeContext()) context->Show(origin, findOnly, nullptr, true, CString());
}

void SetUpFindQuery(int origin, bool findOnly, const CString& queryText, bool activate, const CString& scopeName) {
  if (SearchContext* context = MakeContext()) context->Show(origin, findOnly, &queryText, activate, scopeName);
}

int FindNextCommand(int origin, bool useSetUp) {
  SearchContext* context = MakeContext();
  return context ? context->RunCommand(origin, kSearchFindNext, useSetUp, true) : kSearchInvalidRequest;
}

int ReplaceCommand(int origin, bool useSetUp) {
  SearchContext* context = MakeContext();
  return context ? context->RunCommand(origin, kSearchReplace, useSetUp, true) : kSearchInvalidRequest;
}

int ReplaceAllCommand(int origin, bool useSetUp, bool record) {
  SearchContext* context = MakeContext();
  return context ? context->RunCommand(origin, kSearchReplaceAll, useSetUp, record) : kSearchInvalidRequest;
}

void DestroySearchContext() {
  // Deleting null is harmless, so this may be called without a context. A later command creates a
  // new one if a host is installed.
  delete theContext;
  theContext = nullptr;
}

ISearchDialog* GetVisibleSearchDialog() {
  return theContext && theContext->Dialog() && theContext->Dialog()->IsVisible() ? theContext->Dialog() : nullptr;
}

// Also true when there is no context or no dialog.
bool IsSearchDialogIdle() { return !(theContext && theContext->Dialog() && theContext->Dialog()->IsBusy()); }

void RaiseSearchDialogNotice() {
  if (theContext && theContext->Dialog()) theContext->Dialog()->RaiseNotice();
}
