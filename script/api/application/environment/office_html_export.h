// Word documents and Excel workbooks saved as HTML by their applications
// through automation, and the saved text read back for a page.
#pragma once

#include "media/office/automation.h"

// The application is started, has the file open read-only, writes it to the
// HTML path, closes it and quits; a failure on the way is not passed on
// (the HTML file then holds whatever was written).
void ExportWordAsHTML(AutomationServers& servers, const CString& documentPath, const CString& htmlPath);
void ExportExcelAsHTML(AutomationServers& servers, const CString& workbookPath, const CString& htmlPath);

// The HTML file's text in its detected code page (the system's when none
// was detected). For a page in a code page that is not Unicode every
// character from 127 up becomes a reference; pageCodePage 0 is no page.
CString ReadExportedHTML(const CString& htmlPath, int pageCodePage);
