// Windows-form paths taken apart and put back together, without touching the
// file system: the lexical half of the path model.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/base/system/windef.h"

namespace pl {

// A full path: a root (drive or UNC share) and its name components, with no
// empty, "." or ".." components left.
struct WinPath {
  enum class Root { kDrive, kUnc };
  Root root = Root::kDrive;
  char16_t drive = u'Z';  // upper-case letter, for kDrive
  std::u16string server;  // for kUnc
  std::u16string share;   // for kUnc
  std::vector<std::u16string> parts;
  bool trailingSeparator = false;  // the text named a folder ("C:\a\")

  // "C:\" or "\\server\share\".
  std::u16string RootText() const;
  // The full path; a folder path keeps its trailing backslash.
  std::u16string ToString() const;
  // True when the path has no parts: a drive root or a share root.
  bool IsRoot() const { return parts.empty(); }
};

inline bool IsPathSeparator(char16_t c) { return c == u'\\' || c == u'/'; }
inline bool IsDriveLetter(char16_t c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); }

// Parses a Windows-form path. Relative paths ("a\b", "\a", "C:a") are taken
// against `current`, which must be a full path. Both separators are accepted;
// "." and ".." are resolved lexically and ".." never climbs above the root.
// Names holding : * ? " < > | or control characters are refused with
// ERROR_INVALID_NAME, except that `wildcardsInLast` lets * and ? through in
// the last component. A POSIX path (starting with one "/") is not handled
// here: the caller converts it through the drive table first.
DWORD ParseWindowsPath(std::u16string_view text, const WinPath& current, bool wildcardsInLast, WinPath& out);

// Component-wise, case-insensitive: `path` equals `root` or lies below it.
bool IsLexicallyWithin(const WinPath& root, const WinPath& path);
bool SameRoot(const WinPath& a, const WinPath& b);

}  // namespace pl
