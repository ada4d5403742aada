#include "script/api/application/program_neighbour_slots.h"

#include <algorithm>
#include <vector>

#include "SiteFTP/definitions/site_info.h"
#include "SiteFTP/definitions/site_list.h"
#include "foundation/files/file_url_paths.h"
#include "platform/afx/cmd_target.h"
#include "script/api/application/application_neighbours.h"
#include "script/api/application/browser_preview.h"
#include "script/api/commands/command_neighbours.h"
#include "shell/app/corvel_app.h"
#include "shell/app/frames/document/cz_corvel_frame.h"
#include "shell/app/frames/managers/frame_manager.h"
#include "shell/app/prefs/helpers/shell_editors.h"
#include "shell/app/prefs/store/prefs_model.h"
#include "shell/app/services/program_help.h"
#include "shell/controls/choosers/browse_for_file_url.h"
#include "shell/controls/panels/floater_container.h"
#include "shell/controls/panels/floater_frame.h"
#include "shell/controls/panels/manager/floater_manager.h"
#include "shell/controls/panels/manager/panel_names.h"
#include "shell/controls/panels/panel_ids.h"

namespace {

// The manager while it runs: none before start-up or while it tears down.
CFloaterManager* LiveManager() {
  CFloaterManager* manager = GetFloaterManager();
  return manager && !manager->IsDestroying() ? manager : nullptr;
}

// Keeps the check state a command-state query sets; -1 when none was set.
class CheckStateAnswer final : public CCmdUI {
 public:
  void SetCheck(int check) override { checked = check; }
  int checked = -1;
};

int ProgramPanelIdOfName(const CString& name, bool scriptDefinedOnly) {
  return scriptDefinedOnly ? ExtensionPanelIdOfName(name) : GetPanelIdFromName(name);
}

bool IsPanelVisible(int panelId) {
  CFloaterManager* manager = LiveManager();
  if (!manager || panelId < 0) return false;
  CheckStateAnswer answer;
  manager->GetFloaterVisibility(&answer, panelId);
  return answer.checked > 0;
}

void ShowPanel(int panelId, int mode, const CString& name) {
  if (CFloaterManager* manager = LiveManager(); manager && panelId >= 0) manager->ShowFloater(panelId, mode, name);
}

void TogglePanel(int panelId) {
  if (CFloaterManager* manager = LiveManager(); manager && panelId >= 0) manager->ToggleFloater(panelId);
}

void BringAttentionToPanel(int panelId, const CString& name) {
  if (CFloaterManager* manager = LiveManager(); manager && panelId >= 0)
    manager->BringAttentionToFloater(panelId, name);
}

CWnd* DockedSitePanel() {
  CFloaterManager* manager = LiveManager();
  CFloaterContainer* container = manager ? manager->GetContainerOf(kSitePanelId) : nullptr;
  if (!container || container->IsFloating()) return nullptr;
  return FindFloaterByID(kSitePanelId, false);
}

// The outside-editor preferences list the extensions opened as code with
// their dots, separated by blanks.
bool OpensAsCode(const CString& extension) {
  if (extension.IsEmpty()) return false;
  const CString wanted = extension[0] == u'.' ? extension : u"." + extension;
  const CString& list = GetPrefsModel().helperApps.openAsText;
  int at = 0;
  for (CString word = list.Tokenize(u" \t", at); at >= 0; word = list.Tokenize(u" \t", at)) {
    if (word.CompareNoCase(wanted) == 0) return true;
  }
  return false;
}

bool PrimaryEditorOf(const CString& extension, CString& programPath) {
  return GetPrefsModel().helperApps.FindEditorForExtension(extension, programPath);
}

CString ProductNameOf(const CString& programPath) {
  CString name;
  return GetExecutableDisplayName(programPath, name) ? name : CString();
}

// The editing preferences use style sheets for fonts when they avoid font
// tags; a change is stored and told to those that follow the preferences.
bool EditingUsesCSS() { return GetPrefsModel().general.avoidFontTags; }

void SetEditingUsesCSS(bool useCSS) {
  PrefsModel& prefs = GetPrefsModel();
  EditorPrefsValues changed = prefs.general;
  changed.avoidFontTags = useCSS;
  prefs.AssignEditingPrefs(changed, true);
}

CString CurrentServerConfigurationFolder() {
  const CSiteInfo* site = CSites::Get().GetCurrentServerConfiguration();
  return site ? site->GetSiteConfigurationFolder() : CString();
}

// The outside-editor preferences validate SWF movies once the most recent
// movie editor is installed.
bool ValidatesMovies() { return GetPrefsModel().helperApps.recentVectorEditorInstalled != 0; }

CorvelFrameManager* ProgramFrameManager() {
  CorvelApp* app = GetCorvelApp();
  return app ? app->GetFrameManager() : nullptr;
}

// The font-family menu's entries the frame manager keeps.
bool FrameFontNames(CStringArray& names) {
  CorvelFrameManager* manager = ProgramFrameManager();
  if (!manager || manager->FontMenuItems().empty()) return false;
  for (const CString& name : manager->FontMenuItems()) names.Add(name);
  return true;
}

// A preference the views draw with changed: every view of every page frame
// draws afresh.
void RefreshFrameViews() {
  if (CorvelFrameManager* manager = ProgramFrameManager()) manager->RefreshAllViews(TRUE);
}

bool OpenNewDocumentOfType(const CString& documentType) {
  CorvelFrameManager* manager = ProgramFrameManager();
  return manager && manager->OpenNew(documentType) != nullptr;
}

void PanelsLeaveDocument(CDocument* document) {
  if (CFloaterManager* manager = LiveManager()) manager->BroadcastDocumentClosing(document);
}

// The file URL of the folder of a page's path ("/" for a page without one),
// as the chooser takes it.
CString FolderURLOfPage(const CString& pagePath) {
  const int slash = std::max(pagePath.ReverseFind(u'\\'), pagePath.ReverseFind(u'/'));
  if (slash < 0) return u"/";
  CString url;
  PathToFileURL(pagePath.Left(slash + 1).GetString(), url);
  return url;
}

// The general chooser: the chooser's file kind by the script's flags, the
// page's folder and site as the base of the address, and the folder memory
// left to the script, which keeps its own.
bool BrowseForFileOfPage(CWnd* parent, int fileKind, const CString& pagePath, const CString& pageURL, CString& address,
                         int folderMode, const CString& title, bool preview, bool keepOutsideLinks,
                         bool noRootRelativeWarning) {
  const CString* shownTitle = title.IsEmpty() ? nullptr : &title;
  return BrowseForFileURL(parent, fileKind, FolderURLOfPage(pagePath), FindSiteRootForURL(pageURL), CString(), address,
                          0, folderMode, 0, shownTitle, preview, keepOutsideLinks, FALSE, 0,
                          noRootRelativeWarning) == 1;
}

// The page frame's head view and its browser.
bool FrameShowsHeadView(CFrameWnd* frame) {
  const auto* page = dynamic_cast<CZCorvelFrame*>(frame);
  return page != nullptr && page->ShowsHeadView();
}

void LeaveFrameHeadView(CWnd* frame) {
  if (auto* page = dynamic_cast<CZCorvelFrame*>(frame)) page->ActivateDocumentView(true);
}

bool ActiveFrameBrowserAddress(CString& address) {
  const CorvelApp* app = GetCorvelApp();
  const auto* frame = app != nullptr ? dynamic_cast<const CZCorvelFrame*>(app->GetActiveFrame()) : nullptr;
  FrameBrowser* browser = frame != nullptr ? frame->Browser() : nullptr;
  if (browser == nullptr) return false;
  address = browser->CurrentAddress();
  return true;
}

bool IsOpenPagePath(const CString& path) {
  CorvelApp* app = GetCorvelApp();
  return app && app->FindOpenDocument(path) != nullptr;
}

}  // namespace

void InstallApplicationNeighbourSlots() {
  BrowserNeighbours& browsers = GetBrowserNeighbours();
  browsers.isOpenDocument = IsOpenPagePath;
  ApplicationNeighbours& n = GetApplicationNeighbours();
  n.panelIdOfName = ProgramPanelIdOfName;
  n.isPanelVisible = IsPanelVisible;
  n.showPanel = ShowPanel;
  n.togglePanel = TogglePanel;
  n.bringAttentionToPanel = BringAttentionToPanel;
  n.dockedSitePanel = DockedSitePanel;
  n.opensAsCode = OpensAsCode;
  n.primaryEditorOf = PrimaryEditorOf;
  n.productNameOf = ProductNameOf;
  n.siteConfigurationFolder = CurrentServerConfigurationFolder;
  n.useCSS = EditingUsesCSS;
  n.applyUseCSS = SetEditingUsesCSS;
  n.validatesMovies = ValidatesMovies;
  n.frameFontNames = FrameFontNames;
  n.refreshViews = RefreshFrameViews;
  n.openNewDocument = OpenNewDocumentOfType;
  n.panelsLeaveDocument = PanelsLeaveDocument;
  n.browseForFile = BrowseForFileOfPage;
  n.leaveHeadView = LeaveFrameHeadView;
  n.activeBrowserAddress = ActiveFrameBrowserAddress;
  GetCommandNeighbours().showsHeadView = FrameShowsHeadView;
  // The help follows the resources loaded when it is next used.
  ResetProgramHelp();
  n.showHelpTopic = ShowProgramHelpTopic;
}
