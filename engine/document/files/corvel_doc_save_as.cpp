// Saving a page document under a new name: the document type follows the
// new extension and computed styles follow a new folder.
#include "engine/document/core/corvel_doc.h"
#include "engine/document/files/corvel_doc_save_services.h"
#include "engine/document/files/save_as_prompt.h"
#include "engine/model/documents/blank_document_profile.h"
#include "engine/model/documents/document_types.h"
#include "foundation/files/file_names.h"
#include "platform/win/system/message_box.h"

BOOL CorvelDoc::DoSave(LPCTSTR path, BOOL replace) {
  const SaveTrackerScope tracker;
  CString target = path ? path : u"";
  if (target.IsEmpty() && !PromptForSaveAsName(GetPathName(), GetTitle(), docTypeInfo_.documentType, target)) {
    return FALSE;
  }
  if (!OnSaveDocument(target)) return FALSE;
  if (replace) SetPathName(target, TRUE);
  return TRUE;
}

BOOL CorvelDoc::SaveAsWithDialog(LPCTSTR) {
  DocumentSaveServices& services = GetDocumentSaveServices();
  const auto hasSite = [&] { return services.hasCurrentSite && services.hasCurrentSite(); };
  if (!hasSite()) {
    if (services.offerSiteSetup) {
      services.offerSiteSetup();
    } else {
      AfxMessageBox(u"Saving a template needs a site. Define a site, then save the template again.",
                    MB_OK | MB_ICONINFORMATION);
    }
    (void)hasSite();  // asked once more after the offer
  }
  // The program has no dialog of its own for saving a template under a
  // name: nothing is saved either way.
  return FALSE;
}

BOOL CorvelDoc::SaveAsPathWithLinksFollowing(LPCTSTR path) {
  linksFollowSave_ = true;
  // The links follow the file into its new folder, in a template's locked
  // regions too: the move is no author's edit for the template to refuse.
  SuspendEditCheck();
  const BOOL saved = SaveAsPath(path);
  ResumeEditCheck();
  linksFollowSave_ = false;
  return saved;
}

BOOL CorvelDoc::SaveAsPath(LPCTSTR path) {
  const CString oldPath = GetPathName();
  if (!DoSave(path, TRUE)) return FALSE;
  const CString& newPath = GetPathName();
  const CString name = newPath.Mid(std::max(newPath.ReverseFind(u'/'), newPath.ReverseFind(u'\\')) + 1);
  const int dot = name.ReverseFind(u'.');
  CString extension = dot >= 0 ? name.Mid(dot + 1) : CString();
  extension.MakeLower();
  const BlankDocumentProfile* current = docTypeInfo_.documentType;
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
    if (services.broadcastSaveAsEvent) services.broadcastSaveAsEvent(newPath, oldPath, 3);
    if (services.panelsDocumentSaved) services.panelsDocumentSaved(GetTitle(), newPath, oldPath);
  }
  // Translators resolve anew from another folder (the styles followed the
  // new name).
  if (GetPathFolder(newPath) != GetPathFolder(oldPath)) RunTranslators(TRUE, FALSE, false);
  ReloadOtherCopies();
  return TRUE;
}
