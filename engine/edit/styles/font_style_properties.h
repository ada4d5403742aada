// Font properties read through an element's STYLE and CLASS attributes: the
// map between font attributes and style properties, and reading, listing
// and counting an element's font properties in style mode (from its STYLE
// declarations, then from its classes' rules, last class first).
#pragma once

#include <memory>

#include "platform/base/strings/cstring.h"

class DeclarationList;
class StyleFolder;
struct AttrList;

// A STYLE attribute's declarations; null when the text is empty or does
// not parse.
std::unique_ptr<DeclarationList> ParseStyleDeclarations(const char16_t* text);

// The other column of the map, or 0.
int AttrToStyleProperty(int attrId);
int StylePropertyToAttr(int propertyId);
inline bool HasStylePropertyForAttribute(int attrId) { return AttrToStyleProperty(attrId) != 0; }

// True when the element has the property; its text goes to value.
bool GetFontAttribute(const AttrList& attrs, int attrId, CString& value, bool useStyles, StyleFolder* folder);

class FontAttributeIterator {
 public:
  FontAttributeIterator(const AttrList& attrs, StyleFolder* folder, bool useStyles);
  ~FontAttributeIterator();
  FontAttributeIterator(const FontAttributeIterator&) = delete;
  FontAttributeIterator& operator=(const FontAttributeIterator&) = delete;

  // False when nothing is left.
  bool Next(int* attrId, CString& value);

 private:
  const AttrList& attrs_;
  bool styleMode_;
  std::unique_ptr<DeclarationList> declarations_;
  int nextDeclaration_ = 0;
  const struct AttrEntry* cursor_ = nullptr;
};

int CountFontAttributes(const AttrList& attrs, bool useStyles, StyleFolder* folder);
