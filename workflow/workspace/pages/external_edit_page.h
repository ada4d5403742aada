// The page the browse pane shows while the window's draft is open in a
// program outside this one.
#pragma once

#include "platform/base/strings/cstring.h"

// What the page says it is: the draft's source edited outside, a picture
// of a draft edited outside, or any other file.
enum class ExternalEditKind { kSource, kEmbeddedImage, kOther };

// The items of the page: the kind as its one passthrough parameter, the
// file's name and the outside program's name (the six places the template
// may show it), escaped.
CString ExternalEditPageItems(const CString& fileName, const CString& application, ExternalEditKind kind);
// The program file's name without folder and extension, lower case with a
// capital first letter: "C:\Tools\PICEDIT.EXE" gives "Picedit".
CString ApplicationDisplayName(const CString& programFile);
