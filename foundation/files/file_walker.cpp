/*
 * Steps through one folder and stops on the entries that Accept passes. Walk sets the pattern and
 * takes the first entry, WalkNext goes on from there, and both draw on NextEntry, which reads
 * either the configuration overlay or a plain listing. Both sources fill the iterator's
 * m_findData, so Entry and Accept need not know which is in use.
 */
#include "foundation/files/file_walker.h"

#include "platform/base/strings/chartype.h"
#include "platform/fs/file_info.h"

namespace {

constexpr DWORD kFilterableAttributes =
    FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_DIRECTORY;
constexpr int kLongestExtensionList = 999;

// In ".htm.html" the first pass compares ".html" (from 4 to 9), the next ".htm" (from 0 to 4). The
// pieces are never empty, so an empty extension matches nothing.
bool ExtensionListed(std::u16string_view list, std::u16string_view extension) {
  // Taken from the end: ".html" before ".htm" in ".htm.html".
  for (size_t end = list.size(); end > 0;) {
    const size_t dot = list.rfind(u'.', end - 1);
    const size_t start = dot == std::u16string_view::npos ? 0 : dot;
    if (pl::CompareNoCase(list.substr(start, end - start), extension) == 0) return true;
    end = start;
  }
  return false;
}

}  // namespace

// 129 excludes hidden, system and folder entries and requires nothing; 17 excludes hidden and
// system and requires the folder bit. An extension list is cut at 999 characters.
FileWalker::FileWalker(bool overlay, const char16_t* extensions, DWORD attributes)
    : overlay_(overlay),
      excludedMask_(~attributes & kFilterableAttributes),
      requiredMask_((attributes & FILE_ATTRIBUTE_NORMAL) ? 0 : FILE_ATTRIBUTE_DIRECTORY),
      extensions_(CString(extensions ? extensions : u"").Left(kLongestExtensionList)) {}

FileWalker::~FileWalker() {
  if (listing_ != INVALID_HANDLE_VALUE) FindClose(listing_);
}

int FileWalker::Walk(const CString& searchSpec, DWORD type, DWORD creator, DWORD flags) {
  iterator_.SetPattern(searchSpec, type, creator, flags);
  if (!NextEntry(true)) return 0;
  if (Accept()) return 1;
  return WalkNext();
}

int FileWalker::WalkNext() {
  while (NextEntry(false)) {
    if (const int result = Accept()) return result;
  }
  return 0;
}

bool FileWalker::NextEntry(bool first) {
  if (overlay_) return first ? iterator_.First() : iterator_.Next();
  if (first) {
    // A new Walk may begin before the last listing ended, so the old handle is closed first.
    if (listing_ != INVALID_HANDLE_VALUE) FindClose(listing_);
    listing_ = FindFirstFileW(iterator_.Pattern(), &iterator_.m_findData);
    return listing_ != INVALID_HANDLE_VALUE;
  }
  return listing_ != INVALID_HANDLE_VALUE && FindNextFileW(listing_, &iterator_.m_findData);
}

int FileWalker::Accept() {
  const WIN32_FIND_DATAW& entry = Entry();
  if (entry.dwFileAttributes & excludedMask_) return 0;
  if ((entry.dwFileAttributes & requiredMask_) != requiredMask_) return 0;
  const std::u16string_view name(entry.cFileName);
  // Folders pass without regard to the extension list.
  if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return name != u"." && name != u"..";
  if (extensions_.IsEmpty()) return 1;
  const size_t dot = name.rfind(u'.');
  return ExtensionListed(extensions_.View(), name.substr(dot == std::u16string_view::npos ? name.size() : dot));
}

CString FileWalker::GetPath() const {
  if (overlay_) {
    CString path;
    iterator_.GetPath(path);
    return path;
  }
  const CString& pattern = iterator_.Pattern();
  // Without a backslash in the pattern the cut is empty and the bare name remains.
  return pattern.Left(pattern.ReverseFind(u'\\') + 1) + Entry().cFileName;
}
