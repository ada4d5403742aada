// Word and Excel documents turned into HTML by the office suite's headless
// conversion ("soffice", from Debian's LibreOffice), when it is installed.
#pragma once

#include "platform/base/strings/cstring.h"

// "soffice" is a program on the search path.
bool IsOfficeSuiteInstalled();
// The document (a program path) converted into the HTML file at htmlPath;
// false when the suite is not installed, did not end within two minutes,
// failed, or wrote no HTML.
bool ConvertWithOfficeSuite(const CString& documentPath, const CString& htmlPath);
