/*
 * Finds calls of installed behaviors in event handlers and scripts and offers their arguments to a
 * link callback. The work meets in RelinkBehaviorCall, which asks the behavior's own document what
 * its arguments mean and then passes them one by one through RelinkArgument. RelinkEventHandler
 * feeds it the statements of an attribute, and RelinkScriptText feeds it the calls found in a
 * script before turning to the timelines. Positions are carried along as offsets into the caller's
 * text and become -1 as soon as they can't be known.
 */
#include "script/documents/behavior_call_links.h"

#include "script/documents/js_statement_list.h"
#include "script/documents/script_function_text.h"
#include "script/documents/timeline_images.h"
#include "script/runtime/js_arguments.h"
#include "script/runtime/js_call.h"
#include "script/runtime/script_string.h"

namespace {

// Null when the text is not a simple call or the name is not installed. Names are compared with
// case, and the first of two equal names wins.
const InstalledBehavior* FindBehavior(const InstalledBehaviorList& behaviors, const CString& callText) {
  CString name;
  if (!ParseSimpleFunctionCall(callText, name)) return nullptr;
  for (const InstalledBehavior& behavior : behaviors) {
    if (behavior.functionName == name) return &behavior;
  }
  return nullptr;
}

int ArgumentKind(const JSArgumentArray& entries, int index) {
  if (index >= entries.GetSize()) return kBehaviorArgumentOther;
  CString mark = entries[index].text;
  mark.TrimLeft();
  mark = mark.Left(2);
  mark.MakeUpper();
  // The order has to match BehaviorArgumentKind, because the index is returned as the kind. An
  // entry " url" is trimmed and raised to "UR", found at index 2, and so gives
  // kBehaviorArgumentURL.
  static constexpr const char16_t* kMarks[] = {u"NA", u"DE", u"UR", u"NS", u"IE"};
  for (int kind = 0; kind < kBehaviorArgumentOther; ++kind) {
    if (mark == kMarks[kind]) return kind;
  }
  return kBehaviorArgumentOther;
}

// Four hex digits at `at` as one UTF-16 unit.
bool ReadHexUnit(const CString& text, int at, char16_t& unit) {
  // The caller guarantees four characters from `at`. On a wrong digit unit is left alone, so
  // ReadEscapes keeps the plain letter u. "0041" gives 4 * 16 + 1 = 65, the letter A.
  int value = 0;
  for (int i = at; i < at + 4; ++i) {
    const char16_t c = text[i];
    const int digit = c >= u'0' && c <= u'9'   ? c - u'0'
                      : c >= u'a' && c <= u'f' ? c - u'a' + 10
                      : c >= u'A' && c <= u'F' ? c - u'A' + 10
                                               : -1;
    if (digit < 0) return false;
    value = value * 16 + digit;
  }
  unit = static_cast<char16_t>(value);
  return true;
}

// The script's reading of a quoted text's escapes, so that the callback sees
// the file name the script sees.
CString ReadEscapes(const CString& text) {
  CString read;
  const int length = text.GetLength();
  for (int i = 0; i < length; ++i) {
    char16_t c = text[i];
    // A backslash before any other character is dropped and the character kept, so \' reads as an
    // apostrophe; one at the very end of the text stays.
    if (c == u'\\' && i + 1 < length) {
      c = text[++i];
      if (c == u'n') {
        c = u'\n';
      } else if (c == u'r') {
        c = u'\r';
      } else if (c == u't') {
        c = u'\t';
      } else if (c == u'u' && i + 4 < length && ReadHexUnit(text, i + 1, c)) {
        i += 4;
      }
    }
    read.AppendChar(c);
  }
  return read;
}

// The replacement written as the argument was: quoted (escaped) with the
// same mark, or bare.
CString WriteArgument(char16_t mark, const CString& replacement) {
  // A mark of 0 says the argument had no quotes, so the replacement goes in unescaped.
  if (!mark) return replacement;
  CString quoted = QuoteScriptString(replacement);
  // QuoteScriptString brings its own quotation marks; the first and last characters are
  // overwritten with the mark the argument had.
  quoted.SetAt(0, mark);
  quoted.SetAt(quoted.GetLength() - 1, mark);
  return quoted;
}

// Offers one argument to the callback; true with the argument's new text.
bool RelinkArgument(const JSArgumentInfo& argument, int kind, BehaviorLinkCallback callback, void* user,
                    CString& written) {
  CString text = argument.text;
  // Blanks before the argument are counted so that offset points at its text: with offset 10 and
  // one blank it becomes 11, and 12 once the opening quote is passed.
  const int leading = text.GetLength() - CString(text).TrimLeft().GetLength();
  text.Trim();
  int offset = argument.offset < 0 ? -1 : argument.offset + leading;
  int length = text.GetLength();
  char16_t mark = 0;
  CString value = text;
  if (length > 0 && (text[0] == u'\'' || text[0] == u'"')) {
    mark = text[0];
    value = ReadEscapes(text.Mid(1, length - 2));
    // The length stays that of the source text, escapes included, so it can exceed the value's:
    // x\"y.html counts 9 while the value has 8 characters.
    length -= 2;
    if (offset >= 0) ++offset;
  }
  CString replacement;
  // A replacement equal to the value counts as no change, which keeps the argument's original
  // spelling and blanks.
  if (!callback(kind, offset, length, value, replacement, user) || replacement == value) return false;
  written = WriteArgument(mark, replacement);
  return true;
}

}  // namespace

bool RelinkBehaviorCall(const InstalledBehaviorList& behaviors, BehaviorLinkCallback callback, void* user,
                        const CString& callText, CString& out, int callOffset) {
  const InstalledBehavior* behavior = FindBehavior(behaviors, callText);
  if (!behavior) return false;
  // The first opening and the last closing parenthesis bound the arguments, so parentheses nested
  // inside them stay part of an argument. For f(a) these are 1 and 3, and the text between is one
  // character from position 2.
  const int open = callText.Find(u'(');
  const int close = callText.ReverseFind(u')');
  if (open < 0 || close < open) return false;
  JSArgumentArray arguments(callText.Mid(open + 1, close - open - 1), callOffset < 0 ? -1 : callOffset + open + 1);
  const char16_t* callArgument = callText.GetString();
  CString declared;
  // The behavior gets the whole call as one string. This comes before the first callback, so when
  // the declaration fails no argument has been offered.
  if (JSCallFunctionWithStrings(nullptr, behavior->document, u"identifyBehaviorArguments", 1, &callArgument, &declared,
                                false, false, false, false, 0, 0) != 0) {
    return false;
  }
  // The answer is split like an argument list, and its entries are matched to the call's arguments
  // by index; arguments without an entry count as kBehaviorArgumentOther.
  const JSArgumentArray entries(declared, -1);
  bool changed = false;
  for (int i = 0; i < arguments.GetSize(); ++i) {
    CString written;
    if (!RelinkArgument(arguments[i], ArgumentKind(entries, i), callback, user, written)) continue;
    arguments[i].text = written;
    changed = true;
  }
  if (changed) out = callText.Left(open + 1) + arguments.JoinArguments() + callText.Mid(close);
  return changed;
}

bool RelinkScriptText(const InstalledBehaviorList& behaviors, BehaviorLinkCallback callback, void* user,
                      const CString& script, CString& out, int offset) {
  // out is the working text: later behaviors search what earlier ones have already changed.
  out = script;
  bool changed = false;
  for (const InstalledBehavior& behavior : behaviors) {
    int from = 0;
    int start = 0;
    int end = 0;
    while (FindFunctionCall(out.Mid(from), behavior.functionName, start, end)) {
      // FindFunctionCall searched a tail of the text, so its positions are moved back to the whole
      // of out.
      start += from;
      end += from;
      CString call;
      if (RelinkBehaviorCall(behaviors, callback, user, out.Mid(start, end - start), call,
                             offset < 0 ? -1 : offset + start)) {
        out = out.Left(start) + call + out.Mid(end);
        offset = -1;  // positions after a change no longer hold
        changed = true;
      }
      // One past the start, not past the end: the same call loses its first letter and is not
      // found again, while calls nested in its arguments still are.
      from = start + 1;
    }
  }
  CString timelines;
  // The text search comes first so that a script without this function is never run for its
  // timelines. out is handed on, not script, so that calls replaced above are kept.
  if (out.Find(u"function QV_initTimelines(") >= 0 && QV_getTimelineImages(callback, user, out, timelines)) {
    out = timelines;
    changed = true;
  }
  return changed;
}

bool RelinkEventHandler(const InstalledBehaviorList& behaviors, BehaviorLinkCallback callback, void* user,
                        const CString& name, const CString& value, CString& out, int offset) {
  if (name.Left(2).CompareNoCase(u"on") != 0) return false;
  JSStatementList statements(value, offset);
  bool changed = false;
  for (int i = 0; i < statements.GetCount(); ++i) {
    // Offsets are used only when there is one for each statement; otherwise they can't be paired
    // and the position is given as unknown.
    const int at = statements.m_Offsets.GetSize() == statements.GetCount() ? statements.m_Offsets[i] : -1;
    CString call;
    if (!RelinkBehaviorCall(behaviors, callback, user, *statements.GetAt(i), call, at)) continue;
    statements.SetAt(i, call);
    changed = true;
  }
  if (changed) out = statements.m_Text;
  return changed;
}

bool RelinkEventHandlerText(const CString& name, const CString& value, CString& out, BehaviorLinkCallback callback,
                            void* user) {
  const InstalledBehaviorList* behaviors = InstalledBehaviors();
  // Without a behavior list the call ends here and out is not touched.
  return behaviors && RelinkEventHandler(*behaviors, callback, user, name, value, out, 0);
}

bool RelinkScriptLinks(const CString& script, CString& out, BehaviorLinkCallback callback, void* user) {
  const InstalledBehaviorList* behaviors = InstalledBehaviors();
  return behaviors && RelinkScriptText(*behaviors, callback, user, script, out, 0);
}
