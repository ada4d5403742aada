/*
 * Keeps the imports and the rules of a sheet in two arrays, while the text itself is a token list
 * that starts at start_. The constructor sets neither start_ nor charset_, and GetSpan needs
 * start_ to be set. Walks over the selectors go through the arrays, not the tokens.
 */
#include "engine/css/rules/style_sheet.h"

#include "engine/css/parsing/style_grammar.h"

StyleSheet::StyleSheet()
    : StyleSheetElement(StyleElementKind::kSheet),
      imports_(std::make_unique<StyleRuleArray>(StyleElementKind::kImportRule)),
      rules_(std::make_unique<StyleRuleArray>(StyleElementKind::kRule)) {
  SetParent(*imports_, this);
  SetParent(*rules_, this);
}

StyleSheet::~StyleSheet() = default;

StyleTokenChain StyleSheet::GetSpan() const {
  StyleToken* head = Tokens().Head();
  // With no token after start_, first and last would both be the list head, so an empty chain is
  // returned.
  if (start_->Next() == head) return {};
  return {start_->Next(), head->Prev()};
}

void StyleSheet::CloseStatement() {
  if (GetImportCount() > 0) GetImport(GetImportCount() - 1)->CloseStatement();
}

StyleToken* StyleSheet::AnchorForEmpty(const StyleSheetElementArray& array) const {
  // Empty imports anchor behind a leading @charset, empty rules at the last token.
  if (&array == imports_.get()) return charset_ ? charset_ : start_;
  return Tokens().Head()->Prev();
}

bool StyleSheet::ForEachRuleSelector(SelectorCallback callback, void* data) const {
  for (int i = 0; i < GetRuleCount(); ++i) {
    const Rule* rule = GetRule(i);
    if (rule->GetKind() == StyleElementKind::kMediaRule) {
      const auto* media = static_cast<const MediaRule*>(rule);
      for (int j = 0; j < media->GetRuleCount(); ++j) {
        if (!callback(*media->GetRule(j)->GetSelectors(), data)) return false;
      }
    } else if (!callback(*rule->GetSelectors(), data)) {
      return false;
    }
  }
  return true;
}

void StyleSheet::SetMediaText(const CString& text) {
  auto tokens = std::make_shared<StyleTokenList>(text.View());
  media_ = StyleGrammar(tokens, nullptr).ParseWholeMediaList();
  StructureChanged();
}
