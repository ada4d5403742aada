/*
 * Turns Windows-form text into a root plus a list of components, prints such a path back, and
 * compares two of them. ParseWindowsPath first settles the root from the opening characters,
 * borrowing from the current path where the text leaves it out, then AppendComponents applies the
 * remaining names one by one. The comparisons work on parsed paths, matching component lists and
 * not text.
 */
#include "platform/fs/win_path.h"

#include "platform/base/system/winerror.h"
#include "platform/fs/name_mapping.h"

namespace pl {
namespace {

// Expects an ASCII letter, which the caller has checked with IsDriveLetter: 'c' (99) becomes 'C'
// (67).
char16_t UpperDrive(char16_t c) { return c >= u'a' ? static_cast<char16_t>(c - 32) : c; }

bool IsBadNameChar(char16_t c, bool wildcards) {
  if (c < 32) return true;
  switch (c) {
    case u':':
    case u'"':
    case u'<':
    case u'>':
    case u'|': return true;
    case u'*':
    case u'?': return !wildcards;
    default: return false;
  }
}

// Splits `rest` at separators and applies each component to `out.parts`.
DWORD AppendComponents(std::u16string_view rest, bool wildcardsInLast, WinPath& out) {
  size_t i = 0;
  while (i < rest.size()) {
    size_t end = i;
    while (end < rest.size() && !IsPathSeparator(rest[end])) ++end;
    std::u16string_view part = rest.substr(i, end - i);
    i = end < rest.size() ? end + 1 : end;
    if (part.empty() || part == u".") continue;
    // At the root there is nothing to pop, so "..\..\x" against "C:\a" ends as "C:\x".
    if (part == u"..") {
      if (!out.parts.empty()) out.parts.pop_back();
      continue;
    }
    // Also true when a single separator ends the text, because i has already moved past it.
    const bool last = i >= rest.size();
    for (char16_t c : part) {
      if (IsBadNameChar(c, wildcardsInLast && last)) return ERROR_INVALID_NAME;
    }
    out.parts.emplace_back(part);
  }
  return ERROR_SUCCESS;
}

}  // namespace

std::u16string WinPath::RootText() const {
  if (root == Root::kUnc) return u"\\\\" + server + u"\\" + share + u"\\";
  return std::u16string{drive, u':', u'\\'};
}

std::u16string WinPath::ToString() const {
  std::u16string text = RootText();
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i) text += u'\\';
    text += parts[i];
  }
  // RootText already ends in a backslash, so a bare root must not get a second one.
  if (trailingSeparator && !parts.empty()) text += u'\\';
  return text;
}

DWORD ParseWindowsPath(std::u16string_view text, const WinPath& current, bool wildcardsInLast, WinPath& out) {
  // Clears out before current is read, so the two must be different objects. After an error out
  // may be left partly filled.
  out = WinPath{};
  if (text.empty()) return ERROR_PATH_NOT_FOUND;
  // The "\\?\" prefix only switches off Windows' own limits; the rest is a path.
  std::u16string unc;
  if (text.size() >= 4 && text.substr(0, 4) == u"\\\\?\\") {
    text.remove_prefix(4);
    // "\\?\UNC\srv\share\a" is rewritten as "\\srv\share\a". The new text is held in unc, which
    // has to outlive the view set onto it.
    if (text.size() >= 4 && NamesEqualNoCase(text.substr(0, 4), u"UNC\\")) {
      unc = u"\\\\" + std::u16string(text.substr(4));
      text = unc;
    }
  }
  std::u16string_view rest;
  if (text.size() >= 2 && IsPathSeparator(text[0]) && IsPathSeparator(text[1])) {
    // \\server\share\rest
    out.root = WinPath::Root::kUnc;
    size_t i = 2;
    size_t end = i;
    while (end < text.size() && !IsPathSeparator(text[end])) ++end;
    out.server = std::u16string(text.substr(i, end - i));
    i = end < text.size() ? end + 1 : end;
    end = i;
    while (end < text.size() && !IsPathSeparator(text[end])) ++end;
    out.share = std::u16string(text.substr(i, end - i));
    // A form such as "\\.\name" would otherwise parse as a share on a server called ".".
    if (out.server.empty() || out.share.empty() || out.server == u"." || out.server == u"?") return ERROR_BAD_PATHNAME;
    for (char16_t c : out.server + out.share) {
      if (IsBadNameChar(c, false)) return ERROR_INVALID_NAME;
    }
    rest = text.substr(end);
  } else if (text.size() >= 2 && IsDriveLetter(text[0]) && text[1] == u':') {
    out.drive = UpperDrive(text[0]);
    rest = text.substr(2);
    // With "C:\a" as the current folder, "C:b" becomes "C:\a\b"; with a current folder on D it
    // becomes "C:\b".
    if (rest.empty() || !IsPathSeparator(rest[0])) {
      // "C:name" is relative to the current folder when that is on drive C.
      if (current.root == WinPath::Root::kDrive && current.drive == out.drive) out.parts = current.parts;
    }
  } else if (IsPathSeparator(text[0])) {
    out.root = current.root;
    out.drive = current.drive;
    out.server = current.server;
    out.share = current.share;
    rest = text;
  } else {
    out = current;
    out.trailingSeparator = false;
    rest = text;
  }
  if (DWORD error = AppendComponents(rest, wildcardsInLast, out)) return error;
  out.trailingSeparator = !text.empty() && IsPathSeparator(text.back());
  return ERROR_SUCCESS;
}

bool SameRoot(const WinPath& a, const WinPath& b) {
  if (a.root != b.root) return false;
  if (a.root == WinPath::Root::kDrive) return a.drive == b.drive;
  return NamesEqualNoCase(a.server, b.server) && NamesEqualNoCase(a.share, b.share);
}

bool IsLexicallyWithin(const WinPath& root, const WinPath& path) {
  // Comparing whole components keeps "C:\ab" from counting as below "C:\a". The size check also
  // keeps the loop inside path.parts.
  if (!SameRoot(root, path) || path.parts.size() < root.parts.size()) return false;
  for (size_t i = 0; i < root.parts.size(); ++i) {
    if (!NamesEqualNoCase(root.parts[i], path.parts[i])) return false;
  }
  return true;
}

}  // namespace pl
