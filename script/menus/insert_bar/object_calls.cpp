/*
 * Passes calls to the script functions of an object's document and sorts the result code into
 * done, failed with a message shown, or unavailable.
 */
#include "script/menus/insert_bar/object_calls.h"

#include <vector>

#include "platform/win/system/message_box.h"
#include "script/runtime/js_call.h"
#include "script/runtime/js_document_scope.h"
#include "script/runtime/script_host.h"

ObjectCall CallObjectFunction(CorvelDoc* object, const char16_t* name, const CStringArray& arguments, CString& answer) {
  answer.Empty();
  if (!object) return ObjectCall::kUnavailable;
  std::vector<const char16_t*> texts;
  // These pointers point into the strings of arguments, which must stay unchanged until the call
  // returns.
  for (int i = 0; i < arguments.GetSize(); ++i) texts.push_back(arguments[i].GetString());
  const int code = JSCallFunctionWithStrings(nullptr, object, name, static_cast<int>(texts.size()), texts.data(),
                                             &answer, true, true, true, true, 0, 0);
  if (code == 0) return ObjectCall::kDone;
  if (code == 1) {
    // With code 1 the answer holds the error message, and it stays there for the caller.
    host::MessageBox(answer, MB_ICONHAND);
    return ObjectCall::kFailed;
  }
  // Any other code counts as unavailable, and no leftover text reaches the caller.
  answer.Empty();
  return ObjectCall::kUnavailable;
}

ObjectCall CallObjectFunction(CorvelDoc* object, const char16_t* name, CString& answer) {
  return CallObjectFunction(object, name, CStringArray(), answer);
}

bool ObjectDefines(CorvelDoc* object, const char16_t* name) { return object && JSDocDefinesFunction(object, name); }
