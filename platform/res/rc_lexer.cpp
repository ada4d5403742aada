/*
 * Turns resource scripts into tokens, doing the preprocessor's work on the way. Peek and Next hand
 * out tokens from pending_, which ReadToken refills from the top of a stack of sources; an
 * #include pushes a source and the end of its text pops it. Directives act as they are met, so
 * they affect only what follows. SetBlockAside cuts out a block with the macro table of that
 * moment, and a second lexer built on that passage can read it later. LexOne and SkipToken must
 * agree on where tokens end.
 */
#include "platform/res/rc_lexer.h"

#include <fstream>
#include <functional>
#include <sstream>

#include "platform/base/strings/hex_digit.h"
#include "platform/base/strings/utf.h"
#include "platform/fs/name_mapping.h"

namespace pl {
namespace {

// Open refuses another source once this many are open, which also stops a file that includes
// itself.
constexpr int kMaxIncludeDepth = 16;
// At this depth ExpandMacro leaves a macro's name as a plain identifier, so the expansion of a
// macro that names itself comes to an end.
constexpr int kMaxExpansionDepth = 16;

bool IsIdentStart(char16_t c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_'; }
bool IsIdentPart(char16_t c) { return IsIdentStart(c) || (c >= u'0' && c <= u'9'); }
bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
// The line feed is left out: the loops that count lines have to see it for themselves.
bool IsSpace(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\f' || c == u'\v'; }

// Reads one token at text[pos] (no directives, no comments); false at the end.
bool LexOne(std::u16string_view text, size_t& pos, RcToken& token, std::string& error) {
  while (pos < text.size() && (IsSpace(text[pos]) || text[pos] == u'\n')) ++pos;
  if (pos >= text.size()) return false;
  const char16_t c = text[pos];
  // Callers reuse one token, so its text and number are reset. The error is not: it is set only
  // when something is malformed, and after a loop it tells whether any token was. A malformed
  // token still returns true.
  token.text.clear();
  token.number = 0;
  if (c == u'"' || (c == u'L' && pos + 1 < text.size() && text[pos + 1] == u'"')) {
    if (c == u'L') ++pos;
    token.kind = RcToken::Kind::kString;
    for (++pos;; ++pos) {
      // The line feed is not taken, so an unterminated string costs only the rest of its own line.
      if (pos >= text.size() || text[pos] == u'\n') {
        error = "unterminated string";
        return true;
      }
      char16_t ch = text[pos];
      if (ch == u'"') {
        // Two quotes in a row stand for one: "a""b" reads as a"b.
        if (pos + 1 < text.size() && text[pos + 1] == u'"') {
          token.text += u'"';
          ++pos;
          continue;
        }
        ++pos;
        return true;
      }
      if (ch == u'\\' && pos + 1 < text.size()) {
        const char16_t e = text[++pos];
        switch (e) {
          case u'n': token.text += u'\n'; break;
          case u't': token.text += u'\t'; break;
          case u'r': token.text += u'\r'; break;
          case u'a': token.text += u'\a'; break;
          case u'b': token.text += u'\b'; break;
          case u'\\': token.text += u'\\'; break;
          case u'"': token.text += u'"'; break;
          case u'x':
          case u'X': {
            unsigned value = 0;
            int digits = 0;
            // At most four digits, as many as a char16_t holds: \x41 gives A, and in \x00411 the
            // last 1 is an ordinary character.
            while (digits < 4 && pos + 1 < text.size() && HexValue(text[pos + 1]) >= 0) {
              value = value * 16 + static_cast<unsigned>(HexValue(text[++pos]));
              ++digits;
            }
            if (digits == 0) error = "\\x without hexadecimal digits";
            token.text += static_cast<char16_t>(value);
            break;
          }
          default:
            if (e >= u'0' && e <= u'7') {
              unsigned value = static_cast<unsigned>(e - u'0');
              // Up to three octal digits, the first already in value: \101 goes 1, 8, 65 and gives
              // A. The largest, \777, is 511 and fits.
              for (int digits = 1;
                   digits < 3 && pos + 1 < text.size() && text[pos + 1] >= u'0' && text[pos + 1] <= u'7'; ++digits) {
                value = value * 8 + static_cast<unsigned>(text[++pos] - u'0');
              }
              token.text += static_cast<char16_t>(value);
            } else {
              // An unknown escape keeps its backslash, so \q stays two characters.
              token.text += u'\\';
              token.text += e;
            }
        }
        continue;
      }
      token.text += ch;
    }
  }
  if (IsDigit(c)) {
    token.kind = RcToken::Kind::kNumber;
    ULONG value = 0;
    // Only 0x changes the base; 010 reads as 10, not 8. A sign is not part of the number: -1 comes
    // out as a minus and a 1.
    if (c == u'0' && pos + 1 < text.size() && (text[pos + 1] == u'x' || text[pos + 1] == u'X')) {
      pos += 2;
      if (pos >= text.size() || HexValue(text[pos]) < 0) error = "bad hexadecimal number";
      while (pos < text.size() && HexValue(text[pos]) >= 0)
        value = value * 16 + static_cast<ULONG>(HexValue(text[pos++]));
    } else {
      while (pos < text.size() && IsDigit(text[pos])) value = value * 10 + static_cast<ULONG>(text[pos++] - u'0');
    }
    while (pos < text.size() && (text[pos] == u'L' || text[pos] == u'l' || text[pos] == u'U' || text[pos] == u'u'))
      ++pos;
    // 12ab gives the number 12 with this error, and ab follows as a token of its own.
    if (pos < text.size() && IsIdentPart(text[pos])) error = "bad number";
    token.number = value;
    return true;
  }
  if (IsIdentStart(c)) {
    token.kind = RcToken::Kind::kIdentifier;
    size_t start = pos;
    while (pos < text.size() && IsIdentPart(text[pos])) ++pos;
    token.text = std::u16string(text.substr(start, pos - start));
    return true;
  }
  token.kind = RcToken::Kind::kPunct;
  // Two-character operators of #if expressions.
  static constexpr std::u16string_view kPairs[] = {u"&&", u"||", u"==", u"!=", u"<=", u">=", u"<<", u">>"};
  // Pairs are tried before the single character, or <= would come out as < and =.
  for (std::u16string_view pair : kPairs) {
    if (text.substr(pos, 2) == pair) {
      token.text = std::u16string(pair);
      pos += 2;
      return true;
    }
  }
  token.text = std::u16string(1, c);
  ++pos;
  return true;
}

// Only text is folded, so upper has to be given in capitals.
bool IsWordNoCase(std::u16string_view text, std::u16string_view upper) {
  if (text.size() != upper.size()) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i] >= u'a' && text[i] <= u'z' ? static_cast<char16_t>(text[i] - u'a' + u'A') : text[i];
    if (c != upper[i]) return false;
  }
  return true;
}

// Steps over the token at text[pos] as LexOne reads it, without making it:
// +1 for a block's BEGIN, -1 for its END, else 0.
int SkipToken(std::u16string_view text, size_t& pos) {
  // The caller has already stepped over spaces and comments and made sure that pos is inside the
  // text.
  const char16_t c = text[pos];
  if (c == u'"' || (c == u'L' && pos + 1 < text.size() && text[pos + 1] == u'"')) {
    pos += c == u'L' ? 2 : 1;
    while (pos < text.size() && text[pos] != u'\n') {
      const char16_t ch = text[pos++];
      // Stepping over one character after the backslash is enough to get past an escaped quote;
      // the digits of \x41 then pass as ordinary characters. The string ends at the same place as
      // in LexOne, so a brace inside it is not counted.
      if (ch == u'\\' && pos < text.size()) {
        ++pos;
      } else if (ch == u'"') {
        if (pos >= text.size() || text[pos] != u'"') break;
        ++pos;
      }
    }
    return 0;
  }
  if (IsDigit(c)) {
    if (c == u'0' && pos + 1 < text.size() && (text[pos + 1] == u'x' || text[pos + 1] == u'X')) {
      for (pos += 2; pos < text.size() && HexValue(text[pos]) >= 0;) ++pos;
    } else {
      while (pos < text.size() && IsDigit(text[pos])) ++pos;
    }
    while (pos < text.size() && (text[pos] == u'L' || text[pos] == u'l' || text[pos] == u'U' || text[pos] == u'u'))
      ++pos;
    return 0;
  }
  if (IsIdentStart(c)) {
    const size_t start = pos;
    while (pos < text.size() && IsIdentPart(text[pos])) ++pos;
    const std::u16string_view word = text.substr(start, pos - start);
    return IsWordNoCase(word, u"BEGIN") ? 1 : IsWordNoCase(word, u"END") ? -1 : 0;
  }
  // A pair such as && takes two calls here and one in LexOne, which makes no difference to the
  // depth.
  ++pos;
  return c == u'{' ? 1 : c == u'}' ? -1 : 0;
}

// Whether a macro's text could stand for a block's BEGIN or END, itself or
// through a macro it names (whose own text then says so).
bool SpellsBlockBound(std::u16string_view body) {
  size_t pos = 0;
  RcToken token;
  std::string error;
  while (LexOne(body, pos, token, error)) {
    if (token.IsBegin() || token.IsEnd()) return true;
  }
  return false;
}

// Removes // and /* */ comments from one directive line.
std::u16string StripComments(std::u16string_view line) {
  std::u16string out;
  // Switched at each quote, so slashes inside "a//b" are kept. A doubled quote switches it twice
  // and leaves it as it was.
  bool inString = false;
  for (size_t i = 0; i < line.size(); ++i) {
    if (line[i] == u'"') inString = !inString;
    if (!inString && line.substr(i, 2) == u"//") break;
    if (!inString && line.substr(i, 2) == u"/*") {
      size_t end = line.find(u"*/", i + 2);
      if (end == std::u16string_view::npos) break;
      // Lands on the comment's closing slash, which the loop's own step passes. The space put in
      // its place keeps the words on either side apart.
      i = end + 1;
      out += u' ';
      continue;
    }
    out += line[i];
  }
  return out;
}

std::u16string Trim(std::u16string_view s) {
  while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
  return std::u16string(s);
}

}  // namespace

// Identifiers match in any case, punctuation exactly, and strings and numbers not at all: a quoted
// "END" is not the word END.
bool RcToken::Is(std::u16string_view word) const {
  if (kind == Kind::kIdentifier) return NamesEqualNoCase(text, word);
  return kind == Kind::kPunct && text == word;
}

// One text being read, a script file or a passage set aside, with its own position and open #if
// branches.
struct RcLexer::Source {
  struct Condition {
    bool active;  // this branch is being read
    bool taken;   // some branch of this #if was read
    // Whether the text around the #if was being read; without it an #else inside a skipped part
    // would turn reading on.
    bool parentActive;
  };
  std::string path;
  // Shared with tokens and passages, which can outlive the source.
  std::shared_ptr<const std::string> sharedPath;
  std::u16string text;
  size_t pos = 0;
  int line = 1;
  // No token of this line has been read yet; only then does a # start a directive.
  bool atLineStart = true;
  std::vector<Condition> conditions;
};

RcLexer::RcLexer(std::vector<std::string>& diagnostics) : diagnostics_(diagnostics) {}
RcLexer::RcLexer(std::vector<std::string>& diagnostics, const Passage& passage) : diagnostics_(diagnostics) {
  auto source = std::make_unique<Source>();
  source->path = *passage.file;
  source->sharedPath = passage.file;
  source->text = passage.text;
  source->line = passage.line;
  // A passage starts right behind its opening BEGIN, so its first token does not start a line
  // unless a line feed comes first.
  source->atLineStart = false;
  sources_.push_back(std::move(source));
  // Never written through: a directive would first unshare it.
  macros_ = std::const_pointer_cast<Macros>(passage.macros);
}

// Copies the table before a write if a passage or another lexer shares it, so each passage keeps
// the macros as they stood. With IDC_A at 10 in a passage, a later #define to 20 changes only the
// copy. Further writes go into that copy until it is shared in turn.
RcLexer::Macros& RcLexer::WritableMacros() {
  if (macros_.use_count() > 1) macros_ = std::make_shared<Macros>(*macros_);
  return *macros_;
}

bool RcLexer::SetBlockAside(Passage& passage) {
  // Called when the block's BEGIN has just been read. A pending token would mean that the source's
  // position is already past it. A macro that may spell BEGIN or END rules this way out for good,
  // since #undef does not clear the flag.
  if (!pending_.empty() || sources_.empty() || macrosSpellBlocks_) return false;
  Source& s = *sources_.back();
  const std::u16string_view text = s.text;
  size_t pos = s.pos;
  int line = s.line;
  bool atLineStart = s.atLineStart;
  // Works on copies of the position, so a false return leaves the source untouched and the block
  // can be read at once. Depth starts at 1 for the BEGIN already read; a nested { 1, 2 } takes it
  // to 2 and back, and the block's END to 0.
  for (int depth = 1; depth > 0;) {
    while (pos < text.size() && (IsSpace(text[pos]) || text[pos] == u'\n')) {
      if (text[pos] == u'\n') {
        ++line;
        atLineStart = true;
      }
      ++pos;
    }
    // The text ran out before the END, or a directive could change the macros or leave out part of
    // the block.
    if (pos >= text.size() || (atLineStart && text[pos] == u'#')) return false;
    if (text.substr(pos, 2) == u"//") {
      pos = text.find(u'\n', pos);
      if (pos == std::u16string_view::npos) return false;
      continue;
    }
    if (text.substr(pos, 2) == u"/*") {
      const size_t end = text.find(u"*/", pos + 2);
      if (end == std::u16string_view::npos) return false;
      // Line feeds inside the comment count too, or later diagnostics would name lines too far up.
      for (size_t i = pos; i < end; ++i) line += text[i] == u'\n';
      pos = end + 2;
      continue;
    }
    atLineStart = false;
    depth += SkipToken(text, pos);
  }
  passage.file = s.sharedPath;
  passage.line = s.line;
  // The text includes the closing END, so a reader of the passage meets the block's end as it
  // would in the script. The line is that of the passage's start.
  passage.text = std::u16string(text.substr(s.pos, pos - s.pos));
  passage.macros = macros_;
  s.pos = pos;
  s.line = line;
  s.atLineStart = false;
  return true;
}
// Defined here because Source is complete only in this file, and destroying the sources needs it.
RcLexer::~RcLexer() = default;

bool RcLexer::Open(const std::string& path) {
  if (static_cast<int>(sources_.size()) >= kMaxIncludeDepth) return false;
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::stringstream bytes;
  bytes << in.rdbuf();
  std::string utf8 = bytes.str();
  // A byte order mark would otherwise be read as a punctuation token before the first statement.
  if (utf8.rfind("\xEF\xBB\xBF", 0) == 0) utf8.erase(0, 3);
  auto source = std::make_unique<Source>();
  source->path = path;
  source->sharedPath = std::make_shared<const std::string>(path);
  source->text = FromUtf8(utf8);
  // Only reported: the text is still read, as far as FromUtf8 could convert it.
  if (!IsWellFormedUtf8(utf8)) diagnostics_.push_back(path + ": the file is not valid UTF-8");
  sources_.push_back(std::move(source));
  return true;
}

bool RcLexer::Active() const {
  for (const auto& source : sources_) {
    for (const auto& condition : source->conditions) {
      if (!condition.active) return false;
    }
  }
  return true;
}

void RcLexer::Diagnostic(const RcToken& where, const std::string& message) {
  diagnostics_.push_back((where.file ? *where.file : std::string()) + ":" + std::to_string(where.line) + ": " +
                         message);
}

// Gives the number that the macro's body starts with. An unknown name or a body starting with
// anything else returns false and leaves value alone.
bool RcLexer::MacroValue(const std::u16string& name, ULONG& value) const {
  auto it = macros_->find(name);
  if (it == macros_->end()) return false;
  std::u16string_view body = it->second;
  size_t pos = 0;
  RcToken token;
  std::string error;
  if (!LexOne(body, pos, token, error) || token.kind != RcToken::Kind::kNumber) return false;
  value = token.number;
  return true;
}

const RcToken& RcLexer::Peek() {
  if (pending_.empty()) {
    RcToken token;
    // pending_ is empty here, so putting the first token in front of what ReadToken queued keeps
    // the order. At the end of all sources an empty token is queued, and reading on yields
    // another.
    ReadToken(token);  // may queue the rest of a macro's expansion
    pending_.push_front(std::move(token));
  }
  return pending_.front();
}

RcToken RcLexer::Next() {
  Peek();
  RcToken token = std::move(pending_.front());
  pending_.pop_front();
  return token;
}

bool RcLexer::ReadToken(RcToken& token) {
  while (!sources_.empty()) {
    Source& s = *sources_.back();
    std::u16string_view text = s.text;
    while (s.pos < text.size() && (IsSpace(text[s.pos]) || text[s.pos] == u'\n')) {
      if (text[s.pos] == u'\n') {
        ++s.line;
        s.atLineStart = true;
      }
      ++s.pos;
    }
    // The source is dropped and reading goes on in the file that included it, behind the #include
    // line.
    if (s.pos >= text.size()) {
      if (!s.conditions.empty()) diagnostics_.push_back(s.path + ": #if without #endif");
      sources_.pop_back();
      continue;
    }
    if (text.substr(s.pos, 2) == u"//") {
      // Stops at the line feed, not behind it, so that the loop above counts the line.
      s.pos = text.find(u'\n', s.pos);
      if (s.pos == std::u16string_view::npos) s.pos = text.size();
      continue;
    }
    if (text.substr(s.pos, 2) == u"/*") {
      size_t end = text.find(u"*/", s.pos + 2);
      // An unclosed comment runs to the end of the text: two less here and two more below give
      // exactly its size.
      if (end == std::u16string_view::npos) end = text.size() - 2;
      for (size_t i = s.pos; i < end; ++i) s.line += text[i] == u'\n';
      s.pos = end + 2;
      continue;
    }
    if (s.atLineStart && text[s.pos] == u'#') {
      std::u16string line;
      const int lineNumber = s.line;
      size_t i = s.pos + 1;
      for (; i < text.size() && text[i] != u'\n'; ++i) {
        // A backslash at the line's end joins the next line. i is left on the line feed, which the
        // loop then passes; lineNumber stays at the directive's first line for diagnostics.
        if (text[i] == u'\\' && i + 1 < text.size() && (text[i + 1] == u'\n' || text.substr(i + 1, 2) == u"\r\n")) {
          i = text.find(u'\n', i);
          ++s.line;
          continue;
        }
        line += text[i];
      }
      // Moved on before the directive runs, because an #include puts a new source on top and this
      // one must resume behind the line.
      s.pos = i;
      Directive(s, StripComments(line), lineNumber);
      continue;
    }
    const bool startsLine = s.atLineStart;
    s.atLineStart = false;
    // The rest of a skipped line is not read as tokens, so a broken string in it gives no
    // diagnostic.
    if (!Active()) {
      s.pos = text.find(u'\n', s.pos);
      if (s.pos == std::u16string_view::npos) s.pos = text.size();
      continue;
    }
    std::string error;
    token = RcToken{};
    const int line = s.line;
    if (!LexOne(text, s.pos, token, error)) continue;
    token.file = s.sharedPath;
    token.line = line;
    token.startsLine = startsLine;
    if (!error.empty()) Diagnostic(token, error);
    if (token.kind == RcToken::Kind::kIdentifier && macros_->count(token.text)) {
      // An object-like macro: its body's tokens take its place.
      std::vector<RcToken> expanded;
      ExpandMacro(token.text, token, 0, expanded);
      // A macro with an empty body vanishes, and the loop looks for the next token.
      if (expanded.empty()) continue;
      token = std::move(expanded.front());
      pending_.insert(pending_.end(), std::make_move_iterator(expanded.begin() + 1),
                      std::make_move_iterator(expanded.end()));
    }
    return true;
  }
  token = RcToken{};
  return false;
}

// Puts the macro's tokens into out, with macros named in its body expanded in turn. They carry the
// place where the macro was used, so diagnostics point there and not at the #define. Only the
// first token can start a line.
void RcLexer::ExpandMacro(const std::u16string& name, const RcToken& at, int depth, std::vector<RcToken>& out) {
  const std::u16string body = macros_->at(name);
  size_t pos = 0;
  RcToken part;
  std::string error;
  while (LexOne(body, pos, part, error)) {
    part.file = at.file;
    part.line = at.line;
    part.startsLine = at.startsLine && out.empty();
    if (part.kind == RcToken::Kind::kIdentifier && macros_->count(part.text) && depth < kMaxExpansionDepth) {
      ExpandMacro(part.text, part, depth + 1, out);
    } else {
      out.push_back(part);
    }
  }
}

void RcLexer::Directive(Source& source, const std::u16string& lineText, int lineNumber) {
  std::u16string line = Trim(lineText);
  size_t nameEnd = 0;
  while (nameEnd < line.size() && IsIdentPart(line[nameEnd])) ++nameEnd;
  const std::u16string name = line.substr(0, nameEnd);
  const std::u16string rest = Trim(std::u16string_view(line).substr(nameEnd));
  auto diagnose = [&](const std::string& message) {
    diagnostics_.push_back(source.path + ":" + std::to_string(lineNumber) + ": " + message);
  };
  auto firstWord = [&]() {
    size_t end = 0;
    while (end < rest.size() && IsIdentPart(rest[end])) ++end;
    return rest.substr(0, end);
  };
  using Condition = Source::Condition;
  if (name == u"ifdef" || name == u"ifndef" || name == u"if") {
    const bool parent = Active();
    bool value = false;
    if (parent) {
      // For #ifndef of an unknown name both sides are false, so they are equal and the branch is
      // read.
      value =
          name == u"if" ? Evaluate(rest, source, lineNumber) : (macros_->count(firstWord()) > 0) == (name == u"ifdef");
    }
    // Pushed even inside a skipped part, so that its #endif closes this one and not an outer #if.
    // The condition itself is not evaluated there.
    source.conditions.push_back(Condition{parent && value, value, parent});
    return;
  }
  // Handled before the check for a skipped part, since these are what can end one.
  if (name == u"elif" || name == u"else" || name == u"endif") {
    // Only this source's own conditions count: an included file cannot close an #if of the file
    // that includes it.
    if (source.conditions.empty()) return diagnose("#" + ToUtf8(name) + " without #if");
    Condition& c = source.conditions.back();
    if (name == u"endif") {
      source.conditions.pop_back();
    } else if (name == u"else") {
      c.active = c.parentActive && !c.taken;
      c.taken = true;
    } else {
      // Once a branch was taken, later conditions are not evaluated and so cannot raise
      // diagnostics. After #if 1, both #elif 1 and #else stay off.
      const bool value = c.parentActive && !c.taken && Evaluate(rest, source, lineNumber);
      c.active = value;
      c.taken = c.taken || value;
    }
    return;
  }
  // From here on directives take effect only where text is read; an #error in a skipped branch
  // stays silent.
  if (!Active()) return;
  if (name == u"define") {
    const std::u16string macro = firstWord();
    if (macro.empty()) return diagnose("#define without a name");
    // Only a parenthesis directly behind the name makes the macro function-like; with a space
    // between, (1) is its body.
    if (macro.size() < rest.size() && rest[macro.size()] == u'(') {
      return diagnose("function-like macro " + ToUtf8(macro) + " is not supported");
    }
    std::u16string body = Trim(std::u16string_view(rest).substr(macro.size()));
    // Looked at before the next line moves the body away.
    macrosSpellBlocks_ = macrosSpellBlocks_ || SpellsBlockBound(body);
    WritableMacros()[macro] = std::move(body);
  } else if (name == u"undef") {
    WritableMacros().erase(firstWord());
  } else if (name == u"include") {
    // The size check keeps a single quote mark from serving as both its opening and its closing
    // one.
    if (rest.size() < 2 ||
        !((rest.front() == u'"' && rest.back() == u'"') || (rest.front() == u'<' && rest.back() == u'>'))) {
      return diagnose("bad #include");
    }
    std::string file = ToUtf8(std::u16string_view(rest).substr(1, rest.size() - 2));
    for (char& c : file) {
      if (c == '\\') c = '/';
    }
    // Both forms of #include look in the folder of the including file. Without a slash in its
    // path, rfind gives npos, adding 1 makes it 0, and the folder is empty.
    const std::string folder = source.path.substr(0, source.path.rfind('/') + 1);
    if (!Open(file.rfind('/', 0) == 0 ? file : folder + file)) diagnose("cannot include " + file);
  } else if (name == u"pragma") {
    // code_page and the like: every script is UTF-8.
  } else if (name == u"error") {
    diagnose("#error " + ToUtf8(rest));
  } else {
    diagnose("unknown directive #" + ToUtf8(name));
  }
}

bool RcLexer::Evaluate(const std::u16string& expression, Source& source, int lineNumber) {
  std::vector<RcToken> tokens;
  size_t pos = 0;
  RcToken token;
  std::string error;
  while (LexOne(expression, pos, token, error)) tokens.push_back(token);
  size_t i = 0;
  // LexOne never clears the error, so one malformed token anywhere makes the whole expression bad.
  bool bad = !error.empty();
  auto peek = [&]() -> const RcToken* { return i < tokens.size() ? &tokens[i] : nullptr; };
  auto accept = [&](std::u16string_view p) {
    if (peek() && peek()->kind == RcToken::Kind::kPunct && peek()->text == p) {
      ++i;
      return true;
    }
    return false;
  };
  // Precedence climbing over ||, &&, comparisons and unary !.
  std::function<long long()> orExpr, andExpr, compare, unary;
  // Reads one operand with its prefixes. The tokens are not expanded beforehand, so defined sees
  // the macro's name and not its body. A name without a numeric value counts as 0.
  unary = [&]() -> long long {
    if (accept(u"!")) return !unary();
    if (accept(u"-")) return -unary();
    if (accept(u"(")) {
      long long v = orExpr();
      if (!accept(u")")) bad = true;
      return v;
    }
    const RcToken* t = peek();
    if (!t) {
      bad = true;
      return 0;
    }
    ++i;
    if (t->kind == RcToken::Kind::kNumber) return t->number;
    if (t->kind == RcToken::Kind::kIdentifier && t->text == u"defined") {
      const bool paren = accept(u"(");
      const RcToken* n = peek();
      if (!n || n->kind != RcToken::Kind::kIdentifier) {
        bad = true;
        return 0;
      }
      ++i;
      if (paren && !accept(u")")) bad = true;
      return macros_->count(n->text) ? 1 : 0;
    }
    if (t->kind == RcToken::Kind::kIdentifier) {
      ULONG value = 0;
      return MacroValue(t->text, value) ? static_cast<long long>(value) : 0;
    }
    bad = true;
    return 0;
  };
  // Comparisons share one level and go from left to right: 1 < 2 == 1 compares 1 with 1 and gives
  // 1.
  compare = [&]() -> long long {
    long long v = unary();
    for (;;) {
      if (accept(u"=="))
        v = v == unary();
      else if (accept(u"!="))
        v = v != unary();
      else if (accept(u"<="))
        v = v <= unary();
      else if (accept(u">="))
        v = v >= unary();
      else if (accept(u"<"))
        v = v < unary();
      else if (accept(u">"))
        v = v > unary();
      else
        return v;
    }
  };
  // The right side is called first in each step so that its tokens are used up even when v is
  // already 0; otherwise 0 && 1 would leave the 1 over and count as bad. orExpr does the same.
  andExpr = [&]() -> long long {
    long long v = compare();
    while (accept(u"&&")) v = compare() && v;
    return v;
  };
  orExpr = [&]() -> long long {
    long long v = andExpr();
    while (accept(u"||")) v = andExpr() || v;
    return v;
  };
  const long long value = orExpr();
  // Tokens left over, as in 1 2, make the expression bad too. A bad one counts as false, so its
  // branch is skipped.
  if (bad || i != tokens.size()) {
    diagnostics_.push_back(source.path + ":" + std::to_string(lineNumber) + ": cannot evaluate #if " +
                           ToUtf8(expression));
    return false;
  }
  return value != 0;
}

}  // namespace pl
