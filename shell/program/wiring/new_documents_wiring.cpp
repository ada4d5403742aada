#include "shell/program/wiring/new_documents_wiring.h"

#include <memory>
#include <vector>

#include "engine/document/files/corvel_doc_save_services.h"
#include "script/api/application/application_neighbours.h"
#include "shell/app/startpage/start_page_services.h"
#include "styles-ui/dialogs/style_attach_dialog.h"
#include "templates/newdocs/copy_dependents_dialog.h"
#include "templates/newdocs/new_doc_items.h"
#include "templates/newdocs/new_document_dialog.h"
#include "templates/newdocs/office_import.h"
#include "templates/newdocs/sample_elements.h"
#include "templates/newdocs/sample_sources.h"
#include "templates/newdocs/sample_style_sheets_dialog.h"

namespace {

bool OfferDependentCopies(CorvelDoc* document, const CString& path) {
  return !document || GetSourceSamplePath(*document).IsEmpty() || RunCopyDependentsDialog(document, path);
}

// The start page's link to a sample by its name opens the New Document
// dialog's item of that name as a copy of the sample's own file: a page to
// start from needs no site, where the dialog's other road, through the
// templates, stops on a message when there is none.
bool CreateSampleDocumentNamed(const CString& name) {
  LoadSampleFolders();
  for (const std::unique_ptr<NDDExternalElementList>& folder : ExternalElementSourceList()) {
    if (folder->Elements().empty()) folder->LoadSamples();
    std::vector<const NDDExternalElement*> samples;
    folder->FilterByKind(kOfferedSampleKinds, samples);
    for (const NDDExternalElement* sample : samples) {
      const std::unique_ptr<NDDItem> item = MakeSampleItem(sample);
      if (item && item->Name() == name) return item->Create(true, false);
    }
  }
  return false;
}

}  // namespace

void WireNewDocuments() {
  GetDocumentSaveServices().offerDependentCopies = OfferDependentCopies;
  GetApplicationNeighbours().runNewDocumentDialog = RunNewDocumentDialog;
  GetApplicationNeighbours().canImportWord = CanImportWordDocuments;
  GetApplicationNeighbours().canImportExcel = CanImportExcelDocuments;
  GetStartPageServices().showNewDocumentDialog = [] { RunNewDocumentDialog(false); };
  GetStartPageServices().createExtensionDocument = CreateSampleDocumentNamed;
  GetStyleAttachNeighbours().chooseSampleSheet = ChooseSampleStyleSheet;
}

void UnwireNewDocuments() {
  GetStyleAttachNeighbours().chooseSampleSheet = nullptr;
  GetDocumentSaveServices().offerDependentCopies = nullptr;
  GetStartPageServices().showNewDocumentDialog = nullptr;
  GetStartPageServices().createExtensionDocument = nullptr;
  GetApplicationNeighbours().runNewDocumentDialog = nullptr;
  GetApplicationNeighbours().canImportWord = nullptr;
  GetApplicationNeighbours().canImportExcel = nullptr;
  ClearSampleFolders();
}
