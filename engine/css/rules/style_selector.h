// Selectors: a rule's comma-separated selector list, each full selector a
// sequence of simple selectors joined by combinators.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/css/tokens/style_sheet_element.h"

class SimpleSelector : public StyleSheetElement {
 public:
  SimpleSelector() : StyleSheetElement(StyleElementKind::kSimpleSelector) {}

  // The combinator before this simple selector: 0 for the first, u' ' for a
  // descendant, u'>', u'+' or u'~'.
  char16_t GetCombinator() const { return combinator_; }
  // The element name as written (escapes resolved), "*" or empty.
  const std::u16string& GetElementName() const { return element_; }
  bool HasElementName() const { return !element_.empty() && element_ != u"*"; }
  const std::u16string& GetId() const { return id_; }
  const std::vector<std::u16string>& GetClasses() const { return classes_; }
  // Pseudo-classes and pseudo-elements, lower-case, without the colons.
  const std::vector<std::u16string>& GetPseudoClasses() const { return pseudoClasses_; }
  int GetAttributeConditionCount() const { return attributeConditions_; }

 private:
  friend class StyleGrammar;

  char16_t combinator_ = 0;
  std::u16string element_;
  std::u16string id_;
  std::vector<std::u16string> classes_;
  std::vector<std::u16string> pseudoClasses_;
  int attributeConditions_ = 0;
};

class Selector : public StyleSheetElement {
 public:
  Selector() : StyleSheetElement(StyleElementKind::kSelector) {}

  int GetCount() const { return static_cast<int>(simples_.size()); }
  const SimpleSelector* GetAt(int index) const;
  // The class (else the id) named by the last simple selector that names
  // one; isId tells which. False when none does.
  bool GetSelectorName(CString& name, bool& isId) const;

  StyleTokenChain GetSpan() const override;

 private:
  friend class StyleGrammar;
  StyleElementVector<SimpleSelector> simples_;
};

class SelectorList : public StyleSheetElementArray {
 public:
  SelectorList() : StyleSheetElementArray(StyleElementKind::kSelectorList, StyleElementKind::kSelector, u',') {}
  Selector* GetSelector(int index) const { return static_cast<Selector*>(GetAt(index)); }
};

// True for "." + prefix + a non-empty suffix without ".", "#", blank or tab;
// the prefix is compared with letter case.
bool IsAutoCreatedClassName(std::u16string_view text, std::u16string_view prefix);
