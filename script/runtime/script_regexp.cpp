/*
 * Wraps the engine's regular-expression objects for searching UTF-16 text. Compile stores the
 * pattern, character set and flags and roots the engine object; Exec runs it from a given
 * position, first compiling again from those stored parts when needed. The free functions and
 * RegExpSearch go through Exec and turn its position and length into texts or ranges. The
 * character set is stored and passed along but plays no part in matching. ExpandReplacement needs
 * no engine: it works on group texts such as Exec collects.
 */
#include "script/runtime/script_regexp.h"

#include <js/RegExp.h>
#include <js/RegExpFlags.h>
#include <mozilla/Range.h>

#include "foundation/encodings/code_pages.h"
#include "script/runtime/js_engine.h"
#include "script/runtime/js_roots.h"

namespace {

// Once the number reaches this, further digits are skipped but not added. The largest possible
// value is therefore 9,999,999, so a long digit run cannot overflow the int.
constexpr int kLargestGroupNumber = 1'000'000;

// The engine's flag letters; false for a letter it does not know or one
// given twice.
bool ParseFlags(const CString& text, JS::RegExpFlags& flags) {
  uint8_t bits = JS::RegExpFlag::NoFlags;
  for (int i = 0; i < text.GetLength(); ++i) {
    uint8_t bit = 0;
    switch (text[i]) {
      case u'g': bit = JS::RegExpFlag::Global; break;
      case u'i': bit = JS::RegExpFlag::IgnoreCase; break;
      case u'm': bit = JS::RegExpFlag::Multiline; break;
      case u's': bit = JS::RegExpFlag::DotAll; break;
      case u'u': bit = JS::RegExpFlag::Unicode; break;
      case u'y': bit = JS::RegExpFlag::Sticky; break;
      default: return false;
    }
    if (bits & bit) return false;
    bits |= bit;
  }
  flags = JS::RegExpFlags(bits);
  return true;
}

// Undefined, which the engine gives for a group that took no part in the match, succeeds with an
// empty text; other non-strings fail.
bool ValueToText(JSContext* cx, JS::HandleValue value, CString& out) {
  out.Empty();
  if (!value.isString()) return value.isUndefined();
  JSString* str = value.toString();
  const size_t length = JS_GetStringLength(str);
  char16_t* buffer = out.GetBuffer(static_cast<int>(length));
  const bool copied = JS_CopyStringChars(cx, mozilla::Range<char16_t>(buffer, length), str);
  // The length is given explicitly because the text may contain zero characters.
  out.ReleaseBuffer(copied ? static_cast<int>(length) : 0);
  return copied;
}

}  // namespace

// The source's object is not shared, because its root is registered by the address of the source's
// own object_ member.
ScriptRegExp::ScriptRegExp(const ScriptRegExp& other)
    : pattern_(other.pattern_), charSet_(other.charSet_), flags_(other.flags_), needsCompile_(other.IsUsable()) {}

ScriptRegExp::~ScriptRegExp() { ReleaseObject(); }

void ScriptRegExp::ReleaseObject() {
  // A stopped engine has cleared the slot already.
  if (JSIsRegisteredRoot(&object_)) {
    JSRemoveRoot(&object_);
    object_ = nullptr;
  }
}

bool ScriptRegExp::Compile(const CString& pattern, int charSet, const CString& flags) {
  pattern_ = pattern;
  charSet_ = charSet;
  flags_ = flags;
  // Must precede the new object: the root goes by the address of object_, and a failed compile
  // must not leave the previous pattern running.
  ReleaseObject();
  needsCompile_ = false;
  error_ = 0;
  JSContext* cx = GetJSContext();
  if (!cx) {
    error_ = kNoEngineString;
    return false;
  }
  JS::RegExpFlags engineFlags;
  if (!ParseFlags(flags, engineFlags)) {
    error_ = kNotCompiled;
    return false;
  }
  JSAutoRealm realm(cx, GetJSGlobalObject());
  JSObject* object =
      JS::NewUCRegExpObject(cx, pattern.GetString(), static_cast<size_t>(pattern.GetLength()), engineFlags);
  if (!object) {
    JS_ClearPendingException(cx);
    error_ = kNotCompiled;
    return false;
  }
  object_ = object;
  JSAddRoot(&object_, "ScriptRegExp");
  engineRun_ = CurrentScriptEngineRun();
  return true;
}

bool ScriptRegExp::CompileWithCase(const CString& pattern, int charSet, bool ignoreCase) {
  return Compile(pattern, charSet, ignoreCase ? CString(u"gi") : CString(u"g"));
}

int ScriptRegExp::Exec(const CString& text, int, int start, int& matchLength, CStringArray* groups) {
  matchLength = 0;
  // A copy, or an object of an engine run that has ended, compiles anew.
  const bool fromEndedRun = error_ == 0 && !pattern_.IsEmpty() && engineRun_ != CurrentScriptEngineRun();
  // A nonzero error_ keeps a rejected pattern from being compiled again at each call; the test for
  // an empty pattern does the same for an object that was never compiled.
  if (needsCompile_ || fromEndedRun) Compile(pattern_, charSet_, flags_);
  if (!object_.get()) return -1;
  if (start < 0) start = 0;
  // A start equal to the length is allowed, since an empty match can lie there: "x*" on "abc" from
  // 3 gives position 3, length 0.
  if (start > text.GetLength()) return -1;

  JSContext* cx = GetJSContext();
  if (!cx) return -1;
  JSAutoRealm realm(cx, GetJSGlobalObject());
  JS::RootedObject regexp(cx, object_);
  JS::RootedValue result(cx);
  size_t index = static_cast<size_t>(start);
  // The start travels in index, not in the object's lastIndex, so one call does not affect the
  // next. The false asks for the match array instead of a bare yes or no.
  if (!JS::ExecuteRegExpNoStatics(cx, regexp, text.GetString(), static_cast<size_t>(text.GetLength()), &index, false,
                                  &result)) {
    JS_ClearPendingException(cx);
    return -1;
  }
  if (!result.isObject()) return -1;
  JS::RootedObject match(cx, &result.toObject());
  JS::RootedValue value(cx);
  if (!JS_GetProperty(cx, match, "index", &value) || !value.isInt32()) return -1;
  const int position = value.toInt32();
  uint32_t count = 0;
  if (!JS::GetArrayLength(cx, match, &count) || count == 0) return -1;
  CString text0;
  if (!JS_GetElement(cx, match, 0, &value) || !ValueToText(cx, value, text0)) return -1;
  matchLength = text0.GetLength();
  if (groups) {
    groups->RemoveAll();
    // Each group gets an entry, even an empty one, so that entry n - 1 stays group n: "(a)|(b)" on
    // "b" gives "" and "b".
    for (uint32_t i = 1; i < count; ++i) {
      CString group;
      if (JS_GetElement(cx, match, i, &value)) ValueToText(cx, value, group);
      groups->Add(group);
    }
  }
  JS_ClearPendingException(cx);
  return position;
}

// Leaves position and matched untouched when there is no match.
bool FindRegExpMatch(ScriptRegExp& pattern, const CString& text, int start, int& position, CString& matched,
                     CStringArray* groups, int encoding) {
  int length = 0;
  const int found = pattern.Exec(text, EncodingCharSet(encoding), start, length, groups);
  if (found < 0) return false;
  position = found;
  matched = text.Mid(found, length);
  return true;
}

// Only the first match counts, not a longer alternative: "a|ab" on "ab" matches "a" and so fails.
// The groups may be filled even when the answer is false.
bool RegExpMatchesWholeText(const CString& pattern, const CString& text, bool ignoreCase, CStringArray* groups,
                            int charSet) {
  ScriptRegExp regexp;
  if (!regexp.CompileWithCase(pattern, charSet, ignoreCase)) return false;
  int length = 0;
  const int found = regexp.Exec(text, charSet, 0, length, groups);
  if (found < 0) return false;
  const CString matched = text.Mid(found, length);
  return (ignoreCase ? matched.CompareNoCase(text) : matched.Compare(text)) == 0;
}

RegExpSearch::~RegExpSearch() { delete owned_; }

bool RegExpSearch::Setup(const CString& pattern, int charSet, const CString& text, int encoding, bool ignoreCase) {
  delete owned_;
  owned_ = new ScriptRegExp;
  pattern_ = owned_;
  text_ = text;
  encoding_ = encoding;
  return owned_->CompileWithCase(pattern, charSet, ignoreCase);
}

// Only the pointer is kept, so the pattern must outlive the searches made with it.
bool RegExpSearch::Bind(ScriptRegExp* pattern, const CString& text, int encoding) {
  pattern_ = pattern;
  text_ = text;
  encoding_ = encoding;
  return pattern && pattern->IsUsable();
}

// Keeps no position of its own. After an empty match, passing range.end as the next start finds
// the same match again, so the caller has to move on by itself.
bool RegExpSearch::Next(RegExpMatchRange& range, CString& matched, int start, CStringArray* groups) {
  int position = 0;
  if (!pattern_ || !FindRegExpMatch(*pattern_, text_, start, position, matched, groups, encoding_)) return false;
  range.start = position;
  range.end = position + matched.GetLength();
  return range.start >= 0 && range.end <= text_.GetLength();
}

void ExpandReplacement(CString& out, const CString& replacement, const CStringArray* groups) {
  if (!groups || groups->GetSize() == 0) {
    out = replacement;
    return;
  }
  // Built apart from out, so out may be the same string as replacement.
  CString result;
  const int length = replacement.GetLength();
  for (int i = 0; i < length; ++i) {
    const char16_t c = replacement[i];
    const bool reference = c == u'$' && (i == 0 || replacement[i - 1] != u'\\') && i + 1 < length &&
                           replacement[i + 1] >= u'0' && replacement[i + 1] <= u'9';
    if (reference) {
      int end = i + 1;
      int number = 0;
      for (; end < length && replacement[end] >= u'0' && replacement[end] <= u'9'; ++end) {
        if (number < kLargestGroupNumber) number = number * 10 + (replacement[end] - u'0');
      }
      // All the digits form one number, so with two groups "$12" is no reference; the "$" is then
      // copied here and the digits by the following passes.
      if (number >= 1 && number <= groups->GetSize()) {
        result += groups->GetAt(number - 1);
        i = end - 1;
        continue;
      }
    }
    result += c;
  }
  out = result;
}
