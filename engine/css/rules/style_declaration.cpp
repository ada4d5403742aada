/*
 * Reads and edits declarations that live as ranges of tokens, with values parsed from those tokens
 * on first need. An edit parses its new text before touching the old tokens, so a refused text
 * leaves the declaration as it was. Replacing tokens also has to renew what was derived from them:
 * the values, their parent links and the var() answer. Lists search from the end, because the last
 * declaration of a property wins.
 */
#include "engine/css/rules/style_declaration.h"

#include "engine/css/parsing/style_grammar.h"
#include "engine/css/rules/style_rule.h"
#include "engine/css/tokens/style_text.h"

// Returns out itself so that calls can be chained, and empties it when there is no name, so a
// reused string does not keep an earlier one.
CString& Declaration::GetPropertyText(CString& out) const {
  if (first_ && first_->Type() == StyleTokenType::kIdent) {
    out = CString(first_->Text());
  } else {
    out.Empty();
  }
  return out;
}

const StyleValueVector& Declaration::GetValues() const {
  // A flag marks the work as done, not a filled vector, so a declaration without values is not
  // parsed again at each call.
  if (!valuesBuilt_) {
    StyleGrammar::BuildDeclarationValues(*this);
    valuesBuilt_ = true;
  }
  return values_;
}

void Declaration::GetValueText(CString& out) const {
  const StyleValueVector& values = GetValues();
  out = values.empty()
            ? CString()
            : CString(StyleTokenList::PrintChain(values.front()->GetSpan().first, values.back()->GetSpan().last));
}

bool Declaration::RefersToVariables() const {
  // The tokens tell without building the values, which most declarations
  // a lookup passes never need.
  if (refersToVariables_ < 0) {
    refersToVariables_ = 0;
    // Walks from the token after ":" up to and including last_. The end check comes after the test
    // so that last_ is looked at too, and it keeps the walk out of the declarations that follow.
    for (const StyleToken* t = colon_ ? colon_->Next() : nullptr; t && last_; t = t->Next()) {
      if (t->Type() == StyleTokenType::kFunction && EqualsStyleNameNoCase(t->Text(), u"var(")) {
        refersToVariables_ = 1;
        break;
      }
      if (t == last_.Get()) break;
    }
  }
  return refersToVariables_ != 0;
}

// GetValueCount builds the values before values_ is indexed. An index out of range gives an empty
// reference.
StyleValueRef Declaration::GetValue(int index) const {
  return index >= 0 && index < GetValueCount() ? StyleValueRef(values_[static_cast<std::size_t>(index)].get())
                                               : StyleValueRef();
}

DeclarationList* Declaration::GetList() const {
  return parent_ && parent_->GetKind() == StyleElementKind::kDeclarationList ? static_cast<DeclarationList*>(parent_)
                                                                             : nullptr;
}

bool Declaration::ReplaceValueTokens(StyleTokenChain old, std::u16string_view text, bool withPriority) {
  const StyleTokenChain chain = Tokens().MakeChain(text);
  StyleValueVector values;
  bool important = false;
  // Parsed into local values first, so a refusal here leaves tokens, values and priority
  // untouched.
  if (!StyleGrammar::ParseValueChain(chain, withPriority, values, important)) return false;
  ReplaceTokens(old, chain);
  // The old answer belonged to the replaced tokens; -1 makes RefersToVariables look again.
  refersToVariables_ = -1;
  values_ = std::move(values);
  valuesBuilt_ = true;
  for (auto& value : values_) SetParent(*value, this);
  // Without withPriority the "!important" tokens lie outside the replaced range, so the flag has
  // to stay as it is.
  if (withPriority) important_ = important;
  return true;
}

bool Declaration::SetValueText(const CString& text) {
  // The check for values comes first, since the range below is built from the last one. Setting
  // "blue" on "color: red !important" gives "color:blue !important".
  if (GetValues().empty() || !StyleGrammar::IsClosedText(text.View()) || IsRetired()) return false;
  // The value tokens and the blanks between ":" and them; "!important" stays.
  const StyleTokenChain old{colon_->Next(), values_.back()->GetSpan().last};
  return ReplaceValueTokens(old, KeepEscapeEndApart(text.View()), false);
}

void Declaration::CloseStatement() {
  // Only a string can be left open at a declaration's end.
  if (last_ && last_->Type() == StyleTokenType::kString && !IsStyleStringClosed(last_->Text())) {
    last_ = StyleGrammar::AppendClosing(Tokens(), first_, last_, u"");
  }
}

Declaration* DeclarationList::FindDeclaration(int propertyId, int* index) const {
  for (int i = GetCount() - 1; i >= 0; --i) {
    Declaration* declaration = GetDeclaration(i);
    if (declaration->GetPropertyId() == propertyId) {
      if (index) *index = i;
      return declaration;
    }
  }
  if (index) *index = -1;
  return nullptr;
}

// Compares ids before texts, so values are built only for declarations of the same property. Names
// are compared without regard to case, values exactly.
Declaration* DeclarationList::FindSameDeclaration(const Declaration& other) const {
  CString otherValue;
  other.GetValueText(otherValue);
  CString otherName;
  other.GetPropertyText(otherName);
  CString value;
  CString name;
  for (int i = GetCount() - 1; i >= 0; --i) {
    Declaration* declaration = GetDeclaration(i);
    if (declaration->GetPropertyId() != other.GetPropertyId()) continue;
    // Properties the table does not know are told apart by their names.
    if (other.GetPropertyId() == STYLE_PROP_UNKNOWN &&
        declaration->GetPropertyText(name).CompareNoCase(otherName) != 0) {
      continue;
    }
    declaration->GetValueText(value);
    if (value == otherValue) return declaration;
  }
  return nullptr;
}

bool DeclarationList::SetPropertyText(int propertyId, const CString& text) {
  LPCTSTR name = GetCSSPropertyName(propertyId);
  if (!name || IsRetired()) return false;
  const std::u16string value = KeepEscapeEndApart(TrimStyleBlankTokens(text.View()));
  if (!StyleGrammar::IsClosedText(value)) return false;
  if (value.empty()) {
    bool removed = false;
    // Goes backwards so that a removal does not shift the indexes still to visit. RemoveAt stands
    // before "||" so that it runs even after an earlier success.
    for (int i = GetCount() - 1; i >= 0; --i) {
      if (GetDeclaration(i)->GetPropertyId() == propertyId) removed = RemoveAt(i) || removed;
    }
    return removed;
  }
  // The text must make a declaration of its own before anything changes.
  std::u16string source(name);
  source.append(u": ").append(value);
  // Parsed in a token list of its own, apart from this list's tokens. The result is the proof that
  // the text is valid, and it is appended only when the property has no declaration yet.
  StyleGrammar grammar(std::make_shared<StyleTokenList>(std::move(source)), nullptr);
  std::unique_ptr<Declaration> added = grammar.ParseSingleDeclaration();
  if (!added) return false;

  // Only a declaration the model holds is replaced; an open tail the model
  // does not hold stays as written (Append refuses to complete it).
  if (Declaration* declaration = FindDeclaration(propertyId)) {
    // The value and its priority are replaced; the name, ":" and the blanks
    // after it stay as written.
    const StyleTokenChain old{declaration->GetValues().front()->GetSpan().first, declaration->last_};
    // The old text reaches to the end of the declaration, priority included. Setting "red" over
    // "red !important" is therefore a change and drops the priority, while writing the same text
    // again reports none.
    if (StyleTokenList::PrintChain(old.first, old.last) == value) return false;
    return declaration->ReplaceValueTokens(old, value, true);
  }
  // A comment after the value goes along.
  added->last_ = added->Tokens().Head()->Prev();
  return Append(std::move(added)) >= 0;
}

std::unique_ptr<DeclarationList> DeclarationList::Clone() const {
  // The printed text is parsed again into a new token list, so edits to the clone do not reach
  // this list's tokens.
  auto tokens = std::make_shared<StyleTokenList>(PrintText());
  StyleToken* cursor = tokens->Head()->Next();
  return StyleGrammar(tokens, nullptr).ParseDeclarationList(cursor);
}

Rule* DeclarationList::GetRule() const {
  return parent_ && parent_->GetKind() == StyleElementKind::kRule ? static_cast<Rule*>(parent_) : nullptr;
}

StyleTokenChain DeclarationList::GetSpan() const {
  StyleToken* head = Tokens().Head();
  StyleToken* first = open_->Next();
  StyleToken* last = close_ ? close_->Prev() : head->Prev();
  // Nothing lies between the braces when the token after "{" is already "}", or when the walk is
  // back at the head. Without this check "{}" would give a range whose first token comes after its
  // last.
  if (first == close_ || first == head) return {};
  return {first, last};
}
