// Tokens of the resource-script language, after its preprocessor: #define
// (object-like macros), #undef, #include "file", #ifdef/#ifndef/#if/#elif/
// #else/#endif (with defined(), !, &&, ||, comparisons and numbers) and
// #pragma (ignored). Comments are skipped; string escapes are decoded.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/base/system/windef.h"

namespace pl {

struct RcToken {
  enum class Kind { kEnd, kIdentifier, kNumber, kString, kPunct };
  Kind kind = Kind::kEnd;
  std::u16string text;  // identifier, decoded string, or punctuation
  ULONG number = 0;
  // Where it was read, for diagnostics; shared by the file's tokens.
  std::shared_ptr<const std::string> file;
  int line = 0;
  bool startsLine = false;

  bool Is(std::u16string_view word) const;  // identifier, ignoring case, or punctuation
  bool IsBegin() const { return Is(u"BEGIN") || Is(u"{"); }
  bool IsEnd() const { return Is(u"END") || Is(u"}"); }
};

class RcLexer {
 public:
  // Diagnostics ("file:line: message") are appended to `diagnostics`.
  explicit RcLexer(std::vector<std::string>& diagnostics);
  ~RcLexer();

  // Starts reading a file (native path); false when it cannot be read.
  bool Open(const std::string& path);

  const RcToken& Peek();
  RcToken Next();
  void Diagnostic(const RcToken& where, const std::string& message);

  // The value of a macro (0 when undefined or not a number).
  bool MacroValue(const std::u16string& name, ULONG& value) const;

 private:
  struct Source;
  bool ReadToken(RcToken& token);
  void ExpandMacro(const std::u16string& name, const RcToken& at, int depth, std::vector<RcToken>& out);
  void Directive(Source& source, const std::u16string& line, int lineNumber);
  bool Evaluate(const std::u16string& expression, Source& source, int lineNumber);
  bool Active() const;

  std::vector<std::string>& diagnostics_;
  std::vector<std::unique_ptr<Source>> sources_;
  std::unordered_map<std::u16string, std::u16string> macros_;
  std::vector<RcToken> pending_;  // macro expansions and the peeked token
};

}  // namespace pl
