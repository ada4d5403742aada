// The system's editing applications: the editor the desktop associates with
// a file's extension, the name an editor program shows, and the outside
// style-sheet editor.
#pragma once

#include "platform/base/strings/cstring.h"

// The extension is the text from the name's last dot.
bool GetAssociatedEditor(const CString& fileName, CString& path);
// The program of the extension's (".png") default application: its edit
// action when it has one, else its own command.
bool FindShellEditor(const CString& extension, CString& path);
// The name the desktop entry of the program shows; false without one.
bool GetExecutableDisplayName(const CString& executablePath, CString& name);
// The installed outside style-sheet editor's two editions; each stays empty
// unless it names an existing file. Linux desktops register none.
void FindOutsideCSSEditor(CString& professionalPath, CString& lightPath);
