// The name endings that make a site's file a template or a library item:
// the one template extension every part of the program asks for (the
// template document type's, numbered text 10472) and the library-item
// extension (numbered text 10463).
#pragma once

#include "platform/base/strings/cstring.h"

// With the leading dot, as the resource library gives it.
CString TemplateFileExtension();
CString LibraryItemFileExtension();
// The template extension stands anywhere in the name (so "page.dwt.php",
// a template for a server page, counts), letter case aside; a design-note
// file (".qno") is none.
bool IsTemplateFileName(const CString& name);
// The name ends with the template extension, letter case aside.
bool EndsWithTemplateExtension(const CString& name);
bool EndsWithLibraryItemExtension(const CString& name);
