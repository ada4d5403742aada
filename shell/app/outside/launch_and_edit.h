// A local file opened for editing: a page in this program, anything else in
// the outside editor the helper-application preferences (or the desktop)
// give its extension, after the read-only question.
#pragma once

#include "platform/base/strings/cstring.h"

// How the file was asked for: a program file runs itself only when the user
// opened it, never when a page's link names it.
enum class EditRequest { kOpen, kLink };

// The numbered texts: a file that is read-only, an editor that did not start.
constexpr int kReadOnlyEditText = 2122;
constexpr int kEditorDidNotStartText = 3047;

// 1 when the file was opened in this program or its editor started; 0 for a
// folder or a missing file, no editor, a cancelled question or a failed
// start (told to the user).
int LaunchAndEdit(const CString& path, EditRequest request = EditRequest::kOpen);
