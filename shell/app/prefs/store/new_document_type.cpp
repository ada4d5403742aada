/*
 * Finds the preferred document type by its id and hands back its id, extension and kind.
 */
#include "shell/app/prefs/store/new_document_type.h"

#include "engine/model/documents/blank_document_profile.h"
#include "engine/model/documents/document_types.h"
#include "shell/app/prefs/store/prefs_model.h"

void GetDefaultNewDocumentType(CString& id, CString& defaultExtension, int& kind) {
  BlankDocumentProfile* type = nullptr;
  const CString& named = GetPrefsModel().newDocument.defaultDocumentType;
  for (BlankDocumentProfile* candidate : GetDocumentTypes()) {
    if (candidate->id == named) {
      type = candidate;
      break;
    }
  }
  // Also reached when the preference names an unknown type. The default can be null too, hence the
  // checks below.
  if (!type) type = GetDefaultDocumentType();
  id = type ? type->id : CString();
  defaultExtension = type ? type->defaultExtension : CString();
  kind = type ? type->internalType : -1;
}
