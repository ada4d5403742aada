/*
 * Fills the table of calls that saving and closing a page make into the rest of the program, and
 * empties it again. The functions look up the site list, the transfer commands, the file events or
 * the panels when they are called, so no site or panel pointer is kept from wiring time. The site
 * is found anew from the page's path on each call, and a path outside the sites is still
 * transferred and broadcast, with a null site in the broadcast. The one state held here is the
 * close-several-documents record, which lives as long as the program.
 */
#include "shell/program/wiring/document_services_saving.h"

#include "SiteFTP/definitions/commands/site_file_commands.h"
#include "SiteFTP/definitions/site_list.h"
#include "SiteFTP/transfer/notices/file_ops_events.h"
#include "SiteFTP/transfer/notices/file_transfer_prompt_counter.h"
#include "engine/document/files/corvel_doc_save_services.h"
#include "engine/edit/contexts/single_line_paragraphs.h"
#include "shell/controls/choosers/yes_to_all_dialog.h"
#include "shell/controls/panels/manager/floater_manager.h"
#include "shell/dialogs/base/run_modes.h"

namespace {

// Nothing in the program turns the close-several-documents mode on yet; the
// record still keeps the answers the save prompt gives.
MultipleCloseState closeState;

// When no site holds the path, out is left as it was, so the result has to be tested before out is
// read.
bool FindSiteByLocalPath(const CString& path, SaveSiteSettings& out) {
  const CSiteInfo* site = CSites::Get().FindSiteByLocalPath(path);
  if (!site) return false;
  out.transferOnSave = site->m_AutoUploadFiles;
  out.designNotes = site->m_UploadMetafile;
  return true;
}

// TransferDocument of the commands takes only a path, so the site's own flag carries the choice
// for the length of the call. With the flag false and designNotes true, the transfer sees true and
// the site has false again afterwards.
int TransferDocument(const CString& path, bool designNotes) {
  CSiteInfo* site = CSites::Get().FindSiteByLocalPath(path);
  if (!site) return SiteFileCommands::Get().TransferDocument(path);
  const bool kept = site->m_UploadMetafile;
  site->m_UploadMetafile = designNotes;
  const int result = SiteFileCommands::Get().TransferDocument(path);
  site->m_UploadMetafile = kept;
  return result;
}

void BroadcastSaved(const CString& path, const CString&, int kind) {
  FileOpsManager().NotifySaved(path, kind, CSites::Get().FindSiteByLocalPath(path));
}

// The two paths arrive new first and are passed on old first. The site is the one that holds the
// new path, since that is where the file now lies.
void BroadcastSavedAs(const CString& newPath, const CString& oldPath, int kind) {
  FileOpsManager().NotifySavedAs(oldPath, newPath, kind, CSites::Get().FindSiteByLocalPath(newPath));
}

// An empty old path marks a plain save; any other makes it a save under a new name.
void PanelsDocumentSaved(const CString& title, const CString& path, const CString& oldPath) {
  CFloaterManager* panels = GetFloaterManager();
  if (!panels) return;
  if (oldPath.IsEmpty())
    panels->BroadcastDocumentSaved(title, path);
  else
    panels->BroadcastDocumentSavedAs(title, path, oldPath);
}

int AskSavingYesToAll(const CString& message) {
  CYesToAllDlg dialog(message, TRUE, TRUE, nullptr, FALSE, FALSE);
  return static_cast<int>(dialog.DoModal());
}

}  // namespace

void WireDocumentSaveServices() {
  DocumentSaveServices& s = GetDocumentSaveServices();
  s.findSiteByLocalPath = FindSiteByLocalPath;
  s.transfersSuppressed = [] { return CSites::Get().m_SuppressAutoUpload; };
  s.transferDocument = TransferDocument;
  s.broadcastFileEvent = BroadcastSaved;
  s.broadcastSaveAsEvent = BroadcastSavedAs;
  // Hands out the address of the one record, so answers given for one document are still there for
  // the next.
  s.multipleCloseState = [] { return &closeState; };
  s.askYesToAll = AskSavingYesToAll;
  s.isAutomaticMode = IsAutomatedTestRun;
  s.raiseTransferPromptCounter = FileTransferPromptCounter::Raise;
  s.lowerTransferPromptCounter = FileTransferPromptCounter::Lower;
  s.panelsDocumentSaved = PanelsDocumentSaved;
  s.hasCurrentSite = [] { return CSites::Get().GetCurrentSite() != nullptr; };
  s.prepareSingleLineParagraphsForWriting = PrepareSingleLineParagraphsForWriting;
}

void UnwireDocumentSaveServices() {
  DocumentSaveServices& s = GetDocumentSaveServices();
  s.findSiteByLocalPath = nullptr;
  s.transfersSuppressed = nullptr;
  s.transferDocument = nullptr;
  s.broadcastFileEvent = nullptr;
  s.broadcastSaveAsEvent = nullptr;
  s.multipleCloseState = nullptr;
  s.askYesToAll = nullptr;
  s.isAutomaticMode = nullptr;
  s.raiseTransferPromptCounter = nullptr;
  s.lowerTransferPromptCounter = nullptr;
  s.panelsDocumentSaved = nullptr;
  s.hasCurrentSite = nullptr;
  s.prepareSingleLineParagraphsForWriting = nullptr;
}
