// The entries of the style parser. A parse runs over an UnderConstructionStack:
// the tokens of one text and a position in them. Every element a parse makes
// shares the stack's tokens and outlives the stack; the caller owns it.
#pragma once

#include <memory>
#include <vector>

#include "engine/css/parsing/style_parse_error.h"
#include "engine/css/rules/style_sheet.h"

class StyleGrammar;

class StyleParser {
 public:
  class UnderConstructionStack {
   public:
    explicit UnderConstructionStack(const CString& text);
    explicit UnderConstructionStack(std::u16string text);
    ~UnderConstructionStack();
    UnderConstructionStack(const UnderConstructionStack&) = delete;
    UnderConstructionStack& operator=(const UnderConstructionStack&) = delete;

    // What the parses so far could not use.
    const std::vector<StyleParseError>& GetErrors() const { return errors_; }

   private:
    friend class StyleParser;
    explicit UnderConstructionStack(std::shared_ptr<StyleTokenList> tokens);
    std::shared_ptr<StyleTokenList> tokens_;
    StyleToken* cursor_;
    std::u16string_view text_;
    std::vector<StyleParseError> errors_;
  };

  // True when only blanks are left.
  static bool AtEnd(UnderConstructionStack& stack);

  // The rest of the text as a sheet (empty when nothing in it parses).
  static bool ParseStyleSheet(UnderConstructionStack& stack, std::unique_ptr<StyleSheet>& sheet);
  // One style rule, @import or @media block; false (and the statement
  // skipped) for anything else.
  static bool ParseRule(UnderConstructionStack& stack, std::unique_ptr<Rule>& rule);
  static bool ParseImport(UnderConstructionStack& stack, std::unique_ptr<StyleImportRule>& rule);
  // Comma-separated full selectors, up to a "{", ";" or the end.
  static bool ParseSelectorList(UnderConstructionStack& stack, std::unique_ptr<SelectorList>& selectors);
  // One value with an optional sign; false on a token that is no value.
  static bool ParseValue(UnderConstructionStack& stack, std::unique_ptr<StyleValue>& value);
  // Values separated by blanks, commas and slashes, up to the first token
  // that is no value; false when there is none.
  static bool ParseValueList(UnderConstructionStack& stack, std::unique_ptr<StyleValueList>& values);
  // The rest of the text as a STYLE attribute's declarations; false (and
  // null) when it holds no valid declaration.
  static bool ParseDeclarationList(UnderConstructionStack& stack, std::unique_ptr<DeclarationList>& list);

  // Evaluates the rest of the text as arithmetic over numbers and lengths in
  // pt, mm, cm, pc, in and px (+ - * / and parentheses), every length
  // converted to unit (1 to 8). Answers 0 on failure (any other text, a
  // division by zero, or more than 10 pending operands and operators), 1 when
  // no operator was used, 2 when one (or a parenthesis) was.
  static int EvaluateLengthExpression(UnderConstructionStack& stack, int unit, double& result);

 private:
  static StyleGrammar GrammarOf(UnderConstructionStack& stack);
};
