// Saving a page document under a new name: the document type follows the
// new extension and computed styles follow a new folder.
#include "engine/document/corvel_doc.h"
#include "engine/document/corvel_doc_save_services.h"
#include "engine/model/documents/blank_document_profile.h"
#include "engine/model/documents/document_types.h"
#include "foundation/files/file_names.h"

BOOL CorvelDoc::DoSave(LPCTSTR path, BOOL replace) {
  if (!path || !*path) return FALSE;
  if (!OnSaveDocument(path)) return FALSE;
  // The name changes only after the write succeeded, so a failed save leaves the document under
  // its old path.
  if (replace) SetPathName(path, TRUE);
  return TRUE;
}

BOOL CorvelDoc::SaveAsPath(LPCTSTR path) {
  // A copy, because DoSave renames the document and the old path is compared with the new one
  // below.
  const CString oldPath = GetPathName();
  if (!DoSave(path, TRUE)) return FALSE;
  const CString& newPath = GetPathName();
  // ReverseFind gives -1 without a separator, so the name then starts at 0; "my.site/page" yields
  // "page", and the folder's dot is not taken for an extension.
  const CString name = newPath.Mid(std::max(newPath.ReverseFind(u'/'), newPath.ReverseFind(u'\\')) + 1);
  const int dot = name.ReverseFind(u'.');
  CString extension = dot >= 0 ? name.Mid(dot + 1) : CString();
  extension.MakeLower();
  const BlankDocumentProfile* current = docTypeInfo_.documentType;
  // A type that already lists the extension stays, as does the type of a name without one;
  // otherwise the file name decides, then the default type.
  if (!extension.IsEmpty() && !(current && current->HasExtension(extension))) {
    BlankDocumentProfile* type = DocumentTypeForFileName(name, this);
    if (!type) type = GetDefaultDocumentType();
    if (type) {
      docTypeInfo_.documentType = type;
      docTypeInfo_.name = type->id;
    }
  }
  DocumentSaveServices& services = GetDocumentSaveServices();
  if (newPath != oldPath) {
    // Both services are optional hooks and are skipped while unset.
    if (services.broadcastSaveAsEvent) services.broadcastSaveAsEvent(newPath, oldPath, 3);
    if (services.panelsDocumentSaved) services.panelsDocumentSaved(GetTitle(), newPath, oldPath);
  }
  // Translators and relative style-sheet links resolve anew from another
  // folder.
  if (GetPathFolder(newPath) != GetPathFolder(oldPath)) {
    RunTranslators(TRUE, FALSE, false);
    RebuildAllStyles();
    styleRebuildMode_ = 0;
  }
  ReloadOtherCopies();
  return TRUE;
}
