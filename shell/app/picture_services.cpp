#include "shell/app/picture_services.h"

#include <memory>
#include <string>
#include <vector>

#include "SiteFTP/definitions/site_info.h"
#include "SiteFTP/definitions/site_list.h"
#include "SiteFTP/transfer/moved_file_link_fixes.h"
#include "SiteManager/site_manager.h"
#include "SiteManager/workflow/workflow_paths.h"
#include "engine/document/core/corvel_doc.h"
#include "engine/document/files/corvel_doc_save_services.h"
#include "engine/layout/objects/store_image_source.h"
#include "foundation/files/file_url_paths.h"
#include "foundation/neighbours/neighbour_services.h"
#include "images/store/url_object_store.h"
#include "platform/base/strings/utf.h"
#include "platform/fs/native_path.h"
#include "platform/fs/program_folder.h"
#include "platform/net/verir/uri.h"
#include "platform/res/resource_library.h"
#include "script/http/http_url_fetcher.h"
#include "shell/app/corvel_app.h"

namespace {

// The site definition whose local root holds path.
CSiteInfo* SiteHoldingPath(const CString& path) {
  CSites& sites = CSites::Get();
  for (int i = 0; i < sites.GetCount(); ++i) {
    CSiteInfo* site = sites.GetAt(i);
    const int length = site ? site->m_LocalDirectory.GetLength() : 0;
    if (length && path.Left(length).CompareNoCase(site->m_LocalDirectory) == 0) return site;
  }
  return nullptr;
}

// The store's host in the program: idle work, the wait cursor, the
// low-memory warning and temporary files are the application's; sites come
// from the site list and the site manager; changed files go to their site
// through the transfer that saving uses.
class ProgramStoreHost : public URLObjectStoreHost {
 public:
  DWORD_PTR AddIdleHandler(IdleHandler* handler, DWORD priority) override {
    CorvelApp* app = GetCorvelApp();
    IdleNode* node = nullptr;
    if (!app || app->AddIdleHandler(handler, static_cast<int>(priority), &node) != S_OK) return 0;
    return reinterpret_cast<DWORD_PTR>(node);
  }
  void RemoveIdleHandler(DWORD_PTR node) override {
    if (CorvelApp* app = GetCorvelApp()) app->RemoveIdleHandler(reinterpret_cast<IdleNode*>(node));
  }
  void WarnLowMemory() override {
    if (CorvelApp* app = GetCorvelApp()) app->ScheduleLowMemoryWarning();
  }
  void BeginWaitCursor() override {
    if (CorvelApp* app = GetCorvelApp()) app->DoWaitCursor(1);
  }
  void EndWaitCursor() override {
    if (CorvelApp* app = GetCorvelApp()) app->DoWaitCursor(-1);
  }

  bool LocalPathOfSiteURL(const CString& url, CString& path) override {
    CSiteInfo* site = CZSiteManager::GetInstance().GetSiteForURL(url);
    return site && site->URLToLocalPath(url, path);
  }
  bool FindSiteByLocalPath(const CString& path, StoreSite& out) override {
    CSiteInfo* site = SiteHoldingPath(path);
    if (!site) return false;
    out.url = site->m_RootURL;
    out.localRoot = site->m_LocalDirectory;
    // The sites made for files outside every defined site edit their files
    // in place.
    out.directEdit = site->m_IsTemporary;
    SaveSiteSettings settings;
    const DocumentSaveServices& saving = GetDocumentSaveServices();
    out.transfer = saving.findSiteByLocalPath && saving.findSiteByLocalPath(path, settings) && settings.transferOnSave;
    return true;
  }
  bool SiteURLOfLocalPath(const StoreSite& site, const CString& path, CString& url) override {
    CSiteInfo* info = SiteHoldingPath(site.localRoot);
    return info && info->LocalPathToURL(path, url);
  }
  bool NormalizeSiteURL(const CString& url, CString& out) override {
    // The store writes file addresses of the program's paths; the sites
    // compare file addresses of native paths.
    CString address = url;
    CString path;
    FileURLToPath(url, path);
    std::string native;
    if (!path.IsEmpty() && pl::ToNative(path.View(), pl::PathLookup::kCreate, native) == 0)
      address = CString(pl::FromUtf8(QVVerIR::URI::LocalPathToURI(native).ToString()));
    CString normalized;
    ::NormalizeSiteURL(address, normalized);
    if (normalized == address) return false;
    out = normalized;
    return true;
  }
  void TransferToSite(const CString& path) override {
    const DocumentSaveServices& saving = GetDocumentSaveServices();
    SaveSiteSettings settings;
    if (!saving.transferDocument || !saving.findSiteByLocalPath || !saving.findSiteByLocalPath(path, settings)) return;
    if (saving.transfersSuppressed && saving.transfersSuppressed()) return;
    saving.transferDocument(path, settings.designNotes);
  }

  // A picture an outside editor saved under a new name: the page's links
  // to it, and the site's links to it, follow it.
  void ExecuteFileMoves(const std::vector<FileMove>& moves) override {
    MovedFileLinkFixes fixes;
    for (const FileMove& move : moves) {
      if (!move.from.IsEmpty() && !move.to.IsEmpty())
        fixes.AddMove(move.from, move.to, move.pageLocalURL, move.siteRootURL);
    }
    fixes.Apply();
  }

  PageAddresses AddressesOfPage(CorvelDoc* page) override {
    PageAddresses addresses;
    if (!page) return addresses;
    addresses.pageURL = page->GetDocumentURL();
    addresses.siteRootURL = page->GetSiteRootURL();
    if (!page->GetPathName().IsEmpty()) PathToFileURL(page->GetPathName(), addresses.pageLocalURL);
    return addresses;
  }
  void AddTempFile(const CString& path) override {
    if (CorvelApp* app = GetCorvelApp()) app->AddTempFile(path);
  }
  void RemoveTempFile(const CString& path) override {
    if (CorvelApp* app = GetCorvelApp()) {
      app->RemoveTempFile(path);
    } else {
      URLObjectStoreHost::RemoveTempFile(path);
    }
  }
};

// The application's store slot: what it asks of the store reaches the one
// the program started.
class ProgramStoreSlot : public UrlObjectStoreService {
 public:
  int SchedulePurge(int flags) override {
    CorvelURLObjectStore* store = GetURLObjectStore();
    return store ? static_cast<int>(store->SchedulePurge(flags)) : 0;
  }
};

struct PictureServices {
  ProgramStoreHost host;
  HttpUrlFetcher fetcher;
  HINSTANCE previousResources = nullptr;
  std::unique_ptr<CorvelURLObjectStore> store;
  std::unique_ptr<StoreImageSource> source;
};

std::unique_ptr<PictureServices> g_pictures;

constexpr LONG kIdleCallsPerPeriod = 1000;

// The size of a picture a page names, (-1, -1) when it cannot be read.
void PageImageDimensions(CorvelDoc* page, const CString& address, int& width, int& height) {
  CorvelURLObjectStore* store = GetURLObjectStore();
  if (!store) return;
  CString documentURL, folderURL, siteRootURL;
  if (page && !page->GetPathName().IsEmpty()) {
    PathToFileURL(page->GetPathName(), documentURL);
    MakeFolderFileURLs(page->GetPathName(), folderURL, siteRootURL);
  }
  SIZE size;
  store->GetImageDimensions(&size, documentURL, siteRootURL, address, false, false);
  width = size.cx;
  height = size.cy;
}

// The resource library beside the program's configuration folder.
std::u16string ResourceLibraryPath() {
  return pl::FromNative(pl::GetProgramLocation().configuration) + u"\\CZResources.dll";
}

}  // namespace

void StartPictureServices() {
  if (g_pictures) return;
  g_pictures = std::make_unique<PictureServices>();
  // Built-in pictures come from the resource library by number.
  g_pictures->previousResources = AfxGetResourceHandle();
  if (g_pictures->previousResources == pl::ProgramResourceHandle())
    if (HINSTANCE library = pl::LoadResourceLibrary(ResourceLibraryPath().c_str())) AfxSetResourceHandle(library);
  SetURLObjectStoreHost(&g_pictures->host);
  SetUrlFetcher(&g_pictures->fetcher);
  g_pictures->store = std::make_unique<CorvelURLObjectStore>();
  SetURLObjectStore(g_pictures->store.get());
  g_pictures->source = std::make_unique<StoreImageSource>(*g_pictures->store);
  SetLayoutImageSource(g_pictures->source.get());
  GetFoundationNeighbourServices().getImageDimensions = PageImageDimensions;
}

void StopPictureServices() {
  if (!g_pictures) return;
  GetFoundationNeighbourServices().getImageDimensions = nullptr;
  SetLayoutImageSource(nullptr);
  SetURLObjectStore(nullptr);
  g_pictures->source.reset();
  g_pictures->store.reset();
  SetUrlFetcher(nullptr);
  SetURLObjectStoreHost(nullptr);
  AfxSetResourceHandle(g_pictures->previousResources);
  g_pictures.reset();
}

UrlObjectStoreService* NewProgramStoreSlot() { return new ProgramStoreSlot; }

bool CheckPicturesForOutsideChanges() {
  CorvelURLObjectStore* store = GetURLObjectStore();
  return store && store->CheckForChangedFiles();
}

void RunIdleWork() {
  CorvelApp* app = GetCorvelApp();
  if (!app) return;
  // As the message loop does while no message waits: idle calls until the
  // application has nothing more to do; a handler that never finishes
  // cannot hold the caller for longer than the bound.
  for (LONG count = 0; count < kIdleCallsPerPeriod && app->OnIdle(count); ++count) {
  }
}
