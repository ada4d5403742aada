// The desktop's file associations in place of the classes root: a file
// extension's type from the shared type database, the type's default
// application from the mimeapps.list files of the XDG configuration and
// data folders, and the application's .desktop entry. A command comes back
// as its program, never as a command line for a shell.
#pragma once

#include <string>
#include <vector>

#include "platform/base/strings/cstring.h"

namespace pl {

struct DesktopEntry {
  CString name;      // Name=, unlocalised
  std::string exec;  // Exec= of the entry itself
  std::string id;    // the file name, "editor.desktop"
  // The entry's actions in their listed order: id, Name= and Exec=.
  struct Action {
    std::string id;
    CString name;
    std::string exec;
  };
  std::vector<Action> actions;
};

// The arguments of an Exec= value: quoting and escapes undone, field codes
// (%f, %U, ...) dropped, "%%" kept as "%". Empty for an unbalanced quote.
std::vector<std::string> SplitDesktopExec(const std::string& exec);

// The program of an Exec= value: its first argument, looked up on PATH
// when it has no slash. Empty when there is none or it cannot be found.
std::string DesktopExecProgram(const std::string& exec);

// Reads a .desktop file; false when it is not one or is hidden.
bool ReadDesktopEntry(const std::string& file, DesktopEntry& entry);

// The default application's entry for a file extension (".jpg"); false when
// the extension has no type or the type no usable application.
bool FindDefaultDesktopEntry(const CString& extension, DesktopEntry& entry);

// The default application's entry of a type ("text/html") or of a URL
// scheme ("http", as x-scheme-handler/http), as xdg-mime answers them.
bool FindDefaultEntryForType(const std::string& typeName, DesktopEntry& entry);
bool FindDefaultSchemeDesktopEntry(const std::string& scheme, DesktopEntry& entry);

// The entry whose program is the native path; false when none is.
bool FindDesktopEntryForProgram(const std::string& nativeProgram, DesktopEntry& entry);

}  // namespace pl
