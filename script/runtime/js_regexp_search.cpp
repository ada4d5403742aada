/*
 * Splits a regular expression written as a script literal into pattern and flags, compiles it and
 * runs one search. The optional outputs are written only after a non-empty match, so a failed
 * search leaves them as they were.
 */
#include "script/runtime/js_regexp_search.h"

#include "script/runtime/script_regexp.h"

int JSRegExpSearch(const JSRegExpRequest& request) {
  const CString& expression = request.expression;
  const int lastSlash = expression.ReverseFind(u'/');
  // Refuses text with no slash (-1) or only a leading one (0).
  if (lastSlash < 1) return ScriptRegExp::kNoEngineString;
  const CString pattern = expression.Mid(1, lastSlash - 1);
  const CString flags = expression.Mid(lastSlash + 1);

  ScriptRegExp regexp;
  if (!regexp.Compile(pattern, 0, flags)) {
    return regexp.Error() == ScriptRegExp::kNotCompiled ? ScriptRegExp::kNotCompiled : ScriptRegExp::kNoEngineString;
  }
  int length = 0;
  CStringArray groups;
  const int position = regexp.Exec(request.text, 0, request.start, length, &groups);
  if (position < 0 || length == 0) return -1;
  if (request.matchLength) *request.matchLength = length;
  if (request.groups) {
    request.groups->RemoveAll();
    for (INT_PTR i = 0; i < groups.GetSize(); ++i) request.groups->Add(groups[i]);
  }
  return position;
}
