// Files and commands handed to the running program from outside: by a
// later copy of the program or an outside editor.
#include <vector>

#include "platform/afx/frame_wnd.h"
#include "platform/base/system/show_window.h"
#include "platform/win/input/activation.h"
#include "platform/win/windows/window_placement.h"
#include "shell/app/corvel_app.h"
#include "shell/app/open_documents.h"
#include "shell/app/startup/launch_command.h"

namespace {

// Restores the window only when it is minimised, since SW_RESTORE would also shrink a maximised
// one. A null or already destroyed window is passed over.
void BringUp(CWnd* mainWindow) {
  if (!mainWindow || !::IsWindow(mainWindow->m_hWnd)) return;
  WINDOWPLACEMENT placement{};
  // GetWindowPlacement relies on the structure's length being set by the caller.
  placement.length = sizeof placement;
  if (::GetWindowPlacement(mainWindow->m_hWnd, &placement) && placement.showCmd == SW_SHOWMINIMIZED) {
    mainWindow->ShowWindow(SW_RESTORE);
  }
  ::SetForegroundWindow(mainWindow->m_hWnd);
}

}  // namespace

// The query and the script are answered first and return early, so neither raises the window nor
// hands a file to direct editing.
LRESULT CorvelApp::OnLaunchDocumentMessage(const CString& commandLine) {
  if (IsCheckDocOpenCommand(commandLine)) return IsDocumentOpenAndModified(CheckDocOpenPath(commandLine)) ? 1 : 0;
  if (commandLine.Find(u"-qvjs") >= 0) {
    RunScriptFromCommandLine(commandLine);
    return 0;
  }
  BringUp(m_pMainWnd);
  std::vector<CString> paths;
  SplitFileList(commandLine, paths, false);
  for (const CString& path : paths) OpenFileForDirectEdit(path);
  return 0;
}

// Unlike the single-document message, this one skips direct editing's checks: a page found open
// with a frame has that frame activated, and the rest go to OpenDocumentFile in list order.
LRESULT CorvelApp::OnLaunchDocumentListMessage(const CString& commandLine) {
  if (IsCheckDocOpenCommand(commandLine)) return IsDocumentOpenAndModified(CheckDocOpenPath(commandLine)) ? 1 : 0;
  BringUp(m_pMainWnd);
  std::vector<CString> paths;
  SplitFileList(commandLine, paths, false);
  for (const CString& path : paths) {
    CDocument* document = nullptr;
    CFrameWnd* frame = nullptr;
    if (FindOpenDocumentAndFrame(path, document, frame) && frame) {
      frame->ActivateFrame();
    } else {
      OpenDocumentFile(path);
    }
  }
  return 0;
}
