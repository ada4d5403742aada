/*
 * Finds out whether a file system ignores case by asking it: FileSystemFoldsCase looks up an
 * existing path with one name's case swapped and sees whether the same file answers.
 * NamesStoredFile uses that probe only when two paths differ by case alone.
 */
#include "platform/fs/name_case.h"

#include <sys/stat.h>

#include <cctype>
#include <string>

#include "platform/fs/native_path.h"

namespace pl {

namespace {

// Device and inode together identify a file, so two different files whose names differ by case are
// not confused.
bool SameFile(const std::string& a, const std::string& b) {
  struct stat first {};
  struct stat second {};
  return ::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0 && first.st_dev == second.st_dev &&
         first.st_ino == second.st_ino;
}

bool EqualIgnoringCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

}  // namespace

bool FileSystemFoldsCase(std::u16string_view existingPath) {
  std::string native;
  if (ToNative(existingPath, PathLookup::kExisting, native) != 0) return false;
  // The deepest name with a letter in it, spelt in the other case.
  for (size_t end = native.size(); end > 1;) {
    const size_t slash = native.rfind('/', end - 1);
    if (slash == std::string::npos) break;
    std::string swapped = native.substr(0, end);
    bool letters = false;
    for (size_t i = slash + 1; i < end; ++i) {
      const auto c = static_cast<unsigned char>(swapped[i]);
      if (!std::isalpha(c)) continue;
      swapped[i] = static_cast<char>(std::islower(c) ? std::toupper(c) : std::tolower(c));
      letters = true;
    }
    if (letters) return SameFile(native.substr(0, end), swapped);
    end = slash;
  }
  return false;
}

bool NamesStoredFile(std::u16string_view written, std::u16string_view stored) {
  std::string asWritten;
  std::string asStored;
  if (ToNative(written, PathLookup::kLexical, asWritten) != 0) return false;
  struct stat info {};
  // An existing file is compared by its resolved native path; if it is gone, its path is converted
  // by text alone.
  if (ToNative(stored, PathLookup::kExisting, asStored) != 0 || ::stat(asStored.c_str(), &info) != 0) {
    if (ToNative(stored, PathLookup::kLexical, asStored) != 0) return false;
  }
  if (asWritten == asStored) return true;
  return EqualIgnoringCase(asWritten, asStored) && FileSystemFoldsCase(stored);
}

}  // namespace pl
