/*
 * Gathers the class or id names used in a tree of style folders. CollectSelectorNames turns the
 * kind into a marker character, AddFolder walks the tree, AddRuleNames descends through media
 * rules, and AddMarkedNames cuts the names out of the selector text. Names collect with repeats in
 * one shared vector and are sorted and thinned at the end.
 */
#include "script/api/editing/stylesheet_selectors.h"

#include <algorithm>

#include "engine/css/sheets/style_folder.h"

namespace {

bool IsNameCharacter(char16_t c) {
  return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'-' || c == u'_' ||
         c > 0x7f;
}

// Every name the marker (. or #) introduces in the selector text.
void AddMarkedNames(const CString& selector, char16_t marker, std::vector<CString>& names) {
  for (int i = 0; i < selector.GetLength(); ++i) {
    if (selector[i] != marker) continue;
    int end = i + 1;
    while (end < selector.GetLength() && IsNameCharacter(selector[end])) ++end;
    if (end > i + 1) names.push_back(selector.Mid(i + 1, end - i - 1));
    // Stepping back one lets the loop's increment land on the stopping character. In "p.big.red"
    // the first name ends at 5, i becomes 4, and the next turn sees the second dot.
    i = end - 1;
  }
}

void AddRuleNames(const StyleSheetElementArray& rules, char16_t marker, std::vector<CString>& names) {
  for (int i = 0; i < rules.GetCount(); ++i) {
    const auto* rule = static_cast<const Rule*>(rules.GetAt(i));
    if (rule->GetKind() == StyleElementKind::kMediaRule) {
      AddRuleNames(static_cast<const MediaRule*>(rule)->GetRules(), marker, names);
    } else if (rule->GetSelectors()) {
      CString text;
      rule->GetSelectorText(text);
      AddMarkedNames(text, marker, names);
    }
  }
}

void AddFolder(StyleFolder& folder, char16_t marker, std::vector<const StyleFolder*>& seen,
               std::vector<CString>& names) {
  // Without this, sheets that import each other would recurse without end.
  if (std::find(seen.begin(), seen.end(), &folder) != seen.end()) return;
  seen.push_back(&folder);
  if (folder.GetKind() != kStyleFolderRoot && !folder.IsUnloadable()) {
    try {
      if (const StyleSheet* sheet = folder.GetSheet()) AddRuleNames(sheet->GetRules(), marker, names);
    } catch (const StyleFolder::Exception&) {
      // A sheet that cannot be read names nothing.
    }
  }
  for (int i = 0; i < folder.GetChildCount(); ++i) AddFolder(*folder.GetChild(i), marker, seen, names);
}

}  // namespace

bool CollectSelectorNames(StyleFolder& root, const CString& kind, std::vector<CString>& names) {
  names.clear();
  char16_t marker = 0;
  if (kind.CompareNoCase(u"class") == 0) marker = u'.';
  if (kind.CompareNoCase(u"id") == 0) marker = u'#';
  if (!marker) return false;
  std::vector<const StyleFolder*> seen;
  AddFolder(root, marker, seen, names);
  std::sort(names.begin(), names.end(), [](const CString& a, const CString& b) { return a.Compare(b) < 0; });
  // unique drops only neighbouring repeats, so it depends on the sort before it.
  names.erase(std::unique(names.begin(), names.end()), names.end());
  return true;
}
