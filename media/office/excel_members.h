// The members of Excel's object model the program calls, one dispatch call
// each: open a workbook, read its active sheet's page setup, publish the
// sheet as HTML, close it and quit Excel. Failures come as AutomationError.
#pragma once

#include "media/office/automation.h"

using AutomationObjectPtr = std::unique_ptr<AutomationObject>;

// Application.
AutomationObjectPtr ExcelWorkbooks(AutomationObject& application);
AutomationObjectPtr ExcelSelection(AutomationObject& application);
void ExcelQuit(AutomationObject& application);
// Workbooks: the path, then update links, read-only, format, password,
// write-reservation password, ignore read-only recommended, origin,
// delimiter, editable, notify, converter, add to recent list.
AutomationObjectPtr ExcelWorkbooksOpen(AutomationObject& workbooks, const CString& path,
                                       const std::vector<AutomationArg>& options);
// Workbook.
AutomationObjectPtr ExcelApplication(AutomationObject& workbook);
AutomationObjectPtr ExcelActiveSheet(AutomationObject& workbook);
// File name, file format, password, write-reservation password, read-only
// recommended, create backup, access mode, conflict resolution, add to
// recent list, text code page, text visual layout.
void ExcelSaveAs(AutomationObject& workbook, AutomationArg fileName, AutomationArg fileFormat, AutomationArg password,
                 AutomationArg writeResPassword, AutomationArg readOnlyRecommended, AutomationArg createBackup,
                 int32_t accessMode, AutomationArg conflictResolution, AutomationArg addToMru,
                 AutomationArg textCodepage, AutomationArg textVisualLayout);
AutomationObjectPtr ExcelPublishObjects(AutomationObject& workbook);
void ExcelClose(AutomationObject& workbook, AutomationArg saveChanges, AutomationArg fileName,
                AutomationArg routeWorkbook);
// Worksheet (and workbook).
CString ExcelName(AutomationObject& sheet);
AutomationObjectPtr ExcelPageSetup(AutomationObject& sheet);
void ExcelProtect(AutomationObject& sheet, AutomationArg password, AutomationArg drawingObjects, AutomationArg contents,
                  AutomationArg scenarios, AutomationArg userInterfaceOnly);
// Page setup: Excel's orientation (1 portrait, 2 landscape) and a Windows
// paper code.
int32_t ExcelOrientation(AutomationObject& pageSetup);
int32_t ExcelPaperSize(AutomationObject& pageSetup);
// Publish objects: source type, file name, then sheet, source, HTML type,
// division id, title.
AutomationObjectPtr ExcelPublishObjectsAdd(AutomationObject& publishObjects, int32_t sourceType,
                                           const CString& fileName, const std::vector<AutomationArg>& options);
void ExcelPublish(AutomationObject& publishObject, AutomationArg create);
