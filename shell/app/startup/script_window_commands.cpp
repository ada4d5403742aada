/*
 * Plugs window senders into the shared script host services and takes them out again. Each checks
 * that its window still exists, and SendMessage returns only after the window has handled the
 * command.
 */
#include "shell/app/startup/script_window_commands.h"

#include "platform/afx/frame_wnd.h"
#include "script/runtime/script_host.h"
#include "shell/app/corvel_app.h"

void InstallScriptWindowCommands() {
  ScriptHostServices& script = GetScriptHostServices();
  script.sendMainWindowCommand = [](UINT id) {
    // Looked up at each call, so without an application or main window nothing is sent.
    CorvelApp* app = GetCorvelApp();
    CWnd* main = app ? app->m_pMainWnd : nullptr;
    if (main && ::IsWindow(main->m_hWnd)) main->SendMessage(WM_COMMAND, id, 0);
  };
  script.sendFrameCommand = [](CFrameWnd* frame, UINT id) {
    if (::IsWindow(frame->m_hWnd)) frame->SendMessage(WM_COMMAND, id, 0);
  };
  script.closeFrame = [](CFrameWnd* frame) {
    if (::IsWindow(frame->m_hWnd)) frame->SendMessage(WM_CLOSE, 0, 0);
  };
}

void RemoveScriptWindowCommands() {
  ScriptHostServices& script = GetScriptHostServices();
  script.sendMainWindowCommand = nullptr;
  script.sendFrameCommand = nullptr;
  script.closeFrame = nullptr;
}
