/*
 * Picks function definitions out of script text and tells whether a text assigns the event's
 * return value. CollectBehaviorFunctions chooses by the answer's shape between taking its
 * definitions and looking its names up in the action's scripts. Both ways first clear the result
 * and then add a name and a text together, so equal indexes belong together and the last name is
 * the one the handler calls.
 */
#include "extensions-ui/behaviors/behavior_action_text.h"

#include "script/runtime/js_arguments.h"
#include "script/runtime/script_functions.h"

namespace {

bool IsScriptLineSpace(char16_t ch) { return ch == u' ' || ch == u'\t' || ch == u'\r' || ch == u'\n'; }

// The first definition of exactly that name in the text, or false.
bool FindNamedDefinition(const CString& text, const CString& wanted, CString& definition) {
  CString name;
  int start = 0;
  int end = 0;
  // Goes on behind the definition just found, so its body is not searched for inner functions.
  for (int from = 0; FindNextScriptFunction(text, name, start, end, from); from = end) {
    if (name.Compare(wanted) == 0) {
      definition = text.Mid(start, end - start);
      return true;
    }
  }
  return false;
}

}  // namespace

void CollectDefinedFunctions(const CString& answer, BehaviorFunctions& functions) {
  functions.Clear();
  CString name;
  int start = 0;
  int end = 0;
  for (int from = 0; FindNextScriptFunction(answer, name, start, end, from); from = end) {
    functions.names.push_back(name);
    functions.texts.push_back(answer.Mid(start, end - start));
  }
}

void CollectNamedFunctions(const CString& answer, const std::vector<ActionScriptText>& scripts,
                           BehaviorFunctions& functions) {
  functions.Clear();
  const JSArgumentArray names(answer, -1);
  for (int i = 0; i < names.GetSize(); ++i) {
    CString wanted = names[i].text;
    // Names are compared exactly, so the blanks around the commas have to go first.
    wanted.Trim();
    for (const ActionScriptText& script : scripts) {
      CString definition;
      // A server script, or one without the name, passes the search on to the next script; the
      // first match ends it.
      if (script.serverSide || !FindNamedDefinition(script.text, wanted, definition)) continue;
      functions.names.push_back(wanted);
      functions.texts.push_back(definition);
      break;
    }
  }
}

void CollectBehaviorFunctions(const CString& answer, const std::vector<ActionScriptText>& scripts,
                              BehaviorFunctions& functions) {
  if (answer.Find(u'{') >= 0)
    CollectDefinedFunctions(answer, functions);
  else
    CollectNamedFunctions(answer, scripts, functions);
}

bool ScriptAssignsReturnValue(const CString& text) {
  static constexpr char16_t kReturnValue[] = u"document.QV_returnValue";
  // The array's size includes the closing zero, which is not part of the searched name.
  constexpr int kReturnValueLength = static_cast<int>(std::size(kReturnValue)) - 1;
  const int length = text.GetLength();
  // A comparison does not end the search, since an assignment may follow later in the text.
  for (int at = text.Find(kReturnValue); at >= 0; at = text.Find(kReturnValue, at + 1)) {
    int next = at + kReturnValueLength;
    while (next < length && IsScriptLineSpace(text[next])) ++next;
    // For "\n\t+= 1" the white space is skipped, then "+" and "=" differ and the text counts. For
    // "== 1" both are "=", and at the end of the text both are false, so neither counts.
    const bool first = next < length && text[next] == u'=';
    const bool second = next + 1 < length && text[next + 1] == u'=';
    if (first != second) return true;
  }
  return false;
}
