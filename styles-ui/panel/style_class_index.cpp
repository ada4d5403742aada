/*
 * Gathers the class and id names that a tree of style folders defines. Rebuild clears the index
 * and walks the folders; AddClass and AddId put names in sorted places. Two vectors run in
 * parallel, so that a class's position leads to the rules that define it as well.
 */
#include "styles-ui/panel/style_class_index.h"

#include <algorithm>

#include "engine/css/rules/style_rule.h"
#include "engine/css/rules/style_selector.h"
#include "engine/css/sheets/style_folder.h"
#include "styles-ui/panel/style_rule_tree.h"

namespace {

int CompareClassNames(const CString& a, const CString& b) { return a.CompareNoCase(b); }

// Where name goes in the sorted list; found tells an entry of that exact
// text is already there.
std::size_t SortedPlace(const std::vector<CString>& names, const CString& name, bool& found) {
  // The order ignores case but entries are told apart by exact text. With "Note" listed, "note" is
  // not found and goes in before it at the same place.
  auto place = std::lower_bound(names.begin(), names.end(), name,
                                [](const CString& a, const CString& b) { return CompareClassNames(a, b) < 0; });
  found = false;
  for (auto it = place; it != names.end() && CompareClassNames(*it, name) == 0; ++it) {
    if (*it == name) {
      found = true;
      return static_cast<std::size_t>(it - names.begin());
    }
  }
  return static_cast<std::size_t>(place - names.begin());
}

}  // namespace

void StyleClassIndex::Rebuild(StyleFolder* root) {
  classNames_.clear();
  classSelectors_.clear();
  idNames_.clear();
  if (!root) return;
  std::vector<const StyleFolder*> seen;
  AddFolder(*root, seen);
}

void StyleClassIndex::AddFolder(StyleFolder& folder, std::vector<const StyleFolder*>& seen) {
  // Sheets import each other in loops only by mistake; each is read once.
  if (std::ranges::find(seen, &folder) != seen.end()) return;
  seen.push_back(&folder);
  for (int i = 0; i < folder.GetChildCount(); ++i)
    if (StyleFolder* child = folder.GetChild(i)) AddFolder(*child, seen);
  // A folder that has a document adds its children's names but no rules of its own.
  if (folder.GetDocument()) return;
  const int rules = StyleFolderRuleCount(folder);
  for (int r = 0; r < rules; ++r) {
    Rule* rule = nullptr;
    // A rule that cannot be read stays null and is skipped, and the others are still indexed.
    try {
      rule = folder.GetRuleAt(r);
    } catch (const StyleFolder::Exception&) {
    }
    const SelectorList* selectors = rule ? rule->GetSelectors() : nullptr;
    if (!selectors) continue;
    CString printed;
    // The printed text is that of the whole rule, so ".a, .b" gives both a and b a key reading
    // ".a, .b".
    rule->GetSelectorText(printed);
    for (int s = 0; s < selectors->GetCount(); ++s) {
      const Selector* selector = selectors->GetSelector(s);
      CString name;
      bool isId = false;
      if (!selector || !selector->GetSelectorName(name, isId) || name.IsEmpty()) continue;
      if (isId)
        AddId(name);
      else
        AddClass(name, {printed, folder.shared_from_this()});
    }
  }
}

void StyleClassIndex::AddClass(const CString& name, SelectorStringKey key) {
  bool found = false;
  const std::size_t place = SortedPlace(classNames_, name, found);
  if (!found) {
    // Both vectors grow at the same place; otherwise later positions would lead to the keys of
    // another class.
    classNames_.insert(classNames_.begin() + static_cast<std::ptrdiff_t>(place), name);
    classSelectors_.insert(classSelectors_.begin() + static_cast<std::ptrdiff_t>(place),
                           std::vector<SelectorStringKey>());
  }
  classSelectors_[place].push_back(std::move(key));
}

void StyleClassIndex::AddId(const CString& name) {
  bool found = false;
  const std::size_t place = SortedPlace(idNames_, name, found);
  if (!found) idNames_.insert(idNames_.begin() + static_cast<std::ptrdiff_t>(place), name);
}

int StyleClassIndex::FindClass(const CString& name) const {
  // Of names that differ in case alone the first is returned. An empty name gives -1, since
  // Rebuild skips empty names.
  for (std::size_t i = 0; i < classNames_.size(); ++i)
    if (classNames_[i].CompareNoCase(name) == 0) return static_cast<int>(i);
  return -1;
}

bool StyleClassIndex::IsDefinedInPage(int classIndex) const {
  // The position must be a valid one, as it is not checked here. One key whose folder has an
  // address and no document makes the answer false.
  return std::ranges::all_of(classSelectors_[static_cast<std::size_t>(classIndex)], [](const SelectorStringKey& key) {
    return key.folder && (key.folder->GetDocument() || key.folder->GetURL().IsEmpty());
  });
}
