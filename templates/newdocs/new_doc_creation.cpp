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
#include "shell/app/prefs/prefs_model.h"
#include "shell/app/services/app_services.h"

namespace {

class NewDocumentBusy {
 public:
  NewDocumentBusy() { SetAppBusy(true); }
  ~NewDocumentBusy() { SetAppBusy(false); }
  NewDocumentBusy(const NewDocumentBusy&) = delete;
  NewDocumentBusy& operator=(const NewDocumentBusy&) = delete;
};

}  // namespace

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
  if (FileOpsManager::IsCancelled()) return false;
  if (useNewFileCommand) {
    app->Services().OpenNewPage(typeId);
  } else if (CorvelFrameManager* frames = app->GetFrameManager()) {
    frames->OpenNew(typeId);
  }
  CZCorvelDoc* page = app->GetActiveDocument(TRUE);
  fileOps.NotifyCreated(CString(), typeId, CString(), 0, kFileOpsDocument, nullptr);
  if (!page) return false;
  if (page->IsMarkupDocument() && xhtml && !page->IsXHTML()) {
    page->HoldHistory();
    page->ConvertToXHTML(true, true, nullptr, nullptr, nullptr, nullptr, nullptr);
    page->ReleaseHistory();
    page->SetModifiedFlag(FALSE);
  }
  SetNewDocumentEncoding(page);
  return true;
}

void SetNewDocumentEncoding(CorvelDoc* document) {
  CorvelApp* app = GetCorvelApp();
  if (!document && app) document = app->GetActiveDocument(TRUE);
  if (!document) return;
  const int encoding = GetPrefsModel().fonts.defaultEncoding;
  const CString path = document->GetPathName();
  const bool styleSheet = path.Right(4).CompareNoCase(u".css") == 0;
  if (encoding != document->GetEncoding()) {
    document->ChangeEncoding(encoding, document->IsMarkupDocument(), FALSE);
    return;
  }
  document->ChangeEncoding(encoding, !styleSheet && document->IsMarkupDocument(), FALSE);
}
