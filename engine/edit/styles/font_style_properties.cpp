/*
 * Translates between font attributes and style properties and reads an element's font properties
 * from its STYLE text and the rules of its classes. Each read parses the attributes afresh and
 * looks up class rules in the given folder, so nothing is kept between calls. A single lookup
 * stops at its first hit, while the iterator gathers the declarations into a list of its own and
 * then hands out those that have an attribute. Outside style mode both go to the element's own
 * attributes.
 */
#include "engine/edit/styles/font_style_properties.h"

#include "engine/css/parsing/style_parser.h"
#include "engine/css/rules/style_declaration.h"
#include "engine/css/rules/style_rule.h"
#include "engine/css/sheets/style_folder.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/attr_list.h"
#include "foundation/strings/whitespace_text.h"

namespace {

// Each id stands once in its column, so a pair found one way is found the other way too. No id is
// 0, which leaves 0 free to mean "not in the map".
struct AttrProperty {
  int attrId;
  int propertyId;
};

// Style property ids of the style value table.
constexpr AttrProperty kMap[] = {
    {ATTR_FACE, 36}, {ATTR_SIZE, 37}, {ATTR_COLOR, 30}, {ATTR_BGCOLOR, 3}, {ATTR_BOLD, 40}, {ATTR_ITALIC, 38},
};

// The class names of the element, first to last.
void ClassNames(const AttrList& attrs, CStringArray& names) {
  if (const char16_t* cls = AttrList::GetStringValue(&attrs, ATTR_CLASS, nullptr))
    SplitWhitespaceTokens(CString(cls), names);
}

// The result belongs to the rule in the sheet. Null covers a class without a rule as well as a
// rule without declarations.
DeclarationList* ClassDeclarations(StyleFolder& folder, const CString& name) {
  StyleFolder* found = nullptr;
  int index = 0;
  Rule* rule = nullptr;
  if (!folder.FindRuleForSelector(CString(u".") + name, &found, &index, &rule) || !rule) return nullptr;
  return rule->GetDeclarations();
}

}  // namespace

std::unique_ptr<DeclarationList> ParseStyleDeclarations(const char16_t* text) {
  if (!text || !*text) return nullptr;
  StyleParser::UnderConstructionStack stack{std::u16string(text)};
  std::unique_ptr<DeclarationList> list;
  if (!StyleParser::ParseDeclarationList(stack, list)) return nullptr;
  return list;
}

int AttrToStyleProperty(int attrId) {
  for (const AttrProperty& entry : kMap)
    if (entry.attrId == attrId) return entry.propertyId;
  return 0;
}

int StylePropertyToAttr(int propertyId) {
  for (const AttrProperty& entry : kMap)
    if (entry.propertyId == propertyId) return entry.attrId;
  return 0;
}

bool GetFontAttribute(const AttrList& attrs, int attrId, CString& value, bool useStyles, StyleFolder* folder) {
  const int property = AttrToStyleProperty(attrId);
  // An attribute outside the map, such as ATTR_HREF, is read as a plain attribute even in style
  // mode.
  if (!useStyles || !property) {
    const char16_t* own = AttrList::GetStringValue(&attrs, attrId, nullptr);
    if (!own) return false;
    value = own;
    return true;
  }
  if (auto list = ParseStyleDeclarations(AttrList::GetStringValue(&attrs, ATTR_STYLE, nullptr))) {
    if (const Declaration* declaration = list->FindDeclaration(property)) {
      declaration->GetValueText(value);
      return true;
    }
  }
  if (!folder) return false;
  CStringArray names;
  ClassNames(attrs, names);
  // The last class is asked first: with class "a b", a red .a and a blue .b, the colour is blue.
  // When no source has the property, value keeps what the caller had in it.
  for (INT_PTR i = names.GetSize() - 1; i >= 0; --i) {
    const DeclarationList* declarations = ClassDeclarations(*folder, names[i]);
    if (!declarations) continue;
    if (const Declaration* declaration = declarations->FindDeclaration(property)) {
      declaration->GetValueText(value);
      return true;
    }
  }
  return false;
}

// The attribute list is held by reference and has to outlive the iterator.
FontAttributeIterator::FontAttributeIterator(const AttrList& attrs, StyleFolder* folder, bool useStyles)
    : attrs_(attrs), styleMode_(useStyles) {
  if (!styleMode_) {
    cursor_ = attrs_.entries;
    return;
  }
  declarations_ = ParseStyleDeclarations(AttrList::GetStringValue(&attrs_, ATTR_STYLE, nullptr));
  // An empty list lets the class declarations be added and lets Next() count without a null test.
  if (!declarations_) declarations_ = std::make_unique<DeclarationList>();
  if (!folder) return;
  // The STYLE declarations come first; a class's declaration of the same
  // property replaces the value.
  CStringArray names;
  ClassNames(attrs_, names);
  for (INT_PTR i = names.GetSize() - 1; i >= 0; --i) {
    const DeclarationList* rule = ClassDeclarations(*folder, names[i]);
    if (!rule) continue;
    for (int d = 0; d < rule->GetCount(); ++d) {
      const Declaration* declaration = rule->GetDeclaration(d);
      // Values are copied over as text into the iterator's own list, so the sheet's rules stay
      // unchanged.
      CString text;
      declaration->GetValueText(text);
      declarations_->SetPropertyText(declaration->GetPropertyId(), text);
    }
  }
}

FontAttributeIterator::~FontAttributeIterator() = default;

bool FontAttributeIterator::Next(int* attrId, CString& value) {
  // This branch lists every attribute of the element, not only font attributes.
  if (!styleMode_) {
    int valueId = 0;
    if (!AttrList::NextEntry(cursor_, attrId, &valueId)) return false;
    value = AttrList::GetStringValue(&attrs_, *attrId, u"");
    return true;
  }
  while (nextDeclaration_ < declarations_->GetCount()) {
    // The index moves on before the map is asked, so a declaration without an attribute, such as
    // text-align, is passed once and not met again.
    const Declaration* declaration = declarations_->GetDeclaration(nextDeclaration_++);
    const int attr = StylePropertyToAttr(declaration->GetPropertyId());
    if (!attr) continue;
    *attrId = attr;
    declaration->GetValueText(value);
    return true;
  }
  return false;
}

int CountFontAttributes(const AttrList& attrs, bool useStyles, StyleFolder* folder) {
  FontAttributeIterator iterator(attrs, folder, useStyles);
  int count = 0;
  int attrId = 0;
  CString value;
  while (iterator.Next(&attrId, value)) ++count;
  return count;
}
