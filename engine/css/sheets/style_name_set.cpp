/*
 * Collects the printed selectors of a folder tree once, at construction, and then answers from
 * that list whether a name is taken. Edits made to the folders later are not seen, so a set should
 * be built just before use.
 */
#include "engine/css/sheets/style_name_set.h"

#include <algorithm>

#include "engine/css/sheets/style_folder.h"
#include "platform/base/strings/ascii_case.h"
#include "platform/text/multibyte.h"

namespace {

void AddRuleNames(const StyleSheetElementArray& rules, std::vector<CString>& names) {
  for (int i = 0; i < rules.GetCount(); ++i) {
    const auto* rule = static_cast<const Rule*>(rules.GetAt(i));
    if (rule->GetKind() == StyleElementKind::kMediaRule) {
      // Rules inside a media block count as used names too, at any nesting; other rules without
      // selectors add nothing.
      AddRuleNames(static_cast<const MediaRule*>(rule)->GetRules(), names);
    } else if (rule->GetSelectors()) {
      CString name;
      rule->GetSelectorText(name);
      names.push_back(std::move(name));
    }
  }
}

}  // namespace

StyleNameSet::StyleNameSet(StyleFolder& folder) {
  std::vector<const StyleFolder*> seen;
  AddFolder(folder, seen);
}

void StyleNameSet::AddFolder(StyleFolder& folder, std::vector<const StyleFolder*>& seen) {
  // Stops the recursion when a folder is reached a second time.
  if (std::find(seen.begin(), seen.end(), &folder) != seen.end()) return;
  seen.push_back(&folder);
  if (folder.GetKind() != kStyleFolderRoot && !folder.IsUnloadable()) {
    try {
      if (const StyleSheet* sheet = folder.GetSheet()) AddRuleNames(sheet->GetRules(), names_);
    } catch (const StyleFolder::Exception&) {
      // A sheet that cannot be read uses no names.
    }
  }
  for (int i = 0; i < folder.GetChildCount(); ++i) AddFolder(*folder.GetChild(i), seen);
}

bool StyleNameSet::Contains(const CString& name) const {
  return std::any_of(names_.begin(), names_.end(),
                     [&](const CString& used) { return EqualsAsciiNoCase(used.View(), name.View()); });
}

void StyleNameSet::MakeUnique(CString& name) const {
  if (!Contains(name)) return;
  for (int number = 2;; ++number) {
    // Starts from the plain name each time: with .note and .note2 taken the result is .note3, not
    // .note23.
    CString candidate = name;
    candidate.AppendFormat(u"%d", number);
    if (!Contains(candidate)) {
      name = candidate;
      return;
    }
  }
}
