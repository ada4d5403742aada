// The application's own commands, help requests and wait cursor.
#include <new>

#include "foundation/desktop/modal_state.h"
#include "platform/win/input/cursor.h"
#include "script/translators/translation_scope.h"
#include "shell/app/corvel_app.h"

namespace {

constexpr UINT kFileNewCommand = 0xE100;
constexpr UINT kFileOpenCommand = 0xE101;
constexpr UINT kAppExitCommand = 0xE141;
constexpr UINT kHelpContext = 1;
constexpr UINT kHelpContextPopup = 8;
// Context ids of the program's own help topics start here.
constexpr DWORD kProgramHelpBase = 0x10000;

// Keeps script updates back for the span of a command, also when it throws.
class DeferredScriptUpdates {
 public:
  DeferredScriptUpdates() { BeginJSDeferredUpdates(); }
  ~DeferredScriptUpdates() { EndJSDeferredUpdates(); }
  DeferredScriptUpdates(const DeferredScriptUpdates&) = delete;
  DeferredScriptUpdates& operator=(const DeferredScriptUpdates&) = delete;
};

}  // namespace

BEGIN_MESSAGE_MAP(CorvelApp, CWinApp)
ON_COMMAND(kFileNewCommand, OnFileNew)
ON_COMMAND(kFileOpenCommand, OnFileOpen)
ON_COMMAND(kAppExitCommand, OnAppExit)
END_MESSAGE_MAP()

void CorvelApp::OnFileNew() {
  if (IsModalStateActive()) return;
  EnsureUpdateTracker();
  CWinApp::OnFileNew();
  RunPendingUpdates();
  DeleteUpdateTracker();
}

void CorvelApp::OnFileOpen() {
  if (IsModalStateActive()) return;
  DeferredScriptUpdates deferred;
  Services().RunFileOpen();
}

// As the framework's exit: the main window's close runs the exit checks.
void CorvelApp::OnAppExit() {
  OnExitApp();
  if (m_pMainWnd && ::IsWindow(m_pMainWnd->m_hWnd)) m_pMainWnd->SendMessage(WM_CLOSE);
}

int CorvelApp::RunPendingUpdates() { return updateTracker ? updateTracker->RunUpdates() : 0; }

void CorvelApp::EnsureUpdateTracker() {
  if (!updateTracker) updateTracker.reset(Services().CreateUpdateTracker());
}

void CorvelApp::DeleteUpdateTracker() { updateTracker.reset(); }

void CorvelApp::ShowHelp(DWORD data, UINT command) {
  if (command == kHelpContext || command == kHelpContextPopup) data += kProgramHelpBase;
  Services().ShowHelp(data);
}

// code: 1 begins a wait, -1 ends one, 0 shows the wait cursor again while
// one is on.
void CorvelApp::DoWaitCursor(int code) {
  if (suppressWaitCursor) return;
  waitCursorDepth_ += code;
  if (waitCursorDepth_ < 0) waitCursorDepth_ = 0;
  ::SetCursor(::LoadCursor(nullptr, waitCursorDepth_ > 0 ? IDC_WAIT : IDC_ARROW));
}
