// Files and folders by wide path. The text files are those of the C
// runtime's text mode: a line feed is stored as carriage return and line feed.
#pragma once

#include <cstdint>

#include "printer/driver/base/shared_string.h"

namespace GrendakBase {

// Creates or truncates; throws FileNotFoundException when it cannot.
void WriteTextFileUtf8(const SharedString& path, const char16_t* text);
// At most count lines (a line over 2047 bytes arrives in pieces), decoded
// from UTF-8 without their line ends; 0 when the file cannot be read.
int ReadLines(const SharedString& path, int count, SharedString* lines);

bool FileExists(const SharedString& path);
bool DeleteIfExists(const SharedString& path);
// One level; an existing folder is a failure.
bool MakeFolder(const SharedString& path);
bool IsFolder(const SharedString& path);
bool RemoveFile(const SharedString& path);

// Slashes only, ending in one; an empty path becomes "/".
SharedString NormalizeFolderPath(const SharedString& path);
// After the last slash or backslash.
SharedString FileNamePart(const SharedString& path);

}  // namespace GrendakBase
