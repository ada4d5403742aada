// Writing a style's properties into the rules it was computed from.
#include <initializer_list>

#include "engine/css/rules/style_rule.h"
#include "engine/css/rules/style_set.h"
#include "engine/css/sheets/style_folder.h"
#include "engine/model/history/style_tables.h"

namespace {

// An entry without a rule, selector list or selector of its own answers 0, so a caller needs no
// check before passing the index on.
int SelectorIndexOf(const StyleSetEntry& entry) {
  const SelectorList* selectors = entry.GetRule() ? entry.GetRule()->GetSelectors() : nullptr;
  return selectors && entry.GetSelector() ? selectors->IndexOf(entry.GetSelector()) : 0;
}

// True when a write to the entry reaches no other selector: a STYLE attribute, a rule without a
// selector list, or a list of exactly one.
bool HasOneSelector(const StyleSetEntry& entry) {
  return !entry.GetRule() || !entry.GetRule()->GetSelectors() || entry.GetRule()->GetSelectors()->GetCount() == 1;
}

// An empty part adds no space either: "bold", "" and "12px" give "bold 12px".
void AppendPart(CString& text, const CString& part) {
  if (part.IsEmpty()) return;
  if (!text.IsEmpty()) text += u" ";
  text += part;
}

bool IsNone(const CString& text) { return text.CompareNoCase(u"none") == 0; }

}  // namespace

void StyleSetEntry::Retarget(const Rule& rule) {
  // Shares ownership with the old pointer while pointing at the new rule's list. This holds only
  // because both rules live in the same sheet, which is what is being kept alive.
  list_ = std::shared_ptr<DeclarationList>(list_, rule.GetDeclarations());
  rule_ = &rule;
  selector_ = rule.GetSelectors() && rule.GetSelectors()->GetCount() ? rule.GetSelectors()->GetSelector(0) : nullptr;
}

// Tries three places in turn: the last entry that declares exactly this property, the last entry
// with a single selector, then a new rule with the last entry's selector. Empty text removes the
// property, so it stops after the first.
bool StyleSet::SetDeclaration(int propertyId, const CString& text, StyleFolder& folder) {
  // The rules belong to the folder's sheets; the set only points at them.
  if (HasStaleEntry()) return false;
  for (auto entry = entries_.rbegin(); entry != entries_.rend(); ++entry) {
    if (!entry->GetDeclarations().FindDeclaration(propertyId)) continue;
    if (!entry->GetRule()) return entry->GetDeclarations().SetPropertyText(propertyId, text);
    Rule* rule = const_cast<Rule*>(entry->GetRule());
    const Rule* before = rule;
    // The folder may split the rule and hand back another through the reference. For "h1, p {
    // color: red }" matched by "p", writing blue leaves "h1" red and gives "p" its own rule.
    if (!folder.SetDeclaration(rule, SelectorIndexOf(*entry), propertyId, text)) return false;
    if (rule != before) {
      entry->Retarget(*rule);
      // The collected ids describe the list the entry pointed at before, so the next lookup must
      // gather them again.
      declaredGeneration_ = kIdsUnknown;
    }
    return true;
  }
  if (text.IsEmpty()) return false;
  for (auto entry = entries_.rbegin(); entry != entries_.rend(); ++entry) {
    // A declaration added to a rule with several selectors would also style what the other
    // selectors match.
    if (!HasOneSelector(*entry)) continue;
    if (!entry->GetRule()) return entry->GetDeclarations().SetPropertyText(propertyId, text);
    Rule* rule = const_cast<Rule*>(entry->GetRule());
    return folder.SetDeclaration(rule, 0, propertyId, text);
  }
  if (entries_.empty() || !GetCSSPropertyName(propertyId)) return false;
  CString selector;
  bool isInline = false;
  entries_.back().GetSelectorText(selector, isInline);
  CString declaration(GetCSSPropertyName(propertyId));
  declaration += u": ";
  declaration += text;
  // The new rule gets no entry in this set, so the set does not read the value until the style is
  // asked for again.
  return folder.CreateRule(selector, declaration, entries_.back().GetRule()) != nullptr;
}

bool StyleSet::WriteShorthand(int shorthandId, std::initializer_list<int> longhands, const CString& text,
                              StyleFolder& folder) {
  bool changed = false;
  // The call stands before "||" so that each longhand is removed even after an earlier one
  // reported a change.
  for (int longhand : longhands) changed = SetDeclaration(longhand, CString(), folder) || changed;
  return SetDeclaration(shorthandId, text, folder) || changed;
}

bool StyleSet::WriteFontShorthand(const CString& style, const CString& weight, const CString& variant,
                                  const CString& size, const CString& lineHeight, const CString& family,
                                  StyleFolder& folder) {
  CString text;
  AppendPart(text, style);
  AppendPart(text, weight);
  AppendPart(text, variant);
  CString sized = size;
  // A line height without a size is dropped, as "/1.5" cannot stand alone; "12px" and "1.5" give
  // "12px/1.5".
  if (!size.IsEmpty() && !lineHeight.IsEmpty()) {
    sized += u"/";
    sized += lineHeight;
  }
  AppendPart(text, sized);
  AppendPart(text, family);
  return WriteShorthand(STYLE_PROP_FONT,
                        {STYLE_PROP_FONT_FAMILY, STYLE_PROP_FONT_SIZE, STYLE_PROP_FONT_STYLE, STYLE_PROP_FONT_VARIANT,
                         STYLE_PROP_FONT_WEIGHT, STYLE_PROP_LINE_HEIGHT},
                        text, folder);
}

bool StyleSet::WriteBackgroundShorthand(const CString& color, const CString& image, const CString& repeat,
                                        const CString& attachment, const CString& position, StyleFolder& folder) {
  CString text;
  for (const CString* part : {&color, &image, &repeat, &attachment, &position}) AppendPart(text, *part);
  return WriteShorthand(STYLE_PROP_BACKGROUND,
                        {STYLE_PROP_BACKGROUND_ATTACHMENT, STYLE_PROP_BACKGROUND_COLOR, STYLE_PROP_BACKGROUND_IMAGE,
                         STYLE_PROP_BACKGROUND_POSITION, STYLE_PROP_BACKGROUND_REPEAT},
                        text, folder);
}

bool StyleSet::WriteListStyleShorthand(const CString& type, const CString& image, const CString& position,
                                       StyleFolder& folder) {
  CString text;
  if (!IsNone(type)) AppendPart(text, type);
  if (!IsNone(image)) AppendPart(text, image);
  // One "none" serves both: type "square", image "none" and position "inside" give "square none
  // inside", and two "none" parts give a single one.
  if (IsNone(type) || IsNone(image)) AppendPart(text, CString(u"none"));
  AppendPart(text, position);
  return WriteShorthand(STYLE_PROP_LIST_STYLE,
                        {STYLE_PROP_LIST_STYLE_IMAGE, STYLE_PROP_LIST_STYLE_POSITION, STYLE_PROP_LIST_STYLE_TYPE}, text,
                        folder);
}
