/*
 * Reads and writes the small texts that tie an event handler's call to its objects block in the
 * page. A block is framed by a begin and an end comment that carry one name, and the same name
 * stands in the call, so the marker parser, the block search and the name generator must agree on
 * what a name is. Statement helpers edit a JSStatementList and rebuild its text after the list has
 * its final order. Nothing here keeps state between calls.
 */
#include "extensions-ui/behaviors/behavior_markup_text.h"

#include <set>

#include "script/documents/js_statement_list.h"
#include "script/documents/script_function_text.h"

namespace {

bool IsBehaviorMarkerSeparator(char16_t ch) {
  return ch == u'-' || ch == u' ' || ch == u'\t' || ch == u'\r' || ch == u'\n';
}

// The first two words of a marker comment.
void FirstTwoMarkerWords(const CString& text, CString& first, CString& second) {
  // Text with fewer than two words leaves the missing ones empty. For
  // "--#EndBehavior\r\nQV_menu1--" the leading dashes are skipped, then the words are
  // "#EndBehavior" and "QV_menu1". A hyphen ends a word, so a name must not contain one.
  CString* words[] = {&first, &second};
  int at = 0;
  const int length = text.GetLength();
  for (CString* word : words) {
    while (at < length && IsBehaviorMarkerSeparator(text[at])) ++at;
    const int start = at;
    while (at < length && !IsBehaviorMarkerSeparator(text[at])) ++at;
    *word = text.Mid(start, at - start);
  }
}

bool IsScriptIdentifierChar(char16_t ch) {
  return (ch >= u'A' && ch <= u'Z') || (ch >= u'a' && ch <= u'z') || (ch >= u'0' && ch <= u'9') || ch == u'_';
}

// Where a number as the C library reads it ends, starting at `at`; -1 when
// no digit follows.
int BehaviorNumberEnd(const CString& text, int at) {
  const int length = text.GetLength();
  while (at < length && (text[at] == u' ' || (text[at] >= u'\t' && text[at] <= u'\r'))) ++at;
  // The sign is optional, and a sign without a digit still fails: " -3" ends at 3, " -x" answers
  // -1.
  if (at < length && (text[at] == u'+' || text[at] == u'-')) ++at;
  const int digits = at;
  while (at < length && text[at] >= u'0' && text[at] <= u'9') ++at;
  return at > digits ? at : -1;
}

}  // namespace

BehaviorMarkerKind ParseBehaviorMarker(const CString& commentText, CString& name) {
  CString first;
  CString second;
  FirstTwoMarkerWords(commentText, first, second);
  // The name is cleared before the first return, so a caller never keeps an old value when the
  // comment is no marker.
  name.Empty();
  if (second.IsEmpty()) return kNotBehaviorMarker;
  BehaviorMarkerKind kind = kNotBehaviorMarker;
  if (first.Compare(u"#BeginBehavior") == 0)
    kind = kBehaviorBlockBegin;
  else if (first.Compare(u"#EndBehavior") == 0)
    kind = kBehaviorBlockEnd;
  if (kind != kNotBehaviorMarker) name = second;
  return kind;
}

CString FormatBehaviorObjectsBlock(const CString& uniqueName, const CString& objectsMarkup) {
  CString block;
  block.Format(u"<!-- %s %s -->\n%s\n<!-- %s %s -->\n", u"#BeginBehavior", uniqueName.GetString(),
               objectsMarkup.GetString(), u"#EndBehavior", uniqueName.GetString());
  return block;
}

bool FindBehaviorBlockMarkers(const std::vector<CString>& comments, const CString& uniqueName, int& begin, int& end) {
  // An end marker counts only once a begin marker of the same name was seen. For begin a1, begin
  // a1, end a1 the result is 1 and 2, because a later begin overwrites the earlier one. When the
  // answer is false, end is not written and begin may hold the index of an unmatched marker.
  begin = -1;
  for (int i = 0; i < static_cast<int>(comments.size()); ++i) {
    CString name;
    const BehaviorMarkerKind kind = ParseBehaviorMarker(comments[static_cast<size_t>(i)], name);
    if (kind == kNotBehaviorMarker || name.Compare(uniqueName) != 0) continue;
    if (kind == kBehaviorBlockBegin) {
      begin = i;
    } else if (begin >= 0) {
      end = i;
      return true;
    }
  }
  return false;
}

CString MakeUniqueBehaviorName(const std::vector<CString>& comments, const CString& baseName) {
  std::set<CString> used;
  for (const CString& comment : comments) {
    CString name;
    // A lone end marker does not reserve its name.
    if (ParseBehaviorMarker(comment, name) == kBehaviorBlockBegin) used.insert(name);
  }
  // The set is finite, so some number is free and the loop ends. With 1 and 3 taken, 2 is
  // answered.
  for (long n = 1;; ++n) {
    CString candidate;
    candidate.Format(u"%s%ld", baseName.GetString(), n);
    if (!used.contains(candidate)) return candidate;
  }
}

bool FindNumberedBehaviorName(const CString& call, CString& uniqueName) {
  uniqueName.Empty();
  CString function;
  if (!ParseSimpleFunctionCall(call, function) || function.IsEmpty()) return false;
  // The first hit is normally the call itself, followed by "(" and so without a number. In
  // QV_showMenu(QV_showMenu12,'x') the hit at 0 fails, and the one at 12 runs to 25 and gives
  // QV_showMenu12.
  for (int at = call.Find(function); at >= 0; at = call.Find(function, at + 1)) {
    const int end = BehaviorNumberEnd(call, at + function.GetLength());
    if (end < 0) continue;
    uniqueName = call.Mid(at, end - at);
    return true;
  }
  return false;
}

CString EncodeCallLineBreaks(const CString& call) {
  CString encoded = call;
  encoded.Replace(u"\n", u"\\n");
  return encoded;
}

CString DecodeCallLineBreaks(const CString& call) {
  CString decoded = call;
  decoded.Replace(u"\\n", u"\n");
  return decoded;
}

int AppendBehaviorStatement(JSStatementList& statements, const CString& call) {
  statements.Append(call, -1);
  int index = statements.GetCount() - 1;
  // Only a statement that equals the return text exactly gives way. For a list of one call and the
  // return, the new call lands at 2, moves to 1, and 1 is answered.
  const CString* before = statements.GetAt(index - 1);
  if (before && before->Compare(kReturnValueStatement) == 0) {
    statements.Move(index, index - 1);
    --index;
  }
  statements.Rebuild();
  return index;
}

void EnsureReturnStatementLast(JSStatementList& statements) {
  const CString* last = statements.GetAt(statements.GetCount() - 1);
  if (last && last->Compare(kReturnValueStatement) == 0) return;
  statements.Append(kReturnValueStatement, -1);
  statements.Rebuild();
}

bool IsLinkEventName(const CString& eventName) { return !eventName.IsEmpty() && eventName[0] == u'<'; }

CString RealEventName(const CString& eventName) {
  if (!IsLinkEventName(eventName)) return eventName;
  const int close = eventName.Find(u'>');
  // The 2 skips the ">" and the one space after it: in "<A> onMouseOver" the ">" is at 2 and the
  // name starts at 4. A tag that is never closed gives an empty name.
  return close < 0 ? CString() : eventName.Mid(close + 2);
}

bool IsXhtmlStrictDoctype(const CString& doctype) {
  CString lower = doctype;
  lower.MakeLower();
  return lower.Find(u"xhtml") >= 0 && lower.Find(u"strict") >= 0;
}

bool ScriptReferencesName(const CString& scriptMarkup, const CString& name) {
  if (name.IsEmpty()) return false;
  // The definition goes first, so neither its header nor a recursive call inside its body counts
  // as a use.
  const CString rest = RemoveFunctionFromScriptText(scriptMarkup, name);
  const int length = rest.GetLength();
  // The search goes on after a hit inside a longer word: in "QV_gone(); QV_go()" the first hit for
  // QV_go fails at its end and the second one counts.
  for (int at = rest.Find(name); at >= 0; at = rest.Find(name, at + 1)) {
    const int after = at + name.GetLength();
    const bool wordStart = at == 0 || !IsScriptIdentifierChar(rest[at - 1]);
    const bool wordEnd = after >= length || !IsScriptIdentifierChar(rest[after]);
    if (wordStart && wordEnd) return true;
  }
  return false;
}
