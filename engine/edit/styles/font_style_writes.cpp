/*
 * Sets and removes font properties on one element and moves them from its STYLE text into class
 * rules. Setting writes the declaration into STYLE, offers it to an auto-created class that only
 * this element uses, and folds what is still inline into a matching or new class. Removing takes
 * the property from STYLE or else from the last class that has it, then sends the rest of that
 * class through the setting path. Without a folder everything stays inline. Rules are changed in
 * the folder, and WriteBackPageSheets carries them into the page's STYLE elements.
 */
#include "engine/edit/styles/font_style_writes.h"

#include <vector>

#include "engine/css/rules/style_declaration.h"
#include "engine/css/rules/style_rule.h"
#include "engine/css/rules/style_selector.h"
#include "engine/css/sheets/style_document.h"
#include "engine/css/sheets/style_folder.h"
#include "engine/edit/paste/paste_services.h"
#include "engine/edit/styles/class_usage.h"
#include "engine/edit/styles/font_style_properties.h"
#include "engine/edit/styles/redundant_classes.h"
#include "engine/model/history/style_tables.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/runs/run.h"
#include "foundation/strings/text_utils.h"
#include "foundation/strings/whitespace_text.h"

namespace {

// These two ids have to agree with the numbers the attribute map gives for ATTR_FACE and
// ATTR_BGCOLOR.
constexpr int kPropertyFontFamily = 36;
constexpr int kPropertyBackgroundColor = 3;

// A missing attribute and an empty one both read as empty text.
CString AttributeText(const Run* element, int attrId) {
  const char16_t* text = element->GetAttribute(attrId, nullptr, false);
  return CString(text ? text : u"");
}

void SetOrRemove(Run* element, int attrId, const CString& text) {
  if (text.IsEmpty())
    element->RemoveAttribute(attrId);
  else
    element->SetAttributeString(attrId, text, nullptr);
}

std::vector<CString> ElementClassNames(const Run* element) {
  CStringArray split;
  SplitWhitespaceTokens(AttributeText(element, ATTR_CLASS), split);
  std::vector<CString> names;
  for (INT_PTR i = 0; i < split.GetSize(); ++i) names.push_back(split[i]);
  return names;
}

// No names give empty text, which SetOrRemove turns into removing the attribute.
CString JoinedNames(const std::vector<CString>& names) {
  CString text;
  for (const CString& name : names) {
    if (!text.IsEmpty()) text += u" ";
    text += name;
  }
  return text;
}

// The folder is the one that holds the rule, which need not be the one the search started from;
// changes to the rule go through it.
struct FoundRule {
  StyleFolder* folder = nullptr;
  Rule* rule = nullptr;
};

// A rule without declarations counts as not found, so callers can use GetDeclarations() once they
// have tested rule.
FoundRule FindClassRule(StyleFolder& folder, const CString& name) {
  FoundRule found;
  int index = 0;
  if (!folder.FindRuleForSelector(CString(u".") + name, &found.folder, &index, &found.rule)) return {};
  if (!found.rule || !found.rule->GetDeclarations()) return {};
  return found;
}

CString Printed(const DeclarationList& list) {
  CString text;
  list.Print(text);
  text.Trim();
  return text;
}

// Such a list is meant to end as a tag, so an existing class is not taken for it.
bool IsLoneBoldOrItalic(const DeclarationList& list) {
  if (list.GetCount() != 1) return false;
  const Declaration* only = list.GetDeclaration(0);
  CString value;
  only->GetValueText(value);
  return !value.IsEmpty() &&
         (only->GetPropertyId() == kPropertyFontWeight || only->GetPropertyId() == kPropertyFontStyle);
}

// With no callback set, any class may be taken.
bool OnlyAutoUse() {
  auto* ask = GetStyleRoleSettings().onlyAutoUseAutoCreated;
  return ask && ask();
}

// Whether a class rule's name may be given to an element.
bool MayTake(const Rule* rule) {
  if (!rule) return false;
  if (!OnlyAutoUse()) return true;
  // While the setting is on, the rule must also have a class name with the auto-created prefix.
  const CString prefix = AutoCreatedClassPrefix();
  CString name;
  return rule->GetClassName(name, &prefix);
}

bool UsedByAnother(StyleFolder& sheet, const CString& selector, const Run* element, const RunRange* formatted) {
  IStyleDocument* page = sheet.GetPageDocument();
  Run* root = page ? page->GetRootRun() : nullptr;
  return ClassUsedElsewhere(root, selector, element, formatted);
}

// Step: an auto-created class that only this element uses takes the STYLE
// declarations itself. True when the search over the classes is over.
bool ReuseOwnClass(Run* element, int propertyId, StyleFolder& folder, const RunRange* formatted) {
  std::vector<CString> names = ElementClassNames(element);
  const std::unique_ptr<DeclarationList> style =
      ParseStyleDeclarations(element->GetAttribute(ATTR_STYLE, nullptr, false));
  // The test comes before the decrement, so the loop ends after index 0 and doesn't run at all
  // without names. It goes from the last class back, the order in which properties are read.
  for (size_t i = names.size(); i-- > 0;) {
    FoundRule found = FindClassRule(folder, names[i]);
    if (!found.rule) continue;
    const CString selector = CString(u".") + names[i];
    if (IsAutoClassOfPageSheet(found.folder, selector)) {
      // Changing a rule that another element uses would restyle that element too.
      if (UsedByAnother(*found.folder, selector, element, formatted)) continue;
      if (style) {
        for (int d = 0; d < style->GetCount(); ++d) {
          const Declaration* declaration = style->GetDeclaration(d);
          CString text;
          declaration->GetValueText(text);
          found.folder->SetDeclaration(found.rule, 0, declaration->GetPropertyId(), text);
        }
      }
      // The rewritten rule may now equal another: style2 changed from blue to red matches a red
      // style1. The element then takes style1, and style2 is left for the clean-up of unused
      // rules.
      if (Rule* same = found.folder->FindClassRuleWithDeclarations(*found.rule->GetDeclarations(), &names[i])) {
        CString other;
        if (same->GetClassName(other)) {
          names[i] = other;
          element->SetAttributeString(ATTR_CLASS, JoinedNames(names), nullptr);
          // The swap can leave a name twice: "style1 style2" becomes "style1 style1".
          RemoveRedundantClasses(element->attrs, &folder, AutoCreatedClassPrefix());
        }
      }
      // The declarations are in the rule now. With STYLE gone, FoldStyleIntoClass finds nothing to
      // do when it runs next.
      element->RemoveAttribute(ATTR_STYLE);
      return true;
    }
    // This class may not be changed but already sets the property, so an earlier class would lose
    // to it in reading. The search ends, and STYLE is kept for the fold.
    if (found.rule->GetDeclarations()->FindDeclaration(propertyId)) return true;
  }
  return false;
}

// The declarations of the rules of the page sheet that style exactly the
// class (letter case counts), the earlier rules' over the last one's; null
// when there are none.
std::unique_ptr<DeclarationList> SingleClassDeclarations(StyleFolder& folder, const CString& name) {
  std::unique_ptr<DeclarationList> gathered;
  for (int i = folder.GetRuleCount() - 1; i >= 0; --i) {
    const Rule* rule = folder.GetRuleAt(i);
    CString own;
    if (!rule || !rule->GetClassName(own) || own != name || !rule->GetDeclarations()) continue;
    if (!gathered) {
      // Works on a copy, because both this loop and the caller add properties to it and the
      // sheet's rule must not change.
      gathered = rule->GetDeclarations()->Clone();
      continue;
    }
    const DeclarationList& earlier = *rule->GetDeclarations();
    for (int d = 0; d < earlier.GetCount(); ++d) {
      CString text;
      earlier.GetDeclaration(d)->GetValueText(text);
      gathered->SetPropertyText(earlier.GetDeclaration(d)->GetPropertyId(), text);
    }
  }
  return gathered;
}

// Step: the STYLE text goes into a class (an existing one with the same
// declarations, or a new auto-created one).
void FoldStyleIntoClass(Run* element, int propertyId, const CString& value, StyleFolder& folder) {
  const std::unique_ptr<DeclarationList> style =
      ParseStyleDeclarations(element->GetAttribute(ATTR_STYLE, nullptr, false));
  if (!style) return;
  Rule* reuse = folder.FindClassRuleWithDeclarations(*style, nullptr);
  // Bold or italic alone is left for the conversion to tags.
  if (!value.IsEmpty() && IsLoneBoldOrItalic(*style)) reuse = nullptr;
  if (!MayTake(reuse)) reuse = nullptr;

  const std::vector<CString> names = ElementClassNames(element);
  // With a single class, its declarations and the new property are joined so that the element ends
  // with one class, not two. For style1 { color: red } and font-size: 12px the joined set is
  // "color: red; font-size: 12px".
  if (names.size() == 1) {
    if (std::unique_ptr<DeclarationList> combined = SingleClassDeclarations(folder, names[0])) {
      combined->SetPropertyText(propertyId, value);
      if (combined->GetCount() > 0) {
        Rule* same = folder.FindClassRuleWithDeclarations(*combined, nullptr);
        CString name;
        // A class with exactly the joined set replaces the old name. A lone bold or italic is
        // passed over here as well, so that it can become a tag.
        if (same && MayTake(same) && !IsLoneBoldOrItalic(*combined) && same->GetClassName(name)) {
          element->SetAttributeString(ATTR_CLASS, name, nullptr);
          element->RemoveAttribute(ATTR_STYLE);
          return;
        }
        CString text;
        for (int d = 0; d < combined->GetCount(); ++d) {
          const Declaration* declaration = combined->GetDeclaration(d);
          CString valueText;
          declaration->GetValueText(valueText);
          if (!text.IsEmpty()) text += u"; ";
          text += GetCSSPropertyName(declaration->GetPropertyId());
          text += u": ";
          text += valueText;
        }
        // The joined set goes back to STYLE and the old class comes off, so the code below makes
        // one new rule from all of it. The match found earlier was for the old STYLE text and no
        // longer applies.
        element->SetAttributeString(ATTR_STYLE, text, nullptr);
        element->RemoveAttribute(ATTR_CLASS);
        reuse = nullptr;
      }
    }
  }

  Rule* rule = reuse;
  if (!rule) {
    // STYLE is read again because the joined set may have replaced it. A text that doesn't parse
    // stays inline and makes no rule.
    const CString styleText = AttributeText(element, ATTR_STYLE);
    if (!ParseStyleDeclarations(styleText)) return;
    rule = folder.MakeAutoClassRule(AutoCreatedClassPrefix(), styleText);
  }
  CString name;
  // Leaving before STYLE is removed keeps the property on the element when no class could be made.
  if (!rule || !rule->GetClassName(name)) return;
  element->RemoveAttribute(ATTR_STYLE);
  const CString classes = AttributeText(element, ATTR_CLASS);
  if (classes.IsEmpty()) {
    element->SetAttributeString(ATTR_CLASS, name, nullptr);
    return;
  }
  // The new name goes last, where its properties win over those of the other classes when read.
  element->SetAttributeString(ATTR_CLASS, classes + u" " + name, nullptr);
  RemoveRedundantClasses(element->attrs, &folder, AutoCreatedClassPrefix());
}

// Trims and cuts in turn, so "color: red; ;" ends as "color: red". The empty test keeps the index
// from going below zero.
void TrimTrailingSemicolons(CString& text) {
  for (;;) {
    text.Trim();
    if (text.IsEmpty() || text[text.GetLength() - 1] != u';') return;
    text = text.Left(text.GetLength() - 1);
  }
}

}  // namespace

StyleRoleSettings& GetStyleRoleSettings() {
  // One object for the whole process, so a callback set anywhere applies to every later edit.
  static StyleRoleSettings settings;
  return settings;
}

bool RoleUsesStrongAndEm() {
  auto* ask = GetStyleRoleSettings().useStrongAndEm;
  // Without a callback the answer is yes, so STRONG and EM are the default.
  return !ask || ask();
}

CString AutoCreatedClassPrefix() { return CString(GetPasteServices().autoCreatedStylePrefix); }

// The selector is passed with its dot, as in ".style1".
bool IsAutoClassOfPageSheet(const StyleFolder* folder, const CString& selector) {
  return folder && folder->GetKind() == kStyleFolderEmbedded && folder->IsEmbedded() &&
         IsAutoCreatedClassName(selector.View(), AutoCreatedClassPrefix().View());
}

void SetFontAttribute(Run* element, int attrId, const CString& value, bool useStyles, StyleFolder* folder,
                      const RunRange* formatted, bool keepInline) {
  const int property = AttrToStyleProperty(attrId);
  // An attribute without a style property is written as a plain attribute even in style mode.
  if (useStyles && property) {
    SetStylePropertyOnElement(element, property, value, folder, formatted, keepInline);
    return;
  }
  element->SetAttributeString(attrId, value, nullptr);
}

void SetStylePropertyOnElement(Run* element, int propertyId, CString value, StyleFolder* folder,
                               const RunRange* formatted, bool keepInline) {
  if (propertyId == kPropertyFontFamily) NormalizeFontFamilyList(value, false);
  // A role that writes font tags keeps a background colour inline.
  bool backgroundInline = false;
  if (propertyId == kPropertyBackgroundColor) {
    auto* fontTags = GetStyleRoleSettings().usesFontTags;
    backgroundInline = fontTags && fontTags();
    keepInline = keepInline || backgroundInline;
  }
  std::unique_ptr<DeclarationList> style = ParseStyleDeclarations(element->GetAttribute(ATTR_STYLE, nullptr, false));
  CString kept;
  bool setAside = false;
  // The other declarations are set aside so that the class steps see only the new one and can't
  // move the rest into a rule. When STYLE already has the property, nothing is set aside and the
  // value is replaced where it stands.
  if (keepInline && style && !style->FindDeclaration(propertyId)) {
    kept = AttributeText(element, ATTR_STYLE);
    setAside = true;
    element->RemoveAttribute(ATTR_STYLE);
    style.reset();
  }
  const CString declaration = CString(GetCSSPropertyName(propertyId)) + u": " + value;
  CString own = declaration;
  if (style) {
    style->SetPropertyText(propertyId, value);
    own = Printed(*style);
    CString now;
    const Declaration* set = style->FindDeclaration(propertyId);
    if (set) set->GetValueText(now);
    // A value the list would not take is still written, after the rest.
    if (!set || now != value) own = own.IsEmpty() ? declaration : own + u"; " + declaration;
  }
  SetOrRemove(element, ATTR_STYLE, own);

  if (folder) {
    // The element's own class is tried first; folding first would make a new rule for a property
    // that class could have taken. The fold is skipped when text was set aside or the background
    // must stay inline.
    if (element->GetAttribute(ATTR_CLASS, nullptr, false)) ReuseOwnClass(element, propertyId, *folder, formatted);
    if ((!keepInline || !setAside) && !backgroundInline) FoldStyleIntoClass(element, propertyId, value, *folder);
  }

  if (setAside) {
    // What the class steps left inline follows the kept text: "text-align: left" and "color: red"
    // become "text-align: left; color: red". If a class took the property, only the kept text
    // returns.
    CString now = AttributeText(element, ATTR_STYLE);
    CString text = kept;
    if (!now.IsEmpty()) {
      text += u"; ";
      text += now;
    }
    TrimTrailingSemicolons(text);
    SetOrRemove(element, ATTR_STYLE, text);
  }
  if (const char16_t* style = element->GetAttribute(ATTR_STYLE, nullptr, false); style && !*style)
    element->RemoveAttribute(ATTR_STYLE);
}

void RemoveFontProperty(Run* element, int attrId, bool useStyles, StyleFolder* folder, const RunRange* formatted) {
  const int property = AttrToStyleProperty(attrId);
  if (!useStyles || !property) {
    element->RemoveAttribute(attrId);
    return;
  }
  if (std::unique_ptr<DeclarationList> style =
          ParseStyleDeclarations(element->GetAttribute(ATTR_STYLE, nullptr, false));
      style && style->FindDeclaration(property)) {
    // Setting an empty value takes the declaration out of the list.
    style->SetPropertyText(property, CString());
    SetOrRemove(element, ATTR_STYLE, style->GetCount() ? Printed(*style) : CString());
    // One call takes the property from one place only; classes are looked at when STYLE doesn't
    // have it.
    return;
  }
  if (!folder) return;
  std::vector<CString> names = ElementClassNames(element);
  for (size_t i = names.size(); i-- > 0;) {
    FoundRule found = FindClassRule(*folder, names[i]);
    if (!found.rule || !found.rule->GetDeclarations()->FindDeclaration(property)) continue;
    // The class comes off the element and its rule stays as it is, since other elements may use
    // it.
    names.erase(names.begin() + static_cast<std::ptrdiff_t>(i));
    SetOrRemove(element, ATTR_CLASS, JoinedNames(names));
    std::unique_ptr<DeclarationList> rest = found.rule->GetDeclarations()->Clone();
    rest->SetPropertyText(property, CString());
    if (rest->GetCount() > 0) {
      // The first remaining declaration is held back to be set last, through the full path. For a
      // class with color, font-size and font-weight that loses its color, font-weight goes into
      // STYLE, then setting font-size lets the class steps handle both together.
      const int firstProperty = rest->GetDeclaration(0)->GetPropertyId();
      CString firstValue;
      rest->GetDeclaration(0)->GetValueText(firstValue);
      rest->SetPropertyText(firstProperty, CString());
      // With one declaration left, as in "font-size: 12px", STYLE needs nothing beforehand and the
      // call below does all the work.
      if (rest->GetCount() > 0) {
        CString text = AttributeText(element, ATTR_STYLE);
        if (!text.IsEmpty()) text += u"; ";
        text += Printed(*rest);
        element->SetAttributeString(ATTR_STYLE, text, nullptr);
      }
      SetStylePropertyOnElement(element, firstProperty, firstValue, folder, formatted, false);
    }
    return;
  }
}
