/*
 * Maps each Excel member to one late-bound call: a function pairs a fixed dispatch id with a
 * shared helper, which decides between method and property access. Objects come back owned by the
 * caller and serve as the target of later calls, as from application to workbooks to an opened
 * workbook to its sheet. Nothing is kept between calls.
 */
#include "media/office/excel_members.h"

#include "media/office/automation_calls.h"

namespace {

// These ids go out as they are, with no lookup by name, so a wrong number would compile and only
// show when the call is made.
constexpr int kExcelWorkbooksId = 572;
constexpr int kExcelQuitId = 302;
constexpr int kExcelOpenId = 682;
constexpr int kExcelActiveSheetId = 307;
constexpr int kExcelPublishObjectsId = 1819;
constexpr int kExcelCloseId = 277;
constexpr int kExcelNameId = 110;
constexpr int kExcelPageSetupId = 998;
constexpr int kExcelOrientationId = 134;
constexpr int kExcelPaperSizeId = 1007;
constexpr int kExcelAddId = 181;
constexpr int kExcelPublishId = 1895;
constexpr int kExcelSelectionId = 147;
constexpr int kExcelApplicationId = 148;
constexpr int kExcelSaveAsId = 284;
constexpr int kExcelProtectId = 282;

}  // namespace

AutomationObjectPtr ExcelWorkbooks(AutomationObject& application) {
  return GetAutomationObject(application, kExcelWorkbooksId);
}

void ExcelQuit(AutomationObject& application) { CallAutomationMethod(application, kExcelQuitId, {}); }

AutomationObjectPtr ExcelWorkbooksOpen(AutomationObject& workbooks, const CString& path,
                                       const std::vector<AutomationArg>& options) {
  // The path takes the first position and the options follow in the caller's order, so two options
  // make three arguments. To skip one in the middle the caller passes AutomationMissing, since
  // dropping it would shift the later ones.
  std::vector<AutomationArg> args{path};
  args.insert(args.end(), options.begin(), options.end());
  return CallForAutomationObject(workbooks, kExcelOpenId, args);
}

AutomationObjectPtr ExcelActiveSheet(AutomationObject& workbook) {
  return GetAutomationObject(workbook, kExcelActiveSheetId);
}

AutomationObjectPtr ExcelPublishObjects(AutomationObject& workbook) {
  return GetAutomationObject(workbook, kExcelPublishObjectsId);
}

void ExcelClose(AutomationObject& workbook, AutomationArg saveChanges, AutomationArg fileName,
                AutomationArg routeWorkbook) {
  CallAutomationMethod(workbook, kExcelCloseId, {saveChanges, fileName, routeWorkbook});
}

// Only the text field is read, so an answer without text gives an empty name, not an error.
CString ExcelName(AutomationObject& sheet) { return GetAutomationProperty(sheet, kExcelNameId).text; }

AutomationObjectPtr ExcelPageSetup(AutomationObject& sheet) { return GetAutomationObject(sheet, kExcelPageSetupId); }

int32_t ExcelOrientation(AutomationObject& pageSetup) {
  // An answer that carries no integer reads as 0, which is neither portrait (1) nor landscape (2).
  return GetAutomationProperty(pageSetup, kExcelOrientationId).integer;
}

int32_t ExcelPaperSize(AutomationObject& pageSetup) {
  return GetAutomationProperty(pageSetup, kExcelPaperSizeId).integer;
}

AutomationObjectPtr ExcelPublishObjectsAdd(AutomationObject& publishObjects, int32_t sourceType,
                                           const CString& fileName, const std::vector<AutomationArg>& options) {
  // The source type is stored as a 32-bit integer, the width used for kinds; the options start at
  // the third position.
  std::vector<AutomationArg> args{sourceType, fileName};
  args.insert(args.end(), options.begin(), options.end());
  return CallForAutomationObject(publishObjects, kExcelAddId, args);
}

void ExcelPublish(AutomationObject& publishObject, AutomationArg create) {
  CallAutomationMethod(publishObject, kExcelPublishId, {create});
}

AutomationObjectPtr ExcelSelection(AutomationObject& application) {
  return GetAutomationObject(application, kExcelSelectionId);
}

AutomationObjectPtr ExcelApplication(AutomationObject& workbook) {
  return GetAutomationObject(workbook, kExcelApplicationId);
}

void ExcelSaveAs(AutomationObject& workbook, AutomationArg fileName, AutomationArg fileFormat, AutomationArg password,
                 AutomationArg writeResPassword, AutomationArg readOnlyRecommended, AutomationArg createBackup,
                 int32_t accessMode, AutomationArg conflictResolution, AutomationArg addToMru,
                 AutomationArg textCodepage, AutomationArg textVisualLayout) {
  // The position in this list gives each value its meaning. The access mode is a plain int32_t, so
  // unlike its neighbours it cannot be left out.
  CallAutomationMethod(workbook, kExcelSaveAsId,
                       {fileName, fileFormat, password, writeResPassword, readOnlyRecommended, createBackup, accessMode,
                        conflictResolution, addToMru, textCodepage, textVisualLayout});
}

void ExcelProtect(AutomationObject& sheet, AutomationArg password, AutomationArg drawingObjects, AutomationArg contents,
                  AutomationArg scenarios, AutomationArg userInterfaceOnly) {
  CallAutomationMethod(sheet, kExcelProtectId, {password, drawingObjects, contents, scenarios, userInterfaceOnly});
}
