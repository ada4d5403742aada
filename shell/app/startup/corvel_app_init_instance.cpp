// Start-up as the framework enters it: the command line's switches, the
// per-user start-up lock around both halves of start-up, and then what the
// command line asks for once the program runs.
#include <string>

#include "foundation/config/deleted_config_list.h"
#include "foundation/files/file_names.h"
#include "foundation/files/file_url_paths.h"
#include "platform/base/strings/utf.h"
#include "platform/fs/native_path.h"
#include "platform/fs/program_folder.h"
#include "script/translators/translation_scope.h"
#include "shell/app/corvel_app.h"
#include "shell/app/crash/crash_dump.h"
#include "shell/app/startup/launch_command.h"
#include "shell/dialogs/base/run_modes.h"

namespace {

constexpr const char16_t* kRunningCopyMessage = u"_orvn_internal_launch_tessaline_document_please_";
constexpr UINT kExitCommand = 0xE141;

}  // namespace

void CorvelApp::ReadLaunchAndAdministerMode() {
  const LaunchAndAdministerSwitches launch = ReadLaunchAndAdministerSwitches(m_lpCmdLine);
  if (!launch.present) return;
  // Without both values there is nothing to administer.
  if (launch.keyPath.IsEmpty() || launch.password.IsEmpty()) EndProcess(0);
  launchAndAdminister = TRUE;
  SetLaunchAndAdministerRun(true);
  showSplash = FALSE;
  connectionKeyPath = launch.keyPath;
  connectionKeyPassword = launch.password;
}

BOOL CorvelApp::InitInstance() {
  if (HasAutomatedTestSwitch(m_lpCmdLine)) SetAutomatedTest(TRUE);
  modulePath = CString(pl::FromNative(pl::GetProgramLocation().executable));
  InstallCrashHandler();
  ReadLaunchAndAdministerMode();

  if (!channel_.LockStartup()) return FALSE;
  // Until the user's list is loaded, nothing counts as deleted.
  SetDeletedListEnabled(false);
  const BOOL started = InitEnvironment() && InitMain();
  initialised = started;
  // Later copies find this one once it listens; they wait for the lock
  // until then.
  if (started && !launchAndAdminister) {
    launchMessage_ = ::RegisterWindowMessage(kRunningCopyMessage);
    channel_.Listen(::GetCurrentThreadId(), launchMessage_);
  }
  channel_.UnlockStartup();
  Startup().MarkImageEditorStart();

  if (started && !commandLineFiles.empty()) OpenCommandLineFiles();
  if (started && m_lpCmdLine.Find(u"-qvjs") >= 0) RunScriptFromCommandLine(CString(m_lpCmdLine));
  if (started && launchAndAdminister) {
    RunLaunchAndAdminister();
    // The program ends once the administration is done.
    if (m_pMainWnd) m_pMainWnd->PostMessage(WM_COMMAND, kExitCommand, 0);
  }
  return started;
}

// The first file through the document manager (a connection key imported
// instead), the others for direct editing; script updates wait until all
// are open.
void CorvelApp::OpenCommandLineFiles() {
  // Translators that fail while the files open are reported together,
  // once, after the last one.
  SuspendTranslatorErrorReport();
  BeginJSDeferredUpdates();
  for (size_t i = 0; i < commandLineFiles.size(); ++i) {
    CString path = commandLineFiles[i];
    if (path.Left(7).CompareNoCase(u"file://") == 0) URLToPath(commandLineFiles[i], path);
    if (i > 0) {
      OpenFileForDirectEdit(path);
      continue;
    }
    if (GetExtensionIfShort(path, false).CompareNoCase(u"stc") == 0) {
      ImportConnectionKey(path, CString());
    } else {
      OpenDocumentFile(path);
    }
  }
  EndJSDeferredUpdates();
  commandLineFiles.clear();
  ResumeTranslatorErrorReport();
  ReportTranslatorErrors();
}
