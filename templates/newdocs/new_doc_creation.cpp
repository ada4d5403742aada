/*
 * Makes a blank page of a document type and then fits its content to what that type asks. The
 * creation is announced to file listeners, the page is opened through the application or its
 * frames, and the active document is then taken as the new page. Finishing comes before the
 * encoding is set, so an XHTML conversion and the switch to a dynamic type are settled by then.
 * The application is marked busy by a scoped object meanwhile, so an early return ends that state
 * too.
 */
#include "templates/newdocs/new_doc_creation.h"

#include "SiteFTP/transfer/notices/file_ops_events.h"
#include "engine/document/core/corvel_doc.h"
#include "engine/document/core/cz_corvel_doc.h"
#include "engine/model/documents/blank_document_profile.h"
#include "engine/model/documents/document_types.h"
#include "foundation/desktop/modal_state.h"
#include "script/runtime/js_interp.h"
#include "shell/app/corvel_app.h"
#include "shell/app/frames/managers/frame_manager.h"
#include "shell/app/prefs/store/prefs_model.h"
#include "shell/app/services/app_services.h"
#include "templates/newdocs/new_doc_encoding.h"

namespace {

// A new dynamic page takes the dynamic form of its type.
void TakeDynamicDocumentType(DocTypeInfo& record) {
  if (record.kind != DOCTYPE_OWNER_SET && record.kind != DOCTYPE_XHTML) return;
  if (!record.documentType || record.documentType->dynamicId.IsEmpty()) return;
  // An id that matches no type gives null, and the record keeps the type it had.
  if (BlankDocumentProfile* dynamic = FindDocumentType(record.documentType->dynamicId)) record.documentType = dynamic;
}

class NewDocumentBusy {
 public:
  NewDocumentBusy() { SetAppBusy(true); }
  ~NewDocumentBusy() { SetAppBusy(false); }
  NewDocumentBusy(const NewDocumentBusy&) = delete;
  NewDocumentBusy& operator=(const NewDocumentBusy&) = delete;
};

}  // namespace

void FinishNewDocument(CorvelDoc& page, bool xhtml) {
  if (page.IsMarkupDocument()) {
    if (xhtml && !page.IsXHTML()) {
      // History is held during the conversion and the modified flag cleared after it, so that a
      // page just made does not count as edited.
      page.HoldHistory();
      page.ConvertToXHTML(true, true, nullptr, nullptr, nullptr, nullptr, nullptr);
      page.ReleaseHistory();
      page.SetModifiedFlag(FALSE);
    }
    // Has to follow the conversion: an HTML 4 page passes the kind test only once it has been made
    // XHTML.
    TakeDynamicDocumentType(page.GetDocTypeInfo());
    return;
  }
  if (page.GetDocTypeInfo().kind != kDocTypeKindXml) return;
  page.RebuildStructureCache(0);
  page.UpdateCharsetDeclaration(page.GetEncoding(), 0);
}

bool UseNewFileCommand() { return !GetPrefsModel().general.openFilesInNewWindow; }

bool CreateNewDocumentOfType(CString typeId, bool useNewFileCommand, bool xhtml) {
  if (typeId.IsEmpty()) {
    CString extension;
    int kind = -1;
    GetDefaultNewDocumentType(typeId, extension, kind);
  }
  CorvelApp* app = GetCorvelApp();
  if (!app) return false;
  JSDocChangeScope change;
  NewDocumentBusy busy;
  FileOpsManager fileOps;
  fileOps.NotifyCreating(CString(), typeId, CString(), 0, kFileOpsDocument, nullptr);
  // Asked before anything is opened, so a cancelled creation leaves no page behind.
  if (FileOpsManager::IsCancelled()) return false;
  if (useNewFileCommand) {
    app->Services().OpenNewPage(typeId);
  } else if (CorvelFrameManager* frames = app->GetFrameManager()) {
    frames->OpenNew(typeId);
  }
  CZCorvelDoc* page = app->GetActiveDocument(TRUE);
  fileOps.NotifyCreated(CString(), typeId, CString(), 0, kFileOpsDocument, nullptr);
  if (!page) return false;
  FinishNewDocument(*page, xhtml);
  SetNewDocumentEncoding(page, nullptr, false);
  return true;
}
