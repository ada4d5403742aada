// The CSS grammar over token ranges, shared by the parser entries and by the
// model's editing operations. Ranges are [first, end): end is a token, the
// list head, or null for a chain that is not linked yet. Nesting of blocks,
// parentheses and brackets is tracked with explicit stacks, never by
// recursion over the input.
#pragma once

#include <memory>
#include <vector>

#include "engine/css/parsing/style_parse_error.h"
#include "engine/css/rules/style_sheet.h"

class StyleGrammar {
 public:
  // errors may be null; offsets of errors count from base (the parsed text).
  StyleGrammar(std::shared_ptr<StyleTokenList> tokens, std::vector<StyleParseError>* errors,
               std::u16string_view base = {});

  // Entries over the list from cursor on; cursor moves past what was used.
  // A sheet or declaration list takes the rest of the text into a list of
  // its own, so that it starts at its list's head.
  std::unique_ptr<StyleSheet> ParseSheet(StyleToken*& cursor);
  std::unique_ptr<Rule> ParseRule(StyleToken*& cursor);
  std::unique_ptr<StyleImportRule> ParseImport(StyleToken*& cursor);
  std::unique_ptr<SelectorList> ParseSelectorList(StyleToken*& cursor);
  std::unique_ptr<StyleValue> ParseValue(StyleToken*& cursor);
  std::unique_ptr<StyleValueList> ParseValueList(StyleToken*& cursor);
  // Always a list, possibly without declarations.
  std::unique_ptr<DeclarationList> ParseDeclarationList(StyleToken*& cursor);
  // The whole list as one declaration, or null.
  std::unique_ptr<Declaration> ParseSingleDeclaration();
  // The whole list as a media list, or null when it names nothing.
  std::unique_ptr<MediaList> ParseWholeMediaList();

  // For edits: the values of a chain (with "!important" when allowed).
  static bool ParseValueChain(StyleTokenChain chain, bool withPriority, StyleValueVector& values, bool& important);
  std::unique_ptr<SelectorList> ParseSelectorChain(StyleTokenChain chain);

  // Ends an open comment, string or escape at last and closes the blocks,
  // parentheses and brackets left open in from..last, innermost first; then
  // adds then. Answers the new last token.
  static StyleToken* AppendClosing(StyleTokenList& list, const StyleToken* from, StyleToken* last,
                                   std::u16string_view then);

  // True when text, put between any two tokens, reads the same there as on
  // its own and cannot change how the text after it reads: its strings and
  // comments are closed, its brackets balanced, and it does not end in a
  // lone "\".
  static bool IsClosedText(std::u16string_view text);

  // After an open block was closed at the end of the text: its last
  // declaration, which a function or bracket left open kept from parsing,
  // may parse now; it joins the list so that the model says what the text
  // says.
  static void ModelClosedTail(DeclarationList& list);
  // Whether closing the open block of list would make a declaration of its
  // tail, which the model does not hold while it is open.
  static bool ClosingCompletesTail(const DeclarationList& list);

  // What ends the statement left open at the end of from..end (all brackets
  // closed): ";{}" after text that waits for a block, ";" after an at-rule,
  // "{}" after an @import (which a ";" would bring into effect).
  static std::u16string_view OpenStatementEnd(StyleToken* from, StyleToken* end);

  // The values of a parsed declaration, and the selectors of a parsed rule,
  // built on first need.
  static void BuildDeclarationValues(const Declaration& declaration);
  static void BuildRuleSelectors(const Rule& rule);
  static void BuildRuleDeclarations(const Rule& rule);

  // Skips blanks, and CDO/CDC when cdoCdc is set.
  StyleToken* SkipBlanks(StyleToken* t, bool cdoCdc = false) const;

 private:
  StyleToken* End() const { return tokens_->Head(); }
  template <typename T>
  std::unique_ptr<T> Root(std::unique_ptr<T> element) const;
  void Error(StyleParseErrorCode code, const StyleToken* at);
  // Moves the tokens from cursor on into a new list that this grammar then
  // parses; cursor ends at the old list's end.
  void TakeRest(StyleToken*& cursor);

  void ParseSheetItems(StyleSheet& sheet, StyleToken* t, StyleToken* end);
  std::unique_ptr<Rule> ParseStyleRule(StyleToken* t, StyleToken* end, StyleToken*& next);
  std::unique_ptr<MediaRule> ParseMediaRule(StyleToken* t, StyleToken* end, StyleToken*& next);
  std::unique_ptr<StyleImportRule> ParseImportStatement(StyleToken* t, StyleToken* end, StyleToken*& next);
  std::unique_ptr<MediaList> ParseMediaList(StyleToken* first, StyleToken* end);
  static std::unique_ptr<SelectorList> ParseSelectors(StyleToken* first, StyleToken* end);
  // Reads first..end into list; with a null list it only checks that the
  // text is a selector list, building nothing.
  static bool ReadSelectors(StyleToken* first, StyleToken* end, SelectorList* list);
  // The condition between "[" and its "]".
  static SelectorAttribute ReadAttributeCondition(StyleToken* first, StyleToken* close);
  // The simple selector between ":not(" and its ")", owned by owner.
  static std::unique_ptr<SimpleSelector> ReadNegation(StyleToken* first, StyleToken* close, SimpleSelector& owner);
  // Reads the declarations into list; with a null list it only tells the
  // errors, building nothing.
  void ParseDeclarations(DeclarationList* list, StyleToken* first, StyleToken* end);
  static std::unique_ptr<Declaration> ParseDeclaration(StyleToken* first, StyleToken* end);
  struct DeclarationParts {
    StyleToken* property;
    StyleToken* colon;
    StyleToken* last;
    bool important;
  };
  static bool ReadDeclaration(StyleToken* first, StyleToken* end, DeclarationParts& parts);
  static std::unique_ptr<Declaration> MakeDeclaration(const DeclarationParts& parts);

  static bool ParseValues(StyleToken* first, StyleToken* end, StyleValueVector& out, int depth);
  // Whether first..end holds values and nothing else, building none.
  static bool ValuesParse(StyleToken* first, StyleToken* end);
  // The last token of the value that starts at t, null when none starts there.
  static StyleToken* ValueLast(StyleToken* t, StyleToken* end);
  static std::unique_ptr<StyleValue> ReadValue(StyleToken*& t, StyleToken* end, int depth);

  std::shared_ptr<StyleTokenList> tokens_;
  std::vector<StyleParseError>* errors_;
  std::u16string_view base_;
};
