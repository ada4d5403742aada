/*
 * Clears a font property from the elements of a range in three steps for each: the property is
 * removed, emptied auto-created classes leave CLASS, and a bare SPAN gives way to its children.
 * The order matters, because each step can take the attribute whose absence the next one looks
 * for. Unwrapping frees the element, so ranges are moved off it beforehand.
 */
#include "engine/edit/styles/style_property_removal.h"

#include <vector>

#include "engine/css/rules/style_declaration.h"
#include "engine/css/rules/style_rule.h"
#include "engine/css/sheets/style_folder.h"
#include "engine/edit/styles/collect_scanners.h"
#include "engine/edit/styles/font_style_writes.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run.h"
#include "engine/model/runs/run_factory.h"
#include "foundation/strings/whitespace_text.h"

namespace {

// Drops the names of auto-created classes whose rules have nothing left.
void DropEmptyAutoClasses(Run* element, StyleFolder& folder) {
  const char16_t* cls = element->GetAttribute(ATTR_CLASS, nullptr, false);
  if (!cls) return;
  CStringArray names;
  SplitWhitespaceTokens(CString(cls), names);
  CString kept;
  bool dropped = false;
  for (INT_PTR i = 0; i < names.GetSize(); ++i) {
    const CString selector = CString(u".") + names[i];
    StyleFolder* found = nullptr;
    int index = 0;
    Rule* rule = nullptr;
    // A name goes only if its rule is found, holds no declarations and is an auto-created one of
    // the page's own sheet; the rest are kept in order.
    if (folder.FindRuleForSelector(selector, &found, &index, &rule) && rule && rule->GetDeclarations() &&
        rule->GetDeclarations()->GetCount() == 0 && IsAutoClassOfPageSheet(found, selector)) {
      dropped = true;
      continue;
    }
    if (!kept.IsEmpty()) kept += u" ";
    kept += names[i];
  }
  if (!dropped) return;
  // An empty CLASS would still count as an attribute and keep a SPAN from being unwrapped, so it
  // is removed altogether.
  if (kept.IsEmpty())
    element->RemoveAttribute(ATTR_CLASS);
  else
    element->SetAttributeString(ATTR_CLASS, kept, nullptr);
}

}  // namespace

bool HasAttributes(const Run* element) {
  const AttrEntry* cursor = element->attrs.entries;
  int attrId = 0;
  int valueId = 0;
  return AttrList::NextEntry(cursor, &attrId, &valueId);
}

void UnwrapElement(ICorvelRunFactory& factory, Run* element) {
  // Each child goes in after the one before, the first right after the element itself, which keeps
  // their order. The element stays linked until the loop ends because it is the anchor.
  Run* after = element;
  while (Run* child = element->UnlinkFirstChild()) {
    child->InsertAfterSibling(after);
    after = child;
  }
  element->Detach();
  factory.Free(element);
}

void RemoveStylePropertyInRange(ICorvelRunFactory& factory, const RunRange& range, int attrId, StyleFolder* folder,
                                std::initializer_list<RunRange*> keepOff) {
  // Unwrapping may take away a run an end of the range names.
  RunRange scope = range;
  CollectTagScanner scanner;
  scanner.Scan(scope);
  // The elements are gathered before any change, as unwrapping alters the tree the scanner walks.
  std::vector<Run*> elements;
  while (Run* run = scanner.Results().Pop()) elements.push_back(run);
  for (Run* element : elements) {
    // Without attributes there is neither STYLE nor CLASS to take the property from.
    if (HasAttributes(element)) RemoveFontProperty(element, attrId, true, folder, &scope);
    if (folder) DropEmptyAutoClasses(element, *folder);
    if (element->kind != RUN_ELEMENT || element->tag != TAG_SPAN || HasAttributes(element)) continue;
    // This must come before UnwrapElement, or an end of a range could name a freed run; scope is
    // still passed on for the elements that follow.
    scope.MoveOffRun(element);
    for (RunRange* ends : keepOff)
      if (ends) ends->MoveOffRun(element);
    UnwrapElement(factory, element);
  }
}
