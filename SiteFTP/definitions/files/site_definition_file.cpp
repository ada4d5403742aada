// Importing and exporting ".ste" files, a connection from the publishing
// server, and a new site's default local folder.
#include <filesystem>
#include <string>
#include <system_error>

#include "SiteFTP/definitions/files/site_definition_services.h"
#include "SiteFTP/definitions/files/whole_file.h"
#include "SiteFTP/definitions/site_info.h"
#include "SiteFTP/definitions/site_list.h"
#include "foundation/neighbours/app_neighbours.h"
#include "foundation/strings/string_tables.h"
#include "platform/base/strings/utf.h"
#include "platform/fs/native_path.h"
#include "platform/shell/shell_folders.h"

namespace {

// One process-wide set, replaced as a whole by SetSiteDefinitionServices. A callback may be unset,
// so the code here tests each one before calling it.
SiteDefinitionServices services;

// Stands in the name until a file names the site.
constexpr char16_t kUnnamed[] = u"XxYyZz";
// The local folders of temporary sites, by root address, that kept drafts
// for a later run.
constexpr char16_t kKeptLocalFolders[] = u"Kept Local Folders";
constexpr int kExportTitleText = 7306;
constexpr int kImportTitleText = 7307;
constexpr int kFileFilterListText = 14002;
constexpr int kAllFilesText = 61442;

CString SiteDefinitionFileKind() {
  CString kind;
  GetLocalizedString(kind, u"site/definesites/sitedefinitionfile");
  return kind;
}

// Compares without regard to case and skips the site itself by address, so a site already in the
// list does not clash with its own name.
bool SameNameAsOtherSite(const CSiteInfo& site) {
  const CSites& sites = CSites::Get();
  for (int i = 0; i < sites.GetCount(); ++i) {
    const CSiteInfo* other = sites.GetAt(i);
    if (other != &site && other->m_SiteName.CompareNoCase(site.m_SiteName) == 0) return true;
  }
  return false;
}

// An installed callback takes over completely. Otherwise missing parent folders are made too, and
// a folder that already exists counts as success.
bool CreateLocalFolder(const CString& path) {
  if (services.createFolder) return services.createFolder(path);
  std::string native;
  if (pl::ToNative(path.View(), pl::PathLookup::kCreate, native) != 0) return false;
  std::error_code error;
  std::filesystem::create_directories(native, error);
  return !error;
}

// A path that cannot be converted counts as missing, and the error code overload keeps a file
// system error from throwing.
bool PathExists(const CString& path) {
  std::string native;
  std::error_code error;
  return pl::ToNative(path.View(), pl::PathLookup::kExisting, native) == 0 && std::filesystem::exists(native, error);
}

CString EndedByBackslash(CString folder) {
  if (!folder.IsEmpty() && folder.Right(1) != u"\\") folder += u"\\";
  return folder;
}

}  // namespace

const SiteDefinitionServices& GetSiteDefinitionServices() { return services; }
void SetSiteDefinitionServices(const SiteDefinitionServices& installed) { services = installed; }

// The placeholder name shows whether the text named a site: if the file cannot be read, has no
// closing site tag or gives no name, the placeholder is still there and the import fails. By then
// the site has lost its former name and local directory.
bool CSiteInfo::ImportSiteDefinitionFile(const CString& givenPath, bool fromPeer) {
  m_SiteName = kUnnamed;
  m_LocalDirectory = kUnnamed;
  CString path = givenPath;
  if (path.IsEmpty()) {
    const CString filter =
        SiteDefinitionFileKind() + u"(*.ste)|*.ste|" + LookupNumberedString(kAllFilesText) + u"|*.*|";
    if (!services.chooseImportFile ||
        !services.chooseImportFile(CString(LookupNumberedString(kImportTitleText)), filter, path))
      return false;
  }
  // The reader appends columns and patterns, so entries from before the import would otherwise
  // stay beside the new ones.
  m_FileViewColumns.clear();
  m_VisibleColumns.clear();
  m_CloakedPatterns.clear();
  CString text;
  if (ReadUtf8TextFile(path, text)) ReadSiteDefinition(text, fromPeer);
  if (m_SiteName == kUnnamed) return false;
  const CString readName = m_SiteName;
  // Each try starts from the name as read: if Shop is taken it becomes "Shop 2", then "Shop 3",
  // and not "Shop 2 3".
  for (int number = 2; SameNameAsOtherSite(*this); ++number) m_SiteName = readName + pl::Format(u" %d", number);
  return true;
}

void CSiteInfo::ExportSiteDefinitionFile() {
  bool omitPersonal = false;
  // Other access types, or a program without the question installed, export with the personal data
  // included.
  if (m_pRemoteAccess->m_AccessType == kAccessFTP && services.askExportForm) {
    const int form = services.askExportForm(*this);
    if (form == kExportCancelled) return;
    omitPersonal = form == kExportWithoutPersonal;
  }
  const CString filter = SiteDefinitionFileKind() + u"|*.ste|" + LookupNumberedString(kFileFilterListText);
  CString path;
  if (!services.chooseExportFile ||
      !services.chooseExportFile(CString(LookupNumberedString(kExportTitleText)), m_SiteName + u".ste", filter, path))
    return;
  CString text(u"<?xml version=\"1.0\" encoding=\"utf-8\" ?>\r\n");
  WriteSiteDefinition(text, omitPersonal);
  if (!WriteWholeFile(path, pl::ToUtf8(text))) ReportUnwritableFile(path);
}

// Reads the definition as a peer's text, so it cannot change this user's local folders, columns or
// cloaking. An alias the user already had is saved first and put back, because the text may carry
// its own; with neither, one is made from the full name, which the text may just have supplied.
int CSiteInfo::ApplyServerConnection(const CString& serverId, const CString& siteId, const CString& definition) {
  m_AdminServerId = serverId;
  m_AdminServerSiteId = siteId;
  const CString alias = m_UserAlias;
  ReadSiteDefinition(definition, true);
  if (!alias.IsEmpty()) m_UserAlias = alias;
  if (m_UserAlias.IsEmpty()) MakeUserAliasFromFullName();
  m_pRemoteAccess->m_NoStoredCredentials = true;
  m_Controlled = m_pRemoteAccess->m_User.IsEmpty() && m_pRemoteAccess->m_Password.IsEmpty() ? 1 : 2;
  return 1;
}

// Yields the parent of the user data folder, ending in a backslash: "C:\Data\App\" gives
// "C:\Data\". Without that folder it builds one under the local application data folder, or the
// roaming one if the first lookup fails.
CString CSiteInfo::GetProgramDataFolder() {
  CString base;
  if (NeighbourGetUserDataFolder(base)) {
    base = EndedByBackslash(base);
    const int slash = base.Left(base.GetLength() - 1).ReverseFind(u'\\');
    base = slash >= 0 ? base.Left(slash + 1) : base;
  } else {
    char16_t folder[MAX_PATH] = {};
    if (SHGetFolderPathW(nullptr, CSIDL_LOCAL_APPDATA, nullptr, 0, folder) != S_OK)
      SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, 0, folder);
    base = EndedByBackslash(CString(folder)) + u"Orvanel\\Quillory 3\\";
  }
  return base;
}

// A folder already set is kept. A temporary site first tries the folder remembered for its root
// address, and takes it if it still exists; otherwise the first unused number is chosen.
int CSiteInfo::MakeDefaultLocalDirectory() {
  if (!m_LocalDirectory.IsEmpty()) return 1;
  if (m_IsTemporary) {
    CString kept;
    GetSiteProfileString(kept, kKeptLocalFolders, m_RootURL.GetString());
    if (kept.GetLength() > 1 && kept.Right(1) == u"\\" && PathExists(kept.Left(kept.GetLength() - 1))) {
      m_LocalDirectory = kept;
      return 1;
    }
  }
  const CString stem = GetProgramDataFolder() + u"Sites\\" + (m_IsTemporary ? u"Local" : u"Site");
  CString folder;
  for (int number = 1;; ++number) {
    folder = stem + pl::Format(u"%d", number);
    if (!PathExists(folder)) break;
  }
  m_LocalDirectory = folder + u"\\";
  // Creating the folder is what claims the number, since the search above looks at the disk alone.
  CreateLocalFolder(m_LocalDirectory);
  if (m_IsTemporary) WriteSiteProfileString(kKeptLocalFolders, m_RootURL.GetString(), m_LocalDirectory);
  return 1;
}

void CSiteInfo::ForgetKeptLocalDirectory() const {
  // An empty value is too short to pass the length test in MakeDefaultLocalDirectory, so it no
  // longer leads back to the old folder.
  WriteSiteProfileString(kKeptLocalFolders, m_RootURL.GetString(), CString());
}

// True means a site of that name was found, in any case of letters; it is also returned when the
// user cancels the export.
bool CSites::ExportSiteDefinitionByName(const CString& name) {
  if (name.IsEmpty()) return false;
  for (int i = 0; i < GetCount(); ++i) {
    CSiteInfo* site = GetAt(i);
    if (site->m_SiteName.CompareNoCase(name) == 0) {
      site->ExportSiteDefinitionFile();
      return true;
    }
  }
  return false;
}
