// The answer of one show-if condition of a menu entry: fixed words, server
// model terms, or a script run in the menus document.
#pragma once

#include "platform/base/strings/cstring.h"

class CorvelDoc;

// Whether the condition names server models ("_SERVERMODEL_", case counts).
bool IsServerModelCondition(const CString& condition);

// Every comma-separated term holds ("!" negates one). serverModel is the
// current server model's name, empty without one.
bool ServerModelConditionHolds(const CString& condition, const CString& serverModel, bool oldStyleServerModel);

struct ShowIfAnswer {
  bool shown = true;
  // A script's answer may change at any time; the others only when the
  // program says so.
  bool dynamic = false;
};

// A script that fails (its error shown by the evaluation) leaves the entry
// shown; otherwise only the exact result "true" shows it.
ShowIfAnswer EvaluateShowIfCondition(const CString& condition, CorvelDoc* document, const CString& serverModel,
                                     bool oldStyleServerModel);
