/*
 * Lets the user choose what to update and drives the update engine from a modeless window. The
 * choices become a list of files and folders for the engine; open documents are updated at once,
 * and the rest is done one step per idle call, so the program stays usable meanwhile. The engine
 * reports back through the dialog, which is its log. One flag, running_, decides whether the main
 * button starts or stops and blocks changes of site or list during a run. The free functions at
 * the end find the existing dialog through a global pointer, or create it.
 */
#include "templates/update/update_site_dialog.h"

#include <algorithm>
#include <ctime>

#include "SiteFTP/definitions/site_list.h"
#include "engine/document/core/corvel_doc.h"
#include "engine/view/view/corvel_view.h"
#include "foundation/files/file_walker.h"
#include "foundation/strings/string_tables.h"
#include "platform/base/strings/utf.h"
#include "platform/base/system/debug_log.h"
#include "platform/dlg/ddx.h"
#include "platform/fs/native_path.h"
#include "platform/reg/profile.h"
#include "platform/win/windows/window_pos.h"
#include "platform/win/windows/window_text.h"
#include "shell/app/corvel_app.h"
#include "shell/app/frames/managers/active_frame.h"
#include "shell/app/idle/idle_handler.h"
#include "shell/app/messages/app_message_box.h"
#include "shell/dialogs/base/dialog_help.h"
#include "templates/files/template_files.h"
#include "templates/update/query_update_tracker.h"

namespace {

// Set by the constructor and cleared by the destructor; null means no dialog exists.
CUpdateSiteDialog* g_updateSiteDialog = nullptr;

constexpr const char16_t* kUpdateSitePrefs = u"Update Site Preferences";
constexpr int kUpdateStartLogText = 10454;
constexpr int kUpdateNoItemsText = 10457;
constexpr int kUpdateNoLibraryItemsText = 10458;
constexpr int kUpdateNoTemplatesText = 10459;
constexpr int kUpdateWholeSiteText = 10455;
constexpr int kUpdateUsersText = 10456;
constexpr int kUpdateSavedFilesText = 10467;
constexpr UINT kUpdateCloseQuestion = 10468;
constexpr int kUpdateStoppedText = 10479;
constexpr int kUpdateDoneText = 10480;
constexpr int kUpdateFinishedText = 10481;
constexpr int kUpdateSummaryText = 10487;
constexpr int kUpdateStartText = 10490;
constexpr int kUpdateStopText = 11054;
constexpr int kUpdateLibraryFolderText = 10466;
constexpr int kUpdateTemplatesFolderText = 10470;
constexpr DWORD kUpdateSiteHelpTopic = 0x20000 + CUpdateSiteDialog::kTemplate;
constexpr int kUpdateLogLimit = 0xFFFFFF;
// AppendLog trims once the old and new text together pass 0xFFF6 (65526) characters, and cuts near
// character kUpdateLogTrimAt.
constexpr int kUpdateLogKept = 0xFFF6;
constexpr int kUpdateLogTrimAt = 10240;

// An empty path stays empty, so callers can still test the result for "no site".
CString WithTrailingBackslash(CString path) {
  if (!path.IsEmpty() && path.Right(1) != u"\\") path += u"\\";
  return path;
}

// Brings the window to the front without activating it, so the user's keyboard focus is not taken.
void RaiseUpdateWindow(HWND window) {
  ::SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

bool IsTemplateOrLibraryItem(const CString& path) { return IsLibraryItemPath(path) || IsTemplateFile(path); }

// "C:\Site\Templates\main.dwt" gives "main". A name whose only dot comes first, such as ".dwt", is
// kept whole.
CString FileTitleOf(const CString& path) {
  CString name = path.Mid(path.ReverseFind(u'\\') + 1);
  const int dot = name.ReverseFind(u'.');
  return dot > 0 ? name.Left(dot) : name;
}

CString SiteSubfolder(const CString& root, int textId) {
  return WithTrailingBackslash(root) + LookupNumberedString(textId) + u"\\";
}

// A file of the site's folder as the site's pages name it ("/Templates/main.dwt").
CString SiteAddressOf(const CString& root, const CString& path) {
  // Only the root's length is used, with no comparison, so the path must lie under the root. With
  // "C:\Site" the first 8 characters go, the added backslash included.
  CString within = path.Mid(WithTrailingBackslash(root).GetLength());
  within.Replace(u'\\', u'/');
  return u"/" + within;
}

}  // namespace

BEGIN_MESSAGE_MAP(CUpdateSiteDialog, CorvelDialog)
ON_CONTROL(CBN_SELCHANGE, CUpdateSiteDialog::kLookIn, OnLookInChanged)
ON_CONTROL(CBN_SELCHANGE, CUpdateSiteDialog::kItems, OnItemChanged)
ON_COMMAND(CUpdateSiteDialog::kLibraryItems, OnKindClicked)
ON_COMMAND(CUpdateSiteDialog::kTemplates, OnKindClicked)
ON_COMMAND(CUpdateSiteDialog::kShowLog, OnShowLogClicked)
ON_COMMAND(CUpdateSiteDialog::kHelp, OnHelpButton)
END_MESSAGE_MAP()

CUpdateSiteDialog::CUpdateSiteDialog(const CString& siteRoot, const std::vector<CString>* savedFiles)
    : CorvelDialog(kTemplate, nullptr), siteRoot_(siteRoot) {
  // SetSavedFiles touches no control, so it can run before the window exists.
  if (savedFiles) SetSavedFiles(*savedFiles);
  // Create runs OnInitDialog before it returns, and that reads showLog_ and siteRoot_, so the
  // members have to be ready by then.
  showLog_ = pl::AppProfile().GetProfileBool(kUpdateSitePrefs, u"Show Log", true);
  engine_.SetLog(this);
  if (CorvelApp* app = GetCorvelApp()) engine_.SetExtensionFilter(PageExtensionFilter(app->GetDocumentExtensions()));
  SetDisablesOtherWindows(false);
  g_updateSiteDialog = this;
  // Its template leaves it hidden: a dialog beside the windows shows itself.
  if (Create(kTemplate, nullptr)) ShowWindow(SW_SHOW);
}

CUpdateSiteDialog::~CUpdateSiteDialog() {
  // The application holds a pointer to this dialog as an idle handler; left registered, it would
  // be called after the object is gone.
  if (idleNode_) {
    if (CorvelApp* app = GetCorvelApp()) app->RemoveIdleHandler(idleNode_);
  }
  pl::AppProfile().WriteProfileBool(kUpdateSitePrefs, u"Show Log", showLog_);
  if (g_updateSiteDialog == this) g_updateSiteDialog = nullptr;
}

CUpdateSiteDialog* CUpdateSiteDialog::Current() { return g_updateSiteDialog; }

void CUpdateSiteDialog::DoDataExchange(CDataExchange* pDX) {
  CorvelDialog::DoDataExchange(pDX);
  DDX_Control(pDX, kLookIn, lookIn_);
  DDX_Control(pDX, kItems, items_);
  DDX_Control(pDX, kLog, log_);
}

BOOL CUpdateSiteDialog::OnInitDialog() {
  CorvelDialog::OnInitDialog();
  log_.SendMessage(EM_SETLIMITTEXT, kUpdateLogLimit, 0);
  RECT window{}, logBox{};
  GetWindowRect(&window);
  log_.GetWindowRect(&logBox);
  // Both heights are measured while the window still has its full size. The collapsed one ends
  // where the log box begins, plus the frame: a log 300 pixels below the window's top and a frame
  // of 4 give 304.
  fullHeight_ = window.bottom - window.top;
  collapsedHeight_ = logBox.top - window.top + ::GetSystemMetrics(SM_CYFRAME);
  for (const int entry : {kUpdateWholeSiteText, kUpdateUsersText, kUpdateSavedFilesText})
    lookIn_.AddString(LookupNumberedString(entry));
  lookIn_.SetCurSel(kWholeSite);
  // Registered asleep: no step runs until StartRun wakes the handler.
  if (CorvelApp* app = GetCorvelApp()) app->AddIdleHandler(this, IdlePrioritySuspended, &idleNode_);
  // The check box is set first because OnShowLogClicked reads its state back into showLog_.
  CheckDlgButton(kShowLog, showLog_ ? BST_CHECKED : BST_UNCHECKED);
  if (!showLog_) OnShowLogClicked();
  FillItemList();
  // UpdateControls and OnKindClicked return at once until this is set, so it must come before the
  // call below.
  initialised_ = true;
  UpdateControls();
  // FALSE tells the dialog manager to leave the focus alone, as UpdateControls has already put it
  // on the first list.
  return FALSE;
}

// The dialog owns itself: it must be created with new, and no pointer to it may be used after
// DestroyWindow.
void CUpdateSiteDialog::PostNcDestroy() { delete this; }

// Replaces the saved files and sorts them by kind. For main.dwt and index.html, anyTemplate_
// becomes true and everyTemplate_ false. An empty list leaves everyTemplate_ true, so readers of
// that flag also check savedCount_.
void CUpdateSiteDialog::SetSavedFiles(const std::vector<CString>& files) {
  savedFiles_.clear();
  savedNames_.Empty();
  savedCount_ = 0;
  anyTemplate_ = false;
  everyTemplate_ = true;
  for (const CString& file : files) {
    savedFiles_.push_back(file);
    if (!savedNames_.IsEmpty()) savedNames_ += u", ";
    savedNames_ += FileTitleOf(file);
    ++savedCount_;
    if (IsTemplateOrLibraryItem(file)) {
      anyTemplate_ = true;
    } else {
      everyTemplate_ = false;
    }
  }
}

// Needs the window, as the kinds are kept only in the two check boxes. OnKindClicked is called by
// hand because setting a check box from code sends no click.
void CUpdateSiteDialog::SetKinds(int kinds) {
  CheckDlgButton(kLibraryItems, (kinds & re_QueryUpdateTracker::kLibraryItemSaved) ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(kTemplates, (kinds & re_QueryUpdateTracker::kTemplateSaved) ? BST_CHECKED : BST_UNCHECKED);
  OnKindClicked();
}

void CUpdateSiteDialog::SetSiteRoot(const CString& siteRoot) {
  // A run keeps its site: DisplayPath shortens the logged names by siteRoot_, so a change midway
  // would mix two forms in one log.
  if (running_ || siteRoot.IsEmpty()) return;
  siteRoot_ = siteRoot;
  FillItemList();
  ResetStartButton();
  UpdateControls();
}

void CUpdateSiteDialog::UpdateFiles(const std::vector<CString>& files) {
  SetSavedFiles(files);
  // This first call adds the saved files entry to the list if it is needed; without it the
  // selection below could name an entry that is not there. The second call then sets the buttons
  // for the new selection.
  UpdateControls();
  lookIn_.SetCurSel(anyTemplate_ ? kUsersOfItem : kSavedFiles);
  FillItemList();
  UpdateControls();
  StartRun();
}

// Refills the second list according to the first. noItems_ starts true and is cleared when a real
// entry is added, so a placeholder line can't be taken for an item. With the saved files chosen,
// the list is left as it was, since the names are shown in its place.
void CUpdateSiteDialog::FillItemList() {
  noItems_ = true;
  const int lookIn = lookIn_.GetCurSel();
  if (lookIn == kWholeSite) {
    items_.ResetContent();
    CString chosen;
    const CSites& sites = CSites::Get();
    for (int index = 0; index < sites.GetCount(); ++index) {
      const CSiteInfo* site = sites.GetAt(index);
      if (site->m_ServerConfiguration) continue;
      items_.AddString(site->m_SiteName);
      noItems_ = false;
      // Both folders get a trailing backslash, so "C:\Site" and "c:\site\" count as the same site.
      if (!siteRoot_.IsEmpty() &&
          WithTrailingBackslash(site->m_LocalDirectory).CompareNoCase(WithTrailingBackslash(siteRoot_)) == 0)
        chosen = site->m_SiteName;
    }
    // When no site matches, nothing is selected and UpdateControls keeps the start button
    // disabled.
    items_.SetCurSel(chosen.IsEmpty() ? -1 : items_.FindStringExact(-1, chosen));
  } else if (lookIn == kUsersOfItem) {
    items_.ResetContent();
    const bool libraryItems = IsDlgButtonChecked(kLibraryItems) == BST_CHECKED;
    const bool templates = IsDlgButtonChecked(kTemplates) == BST_CHECKED;
    if (templates && !siteRoot_.IsEmpty()) {
      std::vector<CString> paths;
      ListTemplateFiles(siteRoot_, paths);
      for (const CString& path : paths) items_.AddString(path.Mid(path.ReverseFind(u'\\') + 1));
      noItems_ = paths.empty();
    }
    if (libraryItems && !siteRoot_.IsEmpty()) {
      const CString extension = GetLibraryItemExtension();
      FileWalker walker(false, extension.GetString(), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_NORMAL);
      for (int found =
               walker.Walk(SiteSubfolder(siteRoot_, kUpdateLibraryFolderText) + u"*", 0x2A2A2A2A, 0x2A2A2A2A, 0);
           found; found = walker.WalkNext()) {
        items_.AddString(FileTitleOf(walker.GetPath()) + extension);
        noItems_ = false;
      }
    }
    if (noItems_) {
      // With both kinds or neither checked the general text is used; otherwise the text names the
      // one kind that was looked for.
      const int placeholder = libraryItems == templates ? kUpdateNoItemsText
                              : libraryItems            ? kUpdateNoLibraryItemsText
                                                        : kUpdateNoTemplatesText;
      items_.AddString(LookupNumberedString(placeholder));
    }
    items_.SetCurSel(0);
  }
}

// Brings the controls in line with the members and the selections. It also moves the focus to the
// first list, so a caller that wants it elsewhere sets it afterwards.
void CUpdateSiteDialog::UpdateControls() {
  if (!initialised_) return;
  // The third entry is offered only if at least one saved file is an ordinary page; templates and
  // library items alone are covered by the entry for their users.
  const bool wantThird = savedCount_ > 0 && !everyTemplate_;
  if (wantThird != thirdLookIn_) {
    if (wantThird) {
      lookIn_.AddString(LookupNumberedString(kUpdateSavedFilesText));
    } else {
      // Deleting the selected entry would leave the list without a selection, so the choice moves
      // to the whole site first.
      if (lookIn_.GetCurSel() == kSavedFiles) lookIn_.SetCurSel(kWholeSite);
      lookIn_.DeleteString(kSavedFiles);
    }
    thirdLookIn_ = wantThird;
  }
  SetDlgItemText(kSavedNames, savedNames_);
  const int lookIn = lookIn_.GetCurSel();
  bool canStart = false;
  if (lookIn == kSavedFiles) canStart = !savedFiles_.empty();
  if (lookIn == kUsersOfItem) canStart = !noItems_;
  if (lookIn == kWholeSite) canStart = items_.GetCurSel() >= 0;
  CWnd* start = GetDlgItem(IDOK);
  // During a run this button is the stop button, so it stays enabled whatever is selected.
  start->EnableWindow(running_ || canStart);
  items_.EnableWindow(!running_);
  start->SetWindowText(LookupNumberedString(running_ ? kUpdateStopText : kUpdateStartText));
  const bool namesShown = lookIn == kSavedFiles || (lookIn == kUsersOfItem && anyTemplate_);
  GetDlgItem(kSavedNames)->ShowWindow(namesShown ? SW_SHOW : SW_HIDE);
  items_.ShowWindow(namesShown ? SW_HIDE : SW_SHOW);
  lookIn_.SetFocus();
}

// Undoes the disabled "done" state that OnIdle leaves after a finished run. UpdateControls, called
// after it, may disable the button again.
void CUpdateSiteDialog::ResetStartButton() {
  CWnd* start = GetDlgItem(IDOK);
  start->SetWindowText(LookupNumberedString(kUpdateStartText));
  start->EnableWindow(TRUE);
}

void CUpdateSiteDialog::OnLookInChanged() {
  FillItemList();
  ResetStartButton();
  UpdateControls();
}

void CUpdateSiteDialog::OnKindClicked() {
  if (!initialised_) return;
  ResetStartButton();
  if (lookIn_.GetCurSel() == kUsersOfItem) FillItemList();
  UpdateControls();
}

void CUpdateSiteDialog::OnItemChanged() {
  const int lookIn = lookIn_.GetCurSel();
  if (lookIn == kWholeSite) {
    CString name;
    if (items_.GetCurSel() >= 0) items_.GetLBText(items_.GetCurSel(), name);
    const CSiteInfo* site = CSites::Get().FindSiteByName(name);
    // The name must match exactly, whatever the lookup returned. Otherwise the root is emptied, so
    // a run can't go to a site the list doesn't show.
    siteRoot_ = site && site->m_SiteName == name ? site->m_LocalDirectory : CString();
  }
  ResetStartButton();
  UpdateControls();
  // UpdateControls has just moved the focus to the first list; this gives it back to the list the
  // user is working in.
  if (lookIn == kWholeSite) items_.SetFocus();
}

void CUpdateSiteDialog::OnShowLogClicked() {
  showLog_ = IsDlgButtonChecked(kShowLog) == BST_CHECKED;
  RECT window{};
  GetWindowRect(&window);
  // The height is taken anew at each collapse, so showing the log again restores the size the
  // window had just before.
  if (!showLog_) fullHeight_ = window.bottom - window.top;
  SetWindowPos(nullptr, 0, 0, window.right - window.left, showLog_ ? fullHeight_ : collapsedHeight_,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CUpdateSiteDialog::OnHelpButton() { ShowDialogHelp(kUpdateSiteHelpTopic, 1); }

void CUpdateSiteDialog::OnOK() {
  if (running_) {
    // Stopping only puts the idle handler to sleep and reports; the engine keeps its state until
    // StartRun resets it.
    Finish(kUpdateStoppedText);
    return;
  }
  savedFiles_.clear();
  StartRun();
}

void CUpdateSiteDialog::OnCancel() {
  if (running_ && AppMessageBoxId(this, kUpdateCloseQuestion, MB_YESNO | MB_ICONQUESTION, 0) != IDYES) return;
  DestroyWindow();
}

void CUpdateSiteDialog::SetIdleAwake(bool awake) {
  // Without a handler, as before OnInitDialog has registered one, this does nothing.
  if (CorvelApp* app = GetCorvelApp(); app && idleNode_)
    app->SetIdlePriority(idleNode_, awake ? 0 : IdlePrioritySuspended, nullptr);
}

// Turns the selections into a list to walk and hands it to the engine. The work on disk begins
// with the next idle call, after this function has returned.
void CUpdateSiteDialog::StartRun() {
  ShowStatus(CString());
  log_.SetWindowText(u"");
  CString start;
  FormatNumberedString(start, kUpdateStartLogText, CString(pl::ToDisplayPath(siteRoot_.View())), CString(u"\r\n"));
  AppendLog(start);
  startTime_ = static_cast<long long>(std::time(nullptr));
  std::vector<CString> walk;
  CString filter;
  const int lookIn = lookIn_.GetCurSel();
  if (lookIn < 0) return;
  if (lookIn == kWholeSite) {
    walk.push_back(WithTrailingBackslash(siteRoot_));
  } else if (lookIn == kUsersOfItem && anyTemplate_) {
    // Once a lookup of users fails the flag stays set, and from that file on each file's whole
    // site folder joins the walk, once per folder. Library items are then no longer looked up,
    // while templates still are.
    bool failed = false;
    for (const CString& file : savedFiles_) {
      if ((IsLibraryItemPath(file) && !failed) || IsTemplateFile(file)) {
        if (!FindFilesUsing(file, walk, true, true)) failed = true;
      }
      if (!failed) continue;
      if (const CSiteInfo* site = CSites::Get().FindSiteByLocalPath(file)) {
        const CString root = WithTrailingBackslash(site->m_LocalDirectory);
        if (std::find(walk.begin(), walk.end(), root) == walk.end()) walk.push_back(root);
      }
    }
  } else if (lookIn == kUsersOfItem && !noItems_ && items_.GetCurSel() >= 0) {
    CString entry;
    items_.GetLBText(items_.GetCurSel(), entry);
    filter =
        SiteSubfolder(siteRoot_, IsTemplateFile(entry) ? kUpdateTemplatesFolderText : kUpdateLibraryFolderText) + entry;
    // If the users of the chosen item can't be found, the whole site is walked instead.
    if (!FindFilesUsing(filter, walk, true, false) && std::find(walk.begin(), walk.end(), siteRoot_) == walk.end())
      walk.push_back(siteRoot_);
  } else if (lookIn == kSavedFiles) {
    walk = savedFiles_;
  }
  // Reset comes before Start so that nothing of an earlier, perhaps stopped, run is carried on.
  engine_.Reset();
  engine_.Start(walk, IsDlgButtonChecked(kLibraryItems) == BST_CHECKED, IsDlgButtonChecked(kTemplates) == BST_CHECKED);
  StartServerWalk(lookIn, filter);
  // Runs to its end here, not in idle steps. With one item chosen it takes only the open pages
  // that use it; a null filter takes the open pages whatever they use.
  UpdateOpenDocuments(engine_, filter.IsEmpty() ? nullptr : &filter);
  SetIdleAwake(true);
  // Set before UpdateControls, which reads it to turn the start button into the stop button.
  running_ = true;
  UpdateControls();
  RaiseUpdateWindow(m_hWnd);
}

// The site's pages on its server follow its local ones: all of them for the
// whole site, those that name the chosen or saved templates and library
// items otherwise. Saved pages are the user's own files and stay local.
void CUpdateSiteDialog::StartServerWalk(int lookIn, const CString& chosenItem) {
  if (lookIn == kSavedFiles) return;
  std::vector<CString> usedFiles;
  CString root = siteRoot_;
  if (!chosenItem.IsEmpty()) {
    usedFiles.push_back(SiteAddressOf(root, chosenItem));
  } else if (lookIn == kUsersOfItem) {
    for (const CString& file : savedFiles_) {
      const CSiteInfo* site = CSites::Get().FindSiteByLocalPath(file);
      if (!site || !IsTemplateOrLibraryItem(file)) continue;
      root = site->m_LocalDirectory;
      usedFiles.push_back(SiteAddressOf(root, file));
    }
    // An empty list stands for the whole site in the engine call below, so a choice of users that
    // yields no item must end here.
    if (usedFiles.empty()) return;
  }
  const CSiteInfo* site = root.IsEmpty() ? nullptr : CSites::Get().FindSiteByLocalPath(WithTrailingBackslash(root));
  if (site && !site->GetRootURL().IsEmpty()) engine_.StartServerWalk(site->GetRootURL(), usedFiles);
}

// Does one step and returns whether more are left, so input is handled between steps.
BOOL CUpdateSiteDialog::OnIdle(LONG) {
  const bool more = engine_.Step();
  if (!more) {
    // Finish refreshes the lists, which resets the start button, so the "done" text and the
    // disabling must follow it. The next change of a selection enables the button again.
    Finish(kUpdateFinishedText);
    CWnd* start = GetDlgItem(IDOK);
    start->SetWindowText(LookupNumberedString(kUpdateDoneText));
    start->EnableWindow(FALSE);
  }
  return more;
}

// Ends a run, whether it was stopped or ran out of files. The handler sleeps first, so no further
// step comes from it.
void CUpdateSiteDialog::Finish(int messageId) {
  SetIdleAwake(false);
  const CString message(LookupNumberedString(messageId));
  ShowStatus(message);
  const long long elapsed = static_cast<long long>(std::time(nullptr)) - startTime_;
  CString summary;
  const CString lineEnd(u"\r\n");
  // The elapsed seconds are split into hours, minutes and seconds: 3725 gives 1, 2 and 5.
  FormatNumberedString(summary, kUpdateSummaryText, message, lineEnd, engine_.FilesVisited(), lineEnd,
                       engine_.FilesUpdated(), lineEnd, engine_.FilesFailed(), lineEnd,
                       static_cast<int>(elapsed / 3600 % 24), static_cast<int>(elapsed / 60 % 60),
                       static_cast<int>(elapsed % 60), lineEnd);
  AppendLog(summary);
  CString line = summary;
  line.Replace(u"\r\n", u" ");
  pl::OutputDebugLine("Update Pages: " + pl::ToUtf8(line.View()));
  // Must be cleared before RefreshLists, which does nothing during a run.
  running_ = false;
  RefreshLists();
  RaiseUpdateWindow(m_hWnd);
}

// Refills the list and selects the earlier entry by its text, as its index may have moved.
// Selecting from code sends no notification, so OnItemChanged is called directly to bring
// siteRoot_ up to date.
void CUpdateSiteDialog::RefreshLists() {
  if (running_) return;
  CString chosen;
  if (items_.GetCurSel() >= 0) items_.GetLBText(items_.GetCurSel(), chosen);
  FillItemList();
  const int again = chosen.IsEmpty() ? -1 : items_.FindStringExact(-1, chosen);
  if (again >= 0) items_.SetCurSel(again);
  OnItemChanged();
}

void CUpdateSiteDialog::AppendLog(const CString& text) {
  const int length = ::GetWindowTextLengthW(log_.m_hWnd);
  // With 65000 characters in the log, a text of 600 makes 65600 and passes the limit of 65526. The
  // cut is moved back to the start of the line holding character 10240, so only whole lines are
  // removed.
  if (length + text.GetLength() > kUpdateLogKept) {
    const int line = static_cast<int>(log_.SendMessage(EM_LINEFROMCHAR, kUpdateLogTrimAt, 0));
    const int lineStart = static_cast<int>(log_.SendMessage(EM_LINEINDEX, line, 0));
    log_.SetSel(0, lineStart);
    log_.ReplaceSel(u"");
  }
  const int end = ::GetWindowTextLengthW(log_.m_hWnd);
  // An empty selection at the end makes ReplaceSel append, wherever the user had placed the caret.
  log_.SetSel(end, end);
  log_.ReplaceSel(text);
}

void CUpdateSiteDialog::ShowStatus(const CString& text) { SetDlgItemText(kStatus, text); }

// The log names files as the user knows them: within the site by their
// path from its folder, others by their own path, never in the drive form.
CString CUpdateSiteDialog::DisplayPath(const CString& path) const {
  const CString root = WithTrailingBackslash(siteRoot_);
  // The comparison ignores case: with the root "C:\Site", "c:\site\news\a.html" is shown as
  // "news/a.html".
  if (!root.IsEmpty() && path.GetLength() >= root.GetLength() && path.Left(root.GetLength()).CompareNoCase(root) == 0) {
    CString within = path.Mid(root.GetLength());
    within.Replace(u'\\', u'/');
    return within;
  }
  return CString(pl::ToDisplayPath(path.View()));
}

void OpenUpdatePagesDialog(const CString& siteRoot, int kinds) {
  CUpdateSiteDialog* dialog = CUpdateSiteDialog::Current();
  if (dialog) {
    dialog->ShowWindow(SW_RESTORE);
    RaiseUpdateWindow(dialog->m_hWnd);
    dialog->SetSiteRoot(siteRoot);
  } else {
    // Not stored or deleted here: the constructor registers the dialog and PostNcDestroy deletes
    // it.
    dialog = new CUpdateSiteDialog(siteRoot, nullptr);
  }
  // During a run the check boxes stay as they were when it started.
  if (!dialog->IsRunning()) dialog->SetKinds(kinds);
}

// Opens or reuses the dialog for files just saved, adding what ExpandWithTemplateUsers makes of
// them. It starts no run, unlike UpdateFiles.
void OpenUpdateDialogWithFiles(const std::vector<CString>& savedFiles, int kinds) {
  std::vector<CString> files;
  ExpandWithTemplateUsers(savedFiles, files);
  // The saved files' site: its items offered, its files named from its folder.
  const CSiteInfo* site = savedFiles.empty() ? nullptr : CSites::Get().FindSiteByLocalPath(savedFiles.front());
  // The first saved file decides the site. Without a site the root is empty, and SetSiteRoot then
  // leaves an open dialog's site alone.
  const CString siteRoot = site ? site->m_LocalDirectory : CString();
  CUpdateSiteDialog* dialog = CUpdateSiteDialog::Current();
  if (dialog) {
    dialog->ShowWindow(SW_RESTORE);
    RaiseUpdateWindow(dialog->m_hWnd);
    dialog->SetSiteRoot(siteRoot);
    if (!dialog->IsRunning()) dialog->SetSavedFiles(files);
  } else {
    dialog = new CUpdateSiteDialog(siteRoot, &files);
  }
  // Comes after SetSavedFiles, as it ends in UpdateControls, which shows the new names.
  if (!dialog->IsRunning()) dialog->SetKinds(kinds);
}

bool IsUpdateRunning() { return CUpdateSiteDialog::Current() && CUpdateSiteDialog::Current()->IsRunning(); }

void CloseUpdatePagesDialog() {
  // Goes past OnCancel, so the window closes without the question even during a run.
  if (CUpdateSiteDialog* dialog = CUpdateSiteDialog::Current()) dialog->DestroyWindow();
}

void OnSiteListChanged() {
  // Has no effect during a run; Finish refreshes the lists itself when the run ends.
  if (CUpdateSiteDialog* dialog = CUpdateSiteDialog::Current()) dialog->RefreshLists();
  CorvelView* active = GetActiveCorvelView();
  if (CorvelDoc* doc = active ? active->GetCorvelDocument() : nullptr)
    PointStylesPanelAtSite(doc, doc->GetSiteRootURL());
}
