// Selectors: a rule's comma-separated selector list, each full selector a
// sequence of simple selectors joined by combinators.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/css/tokens/style_sheet_element.h"

// An attribute condition: "[name]", or "[name op value]" with op one of
// = ~ | ^ $ * (the first character of the operator as written).
struct SelectorAttribute {
  std::u16string name;  // escapes resolved
  char16_t match = 0;   // 0: the attribute is there
  std::u16string value;
  bool valid = true;  // false: written in a form no element meets
};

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
  // The argument of the pseudo-class at index, its tokens without blanks
  // ("2n+1", "en"); empty for one written without parentheses.
  const std::u16string& GetPseudoArgument(int index) const { return pseudoArguments_[static_cast<std::size_t>(index)]; }
  // The simple selector ":not(...)" at index holds; null when it is another
  // pseudo-class or its argument is not one simple selector.
  const SimpleSelector* GetNegation(int index) const { return negations_[static_cast<std::size_t>(index)].get(); }
  int GetAttributeConditionCount() const { return static_cast<int>(attributes_.size()); }
  const std::vector<SelectorAttribute>& GetAttributes() const { return attributes_; }

 private:
  friend class StyleGrammar;

  char16_t combinator_ = 0;
  std::u16string element_;
  std::u16string id_;
  std::vector<std::u16string> classes_;
  std::vector<std::u16string> pseudoClasses_;
  std::vector<std::u16string> pseudoArguments_;
  StyleElementVector<SimpleSelector> negations_;
  std::vector<SelectorAttribute> attributes_;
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
