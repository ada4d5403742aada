/*
 * Shows the task list, or a help page opened from it, as an HTML document inside a floating panel.
 * Document, selection and workspace notifications do not redraw anything themselves; they only set
 * bits in dirtyEvents_. The idle handler then redraws the list if one of those bits is also in
 * eventMask_, which is gathered from the update attributes of the categories and tasks. The ids of
 * the expanded sections are read from the profile when the panel is made and written back when it
 * is destroyed.
 */
#include "shell/app/tasks/task_help_panel.h"

#include <algorithm>

#include "engine/document/core/corvel_doc.h"
#include "engine/edit/paste/doc_paste.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run.h"
#include "engine/view/frame/corvel_frame.h"
#include "extensions-ui/js_mfc_doc.h"
#include "foundation/files/file_names.h"
#include "foundation/strings/string_tables.h"
#include "platform/afx/view.h"
#include "platform/reg/profile.h"
#include "shell/app/corvel_app.h"
#include "shell/app/frames/managers/frame_manager.h"
#include "shell/app/services/product_factories.h"
#include "shell/app/tasks/task_help_info.h"
#include "shell/controls/panels/extension/panel_page_view.h"

IMPLEMENT_DYNCREATE(TaskHelpPanel, CFloaterFrame)

BEGIN_MESSAGE_MAP(TaskHelpPanel, CFloaterFrame)
ON_MESSAGE(WM_SHOWWINDOW, OnShowWindowMessage)
END_MESSAGE_MAP()

namespace {

constexpr const char16_t* kTasksPanelGroup = u"Tasks Panel";
constexpr const char16_t* kExpandedCountKey = u"Number of Expanded Sections";
constexpr UINT kTaskPageViewId = 1;
constexpr DWORD kTaskServedWindowForgotten = 0x2;

CString TaskSectionKey(size_t index) {
  CString key;
  key.Format(u"Section%d", static_cast<int>(index));
  return key;
}

// The panel's documents belong to no template: closing them frees nothing.
void CloseTaskDocument(CorvelDoc* document) {
  if (!document) return;
  // Asked before the close, because a document with a template may no longer exist afterwards.
  const bool templated = document->GetDocTemplate() != nullptr;
  document->OnCloseDocument();
  if (!templated) delete document;
}

TaskPageViewFactory& TaskPageFactory() {
  static TaskPageViewFactory factory = nullptr;
  return factory;
}

}  // namespace

void SetTaskPageViewFactory(TaskPageViewFactory factory) { TaskPageFactory() = factory; }

// Turns a comma-separated list into event bits, ignoring case, spaces around names and names it
// does not know. For "onEdit, onSelChange" the comma is at 6, so the first piece is "onEdit"; the
// second starts at 7 and is trimmed to "onSelChange". The result is the edit bit and the selection
// bit together.
int TaskUpdateEventBits(const CString& update) {
  static const struct {
    const char16_t* name;
    int bit;
  } kNames[] = {{u"onEveryIdle", kTaskEventEveryIdle},
                {u"onSelChange", kTaskEventSelChange},
                {u"onEdit", kTaskEventEdit},
                {u"onURLChange", kTaskEventURLChange},
                {u"onWorkspaceChange", kTaskEventWorkspaceChange}};
  int bits = 0;
  int start = 0;
  // An empty text or a trailing comma gives one empty piece, which matches no name and adds no
  // bit.
  while (start <= update.GetLength()) {
    int comma = update.Find(u',', start);
    if (comma < 0) comma = update.GetLength();
    CString name = update.Mid(start, comma - start);
    name.Trim();
    for (const auto& known : kNames) {
      if (name.CompareNoCase(known.name) == 0) bits |= known.bit;
    }
    start = comma + 1;
  }
  return bits;
}

TaskHelpPanel::TaskHelpPanel() {
  const pl::Profile& profile = pl::AppProfile();
  const int expanded = static_cast<int>(profile.GetProfileInt(kTasksPanelGroup, kExpandedCountKey, 0));
  for (int i = 0; i < expanded; ++i) {
    expandedIds_.push_back(profile.GetProfileString(kTasksPanelGroup, TaskSectionKey(static_cast<size_t>(i))));
  }
  // A workspace change redraws the list whatever the task file says; the other events count only
  // when a category or task names them.
  eventMask_ = kTaskEventWorkspaceChange;
  for (const TaskCategory& category : GetTaskHelpInfo().categories) {
    if (!category.GetUpdate().IsEmpty()) AddUpdateEvents(category.GetUpdate());
    if (!category.tasks) continue;
    for (const TaskItem& task : *category.tasks) {
      if (!task.GetUpdate().IsEmpty()) AddUpdateEvents(task.GetUpdate());
    }
  }
  IdleRegistration registration = 0;
  // The registration is kept only on success, so the destructor removes just what was really
  // added.
  if (SUCCEEDED(AddIdleHandler(this, 0, &registration))) idleNode_ = registration;
}

TaskHelpPanel::~TaskHelpPanel() {
  DestroyPage();
  const pl::Profile& profile = pl::AppProfile();
  // The count decides how many entries the next panel reads. Section entries left over from a
  // longer list stay in the profile but are not read.
  profile.WriteProfileInt(kTasksPanelGroup, kExpandedCountKey, static_cast<int>(expandedIds_.size()));
  for (size_t i = 0; i < expandedIds_.size(); ++i) {
    profile.WriteProfileString(kTasksPanelGroup, TaskSectionKey(i), expandedIds_[i]);
  }
  StopObservingDocument();
  if (idleNode_) RemoveIdleHandler(idleNode_);
  idleNode_ = 0;
  // The next request for the model reads the task files again, so edits to them show once the
  // panel is made anew.
  ReleaseTaskHelpInfo();
  expandedIds_.clear();
  history_.clear();
  StopListeningToWorkspace();
}

CString TaskHelpPanel::GetTitle() {
  CString title;
  return GetLocalizedString(title, u"tasks/title");
}

// The view goes before the document it shows. Null members are accepted, so OnCreate can call this
// after failing halfway.
void TaskHelpPanel::DestroyPage() {
  view_.reset();
  CloseTaskDocument(htmlDoc_);
  htmlDoc_ = nullptr;
  CloseTaskDocument(evalDoc_);
  evalDoc_ = nullptr;
}

int TaskHelpPanel::OnCreate(LPCREATESTRUCT cs) {
  if (CFloaterFrame::OnCreate(cs) == -1) return -1;
  htmlDoc_ = NewJSMfcDoc();
  auto view = TaskPageFactory() ? TaskPageFactory()() : MakePanelPageView(1, 1, 0);
  if (!htmlDoc_ || !view || !htmlDoc_->OnNewDocument()) {
    DestroyPage();
    return -1;
  }
  // The empty string stands for the task list, which makes the list the bottom entry of the
  // history.
  history_.assign(1, CString());
  RECT client{};
  GetClientRect(&client);
  if (!view->CreateChild(this, client, kTaskPageViewId, htmlDoc_)) {
    DestroyPage();
    return -1;
  }
  view_ = std::move(view);
  view_->PrepareForPanel();
  view_->Window()->SetWindowPos(nullptr, 0, 0, client.right, client.bottom, SWP_NOZORDER | SWP_NOACTIVATE);
  // Nothing is drawn here: with all events pending, the first idle call with the panel visible
  // renders the list.
  MarkDirty(kTaskEventsAll);
  return 0;
}

void TaskHelpPanel::OnSize(UINT type, int cx, int cy) {
  CFloaterFrame::OnSize(type, cx, cy);
  CWnd* window = view_ ? view_->Window() : nullptr;
  // Sizes can arrive while the window is still being created, before there is a view.
  if (window && window->m_hWnd) window->SetWindowPos(nullptr, 0, 0, cx, cy, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOMOVE);
}

// The panel follows the workspace only while it is shown; showing it again picks up whichever
// frame is active then.
LRESULT TaskHelpPanel::OnShowWindowMessage(WPARAM shown, LPARAM status) {
  if (shown) {
    ListenToActiveWorkspace();
  } else {
    StopListeningToWorkspace();
  }
  return CFloaterFrame::OnShowWindow(shown, status);
}

// The old subscription is dropped first, so the panel follows one workspace at most, and none when
// there is no active frame.
void TaskHelpPanel::ListenToActiveWorkspace() {
  StopListeningToWorkspace();
  CorvelApp* app = GetCorvelApp();
  CorvelFrameManager* frames = app ? app->GetFrameManager() : nullptr;
  CorvelFrame* frame = frames ? frames->GetActiveFrame() : nullptr;
  if (!frame || !frame->m_hWnd) return;
  if (FrameWorkspace* workspace = FindWorkspaceManager(frame->m_hWnd)) ListenTo(&workspace->StateChanges());
}

void TaskHelpPanel::StopListeningToWorkspace() {
  Listener<FrameWorkspace*, const StateChangeMsg*>::StopListeningToAll();
}

int TaskHelpPanel::ListenToMessage(FrameWorkspace*, const StateChangeMsg* message) {
  if (!message) return 0;
  // A message may repeat what is already known. Comparing with the last state and address keeps
  // such repeats from causing a redraw.
  if (message->state != lastState_) {
    MarkDirty(kTaskEventWorkspaceChange);
    lastState_ = message->state;
  }
  if (message->pageAddress != lastURL_) {
    MarkDirty(kTaskEventURLChange);
    lastURL_ = message->pageAddress;
  }
  return 0;
}

int TaskHelpPanel::OnRangeChanged(const RunRange&, int) {
  MarkDirty(kTaskEventEdit);
  return 0;
}

int TaskHelpPanel::OnDocumentReplaced(const RunRange&, int) {
  MarkDirty(kTaskEventEdit);
  return 0;
}

void TaskHelpPanel::SelectionChanged(DWORD changes, ICorvelSelection* source) {
  // Must be tested before the plain window change, since that bit is set in both cases.
  if ((changes & kSelectionWindowChanged) && (changes & kTaskServedWindowForgotten)) {
    StopListeningToWorkspace();
  } else if (changes & kSelectionWindowChanged) {
    DWORD kind = 0;
    RunRange range;
    HWND window = nullptr;
    CorvelDoc* document = nullptr;
    if (source && SUCCEEDED(source->Get(&kind, &range, &window))) {
      // The permanent lookup finds only windows that already have a lasting object, and the casts
      // give null for anything that is not a view on a CorvelDoc.
      if (auto* view = dynamic_cast<CView*>(CWnd::FromHandlePermanent(window))) {
        document = dynamic_cast<CorvelDoc*>(view->GetDocument());
      }
    }
    if (document) {
      ListenToActiveWorkspace();
      // Observing the same document again would only remove and add the same listener.
      if (document != observedDoc_) ObserveDocument(document);
    }
  }
  MarkDirty(kTaskEventSelChange);
}

void TaskHelpPanel::ObserveDocument(CorvelDoc* document) {
  StopObservingDocument();
  observedDoc_ = document;
  // The document is given the address of the member, not its value. It must be withdrawn before
  // this panel is destroyed, which StopObservingDocument does.
  document->GetWatchedPointers().Add(&observedDoc_);
  document->AddListener(this, 0, &editCookie_);
}

void TaskHelpPanel::StopObservingDocument() {
  if (observedDoc_) {
    if (editCookie_) observedDoc_->RemoveListener(this);
    observedDoc_->GetWatchedPointers().Remove(&observedDoc_);
  }
  observedDoc_ = nullptr;
  editCookie_ = nullptr;
}

BOOL TaskHelpPanel::OnIdle(LONG) {
  // While the panel is hidden, marks pile up in dirtyEvents_ and are dealt with at the first idle
  // call after it is shown.
  if (m_hWnd && IsWindowVisible()) {
    MarkDirty(kTaskEventEveryIdle);
    UpdateIfNeeded(false);
  }
  return FALSE;
}

void TaskHelpPanel::AddUpdateEvents(const CString& update) { eventMask_ |= TaskUpdateEventBits(update); }

// Draws the list only when a pending event is one that the tasks asked for. With a mask of
// workspace and edit, a selection change alone draws nothing, and its bit stays set until the next
// redraw clears them all. Forcing marks every event but does not get past the ShowsTaskList test.
void TaskHelpPanel::UpdateIfNeeded(bool force) {
  if (force) dirtyEvents_ = kTaskEventsAll;
  if (!(eventMask_ & dirtyEvents_) || !ShowsTaskList()) return;
  ShowPage(CString(), false);
  dirtyEvents_ = 0;
}

// An empty page means the task list; anything else is a path below the tasks folder, so
// "help/edit.htm" becomes "help\edit.htm" there. A page that is missing or fails to open returns
// early and is not added to the history.
void TaskHelpPanel::ShowPage(const CString& page, bool addToHistory) {
  if (!htmlDoc_) return;
  if (page.IsEmpty()) {
    if (!htmlDoc_->OnNewDocument()) return;
    RenderTaskList();
    UpdateView();
  } else {
    CString path = GetTaskHelpInfo().tasksFolder + page;
    path.Replace(u'/', u'\\');
    if (!FileExists(path)) return;
    if (!htmlDoc_->OnOpenDocument(path) || !htmlDoc_->OpenUIDocument()) return;
    if (Run* head = htmlDoc_->GetHeadRun()) {
      RunFactory& factory = htmlDoc_->GetRunFactory();
      // The panel's style is parsed into a temporary container, whose children are then moved into
      // the page's own head.
      if (Run* style = factory.CreateContainer(RUN_CONTAINER, 0, nullptr, nullptr)) {
        if (SUCCEEDED(ParseMarkupIntoRun(*htmlDoc_, style, BuildHeadStyle(false), TAG_HEAD))) {
          Run* after = nullptr;
          while (Run* child = style->UnlinkFirstChild()) {
            head->InsertChildAfter(child, after);
            // Each child goes in behind the one moved before it, which keeps their order.
            after = child;
          }
        }
        // Freed whether or not the parsing worked; by then the moved children no longer belong to
        // it.
        factory.Free(style);
      }
      htmlDoc_->RebuildAll();
      UpdateView();
    }
  }
  // Showing the same page twice in a row adds one entry, so Back does not seem to do nothing.
  if (addToHistory && (history_.empty() || page.CompareNoCase(history_.back()) != 0)) history_.push_back(page);
}

// An id is stored once at most, and collapsing a section that is not expanded changes nothing. The
// list is redrawn at once instead of waiting for idle.
void TaskHelpPanel::SetSectionExpanded(bool expand, const CString& categoryId) {
  const auto at = std::find(expandedIds_.begin(), expandedIds_.end(), categoryId);
  if (expand && at == expandedIds_.end()) expandedIds_.push_back(categoryId);
  if (!expand && at != expandedIds_.end()) expandedIds_.erase(at);
  if (ShowsTaskList()) ShowPage(CString(), false);
}

void TaskHelpPanel::Back() {
  // The last entry is the page on show, so at least two are needed to go back, and the bottom one
  // is never removed.
  if (history_.size() < 2) return;
  history_.pop_back();
  ShowPage(history_.back(), false);
}

// Replaces the whole document, so state kept in the old page is lost; what must survive a redraw
// has to live in the panel, as expandedIds_ does.
void TaskHelpPanel::RenderTaskList() {
  const CString body = BuildTaskListHTML();
  const CString head = BuildHeadStyle(true);
  htmlDoc_->ReplaceContentFromNewSource(u"<html><head>" + head + u"</head><body>" + body + u"</body></html>");
}

void TaskHelpPanel::UpdateView() {
  htmlDoc_->UpdateAllViews(nullptr);
  // The view may be missing or have no window yet, in which case only the document's views are
  // told.
  if (CWnd* window = view_ ? view_->Window() : nullptr; window && window->m_hWnd) window->Invalidate();
}
