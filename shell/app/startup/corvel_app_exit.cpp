// The end of the run: the exit checks before the main window closes, and
// the saving and freeing after the message loop.
#include "SiteFTP/definitions/site_list.h"
#include "engine/view/commands/display_resources.h"
#include "engine/view/frame/corvel_frame.h"
#include "foundation/config/file_cache.h"
#include "foundation/memory/named_heap.h"
#include "foundation/strings/string_tables.h"
#include "platform/afx/document.h"
#include "platform/reg/hive.h"
#include "shell/app/corvel_app.h"
#include "shell/app/crash/crash_dump.h"
#include "shell/app/frames/managers/frame_manager.h"
#include "shell/app/messages/test_output.h"
#include "shell/app/prefs/store/prefs_model.h"
#include "shell/app/startpage/start_page_ops.h"
#include "shell/dialogs/progress/progress.h"

namespace {

constexpr const char16_t* kOpenFilesGroup = u"Open Files";

}  // namespace

// Closed one by one from the head of the list, the pages that were saved
// somewhere noted for the next start; a hidden page at the head stays, with
// those behind it. False when the user kept a page open.
bool CorvelApp::CloseFramesForExit() {
  if (!frameManager_) return true;
  openFiles.RemoveAll();
  for (CorvelFrame* frame : frameManager_->Frames()) {
    CDocument* page = frame->GetActiveDocument();
    if (page && !frame->IsHidden() && !page->GetPathName().IsEmpty()) openFiles.Add(page->GetPathName());
  }
  bool cancelled = false;
  frameManager_->ForEachFrameRepeated([&](CorvelFrame* frame) {
    if (frame->IsHidden()) return 1;
    cancelled = CloseFrameForExit(frame) != 0;
    return cancelled ? 1 : 0;
  });
  return !cancelled;
}

int CorvelApp::CloseFrameForExit(CorvelFrame* frame) {
  if (!frameManager_ || frame == nullptr) return 0;
  // A frame already on its way out finishes that close by itself.
  if (frameManager_->IsClosing(frame)) return 0;
  if (frameManager_->CloseFrame(frame)) return 0;
  exiting = FALSE;
  shuttingDown = FALSE;
  return 1;
}

void CorvelApp::PrepareForExit() {
  if (!Startup().ConfirmQuitWithOpenDrafts()) return;
  if (!CSites::Get().CloseSiteWindowForExit()) return;
  if (exiting) return;
  if (Startup().IsFindRunning()) return;
  Startup().StopFind();
  EnsureUpdateTracker();
  exiting = TRUE;
  // The windows close from here on: views and frames stop following sizes.
  shuttingDown = TRUE;
  DeleteTempFiles();
  if (!CloseFramesForExit()) {
    exiting = FALSE;
    shuttingDown = FALSE;
    DeleteUpdateTracker();
    return;
  }
  DeleteUpdateTracker();
  if (automatedTest) {
    WriteTestFinishedMarker();
    WriteTestEnvironment();
  }
}

void CorvelApp::SaveOpenFiles() {
  WriteProfileString(kOpenFilesGroup, nullptr, nullptr);
  if (GetProfileString(u"General Preferences", u"Show Last Open Documents", u"TRUE") != u"TRUE") return;
  WriteProfileInt(kOpenFilesGroup, u"Number Open Files", static_cast<int>(openFiles.GetSize()));
  for (INT_PTR i = 0; i < openFiles.GetSize(); ++i) {
    CString key;
    key.Format(u"Open File %d", static_cast<int>(i));
    WriteProfileString(kOpenFilesGroup, key, openFiles[i]);
  }
}

int CorvelApp::ExitInstance() {
  if (exitDone_) return CWinApp::ExitInstance();
  exitDone_ = true;
  channel_.StopListening();
  Startup().MarkImageEditorEnd();
  Startup().FreeMenusAndToolbars();
  SetNamedHeapGrowthHook(nullptr);
  DestroyProgressDialog();
  if (initialised) {
    // The settings go to disk in one write, not one for each value.
    pl::UserSettingsBatch settingsBatch;
    // A change of this setting lasts only until the program exits.
    if (HasRegistryKey())
      WriteProfileString(u"Layout Preferences", u"Constrain Layout", constrainLayoutAtStart ? u"TRUE" : u"FALSE");
    if (!launchAndAdminister) {
      GetPrefsModel().SaveAll();
      SaveOpenFiles();
    }
    CSites::Get().SaveToRegistry(1, false);
    SaveCustomColors();
  }
  // Temporary sites leave nothing behind.
  CSites::Get().ReleaseAll();
  UpdateBrowserEntries();
  if (initialised && !launchAndAdminister) {
    const int slash = modulePath.ReverseFind(u'\\');
    RunConfigurationScripts(slash < 0 ? CString() : modulePath.Left(slash + 1), u"Shutdown");
  }
  FreeSubsystemsAtExit();
  // It stores the font menu and closes the frames still open.
  try {
    frameManager_.reset();
  } catch (CException* e) {
    e->Delete();
  }
  // Its browser goes while the window it lives in is still there.
  ReleaseStartPageOps();
  if (m_pMainWnd && ::IsWindow(m_pMainWnd->m_hWnd)) m_pMainWnd->DestroyWindow();
  m_pMainWnd = nullptr;
  // Controls hidden inside their own handlers wait for a message loop that
  // has ended.
  DestroyPendingWindows();
  ReleaseSharedStateAtExit();
  if (splash) splash->CloseNow();
  ReleaseDisplayResources();
  RemoveCrashHandler();
  // The derived texts read this run (parsed string files above all) spare
  // the next start their work; an administering run leaves the user's cache
  // as it found it.
  SaveFileCache(!launchAndAdminister);
  FreeStringTables();
  return CWinApp::ExitInstance();
}
