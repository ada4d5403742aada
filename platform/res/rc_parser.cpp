#include "platform/res/rc_parser.h"

#include <map>
#include <mutex>

#include "platform/base/strings/utf.h"
#include "platform/res/dialog_template.h"
#include "platform/res/file_resource.h"
#include "platform/text/locale.h"

namespace pl {
namespace {

struct Handler {
  RcStatementHandler handler;
  bool named;
};

std::u16string Upper(std::u16string_view text) {
  std::u16string out(text);
  for (char16_t& c : out) {
    if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - 32);
  }
  return out;
}

void ParseStringTable(RcStatement& statement) {
  RcLexer& lexer = statement.Lexer();
  if (!statement.ReadToBlock()) return statement.Diagnostic(statement.Type(), "STRINGTABLE without BEGIN");
  for (;;) {
    const RcToken& next = lexer.Peek();
    if (next.kind == RcToken::Kind::kEnd) return statement.Diagnostic(statement.Type(), "STRINGTABLE without END");
    if (next.IsEnd()) {
      lexer.Next();
      return;
    }
    const RcToken start = next;
    ULONG id = 0;
    if (!statement.ReadNumber(id)) {
      statement.SkipLine(start.line);
      continue;
    }
    if (lexer.Peek().Is(u",")) lexer.Next();
    if (lexer.Peek().kind != RcToken::Kind::kString) {
      statement.Diagnostic(lexer.Peek(), "expected the text of string " + std::to_string(id));
      statement.SkipLine(start.line);
      continue;
    }
    std::u16string text = lexer.Next().text;
    while (lexer.Peek().kind == RcToken::Kind::kString && !lexer.Peek().startsLine) text += lexer.Next().text;
    if (id > 0xFFFF) {
      statement.Diagnostic(start, "string id " + std::to_string(id) + " is above 65535");
      continue;
    }
    if (!statement.Bundle().SetString(static_cast<UINT>(id), std::move(text))) {
      statement.Diagnostic(start, "string " + std::to_string(id) + " is defined twice; the later text wins");
    }
  }
}

// "LANGUAGE primary, sub": what follows in the script is of that language.
void ParseLanguage(RcStatement& statement) {
  const int line = statement.Type().line;
  ULONG primary = 0;
  ULONG sub = 0;
  RcLexer& lexer = statement.Lexer();
  bool read = statement.ReadNumber(primary) && lexer.Peek().Is(u",");
  if (read) {
    lexer.Next();
    read = statement.ReadNumber(sub);
  }
  if (!read || primary > 0x3FF || sub > 0x3F) {
    statement.Diagnostic(statement.Type(), "LANGUAGE needs a primary and a sub-language; the language is unchanged");
    return statement.SkipLine(line);
  }
  statement.Bundle().SetParseLanguage(MAKELANGID(static_cast<WORD>(primary), static_cast<WORD>(sub)));
}

struct Registry {
  std::mutex mutex;
  std::map<std::u16string, Handler> handlers{
      {u"STRINGTABLE", {&ParseStringTable, false}},    {u"LANGUAGE", {&ParseLanguage, false}},
      {u"BITMAP", {&ReadFileResourceStatement, true}}, {u"CURSOR", {&ReadFileResourceStatement, true}},
      {u"ICON", {&ReadFileResourceStatement, true}},   {u"DIALOGEX", {&ParseDialogTemplate, true}},
      {u"DIALOG", {&ParseDialogTemplate, true}},
  };
};

Registry& Handlers() {
  static Registry* registry = new Registry;
  return *registry;
}

bool FindHandler(std::u16string_view type, Handler& out) {
  Registry& registry = Handlers();
  std::lock_guard lock(registry.mutex);
  auto it = registry.handlers.find(Upper(type));
  if (it == registry.handlers.end()) return false;
  out = it->second;
  return true;
}

bool IsOptionKeyword(const RcToken& token) {
  for (std::u16string_view word :
       {u"STYLE", u"EXSTYLE", u"CAPTION", u"FONT", u"MENU", u"CLASS", u"LANGUAGE", u"CHARACTERISTICS", u"VERSION"}) {
    if (token.Is(word)) return true;
  }
  return false;
}

}  // namespace

void RegisterResourceStatement(std::u16string_view type, RcStatementHandler handler, bool named) {
  Registry& registry = Handlers();
  std::lock_guard lock(registry.mutex);
  registry.handlers[Upper(type)] = Handler{handler, named};
}

RcStatement::RcStatement(RcLexer& lexer, ResourceBundle& bundle, RcToken type, ResourceId name)
    : lexer_(lexer), bundle_(bundle), type_(std::move(type)), name_(std::move(name)) {}

void RcStatement::Diagnostic(const RcToken& where, const std::string& message) { lexer_.Diagnostic(where, message); }

bool RcStatement::Primary(long long& value) {
  const RcToken token = lexer_.Next();
  if (token.kind == RcToken::Kind::kNumber) {
    value = token.number;
    return true;
  }
  if (token.Is(u"(")) {
    if (!Expression(0, value)) return false;
    if (lexer_.Peek().Is(u")")) {
      lexer_.Next();
      return true;
    }
    Diagnostic(lexer_.Peek(), "expected )");
    return false;
  }
  if (token.Is(u"-") || token.Is(u"~") || token.Is(u"NOT")) {
    long long operand = 0;
    if (!Primary(operand)) return false;
    value = token.Is(u"-") ? -operand : ~operand;
    return true;
  }
  if (token.kind == RcToken::Kind::kIdentifier) {
    Diagnostic(token, "unknown symbol " + ToUtf8(token.text));
  } else {
    Diagnostic(token, token.kind == RcToken::Kind::kEnd ? "expected a number at the end of the file"
                                                        : "expected a number, found " + ToUtf8(token.text));
  }
  return false;
}

bool RcStatement::Expression(int precedence, long long& value) {
  if (!Primary(value)) return false;
  static const struct {
    std::u16string_view op;
    int precedence;
  } kOperators[] = {{u"|", 1}, {u"^", 2}, {u"&", 3}, {u"<<", 4}, {u">>", 4},
                    {u"+", 5}, {u"-", 5}, {u"*", 6}, {u"/", 6},  {u"%", 6}};
  for (;;) {
    const RcToken& next = lexer_.Peek();
    int found = -1;
    std::u16string_view op;
    for (const auto& o : kOperators) {
      if (next.kind == RcToken::Kind::kPunct && next.text == o.op) {
        found = o.precedence;
        op = o.op;
      }
    }
    if (found <= precedence) return true;
    const RcToken at = lexer_.Next();
    long long right = 0;
    if (!Expression(found, right)) return false;
    if ((op == u"/" || op == u"%") && right == 0) {
      Diagnostic(at, "division by zero");
      return false;
    }
    if (op == u"|")
      value |= right;
    else if (op == u"^")
      value ^= right;
    else if (op == u"&")
      value &= right;
    else if (op == u"<<")
      value <<= (right & 63);
    else if (op == u">>")
      value >>= (right & 63);
    else if (op == u"+")
      value += right;
    else if (op == u"-")
      value -= right;
    else if (op == u"*")
      value *= right;
    else if (op == u"/")
      value /= right;
    else
      value %= right;
  }
}

bool RcStatement::ReadNumber(ULONG& value) {
  long long result = 0;
  if (!Expression(0, result)) return false;
  value = static_cast<ULONG>(result);
  return true;
}

bool RcStatement::ReadToBlock() {
  for (;;) {
    const RcToken token = lexer_.Next();
    if (token.kind == RcToken::Kind::kEnd) return false;
    if (token.IsBegin()) return true;
  }
}

void RcStatement::SkipLine(int line) {
  while (lexer_.Peek().kind != RcToken::Kind::kEnd && lexer_.Peek().line == line && !lexer_.Peek().IsEnd()) {
    lexer_.Next();
  }
}

void RcStatement::SkipBlock() {
  int depth = 1;
  while (depth > 0) {
    const RcToken token = lexer_.Next();
    if (token.kind == RcToken::Kind::kEnd) return Diagnostic(type_, "block without END");
    if (token.IsBegin()) ++depth;
    if (token.IsEnd()) --depth;
  }
}

void RcStatement::SkipRest() {
  int line = type_.line;
  for (;;) {
    const RcToken& next = lexer_.Peek();
    if (next.kind == RcToken::Kind::kEnd) return;
    if (next.IsBegin()) {
      lexer_.Next();
      return SkipBlock();
    }
    if (next.line != line) {
      if (!next.startsLine || !IsOptionKeyword(next)) return;
      line = next.line;
    }
    lexer_.Next();
  }
}

bool ParseResourceScript(const std::string& path, ResourceBundle& bundle) {
  RcLexer lexer(bundle.MutableDiagnostics());
  if (!lexer.Open(path)) return false;
  bundle.SetParseLanguage(0);
  for (;;) {
    RcToken first = lexer.Next();
    if (first.kind == RcToken::Kind::kEnd) return true;
    Handler handler;
    if (first.kind == RcToken::Kind::kIdentifier && FindHandler(first.text, handler) && !handler.named) {
      RcStatement statement(lexer, bundle, first, ResourceId{});
      handler.handler(statement);
      continue;
    }
    ResourceId name;
    if (first.kind == RcToken::Kind::kNumber) {
      name = ResourceId::Number(static_cast<UINT>(first.number));
    } else if (first.kind == RcToken::Kind::kIdentifier || first.kind == RcToken::Kind::kString) {
      name.name = first.text;
    } else {
      lexer.Diagnostic(first, "unexpected " + ToUtf8(first.text));
      continue;
    }
    RcToken type = lexer.Next();
    if (type.kind == RcToken::Kind::kEnd) {
      lexer.Diagnostic(first, "statement without a type");
      return true;
    }
    RcStatement statement(lexer, bundle, type, name);
    if ((type.kind == RcToken::Kind::kIdentifier && FindHandler(type.text, handler) && handler.named)) {
      handler.handler(statement);
    } else {
      statement.Diagnostic(type, "resource type " + ToUtf8(type.text) + " is not supported; statement skipped");
      statement.SkipRest();
    }
  }
}

}  // namespace pl
