/*
 * Thins the CLASS attribute of an element by resolving each name to its rule and comparing
 * declarations. One pass looks forward and drops auto-created classes that a later class covers by
 * property; a second looks back and drops names whose properties and values equal an earlier
 * one's. The order of names is kept throughout.
 */
#include "engine/edit/styles/redundant_classes.h"

#include <vector>

#include "engine/css/rules/style_declaration.h"
#include "engine/css/rules/style_rule.h"
#include "engine/css/rules/style_selector.h"
#include "engine/css/sheets/style_folder.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/attr_list.h"
#include "foundation/strings/whitespace_text.h"

namespace {

struct ClassEntry {
  CString name;
  // Null when no rule was found; such a name is neither dropped nor makes another redundant.
  const DeclarationList* declarations = nullptr;
  bool autoCreatedInPage = false;
};

// Looks at property ids only, not values: color: blue covers color: red.
bool DeclaresEveryPropertyOf(const DeclarationList& list, const DeclarationList& of) {
  for (int i = 0; i < of.GetCount(); ++i)
    if (!list.FindDeclaration(of.GetDeclaration(i)->GetPropertyId())) return false;
  return true;
}

// The order of the declarations does not matter, since each is looked up by property id and
// compared by its value text.
bool SameDeclarations(const DeclarationList& a, const DeclarationList& b) {
  if (a.GetCount() != b.GetCount()) return false;
  for (int i = 0; i < a.GetCount(); ++i) {
    const Declaration* mine = a.GetDeclaration(i);
    const Declaration* theirs = b.FindDeclaration(mine->GetPropertyId());
    if (!theirs) return false;
    CString mineText;
    CString theirText;
    mine->GetValueText(mineText);
    theirs->GetValueText(theirText);
    if (mineText != theirText) return false;
  }
  return true;
}

CString Joined(const std::vector<ClassEntry>& entries) {
  CString text;
  for (const ClassEntry& entry : entries) {
    if (!text.IsEmpty()) text += u" ";
    text += entry.name;
  }
  return text;
}

}  // namespace

void RemoveRedundantClasses(AttrList& attrs, StyleFolder* folder, const CString& autoPrefix) {
  const char16_t* cls = AttrList::GetStringValue(&attrs, ATTR_CLASS, nullptr);
  if (!cls || !folder) return;
  CStringArray names;
  SplitWhitespaceTokens(CString(cls), names);
  std::vector<ClassEntry> entries;
  for (INT_PTR i = 0; i < names.GetSize(); ++i) {
    ClassEntry entry{names[i]};
    StyleFolder* found = nullptr;
    int index = 0;
    Rule* rule = nullptr;
    const CString selector = CString(u".") + names[i];
    if (folder->FindRuleForSelector(selector, &found, &index, &rule) && rule) {
      entry.declarations = rule->GetDeclarations();
      entry.autoCreatedInPage =
          found && found->IsEmbedded() && IsAutoCreatedClassName(selector.View(), autoPrefix.View());
    }
    entries.push_back(entry);
  }
  const size_t before = entries.size();

  std::vector<ClassEntry> kept;
  for (size_t i = 0; i < entries.size(); ++i) {
    const ClassEntry& entry = entries[i];
    bool redundant = false;
    if (entry.autoCreatedInPage && entry.declarations) {
      // The search runs over all entries, even ones dropped themselves. That holds because
      // coverage carries on: if the second covers the first and the third the second, the third
      // covers the first and stays.
      for (size_t j = i + 1; j < entries.size() && !redundant; ++j) {
        const DeclarationList* later = entries[j].declarations;
        // Equal counts are required as well, so a class with color alone is not dropped for a
        // later one with font-size and color.
        redundant = later && later->GetCount() == entry.declarations->GetCount() &&
                    DeclaresEveryPropertyOf(*later, *entry.declarations);
      }
    }
    if (!redundant) kept.push_back(entry);
  }

  // A later name whose rule repeats an earlier one's goes.
  for (size_t i = kept.size(); i-- > 0;) {
    if (!kept[i].declarations) continue;
    // Going from the back means the earliest of several equal names is the one that stays.
    for (size_t j = 0; j < i; ++j) {
      if (kept[j].declarations && SameDeclarations(*kept[j].declarations, *kept[i].declarations)) {
        kept.erase(kept.begin() + static_cast<std::ptrdiff_t>(i));
        // After the erase, index i no longer names the entry being compared, so the inner loop has
        // to stop here.
        break;
      }
    }
  }
  // Both passes only remove, so equal sizes mean nothing changed and the attribute keeps its text,
  // spacing included. A dropped name leaves its counterpart behind, so the joined text is not
  // empty.
  if (kept.size() != before) attrs.SetCStringValue(ATTR_CLASS, Joined(kept));
}
