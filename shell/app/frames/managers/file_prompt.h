// The open and save questions of the document manager: the name proposed
// (with the page type's extension), the filters of the program's file
// types, and asking again when a save would replace a file the user keeps.
#pragma once

#include <functional>
#include <utility>
#include <vector>

#include "platform/base/strings/cstring.h"

inline constexpr UINT kReplaceFileQuestion = 7258;

struct FilePromptRequest {
  CString name;                         // proposed name, path or none
  bool open = false;                    // an open dialog; else a save dialog
  CString defaultExtension;             // of the page's type, with or without its dot
  CString startFolder;                  // the folder last used
  std::vector<CString> extensionTable;  // the program's extensions, for the first filter
};

struct FilePromptHooks {
  // Shows the dialog with the name and 1-based filter; false on cancel. The
  // chosen path comes back in name.
  std::function<bool(CString& name, int filterIndex)> runDialog;
  std::function<bool(const CString& path)> fileExists;
  // The replace question; true for yes.
  std::function<bool(const CString& path)> askReplace;
};

// The dialog's filter text: each file type, then all files.
CString FileTypeFilter(const std::vector<std::pair<CString, CString>>& types, const CString& allFilesText);

// True with the chosen path when the user confirmed a name.
bool PromptFileName(const FilePromptRequest& request, const FilePromptHooks& hooks, CString& chosen);
