/*
 * Reads the styles text of a site or the configuration and writes an edited list back. Read()
 * takes the file HStylesFileToRead() names; Write() picks its own target, the site's file or, with
 * no site or no usable folder for it, the user's configuration copy. Both record the path in path_
 * and, when they succeed, its write time in time_, which IsStale() later compares with the disk.
 */
#include "styles-ui/htmlstyles/html_style_store.h"

#include <string>

#include "foundation/config/config_file_ops.h"
#include "foundation/config/config_overlay.h"
#include "foundation/config/config_text_readers.h"
#include "foundation/files/folder_trees.h"
#include "foundation/files/tl_file.h"
#include "platform/base/strings/utf.h"
#include "platform/fs/file_ops.h"
#include "styles-ui/htmlstyles/html_style_location.h"

namespace {

constexpr int kUtf8CodePage = 65001;

// Gives 0 when the time cannot be read, so IsStale() is false for a file that has gone.
ULONGLONG WriteTimeOf(const CString& path) {
  ULONGLONG time = 0;
  return GetFileTimeValues(path, nullptr, nullptr, &time) ? time : 0;
}

// The text in UTF-8, byte for byte, replacing the file.
bool WriteUtf8File(const CString& path, const CString& text) {
  TLFile file(kUtf8CodePage);
  if (!file.Open(path, CFile::modeCreate | CFile::modeWrite)) return false;
  try {
    const std::string bytes = pl::ToUtf8(text.View());
    file.WriteRaw(bytes.data(), static_cast<UINT>(bytes.size()));
    file.Close();
  } catch (CFileException* e) {
    e->Delete();
    return false;
  }
  return true;
}

bool IsFolder(const CString& path) {
  const DWORD attributes = GetFileAttributes(path.GetString());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

CString FolderOf(const CString& path) {
  const int slash = path.ReverseFind(u'\\');
  return slash < 0 ? CString() : path.Left(slash);
}

CString UserConfigurationCopy() {
  const CString configuration = ConfigurationHStylesFile();
  CString target;
  return GetUserConfigurationPath(configuration, target, false) ? target : configuration;
}

}  // namespace

CString HStyleStore::WriteTarget(const CString& siteFolder) {
  const CString site = SiteHStylesFile(siteFolder);
  return site.IsEmpty() ? UserConfigurationCopy() : site;
}

std::vector<HStyle> HStyleStore::Read(const CString& siteFolder) {
  const CString path = HStylesFileToRead(siteFolder);
  CString text;
  if (!ReadConfigurationFileText(path, text)) {
    // A file that did not read is remembered too: if it was absent its time is 0, and IsStale()
    // turns true once it appears.
    Remember(path);
    return {};
  }
  Remember(path);
  return ParseHStyles(text);
}

HStyleStore::WriteOutcome HStyleStore::Write(const CString& siteFolder, const std::vector<HStyle>& styles) {
  const CString text = FormatHStyles(styles);
  const CString site = SiteHStylesFile(siteFolder);
  bool siteFolderFailed = false;
  if (!site.IsEmpty()) {
    const CString folder = FolderOf(site);
    if (IsFolder(folder) || (CreateFolderPath(site) && IsFolder(folder))) {
      // Taken before path_ changes, because Path() must name the site's file even if the write
      // fails. The comparison below comes after the write, so a failure leaves the configuration
      // copy in place.
      const CString readBefore = path_;
      path_ = site;
      if (!WriteUtf8File(site, text)) return WriteOutcome::kFailed;
      // The configuration copy read until now gives way to the site's file.
      if (readBefore == ConfigurationHStylesFile()) DeleteConfigurationFile(readBefore);
      Remember(site);
      return WriteOutcome::kWritten;
    }
    siteFolderFailed = true;
  }
  const CString configuration = ConfigurationHStylesFile();
  const CString target = UserConfigurationCopy();
  // Holds the configuration name even when target is another path, so a later write for a site
  // recognises the copy by comparing the names.
  path_ = configuration;
  if (!WriteUtf8File(target, text)) return WriteOutcome::kFailed;
  Remember(configuration);
  return siteFolderFailed ? WriteOutcome::kWrittenToConfigurationInstead : WriteOutcome::kWritten;
}

bool HStyleStore::IsStale() const { return !path_.IsEmpty() && WriteTimeOf(path_) > time_; }

void HStyleStore::Remember(const CString& path) {
  path_ = path;
  time_ = WriteTimeOf(path);
}
