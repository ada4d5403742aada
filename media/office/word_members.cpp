#include "media/office/word_members.h"

#include "media/office/automation_calls.h"

namespace {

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
  std::vector<AutomationArg> args{path};
  args.insert(args.end(), options.begin(), options.end());
  return CallForAutomationObject(documents, kWordOpenId, args);
}

AutomationObjectPtr WordPageSetup(AutomationObject& document) {
  return GetAutomationObject(document, kWordPageSetupId);
}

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
