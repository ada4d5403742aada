// Tokens of the resource-script language, after its preprocessor: #define
// (object-like macros), #undef, #include "file", #ifdef/#ifndef/#if/#elif/
// #else/#endif (with defined(), !, &&, ||, comparisons and numbers) and
// #pragma (ignored). Comments are skipped; string escapes are decoded.
#pragma once

#include <deque>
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
  using Macros = std::unordered_map<std::u16string, std::u16string>;

  // Script text set aside to be read later as it would have been read where
  // it stood: the macros then defined, its file and first line.
  struct Passage {
    std::shared_ptr<const std::string> file;
    int line = 0;
    std::u16string text;
    std::shared_ptr<const Macros> macros;
  };

  // Diagnostics ("file:line: message") are appended to `diagnostics`.
  explicit RcLexer(std::vector<std::string>& diagnostics);
  // Reads a passage set aside, and then ends.
  RcLexer(std::vector<std::string>& diagnostics, const Passage& passage);
  ~RcLexer();

  // Starts reading a file (native path); false when it cannot be read.
  bool Open(const std::string& path);

  const RcToken& Peek();
  RcToken Next();
  void Diagnostic(const RcToken& where, const std::string& message);

  // The value of a macro (0 when undefined or not a number).
  bool MacroValue(const std::u16string& name, ULONG& value) const;

  // Just past a block's BEGIN (or "{"): sets the rest of the block, through
  // its END, aside unread. False, with nothing read, when the block holds a
  // directive, leaves its file, or a macro could spell a block's bounds.
  bool SetBlockAside(Passage& passage);

 private:
  struct Source;
  bool ReadToken(RcToken& token);
  void ExpandMacro(const std::u16string& name, const RcToken& at, int depth, std::vector<RcToken>& out);
  void Directive(Source& source, const std::u16string& line, int lineNumber);
  bool Evaluate(const std::u16string& expression, Source& source, int lineNumber);
  bool Active() const;

  std::vector<std::string>& diagnostics_;
  std::vector<std::unique_ptr<Source>> sources_;
  Macros& WritableMacros();  // unshared from the passages set aside first

  std::shared_ptr<Macros> macros_ = std::make_shared<Macros>();
  bool macrosSpellBlocks_ = false;  // some macro's text holds BEGIN, END or a brace
  std::deque<RcToken> pending_;     // macro expansions and the peeked token
};

}  // namespace pl
