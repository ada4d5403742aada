#include <string>

#include "SiteFTP/definitions/checks/wait_cursor.h"
#include "SiteFTP/definitions/local_sites/site_root_observer.h"
#include "SiteFTP/definitions/local_sites/site_root_picker.h"
#include "SiteFTP/definitions/neighbours/site_manager_access.h"
#include "SiteFTP/definitions/site_list.h"
#include "SiteFTP/definitions/sites/site_list_services.h"
#include "engine/document/commands/page_link_scan.h"
#include "engine/document/core/corvel_doc.h"
#include "engine/document/files/temp_corvel_doc.h"
#include "platform/base/strings/utf.h"
#include "platform/fs/file_ops.h"
#include "platform/fs/native_path.h"
#include "platform/net/verir/uri.h"

using QVVerIR::URI;

namespace {

CString LocalSiteText(const std::string& utf8) { return CString(pl::FromUtf8(utf8)); }

URI LocalFolderAddress(const CString& text) {
  URI folder(pl::ToUtf8(text));
  if (!folder.IsEmpty() && !folder.IsDirectory()) folder.SetPath(folder.GetPath() + "/");
  return folder;
}

// A local path (Windows form) as a file address; a folder path keeps its
// final slash.
CString FileAddressOfPath(const CString& path) {
  std::string native;
  if (pl::ToNative(path.View(), pl::PathLookup::kLexical, native) != 0) return CString();
  const bool folder = path.Right(1) == u"\\" || path.Right(1) == u"/";
  if (folder && !native.ends_with('/')) native += '/';
  return LocalSiteText(URI::LocalPathToURI(native).ToString());
}

CString FileAddressOf(const CString& text) {
  if (text.GetLength() >= 5 && text.Left(5).CompareNoCase(CString(u"file:")) == 0) return text;
  return FileAddressOfPath(text);
}

// The local path (Windows form) of a file address; a folder address ends
// with "\".
CString LocalPathOf(const URI& address) {
  if (!address.IsOfType("file")) return CString();
  CString path(pl::FromNative(address.ToLocalPath()));
  if (address.IsDirectory() && path.Right(1) != u"\\") path += u"\\";
  return path;
}

// The folder above: "C:\a\b\" gives "C:\a\", "C:\" gives nothing.
CString ParentFolder(CString folder) {
  if (folder.Right(1) == u"\\") folder = folder.Left(folder.GetLength() - 1);
  const int slash = folder.ReverseFind(u'\\');
  return slash < 0 ? CString() : folder.Left(slash + 1);
}

bool IsExistingFile(const CString& path) {
  const DWORD attributes = GetFileAttributesW(path.GetString());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool IsOpenDocument(const CString& path) {
  OpenDocumentIterator iterator;
  CorvelDoc* open = nullptr;
  while (GetNextDocument(iterator, &open)) {
    if (open->GetPathName().CompareNoCase(path) == 0) return true;
  }
  return false;
}

void ReadPageLinks(const CString& path, SiteRootObserver& observer) {
  // An open page's links are those of its document, edits included.
  if (!IsOpenDocument(path) && ScanPageFileLinks(path, observer)) return;
  DocumentForPath page(path, true);
  CorvelDoc* document = page.GetDocument();
  if (document && document->GetRootRun())
    LinkFinder().FindLinks(document->GetRootRun(), &observer, nullptr, kUnspecifiedEncoding);
}

class ListUpdate {
 public:
  explicit ListUpdate(CSites& sites) : sites_(sites) { sites_.BeginListUpdate(); }
  ~ListUpdate() { sites_.EndListUpdate(); }
  ListUpdate(const ListUpdate&) = delete;
  ListUpdate& operator=(const ListUpdate&) = delete;

 private:
  CSites& sites_;
};

// The temporary site's root moves up to root: its server folder follows
// and its drafts move to their places below the new root.
void WidenTemporarySite(CSiteInfo& site, const URI& root) {
  const URI oldRoot = LocalFolderAddress(site.m_RootURL);
  URI relative = oldRoot;
  if (!relative.MakeRelativeURI(root, false)) return;
  SiteManagerAccess* access = GetSiteManagerAccess();
  const std::vector<CString> drafts = access ? access->ListSiteDrafts(site) : std::vector<CString>();
  {
    SiteWaitCursor wait;
    if (auto* show = GetSiteListServices().showWorkspaceEditor) show();
  }
  site.m_RootURL = LocalSiteText(root.ToString());

  CString& folder = site.m_RemoteAccess.m_RemoteDirectory;
  CString below = LocalSiteText(relative.GetPath());
  below.Replace(u'/', u'\\');
  if (below != u".\\" && folder.GetLength() >= below.GetLength() &&
      folder.Right(below.GetLength()).CompareNoCase(below) == 0) {
    folder = folder.Left(folder.GetLength() - below.GetLength());
  } else {
    folder = LocalPathOf(root);
  }

  // The site's own folder now stands for the wider root: a draft's file
  // moves below it so that it still belongs to its page's address.
  for (const CString& draft : drafts) {
    URI inside(pl::ToUtf8(draft));
    if (!inside.MakeRelativeURI(oldRoot, false)) continue;
    URI nowAt = root;
    if (!nowAt.ChDir(inside.GetPath(), inside.IsDirectory())) continue;
    try {
      access->MoveDraft(LocalSiteText(nowAt.ToString()), draft, kSiteLocationLocal);
    } catch (const SiteManagerFailure&) {
      // That draft stays where it was; the others still move.
    }
  }
  site.m_IsTemporary = true;
}

}  // namespace

CSiteInfo* CSites::FindSiteContainingURL(const CString& address, bool onlyTemporary) const {
  const URI given(pl::ToUtf8(address));
  for (const auto& site : sites_) {
    if (onlyTemporary && !site->m_IsTemporary) continue;
    if (given.GetRelation(LocalFolderAddress(site->m_RootURL), false) == 3) return site.get();
  }
  return nullptr;
}

bool CSites::GuessLocalSiteRoot(const CString& fileAddress, CString& rootAddress) {
  const CString path = LocalPathOf(URI(pl::ToUtf8(fileAddress)));
  if (path.IsEmpty()) return false;
  SiteRootObserver links;
  if (path.Right(1) != u"\\" && IsExistingFile(path)) ReadPageLinks(path, links);

  const CString pageFolder = path.Left(path.ReverseFind(u'\\') + 1);
  CString candidate = pageFolder;
  for (int step = 0; step < links.MostParentSteps() && !candidate.IsEmpty(); ++step)
    candidate = ParentFolder(candidate);

  if (links.SawRootRelativeLink() || candidate.IsEmpty()) {
    LocalSiteRootPicker* picker = GetLocalSiteRootPicker();
    CString chosen;
    candidate = picker && picker->PickRoot(pageFolder, candidate, chosen) ? chosen : CString();
  }
  if (candidate.IsEmpty()) return false;
  if (candidate.Right(1) != u"\\") candidate += u"\\";
  rootAddress = FileAddressOfPath(candidate);
  return !rootAddress.IsEmpty();
}

CSiteInfo* CSites::AddSiteForURL(const CString& fileAddressOrPath) {
  const CString fileAddress = FileAddressOf(fileAddressOrPath);
  // A file that a site already serves, or that lies in a defined site's
  // local folder, belongs to that site: its links from the server's root
  // name that site's root, so there is nothing to guess or to ask.
  SiteManagerAccess* access = GetSiteManagerAccess();
  if (access) {
    if (CSiteInfo* serving = access->GetSiteForURL(fileAddress)) return serving;
  }
  if (CSiteInfo* holding = FindSiteByLocalPath(LocalPathOf(URI(pl::ToUtf8(fileAddress))))) return holding;
  CString rootText;
  if (!GuessLocalSiteRoot(fileAddress, rootText)) return nullptr;
  if (access) {
    if (CSiteInfo* serving = access->GetSiteForURL(rootText)) return serving;
  }
  const URI root(pl::ToUtf8(rootText));
  ListUpdate update(*this);
  if (CSiteInfo* temporary = FindSiteContainingURL(rootText, true)) {
    WidenTemporarySite(*temporary, root);
    return temporary;
  }
  CSiteInfo* site = GetAt(NewSite(nullptr, false, false));
  site->m_IsTemporary = true;
  site->m_RootURL = LocalSiteText(root.ToString());
  site->m_RemoteAccess.m_AccessType = kAccessLocalFolder;
  site->m_RemoteAccess.m_RemoteDirectory = LocalPathOf(root);
  site->m_LocalDirectory.Empty();
  site->MakeDefaultLocalDirectory();
  return site;
}
