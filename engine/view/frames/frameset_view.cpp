/*
 * Shows either one page in a single child view or a frameset page as a tree of frame views, and
 * changes between the two. OnInitialUpdate compares the root node with the documents and picks the
 * arrangement; for a single page the view itself sits on a placeholder document holding one FRAME.
 * Edits of the listened document are gathered from OnEditBegin on and applied in OnEditEnd, where
 * views are parked under their source so the rebuilt tree can take them back. A frameset inside a
 * frame is another such view, and the selection, missing files and borders mode are kept in the
 * outermost one.
 */
#include "engine/view/frames/frameset_view.h"

#include "engine/document/core/corvel_doc.h"
#include "engine/model/documents/view_closed_callbacks.h"
#include "engine/model/history/edit_descriptor.h"
#include "engine/model/history/edit_opcode_table.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run.h"
#include "engine/model/runs/run_factory.h"
#include "engine/model/selection/corvel_selection_manager.h"
#include "engine/view/commands/command_ids.h"
#include "engine/view/frame/corvel_frame.h"
#include "engine/view/frames/frame_elements.h"
#include "engine/view/frames/frame_sources.h"
#include "engine/view/frames/frameset_services.h"
#include "engine/view/view/corvel_view.h"
#include "foundation/drawing/app_colors.h"
#include "foundation/drawing/image_data.h"
#include "foundation/files/file_names.h"
#include "foundation/strings/string_tables.h"
#include "foundation/urls/url_escape.h"
#include "platform/afx/doc_template.h"
#include "platform/afx/frame_wnd.h"
#include "platform/afx/ole_drop_target.h"
#include "platform/afx/win_app.h"
#include "platform/base/strings/chartype.h"
#include "platform/gdi/sys_colors.h"
#include "platform/win/clipboard/clipboard.h"
#include "platform/win/clipboard/drop_files.h"
#include "platform/win/input/activation.h"
#include "platform/win/input/cursor.h"
#include "platform/win/input/window_input.h"
#include "platform/win/windows/window_parent.h"
#include "platform/win/windows/window_pos.h"

IMPLEMENT_DYNCREATE(CorvelFramesetView, CView)
IMPLEMENT_DYNCREATE(CZCorvelFramesetView, CorvelFramesetView)

namespace {

// Sent to itself when the page stopped being a frameset page.
constexpr UINT kSingleFrameMessage = 0x52E;
// WM_SIZE's type for a minimised window.
constexpr UINT kSizeMinimized = 1;
// The four arrow codes are consecutive, which FrameWalkKey uses to test them as one range.
constexpr int kVirtualKeyLeft = 0x25;
constexpr int kVirtualKeyUp = 0x26;
constexpr int kVirtualKeyRight = 0x27;
constexpr int kVirtualKeyDown = 0x28;
constexpr int kVirtualKeyKeypad4 = 0x64;
constexpr int kVirtualKeyKeypad6 = 0x66;
// What the selection manager hears when the view takes the focus or closes.
constexpr DWORD kFramesetSelectionChanged = kSelectionRangeChanged;
constexpr DWORD kFramesetViewClosing = 0xE0000;
// The inner splitters and their crossings; a hit on an outer edge is not among them.
constexpr int kSplitterHitFlags = kHitColumnSplitter | kHitRowSplitter | kHitCrossing;

bool HasFrameset(CorvelDoc* doc) { return doc && FirstElementWithTag(doc->GetRootRun(), {TAG_FRAMESET}); }

// The FRAME or FRAMESET element a run lies in, itself included.
Run* EnclosingFrameElement(Run* run) {
  for (; run; run = run->GetParent()) {
    if (run->IsTagged() && (run->tag == TAG_FRAME || run->tag == TAG_FRAMESET)) return run;
  }
  return nullptr;
}

// The next run in document order after run's own content (with
// intoChildren) or after run itself.
Run* NextRunInDocument(Run* run, bool intoChildren) {
  if (intoChildren && run->FirstChildRaw()) return run->FirstChildRaw();
  // Climbs until an ancestor has a next sibling, so a run's children are skipped; null means the
  // document has ended.
  for (; run; run = run->GetParent()) {
    if (run->NextRaw()) return run->NextRaw();
  }
  return nullptr;
}

// The first FRAME or FRAMESET element that starts inside the range.
Run* FirstFrameElementIn(const RunRange& range) {
  const RunPos& start = range.start;
  const RunPos& end = range.end;
  if (!start.run || !end.run) return nullptr;
  // A position before the run starts with the run itself, one after it or at its inner end starts
  // behind its content, and any other offset starts with its first child.
  Run* first = start.offset == kOffsetBefore                                      ? start.run
               : start.offset == kOffsetAfter || start.offset == kOffsetInsideEnd ? NextRunInDocument(start.run, false)
                                                                                  : NextRunInDocument(start.run, true);
  // Found by the same rule, this is the first run that no longer belongs to the range. When it is
  // null the walk goes to the end of the document.
  Run* past = end.offset == kOffsetBefore                                    ? end.run
              : end.offset == kOffsetAfter || end.offset == kOffsetInsideEnd ? NextRunInDocument(end.run, false)
                                                                             : NextRunInDocument(end.run, true);
  for (Run* run = first; run && run != past; run = NextRunInDocument(run, true)) {
    if (run->IsTagged() && (run->tag == TAG_FRAME || run->tag == TAG_FRAMESET)) return run;
  }
  return nullptr;
}

// The page the frame's design pane now works on; a script-defined
// dialog's or panel's document is no page of the frame.
void TellFrameCurrentFramesetDocument(CView& view) {
  auto* frame = CastToCorvelFrame(view.GetParentFrame());
  auto* doc = dynamic_cast<CorvelDoc*>(view.GetDocument());
  if (frame && doc && !doc->IsScriptUIDocument()) frame->SetViewDocument(doc);
}

// The live frameset views, newest first.
CorvelFramesetView* liveFramesetViews = nullptr;

}  // namespace

BEGIN_MESSAGE_MAP(CorvelFramesetView, CView)
ON_WM_CREATE()
ON_WM_SETCURSOR()
ON_MESSAGE(WM_MOUSEACTIVATE, OnMouseActivateMessage)
ON_MESSAGE(WM_DROPFILES, OnDropFilesMessage)
ON_WM_SIZE()
ON_WM_ERASEBKGND()
ON_WM_SETFOCUS()
ON_WM_DESTROY()
ON_MESSAGE(WM_SYSKEYDOWN, OnSysKeyDown)
ON_MESSAGE(kSingleFrameMessage, OnSingleFrameMessage)
ON_MESSAGE(kUnnestFramesetMessage, OnUnnestFramesetMessage)
ON_WM_LBUTTONDOWN()
ON_WM_MOUSEMOVE()
ON_WM_LBUTTONUP()
ON_COMMAND(kUndoCommand, OnUndo)
ON_COMMAND(kRedoCommand, OnRedo)
ON_UPDATE_COMMAND_UI(kUndoCommand, OnUpdateUndo)
ON_UPDATE_COMMAND_UI(kRedoCommand, OnUpdateRedo)
ON_UPDATE_COMMAND_UI(kSaveCommand, OnUpdateDisabled)
ON_UPDATE_COMMAND_UI(kSaveAsCommand, OnUpdateDisabled)
ON_UPDATE_COMMAND_UI(kPasteCommand, OnUpdateDisabled)
ON_UPDATE_COMMAND_UI(kPasteAsTextCommand, OnUpdateDisabled)
END_MESSAGE_MAP()

CorvelFramesetView::CorvelFramesetView() : nextLive_(liveFramesetViews) {
  // The old head is already in nextLive_, so the view becomes the new head of the list.
  liveFramesetViews = this;
  RegisterDocumentSavedCallback();
}

CorvelFramesetView::~CorvelFramesetView() {
  // Walks the links rather than the views, so the head is removed in the same way as a view
  // further down.
  for (CorvelFramesetView** link = &liveFramesetViews; *link; link = &(*link)->nextLive_) {
    if (*link == this) {
      *link = nextLive_;
      break;
    }
  }
  UnregisterDocumentSavedCallback();
  root_.reset();
  StopListening();
  // The idle list and the selection manager were given this view and must not call it once it is
  // gone.
  if (idleNode_) ViewRemoveIdleHandler(idleNode_);
  if (selectionManager_ && providerEntry_) selectionManager_->RemoveProvider(providerEntry_);
}

// ---- creation and the two arrangements ----

bool CorvelFramesetView::CreateAsPane(CWnd* parent, CCreateContext* context, bool parentDC) {
  (void)parentDC;
  // Creates the view on a placeholder document of its own and shows the caller's page in a child
  // view. If that page turns out to be a frameset, OnInitialUpdate changes the arrangement later.
  // The class and template are kept, as every frame view made afterwards needs them.
  if (!parent || !context || !context->m_pNewDocTemplate) return false;
  frameViewClass_ = context->m_pNewViewClass;
  frameTemplate_ = context->m_pNewDocTemplate;
  auto* page = dynamic_cast<CorvelDoc*>(context->m_pCurrentDoc);
  auto* placeholder = dynamic_cast<CorvelDoc*>(frameTemplate_->CreateNewDocument());
  if (!page || !placeholder) return false;
  placeholder->OnNewDocument();
  // The copied context differs from the caller's in its document alone, so the caller's context
  // stays as it was.
  CCreateContext own = *context;
  own.m_pCurrentDoc = placeholder;
  RECT client{0, 0, 0, 0};
  parent->GetClientRect(&client);
  if (!Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, client, parent, kFramesetPaneId, &own)) return false;
  root_ = std::make_unique<CorvelFramesetManager>(this, nullptr);
  ListenToDocument(placeholder);
  auto* frame = CastToCorvelFrame(GetParentFrame());
  // A frame for reading only registers no views with the program.
  if (!frame || !frame->IsNoEditing()) {
    RegisterProvider();
    if (!providerEntry_) return false;
    // The outermost view alone gets an idle handler; nested views hand their notices up to it.
    if (!dynamic_cast<CorvelFramesetView*>(parent)) ViewAddIdleHandler(this, 0x7FFFFFFF, &idleNode_);
  }
  // The frame window knows the outermost view, not the ones nested in its frames.
  if (frame && !dynamic_cast<CorvelFramesetView*>(parent)) frame->SetFramesetView(this);
  CWnd* view = CreateFrameView(page);
  if (!view) return false;
  root_->SetFrameView(view);
  if (!dynamic_cast<CorvelFramesetView*>(parent)) return true;
  // Inside a frame: no border of its own, and the frames' background.
  drawOuterBorder_ = false;
  return true;
}

void CorvelFramesetView::ListenToDocument(CorvelDoc* doc) {
  // There is one listener node, so the old document is let go first. A null document just ends the
  // listening.
  StopListening();
  listened_ = doc;
  if (doc) doc->AddListener(this, 0, &listenerNode_);
}

void CorvelFramesetView::StopListening() {
  if (listened_) listened_->RemoveListener(this);
  listened_ = nullptr;
  listenerNode_ = nullptr;
}

void CorvelFramesetView::MoveToDocument(CorvelDoc* doc) {
  // Does nothing when the view is already on the document, which also keeps the present listener.
  if (GetDocument() == doc) return;
  // Must come before AddView: StopListening still calls the old document, which may be deleted
  // there.
  ListenToDocument(doc);
  // Adding the view takes it from its old document, which may go with it.
  doc->AddView(this);
}

// Settles which arrangement fits the documents. It runs again whenever WM_INITIALUPDATE is posted,
// so it has to give the same result when nothing changed.
void CorvelFramesetView::OnInitialUpdate() {
  if (!root_) return;
  // The path and title are recorded the first time and after pathChanged_ was set; otherwise the
  // earlier record stands.
  if (listened_ && (recordedPath_.IsEmpty() || pathChanged_)) {
    recordedPath_ = listened_->GetPathName();
    recordedTitle_ = listened_->GetTitle();
    pathChanged_ = false;
  }
  // The tree shows a frameset: it stays if the document still has one, and gives way to the single
  // page if an edit removed it.
  if (root_->IsFrameset()) {
    if (HasFrameset(listened_)) {
      root_->ComputeSplitterColors();
      root_->ComputeSplitterVisibility();
    } else {
      BeginActivation();
      SwitchToSinglePage();
      EndActivation(nullptr);
    }
    RecalcLayout();
  } else {
    // The tree shows one page: if that page now holds a frameset, the view moves onto the page's
    // own document.
    CWnd* view = root_->GetFrameView();
    auto* editing = CorvelView::CastToCorvelView(view);
    CorvelDoc* shown = editing ? editing->GetCorvelDocument() : nullptr;
    if (shown && HasFrameset(shown)) {
      // An edit is still being reported, and the switch would replace the tree under it, so the
      // message is posted to try again later.
      if (busy_) {
        PostMessage(WM_INITIALUPDATE, 0, 0);
        return;
      }
      BeginActivation();
      SwitchToFrameset(shown);
      EndActivation(nullptr);
    } else if (listened_ && !FirstElementWithTag(listened_->GetRootRun(), {TAG_FRAME, TAG_FRAMESET})) {
      ConvertToSingleFrame();
      listened_->SetModifiedFlag(FALSE);
    }
    RecalcLayout();
  }
  CWnd* first = root_->GetFirstFrameView();
  if (first) ActivateView(first);
  if (IsShowingFrameset()) UpdateFrameSource(nullptr, CString());
}

void CorvelFramesetView::OnActivateView(BOOL activate, CView* activated, CView* deactivated) {
  // For a single page the activation is passed on to the page's view. A frameset keeps it, as its
  // nodes can be selected here, and so does a view that has been activated by the mouse.
  if (activate && activated == this && !mouseActivated_ && root_ && !root_->IsFrameset()) {
    if (CWnd* first = root_->GetFirstFrameView()) {
      ActivateView(first);
      return;
    }
  }
  CView::OnActivateView(activate, activated, deactivated);
}

void CorvelFramesetView::SwitchToFrameset(CorvelDoc* doc) {
  // Kept alive until this view has joined the document. The old root's view may be the document's
  // last one, and the document could go with it before MoveToDocument ran.
  std::unique_ptr<CorvelFramesetManager> old = std::move(root_);
  MoveToDocument(doc);
  // A nested view's root stays under the frame that holds the view.
  root_ = std::make_unique<CorvelFramesetManager>(this, old ? old->GetParent() : nullptr);
  // The selection is a plain pointer, so it is cleared while the old tree can still be searched
  // for it.
  ForgetSelectionIn(old.get());
  // The old root's view showed the frameset page itself: it goes.
  old.reset();
  root_->BuildFromDocument(doc);
  // The new frames take their views first; what is still parked after that is no longer wanted.
  RefreshFrameViews();
  DestroyParkedViews(false);
  root_->recordedPath = doc->GetPathName();
  root_->recordedTitle = doc->GetTitle();
  recordedPath_ = doc->GetPathName();
  recordedTitle_ = doc->GetTitle();
  SetSelectedNode(root_.get());
}

void CorvelFramesetView::SwitchToSinglePage() {
  CorvelDoc* page = listened_;
  // Made before anything is taken down, so a failure leaves the frameset arrangement standing.
  auto* placeholder = dynamic_cast<CorvelDoc*>(frameTemplate_ ? frameTemplate_->CreateNewDocument() : nullptr);
  if (!page || !placeholder) return;
  placeholder->OnNewDocument();
  // Has to come before the reset, which frees the nodes the selection may point to.
  ForgetSelectionIn(root_.get());
  root_.reset();
  DestroyParkedViews(false);
  // The page keeps a view while this view moves to the placeholder.
  root_ = std::make_unique<CorvelFramesetManager>(this, nullptr);
  root_->SetFrameView(CreateFrameView(page));
  MoveToDocument(placeholder);
  // Works on listened_, which is the placeholder since MoveToDocument; called earlier it would
  // rewrite the user's page.
  ConvertToSingleFrame();
  placeholder->SetModifiedFlag(FALSE);
}

// Puts a FRAME where the BODY stood and moves the BODY into a new NOFRAMES before it, so the order
// becomes NOFRAMES, FRAME. A document that already has a NOFRAMES keeps its BODY where it is. The
// root node is then bound to the new FRAME.
void CorvelFramesetView::ConvertToSingleFrame() {
  if (!listened_) return;
  Run* root = listened_->GetRootRun();
  Run* body = FirstElementWithTag(root, {TAG_BODY});
  RunFactory& factory = listened_->GetRunFactory();
  Run* frame = factory.CreateElement(TAG_FRAME, nullptr, nullptr);
  if (!frame) return;
  if (body) {
    // The BODY marks the place for the FRAME, so it is unlinked after both new elements are in.
    frame->InsertBeforeSibling(body);
  } else {
    root->InsertFirstChild(frame);
  }
  if (!FirstElementWithTag(root, {TAG_NOFRAMES})) {
    Run* noFrames = factory.CreateElement(TAG_NOFRAMES, nullptr, nullptr);
    if (noFrames) {
      noFrames->InsertBeforeSibling(frame);
      if (body) {
        body->Unlink();
        noFrames->InsertFirstChild(body);
      }
    }
  }
  if (root_) root_->SetElement(frame);
}

LRESULT CorvelFramesetView::OnSingleFrameMessage(WPARAM, LPARAM) {
  BeginActivation();
  SwitchToSinglePage();
  RecalcLayout();
  EndActivation(nullptr);
  return 0;
}

void CorvelFramesetView::RegisterProvider() {
  selectionManager_ = ViewSelectionManager();
  // A failed registration leaves providerEntry_ null, which the other methods test before they
  // call the manager.
  if (selectionManager_ && FAILED(selectionManager_->AddProvider(this, &providerEntry_))) providerEntry_ = nullptr;
}

// Opens a change of arrangement and must be matched by EndActivation, which unlocks the manager.
// While activating_ is set, QuerySelection answers with nothing and OnSetFocus announces nothing,
// so nobody is told of nodes that are being replaced.
void CorvelFramesetView::BeginActivation() {
  activating_ = true;
  if (!selectionManager_ || !providerEntry_) return;
  selectionManager_->Lock(providerEntry_);
  selectionManager_->MarkDirty();
  selectionManager_->ResetSelection(providerEntry_);
}

void CorvelFramesetView::EndActivation(CWnd* view) {
  // Cleared before a view is activated, so that the focus change that follows is announced again.
  activating_ = false;
  if (selectionManager_ && providerEntry_) selectionManager_->Unlock(providerEntry_);
  // Without a view from the caller, the first frame's view is activated.
  if (!view && root_) view = root_->GetFirstFrameView();
  if (view) ActivateView(view);
}

// Answers with the selected node's element, or the root's when none is selected. During a change
// of arrangement the answer is empty, with kind 0 and S_FALSE. Each of the three outputs may be
// null.
HRESULT CorvelFramesetView::QuerySelection(DWORD* kind, RunRange* range, HWND* window) {
  RunRange answer;
  if (!activating_ && listened_) {
    CorvelFramesetManager* selected = GetSelectedNode();
    Run* element = selected ? selected->GetElement() : (root_ ? root_->GetElement() : nullptr);
    // A node of a nested page answers with the listened document's first
    // element.
    bool inDocument = false;
    // Climbs to the top of the element's tree; an element of another document does not pass this
    // document's root on the way.
    for (Run* up = element; up; up = up->GetParent()) inDocument = inDocument || up == listened_->GetRootRun();
    if (!inDocument) element = listened_->GetRootRun() ? listened_->GetRootRun()->FirstChildRaw() : nullptr;
    if (element) answer.SetRunSpan(element, element);
  }
  if (kind) *kind = answer.type ? 1 : 0;
  if (range) *range = answer;
  if (window) *window = m_hWnd;
  return answer.type ? S_OK : S_FALSE;
}

// ---- frame views ----

bool CorvelFramesetView::ObtainFrameView(CorvelFramesetManager& node, Run* element, bool reuseViews) {
  // Gives the node a view in one of three ways: a parked view that showed the same source, a local
  // file opened as a document, or an empty page. The empty page stands in for a missing file and
  // for a source that is not local, and in the second case its text names the source.
  const CString source = GetFrameSourceURL(element, true);
  CString path;
  const bool local = ResolveFrameSource(listened_, source, path);
  // A parked view is known by the source it showed.
  const CString key = local ? path : source;
  // An empty key is not looked up, since frames without a source would otherwise take each other's
  // pages.
  CWnd* view = reuseViews && !key.IsEmpty() ? TakeParkedView(key) : nullptr;
  if (view) {
    // A parked view may sit under another window by now and must be a child of this one to be laid
    // out here.
    if (::IsWindow(view->m_hWnd) && ::GetParent(view->m_hWnd) != m_hWnd) ::SetParent(view->m_hWnd, m_hWnd);
    if (CorvelFramesetManager* nestedRoot = NestedRootOf(view)) nestedRoot->SetParent(&node);
    view->ShowWindow(SW_HIDE);
    node.SetFrameView(view);
    return true;
  }
  CorvelDoc* doc = nullptr;
  if (local && !path.IsEmpty() && FileExists(path)) {
    doc = OpenFrameDocument(&path);
  } else {
    // Noted here and told in OnIdle, so no message box interrupts the building of the tree.
    if (local && !path.IsEmpty()) MissingFiles().push_back(path);
    doc = OpenFrameDocument(nullptr);
    if (doc && !local) SetPlaceholderText(CString(LookupNumberedString(kFrameElsewhereText)) + source, doc);
  }
  view = doc ? CreateFrameView(doc) : nullptr;
  if (!view) return false;
  // The window text carries the key: ReleaseFrameView reads it back when it parks the view, and
  // TakeParkedView compares against it.
  view->SetWindowText(key);
  node.recordedPath = doc->GetPathName();
  node.recordedTitle = doc->GetTitle();
  node.SetFrameView(view);
  return true;
}

// A path opens that file and a null path makes an empty page. A document that fails to open is
// taken from the template and deleted, and the caller gets null.
CorvelDoc* CorvelFramesetView::OpenFrameDocument(const CString* path) {
  auto* doc = dynamic_cast<CorvelDoc*>(frameTemplate_ ? frameTemplate_->CreateNewDocument() : nullptr);
  if (!doc) return nullptr;
  const BOOL opened = path ? doc->OnOpenDocument(*path) : doc->OnNewDocument();
  if (!opened) {
    frameTemplate_->RemoveDocument(doc);
    delete doc;
    return nullptr;
  }
  if (path) doc->SetPathName(*path, FALSE);
  // A page without a file has no encoding of its own and takes the frameset's.
  if (!path && listened_) doc->SetEncoding(listened_->GetEncoding());
  return doc;
}

CWnd* CorvelFramesetView::CreateFrameView(CorvelDoc* doc) {
  if (!frameViewClass_ || !doc) return nullptr;
  auto* view = dynamic_cast<CView*>(frameViewClass_->CreateObject());
  if (!view) return nullptr;
  CCreateContext context;
  context.m_pCurrentDoc = doc;
  context.m_pNewDocTemplate = frameTemplate_;
  context.m_pNewViewClass = frameViewClass_;
  // The 50 by 50 size is provisional and the view is hidden right after; the layout gives it its
  // place.
  if (!view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, RECT{0, 0, 50, 50}, this, kFrameViewId, &context)) {
    return nullptr;
  }
  view->ShowWindow(SW_HIDE);
  // Sent here because the view is made by hand, so nothing else gives it its first update.
  view->SendMessage(WM_INITIALUPDATE, 0, 0);
  return view;
}

// Either parks the view hidden for reuse or destroys it. Parked views stay in parked_ until
// TakeParkedView hands them out or DestroyParkedViews clears them.
void CorvelFramesetView::ReleaseFrameView(CWnd* view, bool keep) {
  if (!view) return;
  // The node that held a nested frameset view goes; its root stands alone.
  if (CorvelFramesetManager* nestedRoot = NestedRootOf(view)) nestedRoot->SetParent(nullptr);
  if (keep && ::IsWindow(view->m_hWnd)) {
    view->ShowWindow(SW_HIDE);
    CString text;
    view->GetWindowText(text);
    parked_.emplace_back(text, view);
    return;
  }
  DestroyFrameView(view);
}

// Compares without regard to case and takes the entry out of the list, so two frames with the same
// source cannot be given the same view.
CWnd* CorvelFramesetView::TakeParkedView(const CString& path) {
  for (auto it = parked_.begin(); it != parked_.end(); ++it) {
    if (pl::CompareNoCase(it->first.View(), path.View()) == 0) {
      CWnd* view = it->second;
      parked_.erase(it);
      return view;
    }
  }
  return nullptr;
}

// Clears out views the rebuilt tree did not take. With all false, the active view and views of
// untitled pages are parked again, since their content exists nowhere else or is in use; with all
// true, nothing is parked again.
void CorvelFramesetView::DestroyParkedViews(bool all) {
  std::vector<std::pair<CString, CWnd*>> parked;
  // The list is emptied first, so entries that stay can be put back during the loop.
  parked.swap(parked_);
  CFrameWnd* frame = GetParentFrame();
  for (auto& entry : parked) {
    CWnd* view = entry.second;
    auto* editing = CorvelView::CastToCorvelView(view);
    CorvelDoc* doc = editing ? editing->GetCorvelDocument() : nullptr;
    const bool active = frame && frame->GetActiveView() == view;
    const bool untitled = doc && doc->GetPathName().IsEmpty();
    // The click that started the drag made its view the active one.
    if (editing && editing->HasOwnDrag() && ::IsWindow(view->m_hWnd) && (all || !untitled)) {
      // It outlives this view until its drag ends.
      if (frame && ::GetParent(view->m_hWnd) != frame->m_hWnd) ::SetParent(view->m_hWnd, frame->m_hWnd);
      // With one view left, the document will go with it, so what is kept about its placeholder is
      // dropped now.
      if (doc && doc->GetViews().size() == 1) ForgetFramePlaceholder(doc);
      editing->MarkForCloseAfterDrag();
      continue;
    }
    // With all set, the active view is neither parked again nor destroyed here.
    if (active || (!all && untitled)) {
      if (!all) parked_.push_back(entry);
      continue;
    }
    // A page other views still show keeps its scripts' objects.
    const FramesetServices& services = GetFramesetServices();
    // Only a page with a path whose last view is going has its script objects released, and only
    // where the application has installed the hook.
    if (doc && !untitled && doc->GetViews().size() == 1 && services.releaseDocumentScript)
      services.releaseDocumentScript(doc);
    DestroyFrameView(view);
  }
}

// Ignores null and a view whose window is already gone.
void CorvelFramesetView::DestroyFrameView(CWnd* view) {
  if (!view || !::IsWindow(view->m_hWnd)) return;
  // A document shown by no view any more goes with it.
  auto* editing = CorvelView::CastToCorvelView(view);
  // Counted before DestroyWindow, while the view is still on the document's list; one means this
  // view is the last.
  if (CorvelDoc* doc = editing ? editing->GetCorvelDocument() : nullptr; doc && doc->GetViews().size() == 1) {
    ForgetFramePlaceholder(doc);
  }
  view->DestroyWindow();
}

// Gives null for an ordinary page view, so callers can use it to tell nested framesets apart.
CorvelFramesetManager* CorvelFramesetView::NestedRootOf(CWnd* view) {
  auto* nested = dynamic_cast<CorvelFramesetView*>(view);
  return nested ? nested->root_.get() : nullptr;
}

// Alt is the key for dragging out a new frame; the high bit tells that it is down now.
bool CorvelFramesetView::CanDragNewFrame() { return (::GetKeyState(VK_MENU) & 0x8000) != 0; }

std::vector<CWnd*> CorvelFramesetView::CollectFrameViews() const {
  std::vector<CWnd*> views;
  if (root_) root_->CollectViews(views);
  return views;
}

void CorvelFramesetView::ActivateView(CWnd* view) {
  CFrameWnd* frame = GetParentFrame();
  auto* asView = dynamic_cast<CView*>(view);
  // A window that is no CView cannot become the frame's active view, but still gets the focus.
  if (frame && asView) frame->SetActiveView(asView, TRUE);
  if (view && ::IsWindow(view->m_hWnd)) view->SetFocus();
}

// ---- layout and painting ----

void CorvelFramesetView::GetLayoutRect(RECT& out) const {
  // A nested view has no outer border and uses its whole client area.
  GetClientRect(&out);
  if (!drawOuterBorder_) return;
  // There are three cases: the full border width when frame borders are shown, one pixel for a
  // frameset without them, and nothing for a single page. In the second case a client area of 600
  // by 400 gives a layout from 1 to 599 and 1 to 399.
  const int inset = ShowsFrameBorders() ? kOuterBorderWidth : (IsShowingFrameset() ? 1 : 0);
  out.left += inset;
  out.top += inset;
  out.right -= inset;
  out.bottom -= inset;
}

// The no-frames content is shown by a second view on the frameset document itself, made on
// entering the mode and destroyed on leaving it.
void CorvelFramesetView::SetNoFramesMode(bool on, bool activate) {
  if (on == noFrames_ || !listened_) return;
  if (on) {
    if (!noFramesView_) {
      noFramesView_ = dynamic_cast<CView*>(RUNTIME_CLASS(CZCorvelView)->CreateObject());
      CCreateContext context;
      context.m_pCurrentDoc = listened_;
      context.m_pNewDocTemplate = frameTemplate_;
      if (!noFramesView_ ||
          !noFramesView_->Create(nullptr, nullptr, WS_CHILD, RECT{0, 0, 50, 50}, this, kFrameViewId, &context)) {
        // noFrames_ is still false at this point, so a failed creation leaves the frames showing.
        noFramesView_ = nullptr;
        return;
      }
      noFramesView_->SendMessage(WM_INITIALUPDATE, 0, 0);
    }
    noFrames_ = true;
    if (root_) root_->ShowFrameViews(SW_HIDE);
    RecalcLayout();
    if (activate) ActivateView(noFramesView_);
    return;
  }
  // The flag and the member are cleared before the window goes, so messages sent while it is
  // destroyed do not reach a dying view through them.
  noFrames_ = false;
  CView* leaving = noFramesView_;
  noFramesView_ = nullptr;
  CFrameWnd* frame = GetParentFrame();
  // The frame must not keep a pointer to the view that is destroyed next.
  if (frame && frame->GetActiveView() == leaving) frame->SetActiveView(this, FALSE);
  if (leaving) leaving->DestroyWindow();
  RecalcLayout();
  CWnd* next = activate && root_ ? root_->GetFirstFrameView() : nullptr;
  ActivateView(next ? next : this);
  // When no frame view is activated, the frameset document itself becomes the one the frame works
  // on.
  if (!next) TellFrameCurrentFramesetDocument(*this);
}

// Lays out whichever arrangement is showing. With the no-frames view on, that view fills the
// client area below the bar and the frame tree is not touched.
void CorvelFramesetView::RecalcLayout() {
  if (noFrames_ && noFramesView_ && m_hWnd) {
    RECT client{0, 0, 0, 0};
    GetClientRect(&client);
    client.top += kNoFramesBarHeight;
    noFramesView_->SetWindowPos(nullptr, client.left, client.top, client.right - client.left,
                                client.bottom - client.top, SWP_NOZORDER | SWP_SHOWWINDOW);
    Invalidate(FALSE);
    return;
  }
  if (!root_ || !m_hWnd || noFrames_) return;
  RECT layout{0, 0, 0, 0};
  GetLayoutRect(layout);
  // An area with no room is skipped, so the tree keeps the sizes of its last real layout.
  if (layout.right <= layout.left || layout.bottom <= layout.top) return;
  root_->SetRect(layout, true);
  root_->SetRect(layout, false);
  Invalidate(FALSE);
}

void CorvelFramesetView::OnSize(UINT type, int cx, int cy) {
  CView::OnSize(type, cx, cy);
  // A minimised window reports a size that says nothing about the layout.
  if (type != kSizeMinimized && cx > 0 && cy > 0) RecalcLayout();
}

void CorvelFramesetView::DrawOuterBorder(CDC* dc) {
  if (!drawOuterBorder_ || noFrames_) return;
  RECT r{0, 0, 0, 0};
  GetClientRect(&r);
  if (IsFrameBordersMode()) {
    const COLORREF colours[5] = {GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_BTNFACE),
                                 GetSysColor(COLOR_BTNFACE), GetSysColor(COLOR_BTNSHADOW), RGB(0, 0, 0)};
    // Draws five rings, each one pixel further in. The bottom and right colours are the top and
    // left ones in reverse, so ring 0 is highlight over black, ring 2 is face all round and ring 4
    // is black over highlight, which makes a raised ridge.
    for (int i = 0; i < 5; ++i) {
      dc->Draw3dRect(&r, colours[i], colours[4 - i]);
      r.left += 1;
      r.top += 1;
      r.right -= 1;
      r.bottom -= 1;
    }
  } else if (IsShowingFrameset()) {
    dc->Draw3dRect(&r, GetSysColor(COLOR_BTNFACE), GetSysColor(COLOR_BTNFACE));
  }
}

void CorvelFramesetView::OnDraw(CDC* dc) {
  // Matched by PopAppPalette at the end, so no branch may return early.
  PushAppPalette(dc);
  if (noFrames_) {
    RECT bar{0, 0, 0, 0};
    GetClientRect(&bar);
    // The same height by which RecalcLayout lowers the no-frames view, so the two meet without a
    // gap.
    bar.bottom = kNoFramesBarHeight;
    dc->FillSolidRect(&bar, GetSysColor(COLOR_BTNFACE));
    dc->Draw3dRect(&bar, GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_3DDKSHADOW));
    const int oldMode = dc->SetBkMode(TRANSPARENT);
    dc->SetTextColor(RGB(0, 0, 0));
    dc->DrawText(LookupNumberedString(kNoFramesBarText), -1, &bar, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    dc->SetBkMode(oldMode);
  } else {
    DrawOuterBorder(dc);
    if (root_) root_->DrawBorders(dc);
    // The painting covered a highlight of a frameset: it is shown again.
    if (highlightShown_ && highlighted_ && highlighted_->IsFrameset()) {
      highlightShown_ = false;
      DrawHighlightRect(true, highlightRect_, dc);
    }
  }
  PopAppPalette(dc);
}

// ---- selection and keys ----

void CorvelFramesetView::SelectNode(CorvelFramesetManager* node) {
  if (node == GetSelectedNode()) return;
  SetSelectedNode(node);
}

// Nested views pass the question outwards, so the whole nest has one selected node, held in the
// outermost view's selected_.
CorvelFramesetManager* CorvelFramesetView::GetSelectedNode() {
  if (CorvelFramesetView* around = AroundView()) return around->GetSelectedNode();
  return selected_;
}

void CorvelFramesetView::SetSelectedNode(CorvelFramesetManager* node) {
  if (CorvelFramesetView* around = AroundView()) {
    around->SetSelectedNode(node);
  } else {
    selected_ = node;
  }
}

// The view whose frame holds this one, or null for the outermost view and before the window
// exists.
CorvelFramesetView* CorvelFramesetView::AroundView() const {
  return m_hWnd ? dynamic_cast<CorvelFramesetView*>(GetParent()) : nullptr;
}

const CorvelFramesetView& CorvelFramesetView::TopView() const {
  const CorvelFramesetView* top = this;
  while (const CorvelFramesetView* around = top->AroundView()) top = around;
  return *top;
}

// selected_ does not own its node, so this has to be called before a tree is freed.
void CorvelFramesetView::ForgetSelectionIn(const CorvelFramesetManager* tree) {
  if (tree && tree->Contains(GetSelectedNode(), true)) SetSelectedNode(nullptr);
}

// Selects the node of the first FRAME or FRAMESET starting in the range. Without such an element,
// or without a node for it in this tree, the selection stays and S_FALSE is returned.
HRESULT CorvelFramesetView::SelectRange(const RunRange& range) {
  Run* element = FirstFrameElementIn(range);
  CorvelFramesetManager* node = element && root_ ? root_->FindNodeForElement(element) : nullptr;
  if (!node) return S_FALSE;
  SelectNode(node);
  return S_OK;
}

void CorvelFramesetView::OnClickInFrameView(CWnd* view) {
  if (CorvelFramesetManager* node = root_ ? root_->FindNodeForView(view, true) : nullptr) SelectNode(node);
}

// Walks the frame tree: left and right go to siblings, up to the parent, down to the first child.
// from is the page view the key was pressed in, or null when this view had it and the walk starts
// at the selected node.
void CorvelFramesetView::OnAltKey(UINT key, CWnd* from) {
  // During an edit the nodes may be about to be replaced.
  if (busy_ || !root_) return;
  CorvelFramesetManager* current = from ? root_->FindNodeForView(from, true) : GetSelectedNode();
  if (!current) current = root_.get();
  CorvelFramesetManager* next = nullptr;
  switch (key) {
    case kVirtualKeyLeft: next = current->GetPreviousSibling(); break;
    case kVirtualKeyRight: next = current->GetNextSibling(); break;
    case kVirtualKeyUp: next = current->GetParent(); break;
    case kVirtualKeyDown:
      // Down on a selected frame leaves the tree and enters its page. From within the page there
      // is nothing further down, and the key does nothing.
      if (!current->IsFrameset() && !from) {
        ActivateView(current->GetFrameView());
        return;
      }
      next = current->IsFrameset() ? current->GetFirstChild() : nullptr;
      break;
    default: return;
  }
  if (!next) return;
  SelectNode(next);
  // The keys that follow come to this view, which now holds the selection.
  ActivateView(this);
}

// Maps a key to the arrow it stands for, with keypad 4 and 6 as left and right; zero means the key
// does not walk frames.
UINT FrameWalkKey(WPARAM key) {
  if (key >= kVirtualKeyLeft && key <= kVirtualKeyDown) return static_cast<UINT>(key);
  if (key == kVirtualKeyKeypad4) return kVirtualKeyLeft;
  if (key == kVirtualKeyKeypad6) return kVirtualKeyRight;
  return 0;
}

// Windows sends this message for keys pressed with Alt. Keys that do not walk go on to the default
// handling, which the menus depend on.
LRESULT CorvelFramesetView::OnSysKeyDown(WPARAM key, LPARAM flags) {
  if (const UINT arrow = FrameWalkKey(key)) {
    OnAltKey(arrow, nullptr);
    return 0;
  }
  return DefWindowProc(WM_SYSKEYDOWN, key, flags);
}

int CorvelFramesetView::OnCreate(LPCREATESTRUCT cs) {
  if (CView::OnCreate(cs) == -1) return -1;
  // Files can arrive by OLE drag or as WM_DROPFILES, and both are registered; OnDrop turns the
  // first into the second.
  dropTarget_ = std::make_unique<COleDropTarget>();
  dropTarget_->Register(this);
  DragAcceptFiles(m_hWnd, TRUE);
  return 0;
}

DWORD CorvelFramesetView::OnDragEnter(COleDataObject* data, DWORD keyState, CPoint point) {
  // Dropped files are claimed here as a copy; other data is left to the base class.
  if (data && data->IsDataAvailable(CF_HDROP)) return DROPEFFECT_COPY;
  return CView::OnDragEnter(data, keyState, point);
}

DWORD CorvelFramesetView::OnDragOver(COleDataObject* data, DWORD keyState, CPoint point) {
  if (data && data->IsDataAvailable(CF_HDROP)) return DROPEFFECT_COPY;
  return CView::OnDragOver(data, keyState, point);
}

// Passes dropped files to OnDropFilesMessage by posting, so the work starts after the drag has
// ended. The block belongs to that handler once the message is posted, and is freed here if
// posting fails.
BOOL CorvelFramesetView::OnDrop(COleDataObject* data, DWORD effect, CPoint point) {
  HGLOBAL files = data ? data->GetGlobalData(CF_HDROP) : nullptr;
  if (!files) return CView::OnDrop(data, effect, point);
  // The WM_DROPFILES handler frees the block.
  if (!PostMessage(WM_DROPFILES, reinterpret_cast<WPARAM>(files), 0)) {
    ::GlobalFree(files);
    return FALSE;
  }
  return TRUE;
}

LPCWSTR CorvelFramesetView::CursorAt(POINT point) {
  if (noFrames_) return IDC_ARROW;
  FramesetHit hit;
  HitTest(hit, point);
  // Tested first, as a crossing is where a row and a column splitter meet and may carry their
  // flags too.
  if (hit.flags & kHitCrossing) return IDC_SIZEALL;
  if (hit.flags & kHitColumnSplitter) return IDC_SIZEWE;
  if (hit.flags & kHitRowSplitter) return IDC_SIZENS;
  // An outer edge gets the arrow; null means no hit and leaves the choice to the base class.
  return hit.flags ? IDC_ARROW : nullptr;
}

BOOL CorvelFramesetView::OnSetCursor(CWnd* wnd, UINT hitTest, UINT message) {
  // A frame view asks its parent first; it chooses its own shape.
  if (wnd != this || hitTest != HTCLIENT || ViewTrackingMode() != 0) return CView::OnSetCursor(wnd, hitTest, message);
  POINT point{0, 0};
  ::GetCursorPos(&point);
  ScreenToClient(&point);
  LPCWSTR shape = CursorAt(point);
  if (!shape) return CView::OnSetCursor(wnd, hitTest, message);
  ::SetCursor(::LoadCursor(nullptr, shape));
  return TRUE;
}

LRESULT CorvelFramesetView::OnMouseActivateMessage(WPARAM, LPARAM) {
  // Read in OnActivateView, which then leaves the activation with this view.
  mouseActivated_ = true;
  if (noFrames_) return MA_NOACTIVATE;
  CFrameWnd* frame = GetParentFrame();
  auto* active = frame ? dynamic_cast<CorvelFramesetView*>(frame->GetActiveView()) : nullptr;
  // Applies when another frameset view is active, Alt is held and no drag is running; that view
  // stays active while a border here is dragged.
  if (active && active != this && CanDragNewFrame() && ViewTrackingMode() == 0) {
    POINT point{0, 0};
    ::GetCursorPos(&point);
    ScreenToClient(&point);
    FramesetHit hit;
    HitTest(hit, point);
    // A new frame is dragged from a border without taking the activation.
    if (hit.flags & kSplitterHitFlags) return MA_NOACTIVATE;
  }
  return Default();
}

LRESULT CorvelFramesetView::OnDropFilesMessage(WPARAM drop, LPARAM) {
  auto* files = reinterpret_cast<HDROP>(drop);
  if (CFrameWnd* frame = GetParentFrame()) ::SetWindowPos(frame->m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  ActivateView(this);
  ViewWaitCursor(1);
  // The paths are copied out first, because DragFinish frees the block they are read from.
  std::vector<CString> paths;
  // With this index DragQueryFile returns the number of files.
  const UINT count = ::DragQueryFile(files, 0xFFFFFFFF, nullptr, 0);
  for (UINT i = 0; i < count; ++i) {
    // The length leaves out the ending zero, so the buffer has one more character and is cut back
    // afterwards.
    const UINT length = ::DragQueryFile(files, i, nullptr, 0);
    std::u16string path(length + 1, u'\0');
    ::DragQueryFile(files, i, path.data(), length + 1);
    path.resize(length);
    paths.emplace_back(path.c_str());
  }
  ::DragFinish(files);
  // Pictures dropped here are not pages to open.
  CWinApp* app = AfxGetApp();
  for (const CString& path : paths) {
    if (app && !IsLoadableImageFile(path, FALSE)) app->OpenDocumentFile(path);
  }
  ViewWaitCursor(-1);
  return 0;
}

void CorvelFramesetView::OnSetFocus(CWnd* old) {
  CView::OnSetFocus(old);
  ViewEnableFloatingPanels();
  // Nothing is announced during a change of arrangement, or when the view is not registered.
  if (activating_ || !selectionManager_ || !providerEntry_) return;
  selectionManager_->ActivateProvider(providerEntry_);
  selectionManager_->NotifyChanged(providerEntry_, kFramesetSelectionChanged);
  TellFrameCurrentFramesetDocument(*this);
}

void CorvelFramesetView::OnDestroy() {
  // Those who follow the view let go while its document still stands.
  NotifyViewClosed(this);
  if (selectionManager_ && providerEntry_) selectionManager_->NotifyChanged(providerEntry_, kFramesetViewClosing);
  ViewNotifyClosing(this);
  // Only the pointer is dropped; as a child window the view is destroyed along with this one.
  noFramesView_ = nullptr;
  // The order matters: the selection points into the tree, and the tree may park views as it goes,
  // so the parked ones are cleared last.
  ForgetSelectionIn(root_.get());
  root_.reset();
  DestroyParkedViews(true);
  CView::OnDestroy();
}

// ---- idle ----

void CorvelFramesetView::NoteChangedWhileLoading() {
  // Passed outwards, because only the outermost view has an idle handler to tell it.
  if (CorvelFramesetView* around = AroundView()) {
    around->NoteChangedWhileLoading();
  } else {
    changedWhileLoading_ = true;
  }
}

std::vector<CString>& CorvelFramesetView::MissingFiles() {
  // A nested view adds to the outermost view's list, so a missing file at any depth is told from
  // one place.
  if (CorvelFramesetView* around = AroundView()) return around->MissingFiles();
  return missingFiles_;
}

BOOL CorvelFramesetView::OnIdle(LONG) {
  if (changedWhileLoading_) {
    // Cleared before the box opens, since a message box runs its own message loop and the notice
    // could otherwise come up again.
    changedWhileLoading_ = false;
    AfxMessageBox(LookupNumberedString(kChangedWhileLoadingText), MB_OK | MB_ICONINFORMATION, 0);
  }
  std::vector<CString> missing;
  // Taken out of the member for the same reason; paths added while a box is open wait for the next
  // idle.
  missing.swap(missingFiles_);
  for (const CString& path : missing) {
    CString text;
    FormatNumberedString(text, kMissingFrameText, path);
    AfxMessageBox(text, MB_OK | MB_ICONINFORMATION, 0);
  }
  // No further idle time is asked for.
  return FALSE;
}

// ---- undo and redo of frameset edits ----

RunRange CorvelFramesetView::SelectedRange() {
  // Falls back to the document's root when no node with an element is selected, and stays empty
  // without a document.
  RunRange range;
  CorvelFramesetManager* selected = GetSelectedNode();
  Run* element =
      selected && selected->GetElement() ? selected->GetElement() : (listened_ ? listened_->GetRootRun() : nullptr);
  if (element) range.SetRunSpan(element, element);
  return range;
}

void CorvelFramesetView::OnUndo() {
  if (listened_) listened_->Undo(SelectedRange(), 0);
}

void CorvelFramesetView::OnRedo() {
  if (listened_) listened_->Redo(SelectedRange(), 0);
}

void CorvelFramesetView::OnUpdateUndo(CCmdUI* ui) {
  CString text = CString(LookupNumberedString(9004)) + u"\t" + LookupNumberedString(2134) + LookupNumberedString(9006);
  ui->SetText(text);
  // The frameset's history decides, as the page's own state would; routing
  // on would let the page replace the frameset's text with its own.
  ui->Enable(listened_ && listened_->CanUndo(0) ? TRUE : FALSE);
}

void CorvelFramesetView::OnUpdateRedo(CCmdUI* ui) {
  CString text = CString(LookupNumberedString(9001)) + u"\t" + LookupNumberedString(2134) + LookupNumberedString(9003);
  ui->SetText(text);
  ui->Enable(listened_ && listened_->CanRedo(0) ? TRUE : FALSE);
}

// Handling the update here greys the item and stops the routing, so it is not enabled further
// along for another target.
void CorvelFramesetView::OnUpdateDisabled(CCmdUI* ui) { ui->Enable(FALSE); }

// ---- following the frameset document's edits ----

int CorvelFramesetView::OnEditBegin(const RunRange&, const EditDescriptor* descriptor) {
  // Stays set until OnEditEnd and holds back the key walk and the switch to a frameset in the
  // meantime.
  busy_ = true;
  editOpcode_ = descriptor ? descriptor->GetOpcode() : 0;
  collected_ = false;
  wholeDocument_ = false;
  affected_ = nullptr;
  return 0;
}

// Notes which frame element the edit touches, so that just its part of the tree is rebuilt. One
// element throughout is kept in affected_; a second one, or a change outside any FRAME or
// FRAMESET, marks the whole document.
int CorvelFramesetView::OnRangeWillChange(const RunRange& range, int) {
  Run* start = range.start.run;
  // Edits of the no-frames content leave the frames alone.
  for (Run* up = start; up; up = up->GetParent()) {
    // Nothing is collected here, so an edit of this content alone causes no rebuild at its end.
    if (up->IsTagged() && up->tag == TAG_NOFRAMES) return 0;
  }
  Run* element = EnclosingFrameElement(start);
  // After changes in frame A and then frame B, affected_ is A while element is B, and the whole
  // tree is rebuilt.
  if (!element || (collected_ && affected_ != element)) wholeDocument_ = true;
  affected_ = element;
  collected_ = true;
  return 0;
}

// Collected after the change as well, because the range may then lie in another element than
// before.
int CorvelFramesetView::OnRangeChanged(const RunRange& range, int opcode) { return OnRangeWillChange(range, opcode); }

int CorvelFramesetView::OnEditEnd() {
  // Runs with busy_ still set, so keys cannot walk the tree while it is rebuilt.
  if (collected_) ApplyCollectedEdit();
  busy_ = false;
  return 0;
}

void CorvelFramesetView::ApplyCollectedEdit() {
  collected_ = false;
  if (!root_) return;
  const bool stillFrameset = HasFrameset(listened_);
  // The edit added or removed the frameset itself. The switch is posted to OnInitialUpdate, as it
  // replaces the document being listened to, which must not happen inside that document's own
  // notification.
  if (root_->IsFrameset() != stillFrameset) {
    PostMessage(WM_INITIALUPDATE, 0, 0);
    return;
  }
  // A new SRC of a frame that keeps its document leaves its view as it is.
  if (!stillFrameset || editOpcode_ == kOpcodeFrameSource) return;
  CorvelFramesetManager* node = wholeDocument_ || !affected_ ? nullptr : root_->FindNodeForElement(affected_);
  // An edit on a FRAME rebuilds the frameset around it.
  if (node && !node->IsFrameset() && node->GetParent()) node = node->GetParent();
  // The opcode's properties tell an attribute change from a structural one.
  const int opcodeFlags = static_cast<int>(GetEditOpcodeFlags(editOpcode_));
  // Without a usable node the rebuild starts from the first FRAMESET at the root, which also
  // serves edits that touched several elements.
  if (!node || !node->GetElement()) {
    Run* frameset = FirstElementWithTag(listened_->GetRootRun(), {TAG_FRAMESET});
    root_->OnElementChanged(frameset, opcodeFlags);
  } else {
    node->OnElementChanged(node->GetElement(), opcodeFlags);
  }
  // The changed frames get their views before the parked ones are destroyed; the other way round
  // no page could be reused.
  RefreshFrameViews();
  DestroyParkedViews(false);
  root_->ComputeSplitterColors();
  root_->ComputeSplitterVisibility();
  RecalcLayout();
  Invalidate(FALSE);
  affected_ = nullptr;
  wholeDocument_ = false;
}

void CorvelFramesetView::SetFrameBordersMode(bool on) {
  // The mode is kept in the outermost view, so every nested view shows the same.
  if (CorvelFramesetView* around = AroundView()) {
    around->SetFrameBordersMode(on);
    return;
  }
  if (on == frameBordersMode_) return;
  frameBordersMode_ = on;
  ApplyFrameBordersMode();
}

void CorvelFramesetView::ApplyFrameBordersMode() {
  const CorvelFramesetView& top = TopView();
  if (auto* frame = CastToCorvelFrame(top.GetParentFrame())) frame->SetFrameBordersMode(top.frameBordersMode_);
  // Nested views keep their size, so they lay out again themselves.
  for (CorvelFramesetView* view = FirstLive(); view; view = view->NextLive()) {
    // The live list also holds the views of other windows; sharing the outermost view marks those
    // that belong together.
    if (&view->TopView() == &top) {
      view->RecalcLayout();
      view->Invalidate(FALSE);
    }
  }
}

bool CorvelFramesetView::ShowsFrameBorders() const {
  const CorvelFramesetView& top = TopView();
  const auto* frame = CastToCorvelFrame(top.GetParentFrame());
  // The frame's setting to hide all visual aids wins over the mode, which itself stays set.
  return top.frameBordersMode_ && !(frame && frame->GetHideAllVisualAids());
}

CorvelFramesetView* CorvelFramesetView::FirstLive() { return liveFramesetViews; }

// Searches the live views from the newest on and compares the document of each frame's page view.
// Gives null for a null document and for one that no frame shows.
CorvelFramesetView* FindFramesetViewShowing(CorvelDoc* doc) {
  if (!doc) return nullptr;
  for (CorvelFramesetView* view = CorvelFramesetView::FirstLive(); view; view = view->NextLive()) {
    for (CWnd* frameView : view->CollectFrameViews()) {
      auto* editing = CorvelView::CastToCorvelView(frameView);
      if (editing && editing->GetCorvelDocument() == doc) return view;
    }
  }
  return nullptr;
}

CorvelDoc* FindFrameElementDocument(CorvelDoc* framesetDoc, Run* frameElement) {
  if (!framesetDoc || !frameElement) return nullptr;
  for (CorvelFramesetView* view = CorvelFramesetView::FirstLive(); view; view = view->NextLive()) {
    // Several views may listen to different documents; one without a tree has no node to search.
    if (view->GetListenedDocument() != framesetDoc || !view->GetRootNode()) continue;
    CorvelFramesetManager* node = view->GetRootNode()->FindNodeForElement(frameElement);
    auto* editing = node ? CorvelView::CastToCorvelView(node->GetFrameView()) : nullptr;
    // A view without an editing view for the element does not end the search, as another may
    // listen to the same document.
    if (editing) return editing->GetCorvelDocument();
  }
  return nullptr;
}
