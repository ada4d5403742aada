// Shared helpers of the style model tests.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/css/parsing/style_parser.h"
#include "engine/css/rules/style_set.h"
#include "platform/base/strings/utf.h"

struct ParsedSheet {
  std::unique_ptr<StyleSheet> sheet;
  std::vector<StyleParseError> errors;
};

inline ParsedSheet ParseSheetText(std::u16string text) {
  StyleParser::UnderConstructionStack stack(std::move(text));
  ParsedSheet parsed;
  StyleParser::ParseStyleSheet(stack, parsed.sheet);
  parsed.errors = stack.GetErrors();
  return parsed;
}

inline std::unique_ptr<Rule> ParseRuleText(std::u16string text) {
  StyleParser::UnderConstructionStack stack(std::move(text));
  std::unique_ptr<Rule> rule;
  StyleParser::ParseRule(stack, rule);
  return rule;
}

inline std::unique_ptr<DeclarationList> ParseInlineStyle(std::u16string text) {
  StyleParser::UnderConstructionStack stack(std::move(text));
  std::unique_ptr<DeclarationList> list;
  StyleParser::ParseDeclarationList(stack, list);
  return list;
}

inline SmartPointer<StyleSet> InlineStyleSet(const char16_t* text) {
  return SmartPointer<StyleSet>(new StyleSet(std::shared_ptr<DeclarationList>(ParseInlineStyle(text))));
}

// A one-line form for test names: line ends and tabs shown as escapes, and
// backslashes (which test discovery would read as escapes) as "%5C".
inline std::string Visible(std::u16string_view text) {
  std::string out;
  for (char c : pl::ToUtf8(text)) {
    switch (c) {
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      case '\f': out += "\\f"; break;
      case '\\': out += "%5C"; break;
      default: out += c;
    }
  }
  return out;
}

// UTF-8 for readable failure messages.
inline std::string U8(std::u16string_view text) { return pl::ToUtf8(text); }
inline std::string Printed(const StyleSheetElement& element) { return U8(element.PrintText()); }
