/*
 * Connects the site list and the program's file dialogs to three service tables: spacer images,
 * site definitions and the site list itself. Sites are passed by index and looked up on each call,
 * so a site that is gone gives an empty string or no change. The spacer image path lives in two
 * places, in a site and in the layout-mode preferences, each with its own getter and setter. The
 * wiring also creates the listener for dependent files, and the unwiring destroys it.
 */
#include "shell/program/wiring/document_services_sites.h"

#include <memory>

#include "SiteFTP/definitions/commands/site_file_commands.h"
#include "SiteFTP/definitions/commands/transfer_engine.h"
#include "SiteFTP/definitions/files/site_definition_services.h"
#include "SiteFTP/definitions/site_list.h"
#include "SiteFTP/definitions/sites/site_list_services.h"
#include "SiteFTP/transfer/agents/transfer_agent.h"
#include "SiteFTP/transfer/dependents_listener.h"
#include "engine/document/core/corvel_doc.h"
#include "engine/tables/layout_mode/layout_spacer_images.h"
#include "foundation/files/file_url_paths.h"
#include "foundation/files/folder_trees.h"
#include "platform/afx/doc_template.h"
#include "shell/app/corvel_app.h"
#include "shell/app/prefs/store/prefs_model.h"
#include "shell/controls/choosers/browse_for_file_url.h"
#include "shell/controls/choosers/pxfile_dialog.h"
#include "shell/dialogs/questions/dep_files_dialog.h"

namespace {

// From start-up to exit; the site window's own listener joins it later.
std::unique_ptr<DependentsListener>& ProgramDependentsListener() {
  // A local static is built at the first call, so the holder is ready whenever the wiring runs. It
  // stays empty until WireSiteServices fills it.
  static std::unique_ptr<DependentsListener> listener;
  return listener;
}

// The callers here test the result for null before they use it.
CSiteInfo* SiteAt(int index) { return CSites::Get().GetAt(index); }

// The same question for gets and puts; a dialog that cannot open abandons
// the transfer rather than guess.
int AskDependentFiles(bool, bool& hide) {
  // The dialog reads its check box from this int and writes it back, so the int has to outlive
  // DoModal. The box counts whichever button closes the dialog.
  int dontAsk = hide ? 1 : 0;
  CDepFilesDialog dialog(&dontAsk, nullptr);
  const INT_PTR answer = dialog.DoModal();
  hide = dontAsk != 0;
  // Gives 1 for the page with its dependent files, 0 for the page only and 2 to abandon. Cancel
  // and the -1 of a dialog that failed to open match neither test and so end as 2.
  if (answer == IDOK) return 1;
  return answer == kDepFilesPageOnly ? 0 : 2;
}

void SetSiteSpacerImagePath(int index, const CString& path) {
  CSiteInfo* site = SiteAt(index);
  // Storing the same path again returns early, so the site is not marked as modified for nothing.
  if (!site || site->m_SpacerFilePath == path) return;
  site->m_SpacerFilePath = path;
  // The list's next save writes it.
  site->m_Modified = true;
}

// The layout-mode values are read as a set, one is changed and the set is assigned again, so the
// other settings keep their values.
void StoreUseSpacerImages(bool on) {
  LayoutModeValues values = GetPrefsModel().layoutMode.values();
  values.useSpacerImages = on;
  GetPrefsModel().AssignLayoutMode(values, true);
}

// Kept with the site definitions, never stored in the preferences' group.
void StorePreferenceSpacerImagePath(const CString& path) {
  LayoutModeValues values = GetPrefsModel().layoutMode.values();
  values.spacerImage = path;
  GetPrefsModel().AssignLayoutMode(values, false);
}

// The path is written only after OK; a cancelled dialog leaves the caller's string alone.
bool ChooseFile(BOOL open, const CString& title, const CString& name, const CString& filter, CString& path) {
  // Opening insists on a file that exists, while saving asks before it replaces one.
  const DWORD flags = open ? OFN_FILEMUSTEXIST | OFN_HIDEREADONLY : OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY;
  CPXFileDialog dialog(open, nullptr, name.IsEmpty() ? nullptr : name.GetString(), flags, filter.GetString(), nullptr);
  // The dialog keeps only a pointer to the title's text, so the string has to stay alive and
  // unchanged until DoModal returns.
  dialog.m_ofn.lpstrTitle = title.GetString();
  if (dialog.DoModal() != IDOK) return false;
  path = dialog.GetPathName();
  return true;
}

bool CreateFolder(const CString& path) {
  CString folder = path;
  if (folder.Right(1) != u"\\") folder += u"\\";
  return CreateFolderPath(folder);
}

// The spacer picture's kind in the file chooser.
constexpr int kSiteSpacerPictureKind = 0;
// The chooser's other results all count as no file picked.
constexpr int kSiteChooserPicked = 1;

// The file chooser has no save mode; a new file is named in the save dialog.
bool BrowseForSpacerFile(const CString& folderURL, bool save, const CString& proposedName, CString& chosenURL) {
  if (!save) {
    // With no folder given, browsing starts at the root address, while the original empty string
    // is still passed beside it.
    const CString folder = folderURL.IsEmpty() ? CString(u"/") : folderURL;
    return BrowseForFileURL(nullptr, kSiteSpacerPictureKind, folder, folderURL, CString(), chosenURL, 0,
                            kBrowseNoLastFolder, 0, nullptr, TRUE, FALSE, FALSE, 0, TRUE) == kSiteChooserPicked;
  }
  CString folder;
  // The save dialog works with paths and the caller with file addresses, so the folder is
  // converted on the way in and the chosen file on the way out.
  if (!folderURL.IsEmpty()) FileURLToPath(folderURL, folder);
  CPXFileDialog dialog(FALSE, u"gif", proposedName.GetString(), OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY,
                       u"GIF (*.gif)|*.gif||", nullptr);
  // The dialog points into this string, which is why it is declared outside the dialog's own
  // set-up and lives until the function returns.
  if (!folder.IsEmpty()) dialog.m_ofn.lpstrInitialDir = folder.GetString();
  if (dialog.DoModal() != IDOK) return false;
  PathToFileURL(dialog.GetPathName(), chosenURL);
  // OK alone is not enough: a path that yields no address counts as no choice.
  return !chosenURL.IsEmpty();
}

// Each open page finds its site root again.
void RefreshSiteDocuments() {
  CorvelApp* app = GetCorvelApp();
  if (!app) return;
  for (CDocTemplate* docTemplate : app->GetDocTemplates()) {
    if (!docTemplate) continue;
    for (CDocument* document : docTemplate->GetDocuments()) {
      // Documents of other kinds fail the cast and are passed over.
      if (auto* page = dynamic_cast<CorvelDoc*>(document)) page->UpdateURLs();
    }
  }
}

// Connected and listed as a get of the site's files is.
SharedColumnFetch FetchSharedColumnFile(CSiteInfo& site, const CString& remotePath, const CString&) {
  // Runs in steps that depend on each other: connect, find the file in the remote listing, then
  // get it. The result tells the caller which step stopped it. The site needs its remote access
  // record, since the user and password are read from it without a test.
  SiteTransferEngine* engine = GetSiteTransferEngine();
  if (!engine || engine->ConnectSiteForTransfer(site, site.m_pRemoteAccess->m_Password, true, true, false) != 0)
    return SharedColumnFetch::kNotConnected;
  if (LookUpListedFile(remotePath, &site) != 0) return SharedColumnFetch::kNotListed;
  SiteFileParts parts;
  site.GetSharedColumnFileParts(nullptr, nullptr, &parts.localFolder, &parts.remoteFolder, &parts.fileName);
  // Keeps the part up to and including the last slash: /a/b/c.xml has it at index 4, so five
  // characters remain, /a/b/. A path without a slash gives -1 + 1 = 0 characters, an empty folder.
  parts.remoteFileFolder = remotePath.Left(remotePath.ReverseFind(u'/') + 1);
  const int result = engine->GetSiteFiles(site, parts, site.m_pRemoteAccess->m_User, kTransferKindPlain, false);
  // The result is held until the operation has been ended and its events sent, so both happen
  // after a failed get too.
  engine->EndAgentOperation(site);
  engine->FlushFileOperationEvents();
  return result == 0 ? SharedColumnFetch::kFetched : SharedColumnFetch::kFailed;
}

}  // namespace

void WireSiteServices() {
  SpacerImageServices& spacers = GetSpacerImageServices();
  spacers.findSiteIndexByLocalPath = [](const CString& path) { return CSites::Get().FindSiteIndexByLocalPath(path); };
  // With no current site the answer is -1 rather than whatever index the list holds.
  spacers.currentSiteIndex = [] { return CSites::Get().GetCurrentSite() ? CSites::Get().m_CurrentSite : -1; };
  spacers.siteLocalRoot = [](int index) { return SiteAt(index) ? SiteAt(index)->m_LocalDirectory : CString(); };
  spacers.siteSpacerImagePath = [](int index) { return SiteAt(index) ? SiteAt(index)->m_SpacerFilePath : CString(); };
  spacers.setSiteSpacerImagePath = SetSiteSpacerImagePath;
  spacers.useSpacerImages = [] { return GetPrefsModel().layoutMode.useSpacerImages; };
  spacers.setUseSpacerImages = StoreUseSpacerImages;
  spacers.preferenceSpacerImagePath = [] { return GetPrefsModel().layoutMode.spacerImage; };
  spacers.setPreferenceSpacerImagePath = StorePreferenceSpacerImagePath;
  spacers.browseForFileURL = BrowseForSpacerFile;

  // This is a copy, unlike the spacer and list tables, which are changed in place. Nothing takes
  // effect until SetSiteDefinitionServices puts the copy back, and entries not named here keep
  // their values.
  SiteDefinitionServices definitions = GetSiteDefinitionServices();
  definitions.chooseImportFile = [](const CString& title, const CString& filter, CString& path) {
    return ChooseFile(TRUE, title, CString(), filter, path);
  };
  definitions.chooseExportFile = [](const CString& title, const CString& name, const CString& filter, CString& path) {
    return ChooseFile(FALSE, title, name, filter, path);
  };
  definitions.createFolder = CreateFolder;
  definitions.fetchSharedColumnFile = FetchSharedColumnFile;
  SetSiteDefinitionServices(definitions);

  SiteListServices& list = GetSiteListServices();
  list.currentSiteRoot = [] {
    const CSiteInfo* site = CSites::Get().GetCurrentSite();
    return site ? site->m_LocalDirectory : CString();
  };
  list.refreshDocuments = RefreshSiteDocuments;
  list.askDependentFiles = AskDependentFiles;
  list.transferDocument = [](const CString& path) { return SiteFileCommands::Get().TransferDocument(path); };
  // Created last, when the list's services are already filled. A second wiring would replace the
  // earlier listener and destroy it.
  ProgramDependentsListener() = std::make_unique<DependentsListener>();
}

// Clears the entries that WireSiteServices filled, again through a copy for the site definitions.
// The listener goes last.
void UnwireSiteServices() {
  SpacerImageServices& spacers = GetSpacerImageServices();
  spacers.findSiteIndexByLocalPath = nullptr;
  spacers.currentSiteIndex = nullptr;
  spacers.siteLocalRoot = nullptr;
  spacers.siteSpacerImagePath = nullptr;
  spacers.setSiteSpacerImagePath = nullptr;
  spacers.useSpacerImages = nullptr;
  spacers.setUseSpacerImages = nullptr;
  spacers.preferenceSpacerImagePath = nullptr;
  spacers.setPreferenceSpacerImagePath = nullptr;
  spacers.browseForFileURL = nullptr;
  SiteDefinitionServices definitions = GetSiteDefinitionServices();
  definitions.chooseImportFile = nullptr;
  definitions.chooseExportFile = nullptr;
  definitions.createFolder = nullptr;
  definitions.fetchSharedColumnFile = nullptr;
  SetSiteDefinitionServices(definitions);
  SiteListServices& list = GetSiteListServices();
  list.currentSiteRoot = nullptr;
  list.refreshDocuments = nullptr;
  list.askDependentFiles = nullptr;
  list.transferDocument = nullptr;
  ProgramDependentsListener().reset();
}
