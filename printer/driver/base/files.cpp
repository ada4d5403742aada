/*
 * Reads and writes small text files and answers questions about paths and folders. Writing reports
 * failure by exception through FileHandle and WriteUtf8, while reading turns the driver's
 * exceptions into a count of 0 and the other calls return false. The two path functions work on
 * the text alone and do not touch the disk.
 */
#include "printer/driver/base/files.h"

#include <string>

#include "platform/fs/crt_io.h"
#include "platform/fs/file_ops.h"
#include "printer/driver/base/exceptions.h"
#include "printer/driver/base/file_handle.h"
#include "printer/driver/base/file_write.h"

namespace GrendakBase {

namespace {

constexpr DWORD kFolderAttribute = 0x10;
constexpr int kLineBufferSize = 2048;

bool IsLineEnd(char16_t unit) { return unit == u'\r' || unit == u'\n'; }

}  // namespace

void WriteTextFileUtf8(const SharedString& path, const char16_t* text) {
  FileHandle file;
  file.Open(path, u"wt");
  // The runtime's files are binary; text mode's line ends are made here.
  std::u16string lines;
  // A null text is treated as empty, so the file is still created or truncated.
  for (const char16_t* at = text; at && *at; ++at) {
    if (*at == u'\n') lines += u'\r';
    lines += *at;
  }
  WriteUtf8(file.Stream(), lines.c_str(), -1);
  file.Close();
}

// The caller's array needs room for count entries; those past the returned number are left as they
// were.
int ReadLines(const SharedString& path, int count, SharedString* lines) {
  try {
    FileHandle file;
    file.Open(path, u"rt");
    int filled = 0;
    char buffer[kLineBufferSize];
    // The count is tested first, so no line is read without a place for it. One call takes at most
    // 2047 bytes, leaving one for the terminator.
    while (filled < count && std::fgets(buffer, sizeof buffer, file.Stream())) {
      SharedString& line = lines[filled++];
      line.AssignUtf8(buffer);
      while (line.Length() > 0 && IsLineEnd(line.Text()[line.Length() - 1])) line.Truncate(1);
    }
    return filled;
  } catch (const GrendakException&) {
    return 0;
  }
}

// Tests by opening for reading, so a file that exists but cannot be opened counts as absent.
bool FileExists(const SharedString& path) {
  FILE* file = _wfopen(path.Text(), u"rb");
  if (!file) return false;
  std::fclose(file);
  return true;
}

// A file that is already absent counts as success, unlike in RemoveFile.
bool DeleteIfExists(const SharedString& path) { return FileExists(path) ? RemoveFile(path) : true; }

bool MakeFolder(const SharedString& path) { return _wmkdir(path.Text()) == 0; }

bool IsFolder(const SharedString& path) {
  const DWORD attributes = GetFileAttributesW(path.Text());
  // INVALID_FILE_ATTRIBUTES has all bits set, so without the first test a missing path would pass
  // as a folder.
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & kFolderAttribute) != 0;
}

bool RemoveFile(const SharedString& path) { return _wunlink(path.Text()) == 0; }

SharedString NormalizeFolderPath(const SharedString& path) {
  std::u16string text(path.View());
  for (char16_t& unit : text) {
    if (unit == u'\\') unit = u'/';
  }
  // Runs after the replacement, so "C:\a\" ends as "C:/a/" without a second slash. The empty test
  // comes first because back() needs a character.
  if (text.empty() || text.back() != u'/') text += u'/';
  return SharedString(text.c_str());
}

SharedString FileNamePart(const SharedString& path) {
  const std::size_t slash = path.View().find_last_of(u"/\\");
  if (slash == std::u16string_view::npos) return path;
  return path.Substring(static_cast<std::uint32_t>(slash + 1), path.Length());
}

}  // namespace GrendakBase
