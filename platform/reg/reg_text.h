// The hive file format: the text of registry export files.
//
//   Windows Registry Editor Version 5.00
//
//   [HKEY_CURRENT_USER\Software\Orvanel\Quillory 3\Settings]
//   @="default value"
//   "Text"="C:\\path with \"quotes\""
//   "Count"=dword:0000000a
//   "Blob"=hex:01,02,03
//   "List"=hex(7):61,00,00,00,00,00
//
// Files are written in UTF-8 with LF line ends; UTF-8 (with or without a
// byte-order mark) and UTF-16LE with its mark are read, with CR LF or LF.
// A string that cannot be written between quotes (no single terminating
// NUL, or holding a line break) is written as hex(1).
#pragma once

#include <string>
#include <string_view>

#include "platform/reg/reg_tree.h"

namespace pl {

struct RegTextError {
  int line = 0;
  std::string message;
};

// Fills `root` from the text of a file whose keys lie under `rootName`
// (for example "HKEY_CURRENT_USER"). False, with the line and the reason,
// for anything that is not that format.
bool ParseRegText(std::string_view bytes, std::u16string_view rootName, RegKeyNode& root, RegTextError& error);
// Whether a key or value name survives the file format: no NUL, no line
// break, no lone surrogate.
bool IsStorableName(std::u16string_view name);

std::string WriteRegText(const RegKeyNode& root, std::u16string_view rootName);

}  // namespace pl
