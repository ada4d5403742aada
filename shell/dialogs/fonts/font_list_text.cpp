/*
 * Edits font lists as plain text: a list is split into names, compared by exact spelling, and
 * joined again. The placeholder is display text, not a font, so callers strip it before adding. A
 * removal that leaves no name gives it back.
 */
#include "shell/dialogs/fonts/font_list_text.h"

#include <algorithm>

namespace {

constexpr const char16_t* kGenericFamilies[] = {u"serif", u"sans-serif", u"cursive", u"fantasy", u"monospace"};

}  // namespace

std::vector<CString> SplitFontList(const CString& text) {
  std::vector<CString> names;
  CString rest = text;
  while (!rest.IsEmpty()) {
    const int comma = rest.Find(u',');
    const CString name = comma < 0 ? rest : rest.Left(comma);
    if (!name.IsEmpty()) names.push_back(name);
    if (comma < 0) break;
    rest = rest.Mid(comma + 1);
    // Only spaces after a comma go: "Arial , Georgia" gives "Arial " and "Georgia".
    rest.TrimLeft(u' ');
  }
  return names;
}

CString JoinFontList(const std::vector<CString>& names) {
  CString text;
  for (const CString& name : names) {
    if (!text.IsEmpty()) text += u", ";
    text += name;
  }
  return text;
}

CString WithoutPlaceholder(const CString& text, const CString& placeholder) {
  // Without the IsEmpty test an empty placeholder would match any text and wipe it.
  return !placeholder.IsEmpty() && text.Left(placeholder.GetLength()) == placeholder ? CString() : text;
}

bool AddFontsToList(CString& listText, const std::vector<CString>& names) {
  const std::vector<CString> held = SplitFontList(listText);
  std::vector<CString> added;
  // Names are checked against added too, so one typed twice goes in once.
  for (const CString& name : names)
    if (std::ranges::find(held, name) == held.end() && std::ranges::find(added, name) == added.end())
      added.push_back(name);
  if (added.empty()) return false;
  if (!listText.IsEmpty()) listText += u", ";
  listText += JoinFontList(added);
  return true;
}

CString RemoveFontFromList(const CString& listText, const CString& font, const CString& placeholder) {
  std::vector<CString> kept = SplitFontList(listText);
  std::erase(kept, font);
  return kept.empty() ? placeholder : JoinFontList(kept);
}

bool IsGenericFamily(const CString& name) {
  return std::ranges::any_of(kGenericFamilies, [&](const char16_t* family) { return name == family; });
}

int AvailableFontKey(const CString& name, const int* charSet, int uiCharSet) {
  if (IsGenericFamily(name)) return kGenericFamilyKey;
  if (!charSet) return 0;
  // Windows character sets run from 0 to 255, so -1 sorts ahead of them and kGenericFamilyKey
  // behind.
  return *charSet == uiCharSet ? -1 : *charSet;
}
