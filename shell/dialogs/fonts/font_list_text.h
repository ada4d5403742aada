// Font-list texts as pages write them: names separated by a comma and a
// space. A list without fonts shows as a placeholder entry, and any text
// that begins with the placeholder counts as empty.
#pragma once

#include <vector>

#include "platform/base/strings/cstring.h"

// The names of a list: the text before each comma, the rest with its
// leading spaces removed continuing the list. Empty names are dropped.
std::vector<CString> SplitFontList(const CString& text);
CString JoinFontList(const std::vector<CString>& names);
// The text without the placeholder (empty when it begins with it).
CString WithoutPlaceholder(const CString& text, const CString& placeholder);

// The list with each of the names it does not hold (case-sensitive)
// appended in order; false, with the text unchanged, when none is new.
bool AddFontsToList(CString& listText, const std::vector<CString>& names);
// The list without every name equal to the font; the placeholder when none
// is left.
CString RemoveFontFromList(const CString& listText, const CString& font, const CString& placeholder);

// The sort key of an available font: the five generic families sort last,
// fonts of the interface character set first, others by their character
// set, and names the font table does not know as 0.
constexpr int kGenericFamilyKey = 6000;
bool IsGenericFamily(const CString& name);
int AvailableFontKey(const CString& name, const int* charSet, int uiCharSet);
