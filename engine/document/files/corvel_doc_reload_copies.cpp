// The other open copies of a saved file take its new content, so that none
// of them can later write its stale content over it.
#include "engine/document/commands/doc_command_services.h"
#include "engine/document/core/corvel_doc.h"
#include "foundation/strings/string_tables.h"
#include "platform/win/system/message_box.h"

namespace {

constexpr char16_t kReloadModifiedCopyKey[] = u"fileSave/reloadModifiedCopy/text";
constexpr char16_t kReloadModifiedCopyFallback[] =
    u"This file was saved from another window. Reload it here and lose the changes made in this window?";

bool AgreesToLoseChanges() {
  CString message;
  GetLocalizedString(message, kReloadModifiedCopyKey);
  if (message.IsEmpty()) message = kReloadModifiedCopyFallback;
  return AfxMessageBox(message, MB_YESNO | MB_ICONEXCLAMATION) == IDYES;
}

}  // namespace

void CorvelDoc::ReloadOtherCopies() {
  const DocumentCommandServices& services = GetDocumentCommandServices();
  const CString& path = GetPathName();
  if (!services.openDocuments || path.IsEmpty()) return;
  for (CorvelDoc* other : services.openDocuments()) {
    if (!other || other == this || other->excludedFromReload_ || other->GetPathName() != path) continue;
    if (other->IsModified() && !AgreesToLoseChanges()) continue;
    other->ReloadDocument();
  }
}
