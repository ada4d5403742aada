// Whether a file extension (without the dot, any case) belongs to one of
// the editor's document types, and whether such a file is an editable
// page.
#pragma once

#include "platform/base/strings/cstring.h"

bool IsDocumentExtension(const CString& extension);
// Every document type the editor opens is a page it edits.
bool IsPageExtension(const CString& extension);
