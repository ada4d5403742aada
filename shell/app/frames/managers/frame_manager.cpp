/*
 * Keeps the open page frames in one list ordered by last activation, so that its head counts as
 * the active frame. Opening goes through the document template, and lookups walk the list
 * comparing document paths. Activation moves a frame to the head and hands it the toolbars.
 * Closing asks the neighbours for consent, makes a hidden blank page when the last frame goes
 * outside quitting, and takes the frame off the list before its window is destroyed. A pending
 * show command, held outside the objects, carries the wanted window state from one of these steps
 * to the next.
 */
#include "shell/app/frames/managers/frame_manager.h"

#include <algorithm>

#include "engine/document/core/cz_corvel_doc.h"
#include "engine/document/files/corvel_doc_save_services.h"
#include "engine/model/documents/document_types.h"
#include "engine/view/frame/corvel_frame.h"
#include "engine/view/frames/frameset_view.h"
#include "platform/afx/document.h"
#include "platform/afx/mdi.h"
#include "platform/afx/view.h"
#include "platform/afx/win_app.h"
#include "platform/base/system/show_window.h"
#include "platform/fs/file_url.h"
#include "platform/win/input/activation.h"
#include "platform/win/system/message_beep.h"
#include "platform/win/windows/top_level.h"
#include "platform/win/windows/window_pos.h"
#include "script/translators/translation_scope.h"
#include "script/translators/translators.h"
#include "shell/app/corvel_app.h"
#include "shell/app/frames/document/cz_corvel_frame.h"
#include "shell/app/frames/managers/corvel_doc_manager.h"
#include "shell/app/frames/managers/corvel_doc_template.h"
#include "shell/app/frames/managers/font_menu.h"
#include "shell/app/frames/managers/frame_manager_neighbours.h"

namespace {

// Shared by all managers through the static accessors. A value stays pending until another call
// replaces it, so whoever sets it for one frame has to reset it.
int g_showCommand = kShowUnset;

FrameManagerNeighbours& Fallback() {
  static FrameManagerNeighbours none;
  return none;
}

// The path and the file address of a document both name it.
bool DocumentHasAddress(CDocument* document, const CString& address) {
  // A page without a path matches nothing, not even an empty address, so blank pages are not found
  // by the lookups.
  if (document == nullptr || document->GetPathName().IsEmpty()) return false;
  const CString path = document->GetPathName();
  if (path.CompareNoCase(address) == 0) return true;
  return CString(pl::PathToFileURL(std::u16string_view(path)).c_str()).CompareNoCase(address) == 0;
}

}  // namespace

CDocument* FramePage(CorvelFrame* frame) {
  // The page the frame edits, also while its browse pane, with a page of
  // its own, is in front.
  if (CDocument* page = frame->DocumentViewDocument()) return page;
  if (CDocument* document = frame->GetActiveDocument()) return document;
  // The design pane: the frameset view inside the rows, else the frame's pane.
  CView* view = frame->GetFramesetView();
  // The cast gives null both for a missing pane and for a pane that is not a view, which leads to
  // the null result below.
  if (view == nullptr) view = dynamic_cast<CView*>(frame->GetDlgItem(AFX_IDW_PANE_FIRST));
  return view != nullptr ? view->GetDocument() : nullptr;
}

int CorvelFrameManager::ShowCommand() { return g_showCommand; }
void CorvelFrameManager::SetShowCommand(int command) { g_showCommand = command; }

// The main frame needs its window by now: the handle copied here is what LiveMainFrame tests
// later, and a null one makes the manager behave as if there were no main frame.
CorvelFrameManager::CorvelFrameManager(CorvelDocTemplate* docTemplate, CMDIFrameWnd* mainFrame,
                                       FrameManagerNeighbours* neighbours)
    : template_(docTemplate),
      mainFrame_(mainFrame),
      mainHandle_(mainFrame != nullptr ? mainFrame->m_hWnd : nullptr),
      neighbours_(neighbours ? neighbours : &Fallback()) {
  fontMenu_ = ReadFontMenu(pl::AppProfile(), LoadNumberedText);
  if (template_ != nullptr) template_->SetFrameManager(this);
}

// The template is unlinked before the frames go. Each frame leaves the list before its window is
// destroyed, so a ForgetFrame call made meanwhile finds nothing to erase and the loop, which reads
// the list anew on each pass, stays valid.
CorvelFrameManager::~CorvelFrameManager() {
  WriteFontMenu(pl::AppProfile(), fontMenu_);
  RestoreMainWindow();
  if (template_ != nullptr) template_->SetFrameManager(nullptr);
  while (!frames_.empty()) {
    CorvelFrame* frame = frames_.back();
    frames_.pop_back();
    if (::IsWindow(frame->m_hWnd)) frame->DestroyWindow();
  }
}

bool CorvelFrameManager::Contains(CorvelFrame* frame) const {
  return std::find(frames_.begin(), frames_.end(), frame) != frames_.end();
}

bool CorvelFrameManager::IsMaximised(CorvelFrame* frame) const {
  const auto* page = dynamic_cast<CZCorvelFrame*>(frame);
  return page != nullptr && page->IsMaximised();
}

void CorvelFrameManager::FitMaximised(CorvelFrame* frame) {
  auto* page = dynamic_cast<CZCorvelFrame*>(frame);
  if (page != nullptr && !page->IsHidden() && page->IsMaximised()) page->FitToClientArea();
}

// Erasing before inserting keeps a frame from being listed twice: with A, B listed, adding C gives
// C, A, B, and adding B instead gives B, A. The old head loses its toolbars first, while
// GetActiveFrame still returns it.
void CorvelFrameManager::AddFrame(CorvelFrame* frame) {
  if (frame == nullptr) return;
  CorvelFrame* current = GetActiveFrame();
  if (current != nullptr && !current->IsHidden()) neighbours_->ShowToolbars(current, false);
  std::erase(frames_, frame);
  frames_.insert(frames_.begin(), frame);
  if (!frame->IsHidden()) neighbours_->ShowToolbars(frame, true);
}

// Compares pointers without touching the frame, and clears the marks that would otherwise point at
// a frame that is gone.
void CorvelFrameManager::ForgetFrame(CorvelFrame* frame) {
  std::erase(frames_, frame);
  if (firstDocumentFrame_ == frame) firstDocumentFrame_ = nullptr;
  if (closeCommandFrame_ == frame) closeCommandFrame_ = nullptr;
}

// Returns null when a modal state or a missing template forbids opening, and also when the
// document comes back without a view in a page frame.
CorvelFrame* CorvelFrameManager::OpenDocument(const CString& address, const CString& typeName, bool hidden,
                                              bool reserved) {
  if (neighbours_->ModalStateActive()) {
    ::MessageBeep(0);
    return nullptr;
  }
  if (template_ == nullptr) return nullptr;
  // Set after the early returns, so a refused call leaves no hidden command behind for the next
  // frame.
  if (hidden) SetShowCommand(kShowHidden);
  CString path;
  if (!address.IsEmpty()) {
    path = address;
    if (address.Left(5).CompareNoCase(u"file:") == 0)
      path = CString(pl::FileURLToPath(std::u16string_view(address)).c_str());
  }
  // The main window stays the application's: new frames are made inside it.
  if (CWinApp* app = AfxGetApp(); app != nullptr && LiveMainFrame() != nullptr) app->m_pMainWnd = LiveMainFrame();
  CDocument* document =
      template_->OpenDocumentOfType(path.IsEmpty() ? nullptr : static_cast<LPCTSTR>(path), typeName, !hidden, reserved);
  CorvelFrame* frame = nullptr;
  if (document != nullptr && !document->GetViews().empty())
    frame = dynamic_cast<CorvelFrame*>(document->GetViews().front()->GetParentFrame());
  // A hidden page returns before the start page is put away, so the blank page made by CloseFrame
  // leaves the start page showing. The command goes back to normal whatever it was before the
  // call.
  if (hidden) {
    SetShowCommand(kShowNormal);
    return frame;
  }
  if (frame != nullptr && !frame->IsHidden()) {
    neighbours_->HideStartPage();
    // The list counts hidden frames too, and the new frame must have joined it through AddFrame by
    // this point.
    if (frames_.size() == 1) firstDocumentFrame_ = frame;
  }
  return frame;
}

CorvelFrame* CorvelFrameManager::OpenURLOfType(const CString& address, int typeNumber, bool hidden) {
  return OpenDocument(address, IdForInternalType(typeNumber), hidden, false);
}

CorvelFrame* CorvelFrameManager::OpenOrActivate(const CString& address, bool compareActiveDocument) {
  if (!address.IsEmpty()) {
    // Looked for as a file address of the long path, whatever form it came in.
    const CString path(pl::FileURLToPath(std::u16string_view(address)).c_str());
    // An address that yields no path is itself taken as the path. The long form lets a shortened
    // file name match the page opened under its full name.
    const CString sought(pl::PathToFileURL(std::u16string_view(GetLongPath(path.IsEmpty() ? address : path))).c_str());
    CorvelFrame* shown = compareActiveDocument ? FindFrameForURL(sought) : FindFrameForDocumentURL(sought);
    if (shown != nullptr) {
      ActivateFrame(shown);
      return shown;
    }
  }
  return OpenURLOfType(address, INTERNAL_TYPE_OTHER, false);
}

// Brings the frame forward in the main window, applies a pending maximise, then updates the list.
// OnFrameActivated is called directly, so the order is right even without a main window or when
// the frame was already active there.
BOOL CorvelFrameManager::ActivateFrame(CorvelFrame* frame) {
  if (frame == nullptr) return FALSE;
  if (CMDIFrameWnd* main = LiveMainFrame()) {
    CMDIChildWnd* active = main->MDIGetActive();
    if (active != frame) {
      auto* activeFrame = dynamic_cast<CorvelFrame*>(active);
      if (activeFrame != nullptr && IsMaximised(activeFrame) && frame->IsWindowVisible()) {
        // Straight behind the maximised frame, which hands its state on.
        ::SetWindowPos(frame->m_hWnd, active->m_hWnd, 0, 0, 0, 0,
                       SWP_NOSIZE | SWP_NOMOVE | SWP_NOREDRAW | SWP_NOACTIVATE | SWP_NOCOPYBITS);
        // Sent rather than posted, so the switch is over before the steps below act on the frame.
        active->SendMessage(WM_SYSCOMMAND, kNextWindowSystemCommand, 0);
      } else {
        main->MDIActivate(frame);
      }
    }
  }
  // The maximise command is used up by the first frame that is not hidden; a hidden one leaves it
  // pending. After CloseAll has left 3, the next page activated is maximised and the command
  // returns to -1.
  if (ShowCommand() == kShowMaximised && !frame->IsHidden()) {
    if (auto* page = dynamic_cast<CZCorvelFrame*>(frame)) page->Maximise();
    SetShowCommand(kShowUnset);
  }
  FitMaximised(frame);
  OnFrameActivated(frame);
  if (::IsIconic(frame->m_hWnd)) frame->ShowWindow(SW_RESTORE);
  if (!frame->IsHidden()) ::SetWindowPos(frame->m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE);
  return TRUE;
}

void CorvelFrameManager::OnFrameActivated(CorvelFrame* frame) {
  if (frame == nullptr) return;
  // Taken before the list changes, as it decides both toolbar switches. With A, B, C listed,
  // activating C gives C, A, B; a second call finds C at the head and leaves the toolbars alone.
  const bool headChanged = !frames_.empty() && frames_.front() != frame;
  if (headChanged) {
    if (!frames_.front()->IsHidden()) neighbours_->ShowToolbars(frames_.front(), false);
    if (auto it = std::find(frames_.begin(), frames_.end(), frame); it != frames_.end()) {
      frames_.erase(it);
      frames_.insert(frames_.begin(), frame);
    }
  }
  if (CWinApp* app = AfxGetApp()) app->m_pMainWnd = LiveMainFrame() ? static_cast<CWnd*>(LiveMainFrame()) : frame;
  neighbours_->TellMainFrameActiveFrame(frame);
  FitMaximised(frame);
  if (headChanged && !frame->IsHidden()) neighbours_->ShowToolbars(frame, true);
}

// Every refusal comes before the frame is marked as closing or taken off the list, so after FALSE
// it is still open. The state of the list and of the neighbours is read first, because later steps
// change it.
BOOL CorvelFrameManager::CloseFrame(CorvelFrame* frame) {
  if (frame == nullptr) return FALSE;
  const bool last = Contains(frame) && frames_.size() == 1;
  const bool quitting = neighbours_->Quitting();
  const bool siteShowing = neighbours_->SiteWindowShowing();
  if (!neighbours_->FrameCanClose(frame)) {
    ActivateFrame(frame);
    return FALSE;
  }
  // The close command of a script marks the frame as the user's own close.
  const bool closeCommand = closeCommandFrame_ == frame || frame->IsClosedByScript();
  // Both marks are used up here, so that they do not turn a later close of the same frame into a
  // user's close.
  closeCommandFrame_ = nullptr;
  frame->ClearClosedByScript();
  if (last && quitting && closeCommand && neighbours_->AskCloseLastPage(frame) == 2) {
    neighbours_->RunFileNew(frame);
    return FALSE;
  }
  // Done while the window still exists, since its placement is read from it.
  if (frame == firstDocumentFrame_ && !frame->IsHidden()) {
    firstDocumentFrame_ = nullptr;
    neighbours_->SaveWindowPlacement(frame);
    neighbours_->TellMainFrameFirstFrameClosing(frame);
  }
  // Both refusals come before the update dialog and the floating panels are taken down, as nothing
  // here would bring those back.
  if (last && quitting) {
    if (neighbours_->TemplateUpdatesPending()) {
      ActivateFrame(frame);
      return FALSE;
    }
    if (neighbours_->UpdateDialogHasWork() && !neighbours_->AskYesNo(frame, kUpdatesPendingQuestion)) return FALSE;
    neighbours_->CloseUpdateDialog();
    neighbours_->DeleteFloatingPanels();
  }
  // Left for the next frame, the blank page made below included.
  if (auto* page = dynamic_cast<CZCorvelFrame*>(frame)) {
    page->SaveClosingSettings();
    page->LeaveScreenBeforeClosing();
  }
  const bool wasMaximised = IsMaximised(frame);
  closing_ = frame;
  if (auto* page = dynamic_cast<CZCorvelFrame*>(frame)) page->MarkClosing();
  HWND client = LiveMainFrame() != nullptr ? LiveMainFrame()->m_hWndMDIClient : nullptr;
  // The replacement is made while the old frame is still listed, so the list does not run empty: A
  // becomes blank, A and then, once A is forgotten, blank. When quitting no page is made, the list
  // empties and the quit message is posted below.
  if (last && !quitting) {
    neighbours_->ShowStartPage();
    // A maximised page goes without a restored window showing meanwhile.
    if (wasMaximised && client != nullptr) {
      frame->ShowWindow(SW_HIDE);
      ::ShowWindow(client, SW_HIDE);
    }
    OpenDocument(CString(), neighbours_->DefaultDocumentTypeName(), true, false);
    if (wasMaximised && client != nullptr) ::ShowWindow(client, SW_SHOW);
  }
  closing_ = nullptr;
  // Off the list first, so nothing reached while the window closes can find the frame there. The
  // pointer must not be used after the next call, which may delete the frame.
  ForgetFrame(frame);
  neighbours_->CloseFrameWindow(frame);
  if (frames_.empty()) {
    neighbours_->PostQuit();
    return TRUE;
  }
  CorvelFrame* head = frames_.front();
  ActivateFrame(head);
  // Needed because the head already stood at the front: OnFrameActivated saw no change of head and
  // showed no toolbars.
  if (!head->IsHidden()) neighbours_->ShowToolbars(head, true);
  if (last && siteShowing) neighbours_->BringBackSiteWindow();
  return TRUE;
}

// Changes the list and the window order together but activates nothing: A, B, C becomes B, C, A,
// and GetActiveFrame now returns B.
void CorvelFrameManager::MoveToBack(CorvelFrame* frame) {
  auto it = std::find(frames_.begin(), frames_.end(), frame);
  if (it == frames_.end()) return;
  frames_.erase(it);
  frames_.push_back(frame);
  ::SetWindowPos(frame->m_hWnd, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE);
}

// Wraps round: after the last of A, B, C comes A, and a sole frame is its own next. Hidden frames
// are included; an unlisted frame gives null.
CorvelFrame* CorvelFrameManager::GetNextFrame(CorvelFrame* frame) const {
  auto it = std::find(frames_.begin(), frames_.end(), frame);
  if (it == frames_.end()) return nullptr;
  return ++it == frames_.end() ? frames_.front() : *it;
}

CorvelFrame* CorvelFrameManager::GetPreviousFrame(CorvelFrame* frame) const {
  auto it = std::find(frames_.begin(), frames_.end(), frame);
  if (it == frames_.end()) return nullptr;
  return it == frames_.begin() ? frames_.back() : *--it;
}

// Walks a copy, so the function may reorder the list. It must not destroy a frame still to be
// visited, as the copy keeps that pointer. A nonzero result stops the walk and returns TRUE.
BOOL CorvelFrameManager::ForEachFrame(const FrameFunction& function) const {
  const std::vector<CorvelFrame*> frames = frames_;
  for (CorvelFrame* frame : frames)
    if (function(frame) != 0) return TRUE;
  return FALSE;
}

// Hands over the head each time, so the function has to close it or move it away: with A, B, C and
// MoveToBack it sees A, B and C, otherwise A three times. The count taken at the start bounds the
// loop.
BOOL CorvelFrameManager::ForEachFrameRepeated(const FrameFunction& function) {
  const size_t count = frames_.size();
  for (size_t i = 0; i < count && !frames_.empty(); ++i)
    if (function(frames_.front()) != 0) return TRUE;
  return FALSE;
}

CorvelFrame* CorvelFrameManager::FindFrameForURL(const CString& address) const {
  for (CorvelFrame* frame : frames_)
    if (DocumentHasAddress(FramePage(frame), address)) return frame;
  return nullptr;
}

CorvelFrame* CorvelFrameManager::FindFrameForDocumentURL(const CString& address) const {
  for (CorvelFrame* frame : frames_) {
    CDocument* shown = nullptr;
    if (CZCorvelDoc* page = frame->DocumentViewDocument()) shown = page;
    if (shown == nullptr) shown = FramePage(frame);
    if (DocumentHasAddress(shown, address)) return frame;
  }
  return nullptr;
}

BOOL CorvelFrameManager::FindFrameForDocument(FrameDocumentSearch& search) const {
  search.frame = nullptr;
  search.firstDocument = nullptr;
  if (search.sought == nullptr || search.sought->GetPathName().IsEmpty()) return FALSE;
  for (CorvelFrame* frame : frames_) {
    CorvelFramesetView* frameset = frame->GetFramesetView();
    if (frameset == nullptr || !frameset->IsShowingFrameset()) continue;
    const std::vector<CorvelDoc*> pages = frame->ShownDocuments();
    for (CorvelDoc* page : pages) {
      if (page->GetPathName().CompareNoCase(search.sought->GetPathName()) != 0) continue;
      search.frame = frame;
      // The first page of the frameset, not necessarily the one that matched. The list cannot be
      // empty inside this loop.
      search.firstDocument = pages.front();
      return TRUE;
    }
  }
  return FALSE;
}

// Searches anew from the back on each pass, because CloseFrame reorders the list. CloseAll on A,
// B, C closes C, B, A; the blank page then made is hidden, so it is skipped and the loop ends.
void CorvelFrameManager::CloseFromEnd(bool keepActive) {
  const bool headMaximised = !frames_.empty() && IsMaximised(frames_.front());
  CorvelFrame* keep = keepActive ? GetActiveFrame() : nullptr;
  for (;;) {
    CorvelFrame* target = nullptr;
    for (auto it = frames_.rbegin(); it != frames_.rend() && target == nullptr; ++it)
      if (*it != keep && !(*it)->IsHidden()) target = *it;
    // Stops at the page the user kept open.
    if (target == nullptr || !CloseFrame(target) || Contains(target)) break;
  }
  // Has to follow the loop: closing the last page opens the hidden blank one, which resets the
  // command to normal.
  if (!keepActive && headMaximised) SetShowCommand(kShowMaximised);
}

void CorvelFrameManager::ActivateAllFrames() {
  // The pages saved here are offered their template updates once, at the end.
  const SaveTrackerScope tracker;
  const HWND foreground = ::GetForegroundWindow();
  // Saving may close frames, hence the copy and the check that each one is still listed.
  for (CorvelFrame* frame : std::vector<CorvelFrame*>(frames_)) {
    // The blank page of a hidden start is nobody's work.
    if (!Contains(frame) || frame->IsHiddenStart()) continue;
    if (CorvelFramesetView* frameset = frame->GetFramesetView()) {
      // A name the user refused to give ends the saving.
      if (!frameset->SaveAll()) break;
      continue;
    }
    for (CorvelDoc* page : frame->ShownDocuments())
      if (page->IsModified()) page->DoFileSave();
  }
  if (foreground != nullptr && ::IsWindow(foreground) && ::GetForegroundWindow() != foreground)
    ::SetForegroundWindow(foreground);
}

void CorvelFrameManager::RefreshAllViews(BOOL erase) {
  if (template_ == nullptr) return;
  // Goes by the template's documents to reach all their views. A view outside a page frame casts
  // to null, which is never listed, and is passed over.
  for (CDocument* document : template_->GetDocuments())
    for (CView* view : document->GetViews())
      if (Contains(dynamic_cast<CorvelFrame*>(view->GetParentFrame()))) view->Invalidate(erase);
}

void CorvelFrameManager::RebuildAllViews() {
  for (CorvelFrame* frame : std::vector<CorvelFrame*>(frames_))
    if (auto* page = dynamic_cast<CZCorvelFrame*>(frame)) page->RebuildDocumentViews();
}

void CorvelFrameManager::UpdateAllFrames() {
  for (CorvelFrame* frame : std::vector<CorvelFrame*>(frames_)) frame->OnUpdateFrameTitle(TRUE);
}

void CorvelFrameManager::TranslateAllDocuments(CString* holder) {
  // Must be paired with the end call below, so no path may leave between the two.
  BeginJSDeferredUpdates();
  for (CorvelFrame* frame : std::vector<CorvelFrame*>(frames_))
    for (CorvelDoc* page : frame->ShownDocuments())
      TranslateDocument(page->GetPathName(), page, true, false, holder, false);
  EndJSDeferredUpdates();
}

// One shown frame that is not minimised makes this FALSE. Hidden frames do not count, so a list
// holding just the blank page gives TRUE.
BOOL CorvelFrameManager::AreAllFramesMinimized() const {
  const CorvelApp* app = GetCorvelApp();
  if (app == nullptr || app->singleWindowMode || neighbours_->SiteWindowShowing()) return FALSE;
  for (CorvelFrame* frame : frames_)
    if (frame->IsWindowVisible() && !frame->IsHidden() && !::IsIconic(frame->m_hWnd)) return FALSE;
  return TRUE;
}

bool CorvelFrameManager::IsSiteWindow(CWnd* window) const { return neighbours_->IsSiteWindow(window); }

void CorvelFrameManager::RestoreMainWindow() {
  if (CWinApp* app = AfxGetApp()) app->m_pMainWnd = LiveMainFrame();
}

CMDIFrameWnd* CorvelFrameManager::LiveMainFrame() const {
  // The main window object deletes itself when its window goes.
  if (mainHandle_ == nullptr || !::IsWindow(mainHandle_)) return nullptr;
  // Windows may give an old handle to a new window, so the handle must still map to the same
  // object. The stored pointer is compared without being followed.
  return CWnd::FromHandlePermanent(mainHandle_) == mainFrame_ ? mainFrame_ : nullptr;
}

void CorvelFrameManager::CloseAll() { CloseFromEnd(false); }
void CorvelFrameManager::CloseOthers() { CloseFromEnd(true); }
