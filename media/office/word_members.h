// The members of Word's object model the program calls, one dispatch call
// each: open a document, read its page setup, save it as HTML, close it and
// quit Word. Failures come as AutomationError.
#pragma once

#include "media/office/automation.h"

using AutomationObjectPtr = std::unique_ptr<AutomationObject>;

// Application.
AutomationObjectPtr WordDocuments(AutomationObject& application);
void WordQuit(AutomationObject& application, AutomationArg saveChanges, AutomationArg originalFormat,
              AutomationArg routeDocument);
// Documents: the path, then confirm conversions, read-only, add to recent
// files, document password, template password, revert, document write
// password, template write password, format, encoding, visible.
AutomationObjectPtr WordDocumentsOpen(AutomationObject& documents, const CString& path,
                                      const std::vector<AutomationArg>& options);
// Document.
AutomationObjectPtr WordPageSetup(AutomationObject& document);
// File name, file format, lock comments, password, add to recent files,
// write password, read-only recommended, embed fonts, native picture
// format, forms data, as letter.
void WordSaveAs(AutomationObject& document, const std::vector<AutomationArg>& options);
void WordClose(AutomationObject& document, AutomationArg saveChanges, AutomationArg originalFormat,
               AutomationArg routeDocument);
// Page setup: points, and Word's own orientation and paper size codes.
float WordPageWidth(AutomationObject& pageSetup);
float WordPageHeight(AutomationObject& pageSetup);
int32_t WordOrientation(AutomationObject& pageSetup);
int32_t WordPaperSize(AutomationObject& pageSetup);

// What the browse pane's Office commands call.
// Document.
CString WordName(AutomationObject& document);
CString WordPath(AutomationObject& document);
// Null when the document answers no application.
AutomationObjectPtr WordApplication(AutomationObject& document);
AutomationObjectPtr WordFields(AutomationObject& document);
AutomationObjectPtr WordContent(AutomationObject& document);
bool WordSaved(AutomationObject& document);
void WordSetSaved(AutomationObject& document, bool saved);
void WordUndo(AutomationObject& document, int32_t times);
void WordRedo(AutomationObject& document, int32_t times);
void WordProtect(AutomationObject& document, AutomationArg type, AutomationArg noReset, AutomationArg password);
// Application: null when it answers no selection.
AutomationObjectPtr WordSelection(AutomationObject& application);
// Selection and range: character positions.
int32_t WordStart(AutomationObject& range);
int32_t WordEnd(AutomationObject& range);
void WordSetStart(AutomationObject& range, int32_t start);
void WordSetEnd(AutomationObject& range, int32_t end);
void WordCut(AutomationObject& selection);
void WordCopy(AutomationObject& selection);
void WordPaste(AutomationObject& selection);
void WordDelete(AutomationObject& selection, int16_t unit, int32_t count);
// Fields: the two methods that bring the document's fields up to date.
void WordFieldsMethod(AutomationObject& fields, int dispatchId);
