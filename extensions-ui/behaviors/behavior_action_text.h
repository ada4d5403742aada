// What the program reads from an action's script texts without running
// them: the functions an action contributes to a page (from the text that
// its "behaviorFunction" answers), whether a function hands a value back to
// the event handler, and whether the action may run in template pages.
#pragma once

#include <vector>

#include "platform/base/strings/cstring.h"

// The comment an action file starts with to be used in template pages.
inline constexpr const char16_t* kSafeInTemplatesComment = u"-- SAFE-IN-TEMPLATES --";

// The function names and the full text of each definition, in order.
struct BehaviorFunctions {
  std::vector<CString> names;
  std::vector<CString> texts;

  // The function the event handler calls: the last one, empty without any.
  CString BehaviorFunctionName() const { return names.empty() ? CString() : names.back(); }
  void Clear() {
    names.clear();
    texts.clear();
  }
};

// A script text that the action's SCRIPT elements hold (inline text then the
// text of its "src" file).
struct ActionScriptText {
  CString text;
  bool serverSide = false;  // runat="server": never the page's client code
};

// "behaviorFunction" answered definitions ("{" in the text): each top-level
// definition in text order.
void CollectDefinedFunctions(const CString& answer, BehaviorFunctions& functions);
// "behaviorFunction" answered a comma-separated list of names: each name's
// first definition among the client scripts, in script order; a name with
// none adds nothing.
void CollectNamedFunctions(const CString& answer, const std::vector<ActionScriptText>& scripts,
                           BehaviorFunctions& functions);
// Either of the two, by the shape of the answer.
void CollectBehaviorFunctions(const CString& answer, const std::vector<ActionScriptText>& scripts,
                              BehaviorFunctions& functions);

// Some "document.QV_returnValue" is followed (after white space) by exactly
// one "=" in its next two characters: "=", "+=", "!=" count, "==" does not.
bool ScriptAssignsReturnValue(const CString& text);

// The stored text of the first comment of an action file marks it safe only
// when it is exactly the marker.
inline bool IsSafeInTemplatesComment(const CString& commentText) {
  return commentText.Compare(kSafeInTemplatesComment) == 0;
}
