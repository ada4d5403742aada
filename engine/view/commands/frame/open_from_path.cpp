// Opening a local page from a path, as the script API, the site windows,
// the start page and the document layer ask the frame to.
#include "engine/view/commands/frame/frame_command_ids.h"
#include "engine/view/commands/frame/frame_command_services.h"
#include "engine/view/frame/corvel_frame.h"
#include "engine/view/frames/frameset_view.h"
#include "foundation/desktop/modal_state.h"
#include "foundation/files/file_names.h"
#include "foundation/files/file_url_paths.h"
#include "foundation/strings/string_tables.h"
#include "platform/afx/document.h"
#include "platform/fs/file.h"
#include "platform/win/system/message_box.h"
#include "shell/controls/panels/manager/floater_manager.h"

namespace {

// The file can be read while nobody writes it.
bool PageFileReadable(const CString& path) {
  CFile file;
  if (!file.Open(path, CFile::modeRead | CFile::shareDenyWrite)) return false;
  file.Close();
  return true;
}

// A UNC path rebuilt below the server's "\wwwroot" folder; empty when the
// path is not one.
CString BelowServerWebRoot(const CString& path) {
  if (!path.Left(2).View().starts_with(u"\\\\")) return CString();
  const int serverEnd = path.Find(u'\\', 3);
  if (serverEnd < 0) return CString();
  return path.Left(serverEnd) + u"\\wwwroot" + path.Mid(serverEnd);
}

// The path that can be opened: as given, or on a web server's share the
// same path below its web root; empty (after telling the user) when none.
CString ReadablePagePath(const CString& path) {
  if (PageFileReadable(path)) return path;
  if (!FileExists(path)) {
    const CString rebuilt = BelowServerWebRoot(path);
    if (!rebuilt.IsEmpty() && FileExists(rebuilt) && PageFileReadable(rebuilt)) return rebuilt;
  }
  AfxMessageBox(LookupNumberedString(kFailedToOpenDocumentText), MB_OK | MB_ICONEXCLAMATION, 0);
  return CString();
}

// Deferred script updates around one open: the notifications it causes run
// once, after it.
class FrameOpenDeferredUpdates {
 public:
  FrameOpenDeferredUpdates() { GetFrameCommandServices().BeginDeferredScriptUpdates(); }
  ~FrameOpenDeferredUpdates() { GetFrameCommandServices().EndDeferredScriptUpdates(); }
  FrameOpenDeferredUpdates(const FrameOpenDeferredUpdates&) = delete;
  FrameOpenDeferredUpdates& operator=(const FrameOpenDeferredUpdates&) = delete;
};

}  // namespace

void CorvelFrame::OpenDocumentFromPath(const CString& requested) {
  if (!ActiveViewDocument()) return;
  const CString path = ReadablePagePath(requested);
  if (path.IsEmpty()) return;
  FrameOpenDeferredUpdates deferred;
  if (!CheckOpenableExtension(path)) return;
  CorvelFramesetView* frameset = GetFramesetView();
  if (!frameset || !frameset->GetRootNode()) return;
  ReturnFromBrowserMode();
  FrameCommandServices& services = GetFrameCommandServices();
  CString url;
  PathToFileURL(path.GetString(), url);
  if (CorvelFrame* showing = services.FindFrameByURL(url)) {
    services.ActivateFrame(showing);
    return;
  }
  if (services.OpenFilesInNewWindow() || IsHiddenStart()) {
    if (!services.OpenInNewFrame(url)) services.TakeCancelledOpen();
    return;
  }
  // The page takes the place of this frame's page once its frames agree.
  if (!services.PrepareToCloseFrames(this)) return;
  if (CDocument* previous = frameset->GetDocument()) previous->SetModifiedFlag(FALSE);
  SetActiveView(frameset);
  frameset->SetFocus();
  if (!services.OpenDocumentFile(path)) {
    if (CView* view = GetActiveView()) view->SetFocus();
  }
}

BOOL CorvelFrame::OnOpenCommand(UINT) {
  if (IsModalStateActive()) return TRUE;
  if (CFloaterManager* panels = GetFloaterManager()) panels->RestoreMaximizedContainers(false);
  ReturnFromBrowserMode();
  // The application's Open asks for the file and opens it.
  return FALSE;
}
