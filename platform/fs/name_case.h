// How a file system compares names: the program's own lookups find a name in
// any case, as a Windows file system does, but what a site's folder serves
// is what its file system keeps apart.
#pragma once

#include <string_view>

namespace pl {

// True when the file system holding the existing file or folder (a Windows-
// form or POSIX path) also finds it under its name in another case; false
// when it tells the cases apart, or the path does not exist.
bool FileSystemFoldsCase(std::u16string_view existingPath);

// Whether the path written names the file at stored as that file's file
// system compares names: spelt as stored, or in any case where the file
// system folds case. A stored path that no longer exists is taken as spelt.
bool NamesStoredFile(std::u16string_view written, std::u16string_view stored);

}  // namespace pl
