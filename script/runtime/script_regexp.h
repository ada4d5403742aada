// Regular expressions, compiled and run by the script engine's
// regular-expression objects (ECMAScript syntax and semantics): a wrapper
// of one compiled pattern, searches of a text from a position, a test that
// a pattern matches a whole text, a search that goes from match to match,
// and the expansion of "$n" in a replacement text.
#pragma once

#include "platform/base/collections/afxcoll.h"
#include "platform/base/strings/cstring.h"
#include "script/runtime/js_api.h"

class ScriptRegExp {
 public:
  // Errors.
  static constexpr int kNoEngineString = -1;  // the engine could not take the pattern
  static constexpr int kNotCompiled = -2;     // the engine rejected the pattern

  ScriptRegExp() = default;
  // A copy compiles its own engine object on first use.
  ScriptRegExp(const ScriptRegExp& other);
  ScriptRegExp& operator=(const ScriptRegExp&) = delete;
  ~ScriptRegExp();

  // Flags: "g", "gi" and the engine's other flag letters. True when the
  // engine made the object.
  bool Compile(const CString& pattern, int charSet, const CString& flags);
  bool CompileWithCase(const CString& pattern, int charSet, bool ignoreCase);

  // The start of the first match at or after start (-1 counts as 0), or -1;
  // matchLength receives its length and groups (when given) the text of
  // each parenthesised group.
  int Exec(const CString& text, int charSet, int start, int& matchLength, CStringArray* groups);

  bool IsUsable() const { return object_.get() != nullptr || needsCompile_; }
  int Error() const { return error_; }
  const CString& Pattern() const { return pattern_; }
  const CString& Flags() const { return flags_; }
  int CharSet() const { return charSet_; }

 private:
  void ReleaseObject();

  CString pattern_;
  int charSet_ = 0;
  CString flags_;
  bool needsCompile_ = false;
  int error_ = 0;
  JS::Heap<JSObject*> object_;
  unsigned engineRun_ = 0;  // the engine run the object belongs to
};

// Exec with the character set of the encoding; position and matched text
// of the match.
bool FindRegExpMatch(ScriptRegExp& pattern, const CString& text, int start, int& position, CString& matched,
                     CStringArray* groups, int encoding);
// The first match is the whole text (compared with case as asked).
bool RegExpMatchesWholeText(const CString& pattern, const CString& text, bool ignoreCase, CStringArray* groups,
                            int charSet);

struct RegExpMatchRange {
  int start = 0;
  int end = 0;
};

// A search over one text, match after match.
class RegExpSearch {
 public:
  RegExpSearch() = default;
  RegExpSearch(const RegExpSearch&) = delete;
  RegExpSearch& operator=(const RegExpSearch&) = delete;
  ~RegExpSearch();

  // Compiles a pattern of its own (dropping the previous one) and keeps the
  // text; true when the pattern compiled.
  bool Setup(const CString& pattern, int charSet, const CString& text, int encoding, bool ignoreCase);
  // Uses a pattern owned elsewhere; true when it is usable.
  bool Bind(ScriptRegExp* pattern, const CString& text, int encoding);
  // The next match from start; false when none, or when it does not lie
  // within the text.
  bool Next(RegExpMatchRange& range, CString& matched, int start, CStringArray* groups);

 private:
  ScriptRegExp* pattern_ = nullptr;
  ScriptRegExp* owned_ = nullptr;
  CString text_;
  int encoding_ = 0;
};

// "$n" (not after a backslash) with 1 <= n <= the number of groups becomes
// group n; every other "$" and every backslash stays.
void ExpandReplacement(CString& out, const CString& replacement, const CStringArray* groups);
