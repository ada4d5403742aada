// Closing a modified page document: the framework's prompt, or the
// close-several-documents prompt with its yes-to-all and no-to-all answers.
#include <algorithm>

#include "engine/document/core/corvel_doc.h"
#include "engine/document/files/corvel_doc_save_services.h"
#include "foundation/strings/string_tables.h"
#include "platform/win/system/message_box.h"

namespace {

// The placeholder test in SaveChangesMessage ties both texts together: whichever is used must
// carry one %s for the file name.
constexpr char16_t kSaveChangesKey[] = u"fileSave/saveChanges/text";
constexpr char16_t kSaveChangesFallback[] = u"Save changes to %s?";

CString SaveChangesMessage(const CString& path) {
  CString format;
  GetLocalizedString(format, kSaveChangesKey);
  // A format without %s has no place for the file name, so the fallback replaces it; an empty
  // format is caught by the same test.
  if (format.Find(u"%s") < 0) format = kSaveChangesFallback;
  // With no separator both searches give -1 and Mid(0) keeps the whole string, so a bare title
  // passes unchanged while C:\site\a.html gives a.html.
  const int separator = std::max(path.ReverseFind(u'\\'), path.ReverseFind(u'/'));
  CString message;
  message.Format(format, path.Mid(separator + 1).GetString());
  return message;
}

}  // namespace

BOOL CorvelDoc::SaveModified() {
  // A page without changes closes without a word.
  if (!IsModified()) return TRUE;
  if (!ConfirmSaveWithoutEditableRegions()) return FALSE;
  DocumentSaveServices& services = GetDocumentSaveServices();
  // Copied before any save, because DoFileSave can give an untitled page a path and the comparison
  // below needs the old one.
  const CString oldPath = GetPathName();
  BOOL mayClose = TRUE;
  MultipleCloseState* closing = services.multipleCloseState ? services.multipleCloseState() : nullptr;
  if (closing && closing->promptingMode) {
    if (closing->saveAllWithoutAsking) {
      mayClose = DoFileSave();
    } else if (closing->lastAnswer == kCloseAnswerNoToAll) {
      // Leaves at once with permission to close: nothing is written and none of the broadcasts
      // below run.
      return TRUE;
    } else if (closing->lastAnswer == kCloseAnswerYesToAll) {
      mayClose = DoFileSave();
    } else {
      const CString message = SaveChangesMessage(GetPathName().IsEmpty() ? GetTitle() : GetPathName());
      const bool frames = frameset_ != nullptr;
      if (frames && services.raiseTransferPromptCounter) services.raiseTransferPromptCounter();
      const int answer = services.askYesToAll ? services.askYesToAll(message)
                                              : AfxMessageBox(message, MB_YESNOCANCEL | MB_ICONEXCLAMATION);
      if (frames && services.lowerTransferPromptCounter) services.lowerTransferPromptCounter();
      // Stored in the shared record before it is acted on, so the next document to close finds a
      // yes-to-all or no-to-all and is not asked.
      closing->lastAnswer = answer;
      if (answer == IDCANCEL) return FALSE;
      // An answer outside this list closes the page unsaved: kCloseAnswerNoToAll (20011) returns
      // TRUE here.
      if (answer != IDOK && answer != IDYES && answer != kCloseAnswerYesToAll) return TRUE;
      mayClose = DoFileSave();
    }
  } else if (!(services.isAutomaticMode && services.isAutomaticMode()) && IsModified()) {
    const int answer = AfxMessageBox(SaveChangesMessage(GetPathName().IsEmpty() ? GetTitle() : GetPathName()),
                                     MB_YESNOCANCEL | MB_ICONEXCLAMATION);
    if (answer == IDCANCEL) return FALSE;
    if (answer == IDYES) mayClose = DoFileSave();
  }
  if (mayClose) {
    const CString& path = GetPathName();
    // A page that was untitled has an empty oldPath, so naming it during the save counts as a
    // save-as.
    if (path != oldPath) {
      if (services.broadcastSaveAsEvent) services.broadcastSaveAsEvent(path, oldPath, 3);
      if (services.panelsDocumentSaved) services.panelsDocumentSaved(GetTitle(), path, oldPath);
    } else {
      if (services.broadcastFileEvent) services.broadcastFileEvent(path, GetTitle(), 3);
      if (services.panelsDocumentSaved) services.panelsDocumentSaved(GetTitle(), path, CString());
    }
  }
  return mayClose;
}
