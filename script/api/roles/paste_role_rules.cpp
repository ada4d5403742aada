/*
 * Judges whether content to be pasted stays within the current role's permissions, and gives
 * access to two role settings that bear on editing and pasting. PastedContentAllowedForRole walks
 * the content depth first and asks RoleAllowsChange about each tagged element, stopping at the
 * first refusal. Without role settings nothing is restricted. Holding and restoring the
 * single-line paragraph rule is a pair: the value returned by the first must be handed to the
 * second.
 */
#include "script/api/roles/paste_role_rules.h"

#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run.h"
#include "script/api/roles/role_permissions.h"
#include "script/api/roles/role_settings.h"

namespace {

// Only the attribute is lowered, so the properties must be given in lower case: "FONT-SIZE: 12px"
// is found by u"font-size".
bool StyleNames(const Run& element, std::initializer_list<const char16_t*> properties) {
  CString style = element.GetAttribute(ATTR_STYLE, u"", false);
  style.MakeLower();
  for (const char16_t* property : properties) {
    if (style.Find(property) >= 0) return true;
  }
  return false;
}

bool HasAttribute(const Run& element, int attribute) { return element.GetAttribute(attribute, nullptr, false); }

// The change putting the element into a page makes, as the role judges it.
bool ElementAllowed(const Run& element, CorvelDoc* page) {
  const int tag = element.tag;
  const bool decoration = tag == TAG_B || tag == TAG_I || tag == TAG_U || tag == TAG_STRONG || tag == TAG_EM ||
                          tag == TAG_S || tag == TAG_STRIKE;
  if (decoration && !RoleAllowsChange(RoleChange::kDecoration, page)) return false;
  const bool htmlStyle = (tag >= TAG_H1 && tag <= TAG_H6) || tag == TAG_PRE;
  if (htmlStyle && !RoleAllowsChange(RoleChange::kHtmlStyles, page)) return false;
  const bool fonts = (tag == TAG_FONT && (HasAttribute(element, ATTR_FACE) || HasAttribute(element, ATTR_SIZE))) ||
                     StyleNames(element, {u"font-family", u"font-size", u"font:"});
  if (fonts && !RoleAllowsChange(RoleChange::kFonts, page)) return false;
  const bool colour = (tag == TAG_FONT && HasAttribute(element, ATTR_COLOR)) || StyleNames(element, {u"color"});
  if (colour && !RoleAllowsChange(RoleChange::kColor, page)) return false;
  return !HasAttribute(element, ATTR_CLASS) || RoleAllowsChange(RoleChange::kStyleClasses, page);
}

// With textOnly, BR is the one tag let through. Untagged runs are not judged themselves, but their
// children are. An empty container passes.
bool HoldsOnlyAllowed(const Run& container, CorvelDoc* page, bool textOnly) {
  for (Run* child = container.GetFirstChild(); child; child = child->NextRaw()) {
    if (child->IsTagged()) {
      if (textOnly && child->tag != TAG_BR) return false;
      if (!ElementAllowed(*child, page)) return false;
    }
    if (child->IsContainer() && !HoldsOnlyAllowed(*child, page, textOnly)) return false;
  }
  return true;
}

}  // namespace

// Returns the earlier value as 1 or 0, or -1 without a role, which the restore ignores. Holds can
// nest if undone in reverse: with the rule on, they return 1 and then 0, and restoring 0 and then
// 1 turns it on again.
int HoldSingleLineParagraphRule() {
  RoleSettings* role = CurrentRoleSettings();
  if (!role) return -1;
  const int held = role->editSingleLineParagraphsUseCss ? 1 : 0;
  role->editSingleLineParagraphsUseCss = false;
  return held;
}

void RestoreSingleLineParagraphRule(int held) {
  RoleSettings* role = CurrentRoleSettings();
  if (role && held >= 0) role->editSingleLineParagraphsUseCss = held != 0;
}

bool PastedContentAllowedForRole(CorvelDoc* page, Run* container) {
  if (!CurrentRoleSettings() || !container) return true;
  // A role that may not change elements can still paste text and line breaks.
  return HoldsOnlyAllowed(*container, page, !RoleAllowsChange(RoleChange::kElements, page));
}

bool PastesWordProcessorTextOnly() {
  const RoleSettings* role = CurrentRoleSettings();
  return role && role->pasteWordTextOnly;
}
