/*
 * Connects the engine's frameset views and its document saving to the running application through
 * tables of function pointers. Workspace requests go from a frame window to the manager registered
 * for it. A save report runs through one hook here, which lets the earlier handling go first and
 * then tells the application, whose callbacks include the listeners kept here for frameset views.
 * Installing and removing belong together, since removing puts back the save hook found at
 * installation.
 */
#include "shell/app/frameset_bindings.h"

#include <memory>
#include <vector>

#include "engine/document/core/corvel_doc.h"
#include "engine/document/core/cz_corvel_doc.h"
#include "engine/document/files/corvel_doc_save_services.h"
#include "engine/view/frames/frameset_services.h"
#include "foundation/config/app_folders.h"
#include "platform/afx/wnd.h"
#include "script/runtime/js_document_scope.h"
#include "shell/app/corvel_app.h"
#include "shell/app/frames/status/workspace_state.h"

namespace {

// A frameset view's callback as one of the application's document-saved
// callbacks; it remembers the application it joined, which may be gone by
// the time the view leaves.
class FramesetSavedListener : public AppCallback {
 public:
  FramesetSavedListener(FramesetServices::DocumentSavedCallback callback, void* cookie)
      : callback_(callback), cookie_(cookie), app_(GetCorvelApp()) {
    if (app_) app_->AddDocumentSavedCallback(this, cookie);
  }
  ~FramesetSavedListener() override {
    // The stored pointer is just compared until it proves to be the current application, so one
    // that is gone is not touched.
    if (app_ && app_ == GetCorvelApp()) app_->RemoveDocumentSavedCallback(this);
  }
  FramesetSavedListener(const FramesetSavedListener&) = delete;
  FramesetSavedListener& operator=(const FramesetSavedListener&) = delete;

  void Notify(const AppNotification& notification, void*) override {
    // Passes on the cookie given at construction; the one in the second parameter is not used.
    callback_(cookie_, notification.document, notification.text, notification.path);
  }
  void* Cookie() const { return cookie_; }

 private:
  FramesetServices::DocumentSavedCallback callback_;
  void* cookie_;
  CorvelApp* app_;
};

// Owns the listeners. The application holds their plain addresses, which stay the same when the
// vector grows because each listener is allocated on its own.
std::vector<std::unique_ptr<FramesetSavedListener>>& SavedDocumentListeners() {
  static std::vector<std::unique_ptr<FramesetSavedListener>> listeners;
  return listeners;
}

// The save hook that was in place at installation; null when there was none or the bindings are
// not installed.
decltype(DocumentSaveServices::documentSaved) documentSavedBefore = nullptr;

FrameWorkspace* WorkspaceOfFrame(CWnd* frameWindow) {
  return frameWindow && frameWindow->m_hWnd ? FindWorkspaceManager(frameWindow->m_hWnd) : nullptr;
}

// The path passed in is ignored. A frame without a registered workspace answers false.
bool WorkspaceChecksFramePage(CWnd* frameWindow, const CString&, bool check) {
  FrameWorkspace* workspace = WorkspaceOfFrame(frameWindow);
  // The workspace judges the page it shows itself.
  return workspace && workspace->CheckPage(workspace->GetCurrentPageText(), check);
}

void WorkspaceSavesFramesets(CWnd* frameWindow) {
  if (FrameWorkspace* workspace = WorkspaceOfFrame(frameWindow)) workspace->SaveFramesets();
}

CString NewDocumentsFolder() {
  CString folder = GetStandardFolder(kDocumentsFolder, false);
  // An empty folder stays empty instead of turning into a bare backslash; C:\Docs becomes
  // C:\Docs\.
  if (!folder.IsEmpty() && folder[folder.GetLength() - 1] != u'\\') folder += u"\\";
  return folder;
}

void AddSavedDocumentListener(FramesetServices::DocumentSavedCallback callback, void* cookie) {
  SavedDocumentListeners().push_back(std::make_unique<FramesetSavedListener>(callback, cookie));
}

// Erasing destroys the listener, and its destructor takes it off the application's list. All
// listeners with this cookie go.
void RemoveSavedDocumentListener(void* cookie) {
  std::erase_if(SavedDocumentListeners(),
                [cookie](const std::unique_ptr<FramesetSavedListener>& l) { return l->Cookie() == cookie; });
}

// Every save the document reports becomes the application's news: its
// document-saved callbacks (the frameset views among them) hear the saved
// path, the path before, whether the page was modified and whether its
// file existed.
void ProgramHearsDocumentSaved(CorvelDoc* document, const CString& oldPath, const CString& newPath, bool wasModified,
                               bool existed) {
  // Either the earlier hook or the after-save hook runs, not both, and it does so before the
  // application hears of the save.
  if (documentSavedBefore) {
    documentSavedBefore(document, oldPath, newPath, wasModified, existed);
  } else {
    CorvelDoc::RunAfterSaveHook(document, newPath);
  }
  if (CorvelApp* app = GetCorvelApp()) {
    // The cast gives null for a document of another class, and the application is notified even
    // then.
    app->NotifyDocumentSaved(dynamic_cast<CZCorvelDoc*>(document), newPath, oldPath, wasModified ? 1 : 0,
                             existed ? 1 : 0);
  }
}

void ReleaseFrameDocumentScript(CorvelDoc* document) { ReleaseDocumentJSObjects(document); }

}  // namespace

void InstallFramesetBindings() {
  FramesetServices& frames = GetFramesetServices();
  frames.workspaceChecksPage = WorkspaceChecksFramePage;
  frames.workspaceSavesFrameset = WorkspaceSavesFramesets;
  frames.newDocumentsFolder = NewDocumentsFolder;
  frames.addDocumentSavedCallback = AddSavedDocumentListener;
  frames.removeDocumentSavedCallback = RemoveSavedDocumentListener;
  frames.releaseDocumentScript = ReleaseFrameDocumentScript;
  DocumentSaveServices& saving = GetDocumentSaveServices();
  // A second installation must not save this hook as its own predecessor, or a save would call
  // itself without end.
  if (saving.documentSaved != ProgramHearsDocumentSaved) {
    documentSavedBefore = saving.documentSaved;
    saving.documentSaved = ProgramHearsDocumentSaved;
  }
}

void RemoveFramesetBindings() {
  DocumentSaveServices& saving = GetDocumentSaveServices();
  // A hook that someone else has put in since then is left in place.
  if (saving.documentSaved == ProgramHearsDocumentSaved) saving.documentSaved = documentSavedBefore;
  documentSavedBefore = nullptr;
  // A view that outlives the slots can no longer take itself off the list.
  SavedDocumentListeners().clear();
  // Resets the whole table, including slots that were not filled here.
  GetFramesetServices() = FramesetServices{};
}
