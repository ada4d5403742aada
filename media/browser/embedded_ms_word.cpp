/*
 * Carries out the Word commands of the browse pane by calling members of the hosted document's
 * automation object. Commands on the document start from DocumentDriver(), while edit commands go
 * through Selection(), which walks from the document to its application and on to the current
 * selection. Saving goes through the document's file interface when it has one. The copied flag
 * and the temporary copy counter live in GetOfficeWrapperState(), outside the wrapper, so they
 * carry over from one command to the next.
 */
#include "media/browser/embedded_app_wrapper.h"
#include "media/office/automation.h"
#include "media/office/word_members.h"
#include "platform/base/system/winerror.h"

namespace {

constexpr const char16_t* kWordTempExtension = u".doc";
constexpr int32_t kWordProtectionType = 1;
constexpr int16_t kWordCharacterUnit = 1;
constexpr int kWordUpdateFieldsFirst = 102;
constexpr int kWordUpdateFieldsSecond = 104;
constexpr size_t kWordSaveAsArguments = 11;
constexpr size_t kWordAddToRecentFilesArgument = 4;

}  // namespace

// Dereferences the driver unchecked, so callers must have found a document first. A path of
// C:\docs and a name of report.doc give C:\docs\report.doc.
CString EmbeddedMSWord::OwnPath() {
  AutomationObject& document = *DocumentDriver();
  return WordPath(document) + u"\\" + WordName(document);
}

std::unique_ptr<AutomationObject> EmbeddedMSWord::Selection() {
  AutomationObject* document = DocumentDriver();
  if (!document) return nullptr;
  // The application goes into the member, not a local, so it is still held while the caller works
  // with the selection.
  applicationDriver_ = WordApplication(*document);
  return applicationDriver_ ? WordSelection(*applicationDriver_) : nullptr;
}

// A null path means the document's own path. With no document there is nothing to save and the
// answer is 0.
int EmbeddedMSWord::Save(const CString* path) {
  AutomationObject* document = DocumentDriver();
  if (!document) return 0;
  const CString target = path ? *path : OwnPath();
  HRESULT result = S_OK;
  if (OfficeDocumentFile* file = DocumentFile()) {
    result = file->Save(target, true);
    // A failed save leaves here, before SaveCompleted and before the document is marked as saved,
    // so it does not pass for unchanged.
    if (FAILED(result)) return result;
    file->SaveCompleted(target);
  }
  WordSaved(*document);
  WordSetSaved(*document, true);
  return result;
}

int EmbeddedMSWord::SaveAndCopy() {
  const int saved = Save(nullptr);
  return saved == 0 ? SaveTempCopy() : saved;
}

// Copy n is written and copy n-2 deleted, which keeps the two newest: with the counter at 2,
// number 2 is written, number 0 goes and number 1 stays.
int EmbeddedMSWord::SaveTempCopy() {
  AutomationObject* document = DocumentDriver();
  if (!document) return -1;
  OfficeWrapperState& state = GetOfficeWrapperState();
  if (state.wordCounter < 0) state.wordCounter = 0;
  const CString fresh = TempCopyPath(state.wordCounter, kWordTempExtension);
  const CString old = TempCopyPath(state.wordCounter - 2, kWordTempExtension);
  DeleteIfThere(fresh);
  DeleteIfThere(old);
  // Arguments are positional, so the ones not given are filled with the missing marker. The 0 at
  // index 4 keeps the temporary copy out of the recent files.
  std::vector<AutomationArg> options(kWordSaveAsArguments, AutomationMissing{});
  options[0] = fresh;
  options[kWordAddToRecentFilesArgument] = int16_t{0};
  WordSaveAs(*document, options);
  // Counts up after the save has returned; if the call throws, the next attempt takes the same
  // number again.
  ++state.wordCounter;
  return 0;
}

int EmbeddedMSWord::Copy() {
  std::unique_ptr<AutomationObject> selection = Selection();
  if (!selection) return -1;
  WordCopy(*selection);
  GetOfficeWrapperState().wordCopied = true;
  return 0;
}

int EmbeddedMSWord::Paste() {
  std::unique_ptr<AutomationObject> selection = Selection();
  if (!selection) return -1;
  WordPaste(*selection);
  return 0;
}

int EmbeddedMSWord::Cut() {
  std::unique_ptr<AutomationObject> selection = Selection();
  if (!selection) return -1;
  WordCut(*selection);
  GetOfficeWrapperState().wordCopied = true;
  return 0;
}

int EmbeddedMSWord::SelectAll() {
  std::unique_ptr<AutomationObject> selection = Selection();
  if (!selection) return -1;
  // A selection exists only when there was a document, so the driver needs no second check here.
  std::unique_ptr<AutomationObject> content = WordContent(*DocumentDriver());
  WordSetStart(*selection, WordStart(*content));
  WordSetEnd(*selection, WordEnd(*content));
  return 0;
}

int EmbeddedMSWord::Undo() {
  AutomationObject* document = DocumentDriver();
  if (!document) return -1;
  WordUndo(*document, 1);
  return 0;
}

int EmbeddedMSWord::Redo() {
  AutomationObject* document = DocumentDriver();
  if (!document) return -1;
  WordRedo(*document, 1);
  return 0;
}

int EmbeddedMSWord::Clear() {
  std::unique_ptr<AutomationObject> selection = Selection();
  if (!selection) return -1;
  // The count is the selection's length: a selection from 4 to 9 deletes 5 characters.
  WordDelete(*selection, kWordCharacterUnit, WordEnd(*selection) - WordStart(*selection));
  return 0;
}

int EmbeddedMSWord::SaveCopyTo(const CString& path) {
  AutomationObject* document = DocumentDriver();
  if (!document) return 0;
  // Read before saving, because the save below binds the document to the new path. The final
  // Save(&own) binds it back to this one.
  const CString own = OwnPath();
  if (OfficeDocumentFile* file = DocumentFile()) {
    const HRESULT copied = file->Save(path, true);
    if (FAILED(copied)) return copied;
    file->SaveCompleted(path);
  }
  WordSaved(*document);
  WordSetSaved(*document, true);
  Save(&own);
  return 0;
}

int EmbeddedMSWord::HasSelection() {
  if (!DocumentDriver()) return 0;
  std::unique_ptr<AutomationObject> selection = Selection();
  if (!selection) return -1;
  return WordEnd(*selection) - WordStart(*selection) > 0 ? 1 : 0;
}

int EmbeddedMSWord::Protect() {
  AutomationObject* document = DocumentDriver();
  if (!document) return -1;
  WordProtect(*document, kWordProtectionType, AutomationMissing{}, AutomationMissing{});
  return 0;
}

int EmbeddedMSWord::PrepareFields() {
  AutomationObject* document = DocumentDriver();
  if (!document) return 0;
  std::unique_ptr<AutomationObject> fields = WordFields(*document);
  WordFieldsMethod(*fields, kWordUpdateFieldsFirst);
  WordFieldsMethod(*fields, kWordUpdateFieldsSecond);
  return 0;
}

// The name travels through text, which stays as it was when there is no document; the answer is 0
// either way.
int EmbeddedMSWord::GetName(CString& text) {
  AutomationObject* document = DocumentDriver();
  if (document) text = WordName(*document);
  return 0;
}
