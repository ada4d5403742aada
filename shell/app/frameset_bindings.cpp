#include "shell/app/frameset_bindings.h"

#include <algorithm>
#include <vector>

#include "engine/document/core/corvel_doc.h"
#include "engine/document/files/corvel_doc_save_services.h"
#include "engine/view/frames/frameset_services.h"
#include "foundation/config/app_folders.h"
#include "platform/afx/wnd.h"
#include "shell/app/frames/status/workspace_state.h"

namespace {

struct SavedDocumentListener {
  FramesetServices::DocumentSavedCallback callback;
  void* cookie;
};

std::vector<SavedDocumentListener>& SavedDocumentListeners() {
  static std::vector<SavedDocumentListener> listeners;
  return listeners;
}

decltype(DocumentSaveServices::documentSaved) documentSavedBefore = nullptr;

WorkspaceManager* WorkspaceOfFrame(CWnd* frameWindow) {
  return frameWindow && frameWindow->m_hWnd ? FindWorkspaceManager(frameWindow->m_hWnd) : nullptr;
}

bool WorkspaceChecksFramePage(CWnd* frameWindow, const CString&, bool check) {
  WorkspaceManager* workspace = WorkspaceOfFrame(frameWindow);
  // The workspace judges the page it shows itself.
  return workspace && workspace->CheckPage(workspace->GetCurrentPageText(), check);
}

void WorkspaceSavesFramesets(CWnd* frameWindow) {
  if (WorkspaceManager* workspace = WorkspaceOfFrame(frameWindow)) workspace->SaveFramesets();
}

CString NewDocumentsFolder() {
  CString folder = GetStandardFolder(kDocumentsFolder, false);
  if (!folder.IsEmpty() && folder[folder.GetLength() - 1] != u'\\') folder += u"\\";
  return folder;
}

void AddSavedDocumentListener(FramesetServices::DocumentSavedCallback callback, void* cookie) {
  SavedDocumentListeners().push_back({callback, cookie});
}

void RemoveSavedDocumentListener(void* cookie) {
  std::erase_if(SavedDocumentListeners(), [cookie](const SavedDocumentListener& l) { return l.cookie == cookie; });
}

void FramesetsHearDocumentSaved(CorvelDoc* document, const CString& oldPath, const CString& newPath, bool wasModified,
                                bool existed) {
  if (documentSavedBefore) {
    documentSavedBefore(document, oldPath, newPath, wasModified, existed);
  } else {
    CorvelDoc::RunAfterSaveHook(document, newPath);
  }
  // A listener may go while the others hear the news.
  const std::vector<SavedDocumentListener> listeners = SavedDocumentListeners();
  for (const SavedDocumentListener& listener : listeners) {
    const auto& live = SavedDocumentListeners();
    const bool stillListening = std::any_of(live.begin(), live.end(), [&](const SavedDocumentListener& l) {
      return l.cookie == listener.cookie && l.callback == listener.callback;
    });
    if (stillListening) listener.callback(listener.cookie, document, oldPath, newPath);
  }
}

}  // namespace

void InstallFramesetBindings() {
  FramesetServices& frames = GetFramesetServices();
  frames.workspaceChecksPage = WorkspaceChecksFramePage;
  frames.workspaceSavesFrameset = WorkspaceSavesFramesets;
  frames.newDocumentsFolder = NewDocumentsFolder;
  frames.addDocumentSavedCallback = AddSavedDocumentListener;
  frames.removeDocumentSavedCallback = RemoveSavedDocumentListener;
  DocumentSaveServices& saving = GetDocumentSaveServices();
  if (saving.documentSaved != FramesetsHearDocumentSaved) {
    documentSavedBefore = saving.documentSaved;
    saving.documentSaved = FramesetsHearDocumentSaved;
  }
}

void RemoveFramesetBindings() {
  DocumentSaveServices& saving = GetDocumentSaveServices();
  if (saving.documentSaved == FramesetsHearDocumentSaved) saving.documentSaved = documentSavedBefore;
  documentSavedBefore = nullptr;
  // A view that outlives the slots can no longer take itself off the list.
  SavedDocumentListeners().clear();
  GetFramesetServices() = FramesetServices{};
}
