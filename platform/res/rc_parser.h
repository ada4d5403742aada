// The resource-script parser: a statement loop over the tokens of
// rc_lexer.h that hands each statement to the handler registered for its
// type. STRINGTABLE, LANGUAGE and the file statements (BITMAP, ICON, CURSOR:
// file_resource.h) are built in; later kinds (DIALOGEX, MENU, ACCELERATORS)
// register their own handlers. A
// statement of a type nobody handles is skipped whole (its header lines and
// its BEGIN...END block) with a diagnostic naming it.
#pragma once

#include <string>

#include "platform/res/rc_lexer.h"
#include "platform/res/resource_bundle.h"

namespace pl {

// What a handler works with while it reads its statement.
class RcStatement {
 public:
  RcStatement(RcLexer& lexer, ResourceBundle& bundle, RcToken type, ResourceId name);

  RcLexer& Lexer() { return lexer_; }
  ResourceBundle& Bundle() { return bundle_; }
  const RcToken& Type() const { return type_; }
  // Empty for statements without a name (STRINGTABLE).
  const ResourceId& Name() const { return name_; }

  // A numeric expression: numbers and #define'd symbols with + - * / | & ^
  // ~ NOT << >> and parentheses. False, with a diagnostic, otherwise.
  bool ReadNumber(ULONG& value);
  // Skips optional statements up to the block and consumes BEGIN or "{".
  bool ReadToBlock();
  // Skips what is left of the statement: the header line, option lines
  // (STYLE, CAPTION, FONT, ...) and a BEGIN...END block.
  void SkipRest();
  // Skips the rest of the current line.
  void SkipLine(int line);
  void Diagnostic(const RcToken& where, const std::string& message);

 private:
  bool Expression(int precedence, long long& value);
  bool Primary(long long& value);
  void SkipBlock();

  RcLexer& lexer_;
  ResourceBundle& bundle_;
  RcToken type_;
  ResourceId name_;
};

using RcStatementHandler = void (*)(RcStatement& statement);

// Registers the handler of a statement type (upper case). Named statements
// read "name TYPE ..."; unnamed ones start with the type keyword.
void RegisterResourceStatement(std::u16string_view type, RcStatementHandler handler, bool named = true);

// Parses one script (native path) into the bundle; false when it cannot be
// read. Everything doubtful becomes a diagnostic of the bundle.
bool ParseResourceScript(const std::string& path, ResourceBundle& bundle);

}  // namespace pl
