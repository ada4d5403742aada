// Texts as plug-ins take them: bytes of the system code page, ended by a
// zero, in blocks of the C allocator that the plug-in interface hands over.
#pragma once

#include <string>

#include "platform/base/strings/cstring.h"

std::string ToSystemCodePage(const CString& text);
CString FromSystemCodePage(const char* bytes);
// A copy made with malloc (free releases it); null when memory runs out.
char* DuplicateForPlugin(const std::string& bytes);
