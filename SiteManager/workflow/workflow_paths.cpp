/*
 * Turns page addresses into server, file and Windows forms, and names, makes and deletes the
 * workflow's local folders and files. The plain conversions work on the text alone, while the
 * others first find the site, through the site manager or by walking the site list. Folder names
 * are passed about with a closing backslash, because CreateFolderChain makes only names that are
 * followed by one. One map shared by the whole process remembers the server's spelling of folder
 * names until it is cleared.
 */
#include "SiteManager/workflow/workflow_paths.h"

#include <cctype>
#include <map>
#include <string>
#include <vector>

#include "SiteFTP/definitions/site_list.h"
#include "SiteFTP/transfer/notes_cache.h"
#include "SiteManager/locations/location_call.h"
#include "SiteManager/site_manager.h"
#include "SiteManager/states/file_state_manager.h"
#include "SiteManager/states/file_states.h"
#include "SiteManager/workflow/page_notes.h"
#include "foundation/files/folder_trees.h"
#include "foundation/neighbours/app_neighbours.h"
#include "platform/fs/file_info.h"
#include "platform/fs/file_ops.h"
#include "platform/fs/native_path.h"
#include "platform/net/verir/uri.h"

using QVVerIR::URI;
using namespace location_call;

namespace {

constexpr char16_t kAssetsTemp[] = u"AssetsTemp";

// Built at first use and shared by the lookup and the clearing; nothing locks it, so both must
// stay on one thread.
std::map<std::u16string, CString>& NameCases() {
  static std::map<std::u16string, CString> cases;
  return cases;
}

// Takes off all of them, so "C:\" becomes "C:" and a text of backslashes alone becomes empty.
CString WithoutTrailingBackslashes(CString path) {
  while (!path.IsEmpty() && path[path.GetLength() - 1] == u'\\') path = path.Left(path.GetLength() - 1);
  return path;
}

// The parent of the per-user data folder, ending with a backslash.
CString UserDataParent() {
  CString folder;
  if (!NeighbourGetUserDataFolder(folder)) return CString();
  // The closing backslash must go first, or the search below would find it instead of the one
  // before the last name: "C:\App\User\" gives "C:\App\".
  folder = WithoutTrailingBackslashes(folder);
  const int slash = folder.ReverseFind(u'\\');
  return slash < 0 ? CString() : folder.Left(slash + 1);
}

bool IsFolder(const CString& path) {
  const DWORD attributes = GetFileAttributesW(path.GetString());
  // INVALID_FILE_ATTRIBUTES has every bit set, so without the first test a missing path would pass
  // for a folder.
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

void DeleteWithNote(const CString& address) {
  const CString path = LocalPathOf(address);
  if (path.IsEmpty()) return;
  // The cache is told before the file goes. The result of the delete is ignored, so a file that is
  // already missing is no error.
  NotesCacheForgetFile(path);
  DeleteFileW(path.GetString());
}

}  // namespace

bool FileURLToLocalPath(const CString& text, CString& path) {
  URI parsed;
  if (URI::UnknownToURI(Utf8(text), parsed, "http") && parsed.IsOfType("file")) {
    const std::string local = parsed.ToLocalPath();
    // Pages name a drive as the program writes it ("file:///C|/folder/"):
    // the path is the drive's, in the Windows form.
    if (local.size() > 2 && local[0] == '/' && std::isalpha(static_cast<unsigned char>(local[1])) &&
        (local[2] == '|' || local[2] == ':')) {
      // "/C|/folder/a.htm" loses its first slash, which puts the drive's mark at index 1, and
      // comes out as "C:\folder\a.htm".
      path = CString(pl::FromUtf8(local.substr(1)));
      path.SetAt(1, u':');
      path.Replace(u'/', u'\\');
      return true;
    }
    path = local.empty() ? CString() : CString(pl::FromNative(local));
    // A file address without a local path leaves the path empty, unlike text that is no file
    // address, which is handed back below.
    return !path.IsEmpty();
  }
  path = text;
  return false;
}

bool LocalPathToFileAddress(const CString& path, CString& address) {
  URI parsed;
  // A path with a drive or share names the file through its native form,
  // as FileURLToLocalPath reads it back.
  std::string native;
  // The length test keeps both index reads inside the text; it also means that a bare "C:" does
  // not count as a Windows path.
  const bool windowsPath = path.GetLength() > 2 && (path[1] == u':' || (path[0] == u'\\' && path[1] == u'\\'));
  // When no native form can be made, the text still gets its chance with the general parse below.
  if (windowsPath && pl::ToNative(path.View(), pl::PathLookup::kLexical, native) == 0) {
    parsed = URI::LocalPathToURI(native);
    address = Text(parsed.ToString());
    return true;
  }
  if (!URI::UnknownToURI(Utf8(path), parsed, "file")) {
    address = path;
    return false;
  }
  address = Text(parsed.ToString());
  return true;
}

void DeleteLocalFileAndNote(const CString& address) {
  CString note;
  CZSiteManager::GetDesignNoteURL(address, note);
  DeleteWithNote(note);
  DeleteWithNote(address);
}

int GetDraftFileURL(const CString& address, int state, CString& draftAddress) {
  if (state != kStateNew && state != kStateDraft) {
    draftAddress = address;
    return 1;
  }
  CSiteInfo* site = CZSiteManager::GetInstance().GetSiteForURL(address);
  // The answer is 0 here too, with draftAddress untouched, so a caller that must tell the cases
  // apart has to set it beforehand.
  if (!site) return 0;
  CString query, fragment, path;
  // Query and fragment are no part of a file name. They come off before the path is looked up and
  // go back on the file address, so "a/p.htm?x=1#t" still ends in "?x=1#t".
  const CString bare = CZSiteManager::StripQueryAndFragment(address, query, fragment);
  site->URLToLocalPath(bare, path);
  URI file = URI::LocalPathToURI(NativePath(path));
  file.SetQuery(Utf8(query));
  file.SetFragment(Utf8(fragment));
  draftAddress = Text(file.ToString());
  return 0;
}

int NormalizeSiteURL(const CString& address, CString& normalized) {
  const URI item(Utf8(address));
  CSites& sites = CSites::Get();
  // The first site in list order with a matching root decides.
  for (int i = 0; i < sites.GetCount(); ++i) {
    CSiteInfo* site = sites.GetAt(i);
    const URI server(Utf8(site->m_RootURL));
    std::vector<std::pair<URI, int>> bases;
    // The local root is tried before the server root, so an address that lies under both is
    // answered as local, 2.
    if (!site->m_LocalDirectory.IsEmpty()) {
      std::string native = NativePath(site->m_LocalDirectory);
      // A relative address is resolved from the base's last slash; without a closing one the root
      // folder's own name would drop out of the base.
      if (!native.empty() && native.back() != '/') native += '/';
      if (!native.empty()) bases.emplace_back(URI::LocalPathToURI(native), 2);
    }
    bases.emplace_back(server, 1);
    for (const auto& [base, kind] : bases) {
      const int relation = item.GetRelation(base);
      if (relation != 1 && relation != 2) continue;
      URI relative = item;
      if (!relative.MakeRelativeURI(base, false) || !relative.MakeAbsoluteURI(server)) continue;
      normalized = Text(relative.ToString());
      return kind;
    }
  }
  // The same answer as for a match with a server root, so 1 alone does not show that a site was
  // found.
  normalized = address;
  return 1;
}

bool IsLocalSiteAddress(const CString& address) {
  CString normalized;
  return NormalizeSiteURL(address, normalized) == 2;
}

CString GetSiteUserName(const CString& address) {
  CSiteInfo* site = CZSiteManager::GetInstance().GetSiteForURL(address);
  return site ? site->m_UserAlias : CString();
}

CString GetSiteUserEmail(const CString& address) {
  CSiteInfo* site = CZSiteManager::GetInstance().GetSiteForURL(address);
  return site ? site->m_EmailAddress : CString();
}

CString SiteAssetsTempFolderOf(const CSiteInfo& site) {
  if (site.m_LocalDirectory.IsEmpty()) return CString();
  // The backslash goes before the name is added, which puts the folder beside the root and not
  // inside it: "C:\pages\site\" gives "C:\pages\siteAssetsTemp\".
  CString folder = WithoutTrailingBackslashes(site.m_LocalDirectory);
  folder += kAssetsTemp;
  folder += u"\\";
  return folder;
}

CString GetSiteAssetsTempFolder(const CString& address) {
  CSiteInfo* site = CZSiteManager::GetInstance().GetSiteForURL(address);
  if (!site) return CString();
  const CString folder = SiteAssetsTempFolderOf(*site);
  if (folder.IsEmpty() || !CreateFolderChain(folder)) return CString();
  return folder;
}

CString GetSiteLocalAssetsFolderURL(const CString& address) {
  CString page = address;
  if (page.IsEmpty()) {
    FileStateManager* active = FileStateManager::GetActive();
    if (!active) return CString();
    page = active->GetURL(false, true);
  }
  const CString folder = GetSiteAssetsTempFolder(page);
  if (folder.IsEmpty()) return CString();
  CString url;
  // The result can go unchecked: when the conversion fails, url holds the plain path.
  LocalPathToFileAddress(folder, url);
  return url;
}

CSiteInfo* FindSiteByAssetsTempFolder(const CString& folder) {
  if (folder.IsEmpty()) return nullptr;
  CString root = WithoutTrailingBackslashes(folder);
  // Only the folder's own suffix goes. Dropping every trailing letter that
  // occurs in "AssetsTemp" would eat into the site folder's name as well
  // ("siteAssetsTemp" would become "si").
  const std::u16string_view suffix(kAssetsTemp);
  const int length = root.GetLength();
  const int kept = length - static_cast<int>(suffix.size());
  // For "C:\pages\siteAssetsTemp" the length is 23 and the suffix 10, so 13 characters stay,
  // "C:\pages\site". A text shorter than the suffix makes kept negative and is left whole.
  if (kept >= 0 && root.Mid(kept).CompareNoCase(kAssetsTemp) == 0) root = root.Left(kept);
  root = WithoutTrailingBackslashes(root) + u"\\";
  CSites& sites = CSites::Get();
  for (int i = sites.GetCount() - 1; i >= 0; --i) {
    // An exact comparison: the site's folder must be stored with one closing backslash and in the
    // same case. Walking backwards lets the last of several equal folders win.
    if (sites.GetAt(i)->m_LocalDirectory == root) return sites.GetAt(i);
  }
  return nullptr;
}

CString GetOLEDataFolder() {
  const CString parent = UserDataParent();
  return parent.IsEmpty() ? CString() : parent + u"OLEData\\";
}

void DeleteOLEDataFolder() {
  const CString folder = GetOLEDataFolder();
  if (!folder.IsEmpty() && IsFolder(WithoutTrailingBackslashes(folder))) DeleteFileOrFolder(folder);
}

CString GetOfficeTempFolder() {
  const CString parent = UserDataParent();
  return parent.IsEmpty() ? CString() : parent + u"OfficeTemp\\";
}

bool CreateFolderChain(const CString& path) {
  bool making = false;
  for (int at = path.Find(u'\\'); at >= 0; at = path.Find(u'\\', at + 1)) {
    const CString folder = path.Left(at);
    // The text before a leading backslash is empty and "C:" is the drive itself; neither can be
    // made.
    if (folder.IsEmpty() || (folder.GetLength() == 2 && folder[1] == u':')) continue;
    // Once one folder had to be made, nothing can stand below it, so the deeper levels skip this
    // look at the disk.
    if (!making && IsFolder(folder)) continue;
    making = true;
    // A failed creation is accepted when the folder is there after all; a file of that name ends
    // the chain. Folders made up to then stay.
    if (!CreateDirectoryW(folder.GetString(), nullptr) && !IsFolder(folder)) return false;
  }
  return true;
}

CString CommonFolderPrefix(const CString& a, const CString& b) {
  int same = 0;
  while (same < a.GetLength() && same < b.GetLength() && a[same] == b[same]) ++same;
  // "C:\a\bc\x" and "C:\a\bd\x" share "C:\a\b", which is cut to "C:\a\" so that no half name is
  // returned.
  const int slash = a.Left(same).ReverseFind(u'\\');
  return slash < 0 ? CString() : a.Left(slash + 1);
}

CString GetServerNameCase(const CString& folderAddress, const CString& name) {
  const std::u16string key = std::u16string(folderAddress.View()) + std::u16string(name.View());
  auto& cases = NameCases();
  if (auto known = cases.find(key); known != cases.end()) return known->second;
  CString spelled = name;
  std::vector<QVVerIR::NetDirEntry> entries;
  try {
    CZSiteManager::GetInstance().ListFolder(folderAddress, kLocationLive, entries);
  } catch (const CZSiteManagerException&) {
    entries.clear();
  }
  for (const auto& entry : entries) {
    if (entry.kind != QVVerIR::kNetItemFolder) continue;
    const CString entryName = Text(entry.name);
    // The loop runs on after a match, so among names that differ only in case the last one listed
    // is taken.
    if (entryName.CompareNoCase(name.GetString()) == 0) spelled = entryName;
  }
  // The given name is stored also when the listing failed or held no match, so the server is not
  // asked again before the map is cleared.
  cases[key] = spelled;
  return spelled;
}

void ClearServerNameCase() { NameCases().clear(); }

bool EnsureLocalDraft(const CString& address, int state) {
  if (state != kStateDraft) return false;
  CZSiteManager& manager = CZSiteManager::GetInstance();
  try {
    // The copy from live runs only when no local copy exists, so work already done on a local
    // draft is not overwritten.
    if (!manager.ItemExists(address, kLocationLocal) &&
        !manager.CopyItem(address, address, kLocationLive, kLocationLocal, true, false, false)) {
      return false;
    }
  } catch (...) {
    return false;
  }
  // Comes after the copy, which may bring the live page's note along and would replace a mark set
  // earlier.
  SetFileDesignNote(address, CString(note_keys::kCurrentState), CString(u"draft"));
  return true;
}
