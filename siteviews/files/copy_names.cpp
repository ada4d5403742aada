/*
 * Strips the prefix of a numbered copy from the name, then tries numbered candidates in the folder
 * until the caller's test finds one free.
 */
#include "siteviews/files/copy_names.h"

#include "foundation/strings/string_tables.h"

namespace {

constexpr int kCopyPrefixText = 7174;
constexpr int kCopyOfText = 7175;

// What follows the prefix of a numbered copy's name; the name itself when
// it is no such copy.
CString WithoutCopyPrefix(const CString& name) {
  const CString prefix = LookupNumberedString(kCopyPrefixText);
  const CString of = LookupNumberedString(kCopyOfText);
  if (prefix.IsEmpty() || name.Left(prefix.GetLength()) != prefix || name.Mid(prefix.GetLength(), 1) != u"[")
    return name;
  const int close = name.Find(u']', prefix.GetLength());
  if (close < 0 || name.Mid(close + 2, of.GetLength()) != of) return name;
  // The 2 skips "] ". With the texts "Copy " and "of ", "Copy [2] of a.htm" gives "a.htm", while
  // "Copy of a.htm" has no bracket and is kept whole.
  return name.Mid(close + 2 + of.GetLength());
}

}  // namespace

CString FirstFreeCopyName(const CString& folder, const CString& name,
                          const std::function<bool(const CString&)>& nameExists) {
  const CString base = WithoutCopyPrefix(name);
  for (int i = 1; i <= kCopyNameCandidates; ++i) {
    CString number;
    // The first candidate carries no number, so numbering starts at [2].
    if (i > 1) number.Format(u"[%d] ", i);
    const CString candidate =
        folder + LookupNumberedString(kCopyPrefixText) + number + LookupNumberedString(kCopyOfText) + base;
    if (!nameExists(candidate)) return candidate;
  }
  return CString();
}
