// The main initialisation: the program's subsystems brought up in a fixed
// order, the main window with its first blank page, the command line's
// files collected, and the sites checked against their servers.
#include <memory>

#include "SiteFTP/definitions/site_list.h"
#include "SiteManager/locations/location_cache.h"
#include "engine/document/core/cz_corvel_doc.h"
#include "engine/model/documents/document_types.h"
#include "foundation/config/deleted_config_list.h"
#include "foundation/strings/string_tables.h"
#include "shell/app/corvel_app.h"
#include "shell/app/frames/main/mdi_main_frame.h"
#include "shell/app/frames/managers/corvel_doc_template.h"
#include "shell/app/frames/managers/frame_manager.h"
#include "shell/app/frames/managers/program_frame_manager_neighbours.h"
#include "shell/app/prefs/store/prefs_model.h"
#include "shell/app/services/product_factories.h"
#include "shell/app/startup/launch_command.h"
#include "shell/controls/shared/scratch_document.h"
#include "shell/dialogs/progress/progress.h"

namespace {

constexpr UINT kLanguageCodeText = 2101;
constexpr int kDefaultPreferencesPage = 611;
constexpr int kRecentFileCount = 10;

// As long as the program: the frame manager may outlive the application's
// own members.
ProgramFrameManagerNeighbours& FrameNeighboursOfProgram() {
  static ProgramFrameManagerNeighbours neighbours;
  return neighbours;
}

CString ProgramFolderOf(const CString& modulePath) {
  const int slash = modulePath.ReverseFind(u'\\');
  return slash < 0 ? CString() : modulePath.Left(slash + 1);
}

// A site check that throws ends the checks; start-up goes on.
template <typename Step>
void RunSiteStepGuarded(Step step) {
  try {
    step();
  } catch (CException* e) {
    e->Delete();
  } catch (...) {
    // Each subsystem throws its own kind; any of them ends the step alike.
  }
}

}  // namespace

BOOL CorvelApp::InitMain() {
  const bool administering = launchAndAdminister;
  singleWindowMode = TRUE;
  if (!administering) {
    LoadDocumentExtensions();
    LoadHelperAppExtensions();
    LoadViewableExtensions();
  }
  uiLanguageCode.LoadString(kLanguageCodeText);
  const CString programFolder = ProgramFolderOf(modulePath);
  SetHelpFilePath(programFolder);
  if (!administering) {
    LoadDeletedList();
    SetDeletedListEnabled(true);
  }
  LoadStdProfileSettings(kRecentFileCount);
  lastPreferencesPage = GetProfileInt(u"Settings", u"LastPreferencesPage", kDefaultPreferencesPage);
  LoadCustomColors();

  if (GetDocTemplates().empty()) RegisterDocTemplates();
  CorvelDocTemplate* pageTemplate = nullptr;
  for (CDocTemplate* candidate : GetDocTemplates()) {
    if ((pageTemplate = dynamic_cast<CorvelDocTemplate*>(candidate)) != nullptr) break;
  }
  InitControlLibrary();
  if (GetDocumentTypes().IsEmpty()) {
    CString text;
    AfxMessageBox(GetLocalizedString(text, u"documentTypes/noDocumentTypesAvailableErrMsg"), MB_OK, 0);
    return FALSE;
  }
  if (!administering) {
    RunConfigurationScripts(programFolder, u"Startup");
    Startup().LoadMenusAndToolbars();
  }

  auto* mainFrame = static_cast<MDIMainFrame*>(NewCZMDIMainFrame());
  // A frame whose creation failed has deleted itself.
  if (mainFrame == nullptr || !mainFrame->LoadFrame(0, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE)) return FALSE;
  m_pMainWnd = mainFrame;
  if (!administering) Startup().InstallMainWindowMenus(mainFrame);
  std::unique_ptr<CorvelFrameManager> frameManager(
      NewCZCorvelFrameManager(pageTemplate, mainFrame, &FrameNeighboursOfProgram()));
  if (!frameManager) return FALSE;
  SetFrameManager(std::move(frameManager));
  if (!administering) mainFrame->ShowMainWindow(m_nCmdShow);
  Startup().CheckWorkOnline();

  if (!administering) {
    if (GetPrefsModel().security.requirePassword)
      startupPasswordAccepted = Startup().AcceptStartupPassword(startupPassword);
    CSites::Get().LoadFromRegistry();
    CreateScratchDocument();
  }
  InitAccessibilityMode();
  if (!administering) Startup().CreateBehaviorsPanel();
  StartPanelManager();
  InitBrowsersAndHelp();
  if (!OpenFirstPage()) return FALSE;
  // Its closing forgets it (CorvelApp::OnSplashClosed).
  if (splash) splash->RequestClose();
  DeleteTempFiles();
  CollectCommandLineFiles();
  InitEntityEncoder();
  PrepareLowMemoryWarnings();
  InitSharedResources();

  if (!administering) {
    LocationCache scope;
    ValidateSitesAtStartup();
    const bool disabled = GetProfileInt(u"General Preferences", u"Disable Sites On Startup", 0) != 0;
    if (Startup().IsWorkingOnline() && startupPasswordAccepted && !disabled)
      RunSiteStepGuarded([this] { Startup().SynchronizeTemplates(); });
  }
  return TRUE;
}

// A blank page of the type the new-document preferences name.
bool CorvelApp::OpenFirstPage() { return OpenBlankPage(GetPrefsModel().newDocument.defaultDocumentType); }

bool CorvelApp::OpenBlankPage(CString typeName) {
  if (typeName.IsEmpty() || FindDocumentType(typeName) == nullptr) typeName = GetDefaultDocumentTypeName();
  if (!frameManager_ || frameManager_->OpenDocument(CString(), typeName, false, false) == nullptr) return false;
  CZCorvelDoc* page = GetActiveDocument(TRUE);
  if (page && !page->IsXHTML() && GetPrefsModel().newDocument.defaultXHTML) {
    page->ConvertToXHTML(true, true, nullptr, nullptr, nullptr, nullptr, nullptr);
    page->SetModifiedFlag(FALSE);
  }
  return true;
}

// Unless the line starts with a switch, each file it names, as it names
// it: a path keeps the form the user gave (a file address would come back
// as a drive path here). The line is the program's arguments joined, a
// name with blanks quoted, so its arguments are its names; switches among
// them are no files.
void CorvelApp::CollectCommandLineFiles() {
  if (BeginsWithSwitch(m_lpCmdLine)) return;
  for (const CString& argument : CommandLineArguments(m_lpCmdLine)) {
    if (!argument.IsEmpty() && argument[0] != u'-') commandLineFiles.push_back(argument);
  }
}

// "Disable Sites On Startup" switches every site off first. After a site
// that was on fails, the user is asked whether to go on (never for the
// last site): after No the next site is switched off before its check, and
// the question comes again for it; Yes lets the next be checked normally.
void CorvelApp::ValidateSitesAtStartup() {
  const bool disableAll = GetProfileInt(u"General Preferences", u"Disable Sites On Startup", 0) != 0;
  CString title;
  GetLocalizedString(title, u"app/connect to sites");
  CSites& sites = CSites::Get();
  const int count = sites.GetCount();
  QVProgress progress(0, count, title, title, 3);
  CString disabledReason;
  GetLocalizedString(disabledReason, u"action bar/site disbled/Disable Site Info");
  bool stop = false;
  RunSiteStepGuarded([&] {
    for (int index = 0; index < count; ++index) {
      progress.SetProgress(index, count, true);
      CSiteInfo* site = sites.GetAt(index);
      if (site == nullptr) continue;
      const int wasState = site->GetConnectionState();
      if (disableAll || stop) site->SetConnectionState(kSiteSwitchedOff, disabledReason);
      const bool valid = Startup().ValidateSite(index);
      if (disableAll || wasState != kSiteEnabled || valid || index == count - 1) continue;
      CString format, question;
      GetLocalizedString(format, u"app/failed to connect");
      question.Format(format, site->m_SiteName.GetString());
      stop = !Startup().AskConnectAfterFailure(question);
    }
  });
}
