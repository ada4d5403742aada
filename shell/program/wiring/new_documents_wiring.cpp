#include "shell/program/wiring/new_documents_wiring.h"

#include "engine/document/files/corvel_doc_save_services.h"
#include "script/api/application/application_neighbours.h"
#include "shell/app/startpage/start_page_services.h"
#include "styles-ui/dialogs/style_attach_dialog.h"
#include "templates/newdocs/copy_dependents_dialog.h"
#include "templates/newdocs/new_document_dialog.h"
#include "templates/newdocs/office_import.h"
#include "templates/newdocs/sample_elements.h"
#include "templates/newdocs/sample_sources.h"
#include "templates/newdocs/sample_style_sheets_dialog.h"

namespace {

bool OfferDependentCopies(CorvelDoc* document, const CString& path) {
  return !document || GetSourceSamplePath(*document).IsEmpty() || RunCopyDependentsDialog(document, path);
}

}  // namespace

void WireNewDocuments() {
  GetDocumentSaveServices().offerDependentCopies = OfferDependentCopies;
  GetApplicationNeighbours().runNewDocumentDialog = RunNewDocumentDialog;
  GetApplicationNeighbours().canImportWord = CanImportWordDocuments;
  GetApplicationNeighbours().canImportExcel = CanImportExcelDocuments;
  GetStartPageServices().showNewDocumentDialog = [] { RunNewDocumentDialog(false); };
  GetStyleAttachNeighbours().chooseSampleSheet = ChooseSampleStyleSheet;
}

void UnwireNewDocuments() {
  GetStyleAttachNeighbours().chooseSampleSheet = nullptr;
  GetDocumentSaveServices().offerDependentCopies = nullptr;
  GetStartPageServices().showNewDocumentDialog = nullptr;
  GetApplicationNeighbours().runNewDocumentDialog = nullptr;
  GetApplicationNeighbours().canImportWord = nullptr;
  GetApplicationNeighbours().canImportExcel = nullptr;
  ClearSampleFolders();
}
