/*
 * Answers questions about a site's local root, remote notes folder and file-view columns, and
 * keeps its style sheet history and last sample path in the site profile. Each Load method builds
 * its section from the same folder and site index as its Save partner, so a value comes back only
 * when both are given the same two. The column methods work on one list, where a column's place in
 * the list is also its index.
 */
#include <filesystem>
#include <string>

#include "SiteFTP/definitions/site_info.h"
#include "platform/fs/native_path.h"
#include "platform/net/verir/uri.h"

// A longer path stands before its own prefix, as with www/htdocs/ before www/, so a search from
// the top meets the more exact folder first. The size is written out: a number larger than the
// list would leave null pointers at the end.
const char16_t* const WebRootFolderGuesses[18] = {
    u"",
    u"wwwroot/",
    u"WebRoot/",
    u"www/htdocs/",
    u"www/",
    u"WEB/",
    u"inetpub/",
    u"public_html/htdoc/",
    u"public_html/",
    u"html/",
    u"public/",
    u"htdoc/",
    u"htdocs/",
    u"ROOT/",
    u"default-war/",
    u"Sites/",
    u"var/www/html/",
    u"Library/WebServer/Documents/",
};

namespace {

constexpr char16_t kSharedColumnFile[] = u"tlSiteColumnsAll.xml";

CString StyleSheetSection(const CString& folder, int siteIndex) {
  return SiteProfileSection(folder, siteIndex) + u"\\CSS";
}

}  // namespace

void CSiteInfo::GetServerDisplayName(CString& displayName) const {
  displayName =
      m_ServerConfiguration && m_pRemoteAccess->m_AccessType == kAccessFTP ? u"ftp://" + m_SiteName : m_SiteName;
}

// A folder that cannot be converted to a native path or opened also counts as empty, so true does
// not prove that the folder exists.
bool CSiteInfo::IsLocalRootEmpty() const {
  CString folder = m_LocalDirectory;
  if (folder.Right(1) != u"\\") folder += u"\\";
  std::string native;
  if (pl::ToNative(folder.View(), pl::PathLookup::kExisting, native) != 0) return true;
  std::error_code error;
  // The error_code overload reports an unreadable folder through error instead of throwing.
  const std::filesystem::directory_iterator entries(native, error);
  return error || entries == std::filesystem::directory_iterator();
}

// Either pointer may be null to skip that path. The local path is joined directly, so
// m_LocalDirectory must already end in a backslash.
void CSiteInfo::GetSharedColumnFilePaths(CString* local, CString* remote) const {
  if (local) *local = m_LocalDirectory + u"_notes\\" + kSharedColumnFile;
  if (remote) {
    CString folder(pl::FromUtf8(m_pRemoteAccess->RemoteRootURI().GetPath()));
    // An empty remote path gets no slash, which keeps the result relative:
    // _notes/tlSiteColumnsAll.xml.
    if (!folder.IsEmpty() && folder.Right(1) != u"/") folder += u"/";
    *remote = folder + u"_notes/" + kSharedColumnFile;
  }
}

void CSiteInfo::GetFileViewColumnName(CString& columnName, int position) const {
  columnName.Empty();
  int number = 0;
  for (const FileViewColumn& column : m_FileViewColumns) {
    if (!column.shown) continue;
    if (number == position) {
      columnName = column.name;
      return;
    }
    // Positions run 0, 2, 3 and so on over the shown columns. With three shown, the second answers
    // to 2 and the third to 3, while position 1 leaves the name empty.
    number = number == 0 ? 2 : number + 1;
  }
}

// The own list is cleared before the other is read, so other must be a different object.
void CSiteInfo::CopyFileViewColumns(const CSiteInfo& other) {
  m_FileViewColumns.clear();
  for (const FileViewColumn& column : other.m_FileViewColumns) {
    m_FileViewColumns.push_back(column);
    m_FileViewColumns.back().index = static_cast<int>(m_FileViewColumns.size()) - 1;
  }
}

void CSiteInfo::LoadStyleSheetHistory(int siteIndex, const CString& folder) {
  const CString section = StyleSheetSection(folder, siteIndex) + u"\\PreviouslyUsedStyleSheets";
  // Reading stops at the first empty value, so the numbered keys must run from 0 without a gap.
  // Values are appended to what the list already holds.
  for (int i = 0;; ++i) {
    CString value;
    GetSiteProfileString(value, section, pl::Format(u"%d", i).GetString());
    if (value.IsEmpty()) break;
    m_PreviouslyUsedStyleSheets.push_back(value);
  }
}

void CSiteInfo::SaveStyleSheetHistory(int siteIndex, const CString& folder) const {
  const CString section = StyleSheetSection(folder, siteIndex) + u"\\PreviouslyUsedStyleSheets";
  WriteSiteProfileString(section, nullptr, CString());
  for (size_t i = 0; i < m_PreviouslyUsedStyleSheets.size(); ++i)
    WriteSiteProfileString(section, pl::Format(u"%d", static_cast<int>(i)).GetString(), m_PreviouslyUsedStyleSheets[i]);
}

void CSiteInfo::LoadLastSamplePath(int siteIndex, const CString& folder) {
  GetSiteProfileString(m_LastSamplePath, StyleSheetSection(folder, siteIndex), u"LastSamplePath");
}

void CSiteInfo::SaveLastSamplePath(int siteIndex, const CString& folder) const {
  WriteSiteProfileString(StyleSheetSection(folder, siteIndex), u"LastSamplePath", m_LastSamplePath);
}
