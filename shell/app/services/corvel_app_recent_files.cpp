// The recent-file entries: opened in the active document window (its
// frames asked first), in the window that shows the page already, or in a
// new window when the user opens files in new windows; an entry that no
// longer opens leaves the list, unless the user cancelled the open.
#include "engine/document/core/cz_corvel_doc.h"
#include "engine/view/commands/frame/frame_command_services.h"
#include "engine/view/frame/corvel_frame.h"
#include "engine/view/frames/frameset_view.h"
#include "foundation/desktop/modal_state.h"
#include "foundation/files/file_url_paths.h"
#include "platform/afx/document.h"
#include "platform/afx/recent_file_list.h"
#include "script/translators/translation_scope.h"
#include "shell/app/corvel_app.h"
#include "shell/app/frames/managers/frame_manager.h"
#include "shell/app/prefs/store/prefs_model.h"

namespace {

class RecentFileDeferredUpdates {
 public:
  RecentFileDeferredUpdates() { BeginJSDeferredUpdates(); }
  ~RecentFileDeferredUpdates() { EndJSDeferredUpdates(); }
  RecentFileDeferredUpdates(const RecentFileDeferredUpdates&) = delete;
  RecentFileDeferredUpdates& operator=(const RecentFileDeferredUpdates&) = delete;
};

// The frame's frame view becomes its active view again after a failed open.
void ReactivateFrameView(CorvelFrame* frame, CorvelFramesetView* frameset) {
  if (!frame || !frameset) return;
  if (auto* view = dynamic_cast<CView*>(frameset->GetDlgItem(kFrameViewId))) frame->SetActiveView(view);
}

// A window whose page is an untouched new page takes the next page itself.
bool TakesThePageItself(CorvelFrame* frame) {
  CDocument* page = frame ? frame->DocumentViewDocument() : nullptr;
  return frame && !frame->IsHiddenStart() && page && !page->IsModified() && page->GetPathName().IsEmpty();
}

}  // namespace

BOOL CorvelApp::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  if (nCode == CN_COMMAND && !pHandlerInfo && nID >= ID_FILE_MRU_FILE1 && nID <= ID_FILE_MRU_LAST)
    return OnOpenRecentFile(nID);
  return CWinApp::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

bool CorvelApp::GetRecentFile(int index, CString& path) const {
  path.Empty();
  if (!m_pRecentFileList || index < 0 || index >= m_pRecentFileList->GetSize()) return false;
  path = (*m_pRecentFileList)[index];
  return !path.IsEmpty();
}

void CorvelApp::RemoveRecentFile(const CString& path) {
  if (!m_pRecentFileList || path.IsEmpty()) return;
  for (int index = 0; index < m_pRecentFileList->GetSize(); ++index) {
    if ((*m_pRecentFileList)[index].CompareNoCase(path) != 0) continue;
    m_pRecentFileList->Remove(index);
    m_pRecentFileList->WriteList();
    return;
  }
}

BOOL CorvelApp::OnOpenRecentFile(UINT id) {
  if (IsModalStateActive()) return FALSE;
  CorvelFrameManager* manager = GetFrameManager();
  CorvelFrame* frame = manager ? manager->GetActiveFrame() : nullptr;
  CorvelFramesetView* frameset = nullptr;
  CorvelFramesetManager* root = nullptr;
  if (frame) {
    frame->ActivateFrame();
    frameset = frame->GetFramesetView();
    root = frameset ? frameset->GetRootNode() : nullptr;
  }
  CString path;
  GetRecentFile(static_cast<int>(id - ID_FILE_MRU_FILE1), path);
  RecentFileDeferredUpdates deferred;
  FrameCommandServices& services = GetFrameCommandServices();
  if (frame && frameset && root) {
    CString url;
    PathToFileURL(path.GetString(), url);
    if (CorvelFrame* showing = manager->FindFrameForURL(url)) {
      manager->ActivateFrame(showing);
      return TRUE;
    }
    if (GetPrefsModel().general.openFilesInNewWindow) {
      if (!TakesThePageItself(Services().GetActiveCorvelFrame())) {
        if (manager->OpenDocument(url, CString(), false, false)) return TRUE;
        if (services.TakeCancelledOpen()) {
          ReactivateFrameView(frame, frameset);
          return FALSE;
        }
        RemoveRecentFile(path);
      }
    } else {
      // The page takes the place of this window's page once its frames agree.
      if (!frame->QuerySaveDocuments()) return FALSE;
      if (CDocument* previous = frameset->GetDocument()) previous->SetModifiedFlag(FALSE);
      frame->SetActiveView(frameset);
    }
  }
  if (path.IsEmpty() || !OpenDocumentFile(path)) {
    ReactivateFrameView(frame, frameset);
    if (!services.TakeCancelledOpen()) RemoveRecentFile(path);
  }
  return TRUE;
}
