#include "shell/app/site_workflow_services.h"

#include <memory>

#include "SiteFTP/transfer/glue/new_page_files.h"
#include "SiteFTP/transfer/site_transfers.h"
#include "SiteManager/checks/background_page_checks.h"
#include "SiteManager/drafts/site_file_naming.h"
#include "SiteManager/handlers/page_handlers.h"
#include "SiteManager/site_definition_access.h"
#include "engine/document/core/cz_corvel_doc.h"
#include "shell/app/corvel_app.h"
#include "shell/app/site_name_warning.h"
#include "shell/app/site_prompts_services.h"
#include "shell/dialogs/questions/custom_message_asker.h"
#include "shell/dialogs/site/guard_page_dialog.h"
#include "shell/dialogs/site/local_site_root_picker_dialog.h"

namespace {

// What the transfers take from the program's documents: new pages come
// from the document writer, and the user's open pages are asked for
// unsaved changes.
class ProgramTransferDocuments : public TransferDocuments {
 public:
  ProgramTransferDocuments() : former_(SetTransferDocuments(this)) {}
  ~ProgramTransferDocuments() override { SetTransferDocuments(former_); }
  ProgramTransferDocuments(const ProgramTransferDocuments&) = delete;
  ProgramTransferDocuments& operator=(const ProgramTransferDocuments&) = delete;

  // A document of its own, never the one a window shows: making that one
  // new and closing it would lose the user's page.
  bool WriteNewDocument(const CString& path, const CString& documentType) override {
    const std::unique_ptr<CZCorvelDoc> page = std::make_unique<CZCorvelDoc>();
    page->SetDocumentTypeName(documentType);
    const bool saved = page->OnNewDocument() && page->OnSaveDocument(path);
    page->OnCloseDocument();
    return saved;
  }

  bool IsOpenWithChanges(const CString& localPath) override {
    CorvelApp* app = GetCorvelApp();
    CZCorvelDoc* open = app ? app->FindOpenDocument(localPath) : nullptr;
    return open && open->IsModified();
  }

 private:
  TransferDocuments* former_;
};

// Each installs itself for as long as it lives.
struct SiteWorkflowServices {
  SiteTransferServices transfers;
  ProgramTransferDocuments documents;
  PageWorkflowHandlers handlers;
  SiteFileNaming naming;
  BackgroundPageChecks checks;
  GuardPageDialogAsker guardPageAsker;
  CustomMessageDialogAsker customMessages;
  ProgramSitePrompts prompts;
  ProgramSiteViews views;
  SiteDefinitionAccess siteManagerAccess;
  LocalSiteRootDialogPicker siteRootPicker;
  ProgramNameWarning nameWarning;
};

std::unique_ptr<SiteWorkflowServices> g_siteWorkflow;

}  // namespace

void StartSiteWorkflowServices() {
  if (!g_siteWorkflow) g_siteWorkflow = std::make_unique<SiteWorkflowServices>();
}

void StopSiteWorkflowServices() { g_siteWorkflow.reset(); }
