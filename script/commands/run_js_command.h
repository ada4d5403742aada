// Running a command: its arguments go to its receiveArguments function, then
// its dialog shows or its BODY's onLoad handler runs, with the keyboard focus
// saved and put back around it.
#pragma once

#include "platform/base/collections/afxcoll.h"
#include "platform/base/strings/cstring.h"

class CorvelDoc;
namespace JS {
class Value;
}

// The argument text is script text made by the program (menus, templates,
// workflow commands); null for none. Without it, argc values (rooted by the
// caller) are passed when argc is above 0. 2 when nothing ran, else the
// result code of the last evaluation or call.
int RunJSCommand(CorvelDoc* command, const CString* argumentText, int argc, const JS::Value* argv);
// Nothing when the command does not exist; always 1.
int RunJSCommandByName(const CString& name, int argc, const JS::Value* argv);
// For arguments from outside the program (a command line, another
// instance): each reaches receiveArguments as one string value and is never
// read as script. As RunJSCommand; 2 when the command does not exist.
int RunJSCommandWithOutsideArguments(const CString& name, const CStringArray& arguments);
