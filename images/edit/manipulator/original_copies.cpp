/*
 * Decides where untouched originals are kept and which file names an edit may use. The folder is
 * derived from the assets folder, and a path counts as a kept original only if it is a plain name
 * directly inside it. When a picture has to become a JPEG, a neighbouring name is chosen that
 * doesn't overwrite a different file.
 */
#include "images/edit/manipulator/original_copies.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/fs/file_ops.h"
#include "platform/fs/native_path.h"

namespace {

constexpr int kFreeNameAttempts = 1000;

// A path that can't be converted or opened counts as different, so the caller moves on to another
// name. Files of unequal length also differ, as both ends are given to std::equal.
bool SameFileBytes(const CString& first, const CString& second) {
  std::string a, b;
  if (pl::ToNative(std::u16string_view(first.GetString()), pl::PathLookup::kExisting, a) != 0 ||
      pl::ToNative(std::u16string_view(second.GetString()), pl::PathLookup::kExisting, b) != 0)
    return false;
  std::ifstream left(a, std::ios::binary), right(b, std::ios::binary);
  if (!left || !right) return false;
  return std::equal(std::istreambuf_iterator<char>(left), std::istreambuf_iterator<char>(),
                    std::istreambuf_iterator<char>(right), std::istreambuf_iterator<char>());
}

}  // namespace

CString OriginalCopiesFolder(const CString& assetsFolder) {
  if (assetsFolder.IsEmpty()) return {};
  CString folder = assetsFolder;
  if (folder[folder.GetLength() - 1] != u'\\') folder += u'\\';
  return folder + u"ImageManipTemp\\";
}

bool IsOriginalCopyPath(const CString& path, const CString& assetsFolder) {
  const CString folder = OriginalCopiesFolder(assetsFolder);
  // Without the check for an empty folder, an empty prefix would match every path.
  if (folder.IsEmpty() || path.GetLength() <= folder.GetLength()) return false;
  if (path.Left(folder.GetLength()).CompareNoCase(folder) != 0) return false;
  const CString name = path.Mid(folder.GetLength());
  return name.Find(u'\\') < 0 && name.Find(u'/') < 0 && name.Find(u':') < 0 && name != u"." && name != u"..";
}

CString PathExtension(const CString& path) {
  const int dot = path.ReverseFind(u'.');
  const int slash = std::max(path.ReverseFind(u'\\'), path.ReverseFind(u'/'));
  // A dot before the last separator belongs to a folder: "a.b\file" has its dot at 1 and its slash
  // at 3, so it has no extension.
  return dot > slash ? path.Mid(dot) : CString();
}

CString FreeJpegSibling(const CString& path) {
  const CString extension = PathExtension(path);
  const CString stem = path.Left(path.GetLength() - extension.GetLength());
  CString candidate = stem + u".jpg";
  // A file with the same bytes can be reused, so preparing an unchanged picture twice gives one
  // name.
  if (!OriginalFileExists(candidate) || SameFileBytes(path, candidate)) return candidate;
  for (int n = 1; n <= kFreeNameAttempts; ++n) {
    candidate.Format(u"%s-%d.jpg", stem.GetString(), n);
    if (!OriginalFileExists(candidate)) return candidate;
  }
  // All numbered names are taken; callers must check for the empty path.
  return {};
}

bool OriginalFileExists(const CString& path) {
  const DWORD attributes = GetFileAttributesW(path);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}
