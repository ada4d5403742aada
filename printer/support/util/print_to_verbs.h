// The "PrinttoSK" verb that sends a file to the converter, added to or taken
// from every file type that can already be printed to a chosen printer.
#pragma once

#include <string>

enum class PrintToVerbMode { kInstall, kUninstall };

// Walks the file types of HKEY_CLASSES_ROOT. A type without a "Printto"
// command is passed over, as is every step that finds its key or value
// missing; any other failure ends the walk. Prints "RegEnumKeyExW() error!"
// unless the walk went through every key; answers whether it did.
bool WalkPrintToVerbs(PrintToVerbMode mode, const std::u16string& displayText, const std::u16string& command);
