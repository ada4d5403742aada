// The question a delete asks before it deletes a read-only file, with
// answers for the rest of the delete.
#pragma once

#include "platform/base/strings/cstring.h"

class CWnd;

enum class ReadOnlyDeleteAnswer { kYes, kYesToAll, kNo, kNoToAll, kCancel };

// Text 7052 with the file's name, in the yes-to-all dialog over parent.
ReadOnlyDeleteAnswer AskDeleteReadOnly(const CString& name, CWnd* parent);
