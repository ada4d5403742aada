#include "shell/program/wiring/new_page_wiring.h"

#include "dialogs/links/link_dialog_neighbours.h"
#include "dialogs/newpage/new_doc_core.h"
#include "dialogs/newpage/new_document_dialog.h"
#include "workflow/workspace/workspace_event_neighbours.h"

void WireNewPageDialog() {
  GetWorkspaceEventNeighbours().showNewDocumentDialog = [](CString& address, bool openPage) {
    return RunNewPageDialog(address, openPage);
  };
  GetLinkDialogNeighbours().makeNewPageCore = [] { return std::unique_ptr<LinkNewPageCore>(new NewCZDocCore); };
}

void UnwireNewPageDialog() {
  GetLinkDialogNeighbours().makeNewPageCore = nullptr;
  GetWorkspaceEventNeighbours().showNewDocumentDialog = nullptr;
}
