// Calls of an object file's script functions, each with text arguments and
// a text answer; an error of a call is shown to the user.
#pragma once

#include <initializer_list>

#include "platform/base/collections/afxcoll.h"
#include "platform/base/strings/cstring.h"

class CorvelDoc;

enum class ObjectCall { kDone, kFailed, kUnavailable };

// Calls the function with the arguments; on a failure its message is shown
// with the error icon unless quiet.
ObjectCall CallObjectFunction(CorvelDoc* object, const char16_t* name, const CStringArray& arguments, CString& answer);
ObjectCall CallObjectFunction(CorvelDoc* object, const char16_t* name, CString& answer);
bool ObjectDefines(CorvelDoc* object, const char16_t* name);
