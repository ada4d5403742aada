/*
 * Lets the find and replace engine work on whatever page the active frame shows. One host object
 * answers the engine's requests, and one adapter inside it stands for the searched view, aimed
 * anew each time the engine asks for the active view. The host also listens to the selection
 * manager and to closing views, passing both on to the search context and dropping its target when
 * that view goes. Views, application and context are held as plain pointers, so these
 * notifications and the final stop keep them from going stale.
 */
#include "shell/app/search_host.h"

#include "engine/document/core/corvel_doc.h"
#include "engine/document/search/search_context.h"
#include "engine/document/search_dialog/search_dialog.h"
#include "engine/model/runs/locked_region_set.h"
#include "engine/model/selection/corvel_selection_manager.h"
#include "engine/view/frame/corvel_frame.h"
#include "engine/view/frames/frameset_view.h"
#include "engine/view/selection/view_selection_controller.h"
#include "engine/view/services/view_services.h"
#include "engine/view/view/corvel_view.h"
#include "foundation/strings/string_tables.h"
#include "platform/dlg/file_dialog.h"
#include "platform/fs/file_exception.h"
#include "platform/reg/profile.h"
#include "platform/win/system/message_box.h"
#include "shell/app/corvel_app.h"
#include "shell/app/utilities/callback_list.h"

namespace {

// Pairs of label and pattern separated by bars, with a double bar ending the list: here two pairs,
// for tlq and tlr files.
constexpr char16_t kQueryFileFilter[] = u"Find queries (*.tlq)|*.tlq|Find and replace queries (*.tlr)|*.tlr||";

// Null when there is no application, no active frame or no active view in it.
CView* ActiveFrameView() {
  CorvelApp* app = GetCorvelApp();
  CorvelFrame* frame = app ? app->Services().GetActiveCorvelFrame() : nullptr;
  return frame ? frame->GetActiveView() : nullptr;
}

// The frameset view whose page the document is, or null.
CorvelFramesetView* FramesetViewOfPage(CorvelDoc* document) {
  // A null document is accepted, so the result of GetSearchedDocument can be passed on unchecked.
  if (!document) return nullptr;
  for (CView* view : document->GetViews()) {
    if (auto* frameset = dynamic_cast<CorvelFramesetView*>(view)) return frameset;
  }
  return nullptr;
}

// The searched page is the one the active editing view shows, or the
// frameset page while its frameset view is the active view; the view is
// forgotten when it closes. A match in a frameset page's no-frames content
// is shown there, and a match elsewhere leaves that content.
class EditingSearchView final : public ISearchView {
 public:
  // Each of the two setters clears the other pointer, so at most one target is set at a time.
  // Passing null here clears both.
  void Target(CorvelView* view) {
    view_ = view;
    frameset_ = nullptr;
  }
  void TargetFrameset(CorvelFramesetView* frameset) {
    view_ = nullptr;
    frameset_ = frameset;
  }
  // The null test comes first because an unset target is null too and would otherwise match a null
  // window.
  bool IsView(const void* window) const { return window && (window == view_ || window == frameset_); }

  CorvelDoc* GetSearchedDocument() override {
    if (view_) return view_->GetCorvelDocument();
    return frameset_ ? dynamic_cast<CorvelDoc*>(frameset_->GetDocument()) : nullptr;
  }
  // False with the range untouched when no editing view is targeted. Otherwise the range is filled
  // in even if its type is 0, which counts as no selection.
  bool GetViewSelection(RunRange* range) override {
    ViewSelectionController* selection = view_ ? view_->GetViewSelection() : nullptr;
    if (!selection) return false;
    *range = selection->range;
    return range->type != 0;
  }
  void ShowMatch(const RunRange& match) override {
    // With an editing view as target, the frameset is found through that view's document, because
    // a no-frames view and the frameset view can share one page.
    CorvelFramesetView* frameset = frameset_ ? frameset_ : FramesetViewOfPage(GetSearchedDocument());
    if (frameset) {
      // Leaving the no-frames content closes the view that showed it.
      auto* shown = CorvelView::CastToCorvelView(frameset->ShowNoFramesContentFor(match));
      // No editing view came back, so the target moves to the frameset and nothing is selected.
      // This also drops the earlier view, which may just have been closed.
      if (!shown) {
        TargetFrameset(frameset);
        return;
      }
      // The target moves to the view now showing the content, so the selection below lands there.
      Target(shown);
    }
    if (view_) view_->SelectRunRange(match);
  }

 private:
  CorvelView* view_ = nullptr;
  CorvelFramesetView* frameset_ = nullptr;
};

class ProgramSearchHost final : public ISearchHost, public ICorvelSelectionListener, public AppCallback {
 public:
  // Can be called repeatedly. The callback is removed only if the application is still the one it
  // was registered with, so a pointer to an application that has gone is never followed.
  void Stop() {
    StopListening();
    if (app_ && app_ == GetCorvelApp()) app_->RemoveViewClosingCallback(this);
    app_ = nullptr;
    view_.Target(nullptr);
  }

  ISearchView* GetActiveSearchView() override {
    // Registering comes before aiming the adapter, so the closing of the view picked below will be
    // heard.
    HearClosingViews();
    CView* active = ActiveFrameView();
    if (CorvelView* view = CorvelView::CastToCorvelView(active)) {
      view_.Target(view);
      return &view_;
    }
    auto* frameset = dynamic_cast<CorvelFramesetView*>(active);
    if (frameset && (frameset->IsShowingFrameset() || frameset->GetNoFramesState())) {
      view_.TargetFrameset(frameset);
      return &view_;
    }
    // The same adapter is handed out on each call, so a caller still holding it gets a null
    // document from here on, not the previous page.
    view_.Target(nullptr);
    return nullptr;
  }
  ISearchDialog* CreateSearchDialog(SearchContext& context, const SearchDialogRequest& request) override {
    auto* dialog = new SearchDialog;
    dialog->SetSettings(&Settings());
    // The request's query is used without a check and must be set.
    if (!dialog->Create(&SearchDialog::NotifySearchContext, &context, request.findOnly, request.fromScript, 0,
                        request.notFromSiteView, 0, request.folder, &request.query->Factory(), request.query->Root(),
                        &request.query->replace, true)) {
      // A window that was never made is not deleted by its own teardown.
      if (!dialog->m_hWnd) delete dialog;
      return nullptr;
    }
    return dialog;
  }
  CString LoadText(int id) override { return CString(LookupNumberedString(id)); }
  void ShowMessage(const CString& text, UINT flags, ISearchDialog*) override { AfxMessageBox(text, flags, 0); }
  void ShowReport(const CString& text, ISearchDialog*) override { AfxMessageBox(text, MB_OK | MB_ICONINFORMATION, 0); }
  void ShowFileError(const CFileException& error, const CString& path) override {
    // Starts out zeroed, so if no reason can be fetched the message is just the path and a line
    // break.
    char16_t reason[512] = {};
    error.GetErrorMessage(reason, 512);
    CString text = path;
    text += u"\n";
    text += reason;
    AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION, 0);
  }
  // Saving asks before overwriting, while opening requires an existing file. The path is left
  // untouched if the user cancels. An owner that is not a window becomes null.
  bool ChooseQueryFile(bool save, ISearchDialog* owner, CString* path) override {
    CFileDialog dialog(save ? FALSE : TRUE, u"tlq", nullptr,
                       save ? OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT : OFN_HIDEREADONLY | OFN_FILEMUSTEXIST,
                       kQueryFileFilter, dynamic_cast<CWnd*>(owner));
    if (dialog.DoModal() != IDOK) return false;
    *path = dialog.GetPathName();
    return !path->IsEmpty();
  }
  // No site file view exists to show a written query file yet.
  void RefreshSiteFileViews() override {}
  void ListenToSelection(SearchContext& context) override {
    context_ = &context;
    CorvelSelectionManager* manager = ViewSelectionManager();
    // A second call only swaps the context; the existing node prevents a double registration.
    if (manager && !node_) manager->AddListener(this, 0, &node_, false);
  }
  void StopListeningToSelection(SearchContext&) override { StopListening(); }
  // The views redraw their selection as the page changes under it.
  void RefreshSelection() override {}
  // The script engine collects its garbage on its own schedule.
  void CollectScriptGarbage() override {}
  void EndWaitCursor() override {
    // Minus one takes back one earlier wait cursor request, so calls have to pair with a begin.
    if (CorvelApp* app = GetCorvelApp()) app->DoWaitCursor(-1);
  }
  bool RangeMeetsLockedRegion(CorvelDoc& document, const RunRange& range) override {
    const LockedRegionQueries* regions = document.GetLockedRegionSet();
    return regions && regions->RangeMeetsLockedRegion(range);
  }
  const pl::Profile& Settings() override { return pl::AppProfile(); }

  // ---- the selection manager ----
  void SelectionChanged(DWORD changes, ICorvelSelection* selection) override {
    if (!context_ || !selection) return;
    DWORD kind = 0;
    RunRange range;
    HWND window = nullptr;
    CorvelDoc* doc = nullptr;
    if (SUCCEEDED(selection->Get(&kind, &range, &window)) && window) {
      // Finds only windows that already have a permanent object, and creates no temporary one. For
      // others the document stays null, and the context is still told of the change.
      if (CorvelView* view = CorvelView::CastToCorvelView(CWnd::FromHandlePermanent(window)))
        doc = view->GetCorvelDocument();
    }
    context_->OnSelectionChanged(static_cast<int>(changes), doc);
  }

  // ---- the application's closing views ----
  void Notify(const AppNotification& notification, void*) override {
    if (!view_.IsView(notification.view)) return;
    // The context is told while the adapter still points at the closing view, so it can still
    // reach the page; only then is the target cleared.
    if (SearchContext* context = GetSearchContext()) context->OnViewClosed(&view_);
    view_.Target(nullptr);
  }

 private:
  // The application may start after the program's services.
  void HearClosingViews() {
    // Runs on each request for the active view but registers just once per application object.
    CorvelApp* app = GetCorvelApp();
    if (!app || app == app_) return;
    app_ = app;
    app->AddViewClosingCallback(this, nullptr);
  }
  void StopListening() {
    CorvelSelectionManager* manager = ViewSelectionManager();
    // The node and context are forgotten even when the manager is already gone, so listening can
    // start afresh later.
    if (manager && node_) manager->RemoveListener(node_);
    node_ = nullptr;
    context_ = nullptr;
  }

  EditingSearchView view_;
  CorvelApp* app_ = nullptr;
  SearchContext* context_ = nullptr;
  SelectionListenerNode* node_ = nullptr;
};

ProgramSearchHost programSearchHost;

}  // namespace

void InstallProgramSearchHost() { InstallSearchHost(&programSearchHost); }

void RemoveProgramSearchHost() {
  // The context goes first, while the host is still installed to answer calls made during its
  // teardown. Stop then drops whatever registrations remain.
  DestroySearchContext();
  InstallSearchHost(nullptr);
  programSearchHost.Stop();
}
