/*
 * Opens the new page dialog for the workspace and gives the link dialog the core it makes new
 * pages with. It also supplies a set of new page services that differs from the one it is built
 * over only in the file a blank page starts from.
 */
#include "shell/program/wiring/new_page_wiring.h"

#include <memory>

#include "SiteManager/drafts/new_pages.h"
#include "dialogs/links/link_dialog_neighbours.h"
#include "dialogs/newpage/new_doc_core.h"
#include "dialogs/newpage/new_document_dialog.h"
#include "engine/model/documents/blank_document_profile.h"
#include "engine/model/documents/document_types.h"
#include "workflow/workspace/workspace_event_neighbours.h"

namespace {

// A blank new page starts as the file of the default document type.
class BlankPageServices final : public ForwardingNewPageServices {
 public:
  using ForwardingNewPageServices::ForwardingNewPageServices;
  CString BlankPagePath() override {
    const BlankDocumentProfile* type = GetDefaultDocumentType();
    // Without a default document type the path is empty, so a caller has to allow for a blank page
    // with no file behind it.
    return type ? type->templatePath : CString();
  }
};

}  // namespace

std::unique_ptr<NewPageServices> MakeBlankPageServices(NewPageServices& former) {
  return std::make_unique<BlankPageServices>(former);
}

void WireNewPageDialog() {
  GetWorkspaceEventNeighbours().showNewDocumentDialog = [](CString& address, bool openPage) {
    return RunNewPageDialog(address, openPage);
  };
  // Each call makes a fresh core, and the caller owns it through the returned pointer.
  GetLinkDialogNeighbours().makeNewPageCore = [] { return std::unique_ptr<LinkNewPageCore>(new NewCZDocCore); };
}

void UnwireNewPageDialog() {
  GetLinkDialogNeighbours().makeNewPageCore = nullptr;
  GetWorkspaceEventNeighbours().showNewDocumentDialog = nullptr;
}
