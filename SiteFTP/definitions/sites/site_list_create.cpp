/*
 * Makes new site records and puts them into the list. NewSite settles the name, derives a folder
 * name from it, picks a local root beside the current site, in the documents folder or among the
 * server connections, and shortens that root if needed. The folder helpers return an empty string
 * when they find no place, and NewSite then falls back to the program's folder.
 * ImportSiteDefinition builds on NewSite and removes the new site if its file can't be imported.
 */
#include <algorithm>
#include <string>

#include "SiteFTP/definitions/site_list.h"
#include "SiteFTP/definitions/sites/site_list_services.h"
#include "engine/model/documents/document_types.h"
#include "foundation/strings/string_tables.h"
#include "platform/fs/file_ops.h"
#include "platform/shell/shell_folders.h"

namespace {

// The resource text of the characters a folder name may not hold.
constexpr UINT kFolderNameForbiddenText = 7003;
constexpr int kLongestLocalRoot = 254;
constexpr int kPathBuffer = 260;

// Replaces one character by one, so the length stays and names that differ only in forbidden
// characters give the same folder name.
CString FolderSafeName(const CString& name) {
  CString forbidden;
  forbidden.LoadString(kFolderNameForbiddenText);
  CString safe = name;
  for (int i = 0; i < safe.GetLength(); ++i)
    if (forbidden.Find(safe[i]) >= 0) safe.SetAt(i, u'_');
  return safe;
}

// The folder of the running program, ending with "\".
CString ProgramFolder() {
  char16_t path[kPathBuffer] = {};
  if (GetModuleFileName(nullptr, path, kPathBuffer) == 0) return CString();
  CString folder(path);
  const int slash = folder.ReverseFind(u'\\');
  return slash < 0 ? CString() : folder.Left(slash + 1);
}

}  // namespace

// Returns a free name as it is, else adds the first free number: with "Shop" and "Shop 1" taken,
// "Shop" gives "Shop 2". An empty name takes the localized default, which is numbered from 1 even
// when the bare default is free.
CString CSites::MakeUniqueSiteName(const CString& name) const {
  CString base = name;
  if (base.IsEmpty()) {
    GetLocalizedString(base, u"czsite/unnamed");
  } else if (std::none_of(sites_.begin(), sites_.end(), [&](const auto& site) { return site->m_SiteName == name; })) {
    return name;
  }
  for (int number = 1;; ++number) {
    const CString candidate = base + pl::Format(u" %d", number);
    if (std::none_of(sites_.begin(), sites_.end(), [&](const auto& site) { return site->m_SiteName == candidate; }))
      return candidate;
  }
}

CString CSites::MakeSiblingLocalFolder(const CString& folder, const CString& siteName, const CString& safeName) {
  if (safeName.IsEmpty()) return CString();
  const int at = siteName.IsEmpty() ? -1 : folder.Find(siteName);
  // Cuts the folder where the site's name first occurs: "C:\work\Shop\img\" for the site "Shop"
  // gives "C:\work\Shop\". Without a match the last folder is replaced, so "C:\work\Shop\" for
  // "Blog" gives "C:\work\Blog\".
  if (at >= 0) return folder.Left(at) + safeName + u"\\";
  CString path = folder;
  if (path.Right(1) == u"\\") path = path.Left(path.GetLength() - 1);
  const int slash = path.ReverseFind(u'\\');
  if (slash < 0) return path + u"\\" + safeName + u"\\";
  return path.Left(slash) + u"\\" + safeName + u"\\";
}

CString CSites::MakeDocumentsLocalFolder(const CString& safeName) {
  char16_t documents[kPathBuffer] = {};
  if (SHGetFolderPath(nullptr, CSIDL_PERSONAL, nullptr, 0, documents) != S_OK || documents[0] == 0) return CString();
  CString folder(documents);
  if (folder.Right(1) != u"\\") folder += u"\\";
  return folder + safeName + u"\\";
}

int CSites::NewSite(const CString* name, bool privateFolder, bool sorted) {
  auto site = std::make_unique<CSiteInfo>();
  site->m_SiteName = name ? *name : MakeUniqueSiteName(CString());
  const CString safeName = FolderSafeName(site->m_SiteName);
  site->m_DefaultDocumentType = GetDefaultDocumentTypeName();
  site->m_ServerObjectsVersion = 1;

  const SiteListServices& services = GetSiteListServices();
  CString root;
  if (privateFolder) {
    GetServerConnectionsFolder(root, safeName);
  } else {
    const CString current = services.currentSiteRoot ? services.currentSiteRoot() : CString();
    root = current.IsEmpty() ? MakeDocumentsLocalFolder(safeName)
                             : MakeSiblingLocalFolder(current, site->m_SiteName, safeName);
  }
  if (root.IsEmpty()) root = ProgramFolder();
  // Cut whole folders off until the root, with the backslash that then
  // ends it, fits.
  bool cut = false;
  // An uncut root may use all 254 characters; after a cut the limit is 253, which leaves room for
  // the backslash added below. A 255-character root ending in a backslash first loses only that,
  // and at 254 is still too long, so its last folder goes too.
  while (root.GetLength() > (cut ? kLongestLocalRoot - 1 : kLongestLocalRoot)) {
    const int slash = root.ReverseFind(u'\\');
    root = slash < 0 ? root.Left(kLongestLocalRoot - 1) : root.Left(slash);
    cut = true;
  }
  if (cut) root += u"\\";
  site->m_LocalDirectory = root;
  AddBuiltInFileViewColumns(site->m_FileViewColumns);

  int index = GetCount();
  if (sorted) {
    CString lower = site->m_SiteName;
    lower.MakeLower();
    for (int i = 0; i < GetCount(); ++i) {
      CString other = GetAt(i)->m_SiteName;
      other.MakeLower();
      // Strictly greater, so a site whose name equals others apart from case goes after them.
      if (other.Compare(lower) > 0) {
        index = i;
        break;
      }
    }
  }
  InsertSiteAt(index, std::move(site));
  return index;
}

bool CSites::ImportSiteDefinition(const CString& path) {
  // The import needs a record to fill, so the site is listed first; its sorted place follows from
  // the provisional name.
  const int index = NewSite(nullptr, false, true);
  CSiteInfo* site = GetAt(index);
  if (site->ImportSiteDefinitionFile(path)) {
    if (auto* show = GetSiteListServices().showSite) show(index);
    return true;
  }
  RemoveAt(index);
  return false;
}
