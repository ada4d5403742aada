// Declarations and declaration lists: a rule's block or a STYLE attribute.
#pragma once

#include <memory>

#include "engine/css/rules/style_value.h"

class Rule;

class Declaration : public StyleSheetElement {
 public:
  Declaration() : StyleSheetElement(StyleElementKind::kDeclaration) {}

  // The property id, 0 for a property the table does not know.
  int GetPropertyId() const { return propertyId_; }
  // The property name as written; empty when there is no property token.
  CString& GetPropertyText(CString& out) const;
  // The values as written, without blanks around them and without
  // "!important".
  void GetValueText(CString& out) const;
  bool IsImportant() const { return important_; }

  // Whether the values refer to custom properties through var(): they are
  // then read with those put in (StyleSet).
  bool RefersToVariables() const;

  int GetValueCount() const { return static_cast<int>(GetValues().size()); }
  StyleValueRef GetValue(int index) const;
  const StyleValueVector& GetValues() const;

  // Replaces everything between ":" and "!important" (or the end) by text,
  // kept as given. False, with nothing changed, when text holds no values,
  // something that is no value, or leaves a string, comment or bracket open.
  bool SetValueText(const CString& text);

  DeclarationList* GetList() const;

  // A string left open at the end of the text is closed.
  void CloseStatement() override;

 private:
  friend class StyleGrammar;
  friend class DeclarationList;

  // Replaces old by text parsed as values, with "!important" allowed when
  // withPriority is set.
  bool ReplaceValueTokens(StyleTokenChain old, std::u16string_view text, bool withPriority);

  StyleTokenRef colon_;
  int propertyId_ = 0;
  bool important_ = false;
  // Built from the tokens on first need: a parse that nobody reads the
  // values of builds none.
  mutable bool valuesBuilt_ = false;
  mutable StyleValueVector values_;
  // Whether the values hold var(); -1 until asked (every style lookup asks).
  mutable signed char refersToVariables_ = -1;
};
using StyleDeclaration = Declaration;

class DeclarationList : public StyleSheetElementArray {
 public:
  DeclarationList()
      : StyleSheetElementArray(StyleElementKind::kDeclarationList, StyleElementKind::kDeclaration, u';') {}

  Declaration* GetDeclaration(int index) const { return static_cast<Declaration*>(GetAt(index)); }
  // The last declaration of the property (the one that wins), with its index.
  Declaration* FindDeclaration(int propertyId, int* index = nullptr) const;
  // The last declaration with the property and value text of other.
  Declaration* FindSameDeclaration(const Declaration& other) const;

  // Sets the property to text: replaces the value of its declaration, or adds
  // "name: text" at the end; an empty text removes every declaration of the
  // property. Answers whether the list changed; false, with nothing changed,
  // for a text that is no value or leaves a string, comment or bracket open.
  bool SetPropertyText(int propertyId, const CString& text);

  // A separate list parsed from this one's text (never null).
  std::unique_ptr<DeclarationList> Clone() const;

  // The rule whose block this is; null for a STYLE attribute's list.
  Rule* GetRule() const;

  // Everything between the braces (a STYLE attribute's list: its whole text).
  StyleTokenChain GetSpan() const override;

 protected:
  StyleToken* AnchorWhenEmpty() const override { return open_; }

 private:
  friend class StyleGrammar;
  friend class Rule;

  StyleTokenRef open_;   // "{", or the head of an attribute's token list
  StyleTokenRef close_;  // "}", or null: the list runs to the end
};
