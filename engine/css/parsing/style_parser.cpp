/*
 * Connects the public parser entries to the grammar that does the work. An entry builds a grammar
 * over the stack's tokens, lets it move the stack's cursor past what it used, and hands the
 * resulting element to the caller. Several parses can thus run one after another on the same
 * stack, adding to one error list.
 */
#include "engine/css/parsing/style_parser.h"

#include "engine/css/parsing/style_grammar.h"

StyleParser::UnderConstructionStack::UnderConstructionStack(const CString& text)
    : UnderConstructionStack(std::make_shared<StyleTokenList>(text.View())) {}

StyleParser::UnderConstructionStack::UnderConstructionStack(std::u16string text)
    : UnderConstructionStack(std::make_shared<StyleTokenList>(std::move(text))) {}

// tokens_ is declared before cursor_ and text_ and so is initialized first; the other two must
// read the member, since the parameter has been moved from.
StyleParser::UnderConstructionStack::UnderConstructionStack(std::shared_ptr<StyleTokenList> tokens)
    : tokens_(std::move(tokens)), cursor_(tokens_->Head()->Next()), text_(tokens_->OwnText()) {}

StyleParser::UnderConstructionStack::~UnderConstructionStack() = default;

// The grammar holds a pointer to the stack's errors, so it must not outlive the stack.
StyleGrammar StyleParser::GrammarOf(UnderConstructionStack& stack) {
  return StyleGrammar(stack.tokens_, &stack.errors_, stack.text_);
}

// Moves the cursor past the blanks even when the answer is false.
bool StyleParser::AtEnd(UnderConstructionStack& stack) {
  stack.cursor_ = GrammarOf(stack).SkipBlanks(stack.cursor_);
  return stack.cursor_ == stack.tokens_->Head();
}

bool StyleParser::ParseStyleSheet(UnderConstructionStack& stack, std::unique_ptr<StyleSheet>& sheet) {
  sheet = GrammarOf(stack).ParseSheet(stack.cursor_);
  return sheet != nullptr;
}

bool StyleParser::ParseRule(UnderConstructionStack& stack, std::unique_ptr<Rule>& rule) {
  rule = GrammarOf(stack).ParseRule(stack.cursor_);
  return rule != nullptr;
}

bool StyleParser::ParseImport(UnderConstructionStack& stack, std::unique_ptr<StyleImportRule>& rule) {
  rule = GrammarOf(stack).ParseImport(stack.cursor_);
  return rule != nullptr;
}

bool StyleParser::ParseSelectorList(UnderConstructionStack& stack, std::unique_ptr<SelectorList>& selectors) {
  selectors = GrammarOf(stack).ParseSelectorList(stack.cursor_);
  return selectors != nullptr;
}

bool StyleParser::ParseValue(UnderConstructionStack& stack, std::unique_ptr<StyleValue>& value) {
  value = GrammarOf(stack).ParseValue(stack.cursor_);
  return value != nullptr;
}

bool StyleParser::ParseValueList(UnderConstructionStack& stack, std::unique_ptr<StyleValueList>& values) {
  values = GrammarOf(stack).ParseValueList(stack.cursor_);
  return values != nullptr;
}

bool StyleParser::ParseDeclarationList(UnderConstructionStack& stack, std::unique_ptr<DeclarationList>& list) {
  list = GrammarOf(stack).ParseDeclarationList(stack.cursor_);
  // The grammar answers a list even without declarations, so success is judged by the count, and
  // an empty list becomes null.
  if (list->GetCount() == 0) list.reset();
  return list != nullptr;
}
