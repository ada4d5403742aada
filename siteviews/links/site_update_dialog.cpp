/*
 * Finds the files whose links lead to moved files and drives their rewriting through work_, with
 * one window that changes shape by state_. The constructor loads the cache where it may, collects
 * the files and picks the first state; HasWork then tells the caller whether to go on. Both long
 * jobs, UpdateCacheAndList and RunUpdate, run on the window's own thread and call
 * PumpAndCheckCancel between steps. OnCancel only raises cancelled_ while busy_ is set, and the
 * running job ends itself, clears both flags and reports the outcome through its result.
 */
#include "siteviews/links/site_update_dialog.h"

#include <algorithm>

#include "SiteFTP/definitions/site_cache/site_cache_ui.h"
#include "SiteFTP/definitions/site_cache/site_file.h"
#include "SiteFTP/definitions/site_cache/site_mgr.h"
#include "SiteFTP/definitions/site_info.h"
#include "foundation/config/config_file_ops.h"
#include "foundation/strings/string_tables.h"
#include "foundation/urls/url_escape.h"
#include "platform/base/threads/msgqueue.h"
#include "platform/commctrl/common_controls.h"
#include "platform/dlg/ddx.h"
#include "platform/fs/file.h"
#include "platform/gdi/wingdi.h"
#include "platform/win/paint/move_size.h"
#include "platform/win/paint/window_paint.h"
#include "platform/win/system/message_box.h"
#include "platform/win/windows/window.h"
#include "shell/app/utilities/message_pump.h"
#include "shell/dialogs/base/dialog_help.h"
#include "shell/dialogs/editors/generic_report_dialog.h"
#include "siteviews/files/site_window_link.h"

namespace {

constexpr DWORD kSiteUpdateHelpTopic = 151610;
constexpr int kTextAskOneMove = 11030;
constexpr int kTextAskMoves = 11032;
constexpr int kTextCacheFirst = 11033;
constexpr int kTextUpdateCacheCaption = 11034;
constexpr int kTextStopped = 11035;
constexpr int kTextFindingFiles = 11036;
constexpr int kTextDontUpdateCache = 11037;
constexpr int kTextReadingFile = 11041;
constexpr int kTextUpdatingCache = 11042;
constexpr int kTextUpdatingLinks = 11043;
constexpr int kTextFixingMovedPages = 11044;
constexpr int kTextDone = 11045;
constexpr int kTextNothingToShow = 11047;
constexpr int kTextUpdateCaption = 11050;
constexpr int kTextDontUpdate = 11051;
constexpr int kTextReportMessage = 11052;
constexpr int kTextAskFiles = 11053;
constexpr int kTextStop = 11054;
constexpr int kTextNothingFound = 11015;
constexpr int kTextCounting = 7152;
constexpr int kTextReportTitle = 15883;
constexpr int kSiteUpdateGap = 5;
constexpr int kSiteUpdateMargin = 8;
// The limit counts characters, the three dots included.
constexpr int kStatusPathRoom = 60;

CString NumberedText(int id) { return CString(LookupNumberedString(id)); }

int Width(const RECT& r) { return r.right - r.left; }
int Height(const RECT& r) { return r.bottom - r.top; }

// The cache keeps its paths URL-escaped, so they are decoded as UTF-8 (code page 65001) before a
// person reads them.
CString UnescapedSitePath(const SiteFile& node) {
  CString path;
  UnescapeURL(node.GetPath(), path, nullptr, 65001);
  return path;
}

// A long path keeps its end, where the file's name is.
CString ShortenedPath(const CString& path) {
  // A path of exactly 60 characters stays whole; one of 61 becomes three dots and its last 57
  // characters, 60 again.
  if (path.GetLength() <= kStatusPathRoom) return path;
  return CString(u"...") + path.Right(kStatusPathRoom - 3);
}

}  // namespace

BEGIN_MESSAGE_MAP(SiteUpdateDialog, CorvelDialog)
ON_COMMAND(SiteUpdateDialog::kUpdateButton, OnUpdateButton)
ON_COMMAND(SiteUpdateDialog::kHelpButton, OnHelpButton)
ON_WM_SIZE()
ON_MESSAGE(WM_GETMINMAXINFO, OnGetMinMaxInfo)
END_MESSAGE_MAP()

SiteUpdateDialog::SiteUpdateDialog(const SiteUpdateRequest& request)
    : CorvelDialog(kTemplate, ActiveWindowOr(nullptr)),
      work_(*request.manager, *request.oldPaths, *request.newPaths, request.fixMovedPages),
      prompt_(request.prompt),
      refreshIncoming_(request.refreshIncoming) {
  // The progress bar and the list view are common controls, whose window classes must be
  // registered before the dialog is created from its template.
  InitCommonControls();
  // Without moves the state stays kNothingToShow and no cache is loaded; HasWork makes the same
  // test first and answers false.
  if (!work_.HasMoves()) return;
  SiteMgr& manager = work_.Manager();
  if (!manager.IsComplete() && manager.UsesCache()) {
    // Reading the cache again means reading every page of the site.
    CString path;
    CFileStatus status;
    // The question is worth asking only when loading would be slow: the cache has no file path,
    // the file is not there, or it is large.
    const bool rebuild =
        !manager.GetCacheFilePath(path) || !GetConfigurationFileStatus(path, status) || manager.IsCacheFileLarge();
    if (prompt_ && rebuild) {
      const int question = request.oldPaths->GetSize() == 1 ? kTextAskOneMove : kTextAskMoves;
      // A No leaves the cache unloaded and makes HasWork return false, so the dialog is not meant
      // to open after it.
      cancelled_ = AfxMessageBox(LookupNumberedString(question), MB_YESNO | MB_ICONQUESTION) == IDNO;
    }
    if (!cancelled_) manager.EnsureLoaded(true, CString());
  }
  // Collecting comes after the load because the linking files are found through what the cache
  // knows.
  work_.CollectFilesToUpdate();
  // A silent run starts with nothing to show whatever the cache holds. A prompted one goes
  // straight to the list if the cache is complete, and otherwise asks to update the cache first.
  state_ = !prompt_ ? kNothingToShow : manager.IsComplete() ? kShowFiles : kUpdateCacheFirst;
}

SiteUpdateDialog::~SiteUpdateDialog() = default;

// This is more than a question: when moves exist but nothing is left to rewrite, or the user said
// No, it also refreshes the nodes, since no later run will do so.
bool SiteUpdateDialog::HasWork() {
  if (!work_.HasMoves()) return false;
  const bool current = work_.Manager().IsComplete();
  // An incomplete cache counts as work even with an empty list, because reading it may still turn
  // up links to the moved files.
  if (!cancelled_ && (!current || !work_.FilesToUpdate().empty())) return true;
  work_.RefreshNodes(refreshIncoming_);
  return false;
}

bool SiteUpdateDialog::CreateShown() {
  if (!Create(kTemplate, nullptr)) return false;
  ShowWindow(SW_SHOW);
  // Paints the window at once, since the caller may start a long job before messages are handled
  // again.
  UpdateWindow();
  return true;
}

// OnInitDialog uses these members right after its base call, so they must be attached to their
// controls by then.
void SiteUpdateDialog::DoDataExchange(CDataExchange* pDX) {
  CorvelDialog::DoDataExchange(pDX);
  DDX_Control(pDX, kUpdateButton, updateButton_);
  DDX_Control(pDX, IDCANCEL, cancelButton_);
  DDX_Control(pDX, kMessage, message_);
  DDX_Control(pDX, kStatus, status_);
  DDX_Control(pDX, kProgress, progress_);
  DDX_Control(pDX, kFileList, fileList_);
}

INT_PTR SiteUpdateDialog::DoModal() {
  // EndAs reads this flag to know whether there is a modal loop to end.
  modal_ = true;
  const INT_PTR result = CorvelDialog::DoModal();
  modal_ = false;
  return result;
}

BOOL SiteUpdateDialog::OnInitDialog() {
  CorvelDialog::OnInitDialog();
  status_.SetWindowText(u"");
  progress_.ShowWindow(SW_HIDE);
  progress_.SetStep(1);
  // DeleteColumn fails once no column is left, which ends the loop.
  while (fileList_.DeleteColumn(0)) {
  }
  RECT box{};
  fileList_.GetClientRect(&box);
  fileList_.InsertColumn(0, u"", LVCFMT_LEFT, Width(box) - 6);
  // The constructor chose the state before any control existed; only now can it be applied to the
  // window.
  SetState(state_);
  return TRUE;
}

// Lists the collected files and fits the single column to the widest path, measured in the list's
// own font.
void SiteUpdateDialog::FillFileList() {
  fileList_.DeleteAllItems();
  int widest = 0;
  const HDC dc = ::GetDC(fileList_.GetSafeHwnd());
  const auto font = reinterpret_cast<HGDIOBJ>(fileList_.SendMessage(WM_GETFONT));
  // A fresh device context carries the system's default font, so the list's font is selected for
  // measuring and the former one put back before the context is released.
  const HGDIOBJ former = dc && font ? ::SelectObject(dc, font) : nullptr;
  int row = 0;
  for (const SiteFile* node : work_.FilesToUpdate()) {
    const CString text = CString(u"/") + UnescapedSitePath(*node);
    fileList_.InsertItem(row++, text.GetString());
    SIZE size{};
    if (dc && ::GetTextExtentPoint32W(dc, text.GetString(), text.GetLength(), &size))
      widest = std::max(widest, static_cast<int>(size.cx));
  }
  if (former) ::SelectObject(dc, former);
  if (dc) ::ReleaseDC(fileList_.GetSafeHwnd(), dc);
  RECT box{};
  fileList_.GetClientRect(&box);
  // The column is never wider than the list: in a client width of 300, a widest text of 120 gives
  // 128, and one of 400 gives 298.
  fileList_.SetColumnWidth(0, std::min(widest + 8, Width(box) - 2));
}

// Shows the controls a state needs, resizes the window for it and lays it out. Before the window
// exists it only records the state.
void SiteUpdateDialog::SetState(int state) {
  // Stored first because resizing below can re-enter LayOut through OnSize, and LayOut reads
  // state_.
  state_ = state;
  if (!GetSafeHwnd()) return;
  const bool files = state == kShowFiles;
  fileList_.ShowWindow(files ? SW_SHOW : SW_HIDE);
  updateButton_.ShowWindow(state == kNothingToShow ? SW_HIDE : SW_SHOW);
  if (CWnd* help = GetDlgItem(kHelpButton)) help->ShowWindow(state == kNothingToShow ? SW_HIDE : SW_SHOW);
  // Taken before any resize; the default case needs the current width and the height of the frame.
  RECT window{};
  GetWindowRect(&window);
  switch (state) {
    case kShowFiles:
      SetWindowPos(nullptr, 0, 0, 400, 230, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
      // Filled after the resize, so that the column is fitted to the list's new width.
      FillFileList();
      message_.SetWindowText(LookupNumberedString(kTextAskFiles));
      status_.SetWindowText(u"");
      updateButton_.SetWindowText(LookupNumberedString(kTextUpdateCaption));
      cancelButton_.SetWindowText(LookupNumberedString(kTextDontUpdate));
      break;
    case kUpdateCacheFirst:
      SetWindowPos(nullptr, 0, 0, 400, 150, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
      message_.SetWindowText(LookupNumberedString(kTextCacheFirst));
      status_.SetWindowText(u"");
      updateButton_.SetWindowText(LookupNumberedString(kTextUpdateCacheCaption));
      cancelButton_.SetWindowText(LookupNumberedString(kTextDontUpdateCache));
      break;
    default: {
      message_.SetWindowText(LookupNumberedString(kTextNothingToShow));
      // Only the message, the progress bar and the status line.
      RECT messageBox{};
      RECT progressBox{};
      RECT statusBox{};
      message_.GetWindowRect(&messageBox);
      progress_.GetWindowRect(&progressBox);
      status_.GetWindowRect(&statusBox);
      RECT client{};
      GetClientRect(&client);
      // Caption and borders are the difference between window and client height. With a frame of
      // 39, a message of 20, a bar of 12 and a status line of 16, the new height is 39 + 16 + 48 +
      // 10 = 113.
      const int frame = Height(window) - Height(client);
      const int height = frame + 2 * kSiteUpdateMargin + Height(messageBox) + Height(progressBox) + Height(statusBox) +
                         2 * kSiteUpdateGap;
      SetWindowPos(nullptr, 0, 0, Width(window), height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
      break;
    }
  }
  // Called here as well because a SetWindowPos that leaves the size unchanged sends no WM_SIZE.
  LayOut();
}

// Places the controls from the client size: buttons in a column at the right, the message on top,
// the bar and status line at the bottom, and the list in what remains between. Heights of the
// other controls are read back from their windows and kept.
void SiteUpdateDialog::LayOut() {
  // WM_SIZE can arrive while the dialog is being created, before the controls are attached.
  if (!GetSafeHwnd() || !fileList_.GetSafeHwnd()) return;
  RECT client{};
  GetClientRect(&client);
  RECT button{};
  updateButton_.GetWindowRect(&button);
  const int buttonWidth = Width(button);
  const int buttonHeight = Height(button);
  const int buttonX = client.right - kSiteUpdateMargin - buttonWidth;
  const int contentWidth = std::max(buttonX - 2 * kSiteUpdateMargin, 10);
  RECT box{};
  message_.GetWindowRect(&box);
  const int messageHeight = Height(box);
  status_.GetWindowRect(&box);
  const int statusHeight = Height(box);
  progress_.GetWindowRect(&box);
  const int progressHeight = Height(box);

  int y = kSiteUpdateMargin;
  message_.MoveWindow(kSiteUpdateMargin, y, contentWidth, messageHeight);
  y += messageHeight + kSiteUpdateGap;
  // Height kept free below the list. With a status line of 16 and a bar of 12 it is 46; in a
  // client height of 190 with a message of 20, the list starts at 33 and gets 111, the bar starts
  // at 149 and the status line ends at 182, 8 above the edge.
  const int bottomBlock = statusHeight + progressHeight + 2 * kSiteUpdateGap + kSiteUpdateMargin;
  if (state_ == kShowFiles) {
    const int listHeight = std::max(client.bottom - y - bottomBlock, 20);
    fileList_.MoveWindow(kSiteUpdateMargin, y, contentWidth, listHeight);
    y += listHeight + kSiteUpdateGap;
  }
  // Without a list this pushes the bar down to the bottom block; in a window too short for that,
  // the bar stays below whatever stands above it.
  y = std::max(y, static_cast<int>(client.bottom) - bottomBlock + kSiteUpdateGap);
  progress_.MoveWindow(kSiteUpdateMargin, y, contentWidth, progressHeight);
  y += progressHeight + kSiteUpdateGap;
  status_.MoveWindow(kSiteUpdateMargin, y, contentWidth, statusHeight);

  // Update and Help are hidden in this state, so the remaining button is centred vertically.
  if (state_ == kNothingToShow) {
    cancelButton_.MoveWindow(buttonX, (client.bottom - buttonHeight) / 2, buttonWidth, buttonHeight);
  } else {
    int buttonY = kSiteUpdateMargin;
    for (CWnd* each :
         {static_cast<CWnd*>(&updateButton_), static_cast<CWnd*>(&cancelButton_), GetDlgItem(kHelpButton)}) {
      if (!each) continue;
      each->MoveWindow(buttonX, buttonY, buttonWidth, buttonHeight);
      buttonY += buttonHeight + kSiteUpdateGap;
    }
  }
  if (CWnd* frame = GetDlgItem(kFrame)) frame->MoveWindow(client.right - 2, client.bottom - 2, 1, 1);
  Invalidate();
}

void SiteUpdateDialog::OnSize(UINT type, int cx, int cy) {
  CorvelDialog::OnSize(type, cx, cy);
  LayOut();
}

LRESULT SiteUpdateDialog::OnGetMinMaxInfo(WPARAM, LPARAM info) {
  auto* limits = reinterpret_cast<MINMAXINFO*>(info);
  limits->ptMinTrackSize.x = 270;
  // The limits depend only on state_, which is set in the constructor, so the answer is right even
  // before the controls exist.
  limits->ptMinTrackSize.y = state_ == kShowFiles ? 200 : state_ == kUpdateCacheFirst ? 140 : 100;
  return 0;
}

// The label is repainted at once because a running job does not return to the message loop. The
// handle test lets RunUpdate work without any window.
void SiteUpdateDialog::SetStatus(const CString& text) {
  if (status_.GetSafeHwnd()) {
    status_.SetWindowText(text.GetString());
    status_.UpdateWindow();
  }
}

void SiteUpdateDialog::SetRange(int upper) {
  if (!progress_.GetSafeHwnd()) return;
  progress_.SetRange32(0, upper);
  progress_.SetPos(0);
}

void SiteUpdateDialog::Step() {
  if (progress_.GetSafeHwnd()) progress_.StepIt();
}

// The running jobs call this between two steps; dispatching a waiting click on Cancel runs
// OnCancel, which sets the flag returned here.
bool SiteUpdateDialog::PumpAndCheckCancel() {
  PumpWaitingMessages(FALSE, 0);
  // Cancel is heard even where no application pumps the thread's messages.
  MSG msg;
  // The handle is read anew each time round, since a dispatched message may have destroyed the
  // window. PeekMessage with a window handle also fetches messages for its child controls.
  while (GetSafeHwnd() && ::PeekMessage(&msg, GetSafeHwnd(), 0, 0, PM_REMOVE)) {
    ::DispatchMessageW(&msg);
  }
  return cancelled_;
}

// A modeless dialog has no modal loop to end; its owner destroys the window.
void SiteUpdateDialog::EndAs(int result) {
  if (modal_) EndDialog(result);
}

void SiteUpdateDialog::OnUpdateButton() {
  // Messages are pumped during the work, so a second click could otherwise arrive in the middle of
  // it.
  updateButton_.EnableWindow(FALSE);
  if (!busy_) {
    if (state_ == kUpdateCacheFirst) {
      // Success keeps the dialog open, now showing the list, and the next press runs the update. A
      // stop, or a cache without linking files, closes it.
      if (!UpdateCacheAndList()) EndAs(IDCANCEL);
    } else if (state_ == kShowFiles) {
      // A stopped update leaves the dialog open, so the user can start it again or leave.
      if (RunUpdate()) EndAs(IDOK);
    }
  }
  if (updateButton_.GetSafeHwnd()) updateButton_.EnableWindow(TRUE);
}

void SiteUpdateDialog::OnCancel() {
  cancelled_ = true;
  if (busy_) {
    // A site operation the update waits on stops too; the update's own loop
    // notices the cancel at its next step.
    if (SiteWindowLink* window = CurrentSiteWindowLink(); window && window->IsOperationInProgress())
      window->RequestStop();
    return;
  }
  SetStatus(NumberedText(kTextDone));
  // Leaving without an update still refreshes the nodes, as the files have moved all the same.
  work_.RefreshNodes(false);
  EndAs(IDCANCEL);
}

void SiteUpdateDialog::OnHelpButton() { ShowDialogHelp(kSiteUpdateHelpTopic, kHelpContextCommand); }

// Reads the site into the cache in two passes: the scan finds and counts the files, then each
// pending one is parsed. Returns false on a cancel or if the site has no local folder.
bool SiteUpdateDialog::UpdateCache() {
  SiteMgr& manager = work_.Manager();
  message_.SetWindowText(LookupNumberedString(kTextUpdatingCache));
  CSiteInfo* site = manager.GetSite();
  if (!site || site->m_LocalDirectory.IsEmpty()) return false;
  CStringArray roots;
  roots.Add(site->m_LocalDirectory);
  int toScan = 0;
  int found = 0;
  // BeginScan is one call with no cancel check inside this loop-free stretch, so the button is
  // enabled again only when a press can be answered.
  cancelButton_.EnableWindow(FALSE);
  SetStatus(NumberedText(kTextFindingFiles));
  manager.BeginScan(&roots, 0, toScan, found, false);
  cancelButton_.EnableWindow(TRUE);
  CString text;
  while (manager.ScanStep(10, toScan, found, false)) {
    SetStatus(FormatNumberedString(text, kTextCounting, toScan, found));
    if (PumpAndCheckCancel()) break;
  }
  if (!cancelled_) {
    // The scan's final count becomes the bar's range, one step for each file parsed.
    SetRange(toScan);
    int number = 0;
    while (const SiteFile* node = manager.ParseNextPending(0)) {
      FormatNumberedString(text, kTextReadingFile, ++number, toScan);
      SetStatus(text + u": " + ShortenedPath(UnescapedSitePath(*node)));
      Step();
      if (PumpAndCheckCancel()) break;
    }
  }
  // Reached after a cancel too, so that a scan once begun is also ended.
  manager.EndScan();
  return !cancelled_;
}

bool SiteUpdateDialog::UpdateCacheAndList() {
  const WaitCursorScope wait;
  // From here OnCancel only raises the flag and leaves the window open.
  busy_ = true;
  progress_.ShowWindow(SW_SHOW);
  cancelButton_.SetWindowText(LookupNumberedString(kTextStop));
  bool result = true;
  if (!work_.Manager().IsComplete()) {
    result = UpdateCache();
    if (result) {
      work_.CollectFilesToUpdate();
      // The cache is now complete yet no file links to the moves. The early return has to undo the
      // busy state itself, and its false makes the Update button close the dialog.
      if (work_.FilesToUpdate().empty()) {
        AfxMessageBox(LookupNumberedString(kTextNothingFound), MB_OK | MB_ICONINFORMATION);
        busy_ = false;
        cancelled_ = false;
        progress_.ShowWindow(SW_HIDE);
        return false;
      }
      // A silent run shows only its progress.
      if (prompt_) SetState(kShowFiles);
    }
  }
  if (cancelled_) {
    message_.SetWindowText(u"");
    SetStatus(NumberedText(kTextStopped));
    // Setting the same state again restores the texts that state defines, which the run had
    // replaced.
    SetState(state_);
  } else if (state_ != kShowFiles) {
    cancelButton_.SetWindowText(LookupNumberedString(kTextDontUpdateCache));
  }
  busy_ = false;
  // Cleared so that the next run does not stop at its first step; the caller learns of a cancel
  // from the result.
  cancelled_ = false;
  progress_.ShowWindow(SW_HIDE);
  return result;
}

void SiteUpdateDialog::ShowReport() {
  ReportSpec report;
  report.titleText = kTextReportTitle;
  report.headingText = kTextReportMessage;
  for (const SiteFile* node : work_.FailedFiles()) report.text += UnescapedSitePath(*node) + u"\r\n";
  CorvelDialogGenericReport dialog(CorvelDialogGenericReport::kConversionTemplate, report, this, FALSE);
  dialog.DoModal();
}

// Makes the files writable, rebases the moved pages' own links if asked, then retargets the links
// that lead to the moved files. A false from one stage skips the next, but the refresh and the
// clean-up below still run.
bool SiteUpdateDialog::RunUpdate() {
  const WaitCursorScope wait;
  busy_ = true;
  progress_.ShowWindow(SW_SHOW);
  cancelButton_.SetWindowText(LookupNumberedString(kTextStop));
  // The message is saved because a stopped run puts it back beside the list.
  CString kept;
  message_.GetWindowText(kept);
  work_.PrepareFilesForWriting();
  bool result = true;
  if (work_.FixesMovedPages()) {
    message_.SetWindowText(LookupNumberedString(kTextFixingMovedPages));
    result = work_.FixMovedPages(*this);
  }
  // The extra one keeps the range from being empty: no links give 0 to 1, three links give 0 to 4.
  SetRange(work_.LinkCount() + 1);
  message_.SetWindowText(LookupNumberedString(kTextUpdatingLinks));
  if (result) result = work_.RetargetAll(*this);
  if (!cancelled_) {
    message_.SetWindowText(u"");
    SetStatus(CString());
    if (!work_.FailedFiles().empty()) ShowReport();
  }
  SetStatus(NumberedText(kTextDone));
  // Runs after a stop too, since files already changed stay changed; incoming links are refreshed
  // only after a full success.
  work_.RefreshNodes(result && refreshIncoming_);
  if (cancelled_) {
    message_.SetWindowText(kept.GetString());
    SetStatus(NumberedText(kTextStopped));
  }
  busy_ = false;
  // Cleared last, because the report and the final texts above depend on it.
  cancelled_ = false;
  progress_.ShowWindow(SW_HIDE);
  cancelButton_.SetWindowText(LookupNumberedString(kTextDontUpdate));
  return result;
}
