// Text operations the template readers share: blank and quote tests, the
// type names of template parameters, escaping, swapping a page's prologue
// and taking the document title out of captured head content.
#pragma once

#include <string_view>

#include "platform/base/strings/cstring.h"

// An empty text is blank too.
bool IsBlank(std::u16string_view text);
// Whether a space follows the first non-space character somewhere.
bool HasInnerSpace(std::u16string_view text);
bool HasQuote(std::u16string_view text);

// "boolean" 0, "number" 1, "text" 2, "color" 3, "choices" 4, "URL" 5, as
// written; -1 for any other name.
int TemplateParamTypeCode(std::u16string_view typeName);

CString EscapeMarkupText(std::u16string_view text);

// Puts xmlDeclaration and doctype where the text's own XML declaration and
// DOCTYPE stand; a missing one goes after the other, both after the text
// when it has neither. skipWhiteSpace takes the control characters and
// spaces after each declaration with it.
CString ReplacePrologue(std::u16string_view text, std::u16string_view doctype, std::u16string_view xmlDeclaration,
                        bool skipWhiteSpace);

// Removes the title element, the content-type meta element and a
// "doctitle" editable region's markers, as found without case.
void StripDocumentTitle(CString& content);
