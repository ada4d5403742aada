/*
 * Reaches Word by numeric dispatch ids: a wrapper pairs one id with the automation object passed
 * in, sends its arguments in order and, where there is an answer, picks the field that fits its
 * return type. Callers chain the objects themselves, going from application to documents, from
 * there to an opened document, and on to its page setup, content or fields. Nothing is kept
 * between calls here, so order and lifetime rest with the caller.
 */
#include "media/office/word_members.h"

#include "media/office/automation_calls.h"

namespace {

// An id has meaning only together with the object it is sent to, which is why numbers recur: 1105
// quits the application but closes a document, and 120 is the paper size of a page setup,
// protection of a document and copy on a selection. The wrappers all take a plain
// AutomationObject, so the compiler can't catch a document passed where a page setup belongs.
constexpr int kWordDocumentsId = 6;
constexpr int kWordQuitId = 1105;
constexpr int kWordOpenId = 15;
constexpr int kWordPageSetupId = 1101;
constexpr int kWordSaveAsId = 102;
constexpr int kWordCloseId = 1105;
constexpr int kWordPageWidthId = 105;
constexpr int kWordPageHeightId = 106;
constexpr int kWordOrientationId = 107;
constexpr int kWordPaperSizeId = 120;
constexpr int kWordNameId = 0;
constexpr int kWordApplicationId = 1;
constexpr int kWordPathId = 3;
constexpr int kWordSelectionId = 5;
constexpr int kWordStartId = 3;
constexpr int kWordEndId = 4;
constexpr int kWordFieldsId = 20;
constexpr int kWordSavedId = 40;
constexpr int kWordContentId = 41;
constexpr int kWordUndoId = 116;
constexpr int kWordRedoId = 117;
constexpr int kWordProtectId = 120;
constexpr int kWordCutId = 119;
constexpr int kWordCopyId = 120;
constexpr int kWordPasteId = 121;
constexpr int kWordDeleteId = 127;

}  // namespace

AutomationObjectPtr WordDocuments(AutomationObject& application) {
  return GetAutomationObject(application, kWordDocumentsId);
}

void WordQuit(AutomationObject& application, AutomationArg saveChanges, AutomationArg originalFormat,
              AutomationArg routeDocument) {
  CallAutomationMethod(application, kWordQuitId, {saveChanges, originalFormat, routeDocument});
}

AutomationObjectPtr WordDocumentsOpen(AutomationObject& documents, const CString& path,
                                      const std::vector<AutomationArg>& options) {
  // Arguments go by position, so the path has to come first and the options follow in the order
  // the header gives. With two options the call carries three arguments. The list is built anew
  // because the caller's options are const.
  std::vector<AutomationArg> args{path};
  args.insert(args.end(), options.begin(), options.end());
  return CallForAutomationObject(documents, kWordOpenId, args);
}

AutomationObjectPtr WordPageSetup(AutomationObject& document) {
  return GetAutomationObject(document, kWordPageSetupId);
}

// Unlike WordDocumentsOpen, nothing is put in front: the file name must already be the first
// element of the options.
void WordSaveAs(AutomationObject& document, const std::vector<AutomationArg>& options) {
  CallAutomationMethod(document, kWordSaveAsId, options);
}

void WordClose(AutomationObject& document, AutomationArg saveChanges, AutomationArg originalFormat,
               AutomationArg routeDocument) {
  CallAutomationMethod(document, kWordCloseId, {saveChanges, originalFormat, routeDocument});
}

float WordPageWidth(AutomationObject& pageSetup) { return GetAutomationProperty(pageSetup, kWordPageWidthId).real; }

float WordPageHeight(AutomationObject& pageSetup) { return GetAutomationProperty(pageSetup, kWordPageHeightId).real; }

int32_t WordOrientation(AutomationObject& pageSetup) {
  return GetAutomationProperty(pageSetup, kWordOrientationId).integer;
}

int32_t WordPaperSize(AutomationObject& pageSetup) {
  return GetAutomationProperty(pageSetup, kWordPaperSizeId).integer;
}

CString WordName(AutomationObject& document) { return GetAutomationProperty(document, kWordNameId).text; }

CString WordPath(AutomationObject& document) { return GetAutomationProperty(document, kWordPathId).text; }

// Hands on the object field of the plain property value, so a missing application shows as null;
// test the pointer before dereferencing it for another wrapper. WordSelection works the same way.
AutomationObjectPtr WordApplication(AutomationObject& document) {
  return GetAutomationProperty(document, kWordApplicationId).object;
}

AutomationObjectPtr WordFields(AutomationObject& document) { return GetAutomationObject(document, kWordFieldsId); }

AutomationObjectPtr WordContent(AutomationObject& document) { return GetAutomationObject(document, kWordContentId); }

// Automation's true is -1, not 1, so the test is for nonzero; comparing with 1 would report a
// saved document as unsaved.
bool WordSaved(AutomationObject& document) { return GetAutomationProperty(document, kWordSavedId).integer != 0; }

void WordSetSaved(AutomationObject& document, bool saved) {
  // The conditional yields an int, and the cast narrows it to the 16 bits of an automation
  // boolean: true goes out as -1, which WordSaved reads as true, and false as 0.
  PutAutomationProperty(document, kWordSavedId, static_cast<int16_t>(saved ? -1 : 0));
}

void WordUndo(AutomationObject& document, int32_t times) { CallAutomationMethod(document, kWordUndoId, {times}); }

void WordRedo(AutomationObject& document, int32_t times) { CallAutomationMethod(document, kWordRedoId, {times}); }

void WordProtect(AutomationObject& document, AutomationArg type, AutomationArg noReset, AutomationArg password) {
  CallAutomationMethod(document, kWordProtectId, {type, noReset, password});
}

AutomationObjectPtr WordSelection(AutomationObject& application) {
  return GetAutomationProperty(application, kWordSelectionId).object;
}

int32_t WordStart(AutomationObject& range) { return GetAutomationProperty(range, kWordStartId).integer; }

int32_t WordEnd(AutomationObject& range) { return GetAutomationProperty(range, kWordEndId).integer; }

void WordSetStart(AutomationObject& range, int32_t start) { PutAutomationProperty(range, kWordStartId, start); }

void WordSetEnd(AutomationObject& range, int32_t end) { PutAutomationProperty(range, kWordEndId, end); }

void WordCut(AutomationObject& selection) { CallAutomationMethod(selection, kWordCutId, {}); }

void WordCopy(AutomationObject& selection) { CallAutomationMethod(selection, kWordCopyId, {}); }

void WordPaste(AutomationObject& selection) { CallAutomationMethod(selection, kWordPasteId, {}); }

void WordDelete(AutomationObject& selection, int16_t unit, int32_t count) {
  CallAutomationMethod(selection, kWordDeleteId, {unit, count});
}

// Here the caller supplies the id and it is sent unchecked with no arguments, so it must belong to
// a method of the fields object that needs none.
void WordFieldsMethod(AutomationObject& fields, int dispatchId) { CallAutomationMethod(fields, dispatchId, {}); }
