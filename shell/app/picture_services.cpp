#include "shell/app/picture_services.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "SiteFTP/definitions/site_info.h"
#include "SiteFTP/definitions/site_list.h"
#include "SiteManager/site_manager.h"
#include "engine/document/core/corvel_doc.h"
#include "engine/layout/objects/store_image_source.h"
#include "foundation/files/file_url_paths.h"
#include "foundation/neighbours/neighbour_services.h"
#include "images/store/url_object_store.h"
#include "platform/fs/native_path.h"
#include "platform/fs/program_folder.h"
#include "platform/res/resource_library.h"
#include "script/http/http_url_fetcher.h"

namespace {

// The site definition whose local root holds path.
CSiteInfo* SiteHoldingPath(const CString& path) {
  CSites& sites = CSites::Get();
  for (int i = 0; i < sites.GetCount(); ++i) {
    CSiteInfo* site = sites.GetAt(i);
    const int length = site ? site->localRoot.GetLength() : 0;
    if (length && path.Left(length).CompareNoCase(site->localRoot) == 0) return site;
  }
  return nullptr;
}

class ProgramStoreHost : public URLObjectStoreHost {
 public:
  DWORD_PTR AddIdleHandler(IdleHandler* handler, DWORD priority) override {
    queued_.push_back({++lastNode_, handler, priority});
    std::stable_sort(queued_.begin(), queued_.end(),
                     [](const Queued& a, const Queued& b) { return a.priority < b.priority; });
    return lastNode_;
  }
  void RemoveIdleHandler(DWORD_PTR node) override {
    std::erase_if(queued_, [node](const Queued& q) { return q.node == node; });
  }
  bool LocalPathOfSiteURL(const CString& url, CString& path) override {
    CSiteInfo* site = CZSiteManager::GetInstance().GetSiteForURL(url);
    return site && site->URLToLocalPath(url, path);
  }
  bool FindSiteByLocalPath(const CString& path, StoreSite& out) override {
    CSiteInfo* site = SiteHoldingPath(path);
    if (!site) return false;
    out.url = site->rootURL;
    out.localRoot = site->localRoot;
    // Sites made for files outside every site edit their files in place.
    out.directEdit = site->isAutoSite;
    return true;
  }
  bool SiteURLOfLocalPath(const StoreSite& site, const CString& path, CString& url) override {
    CSiteInfo* info = SiteHoldingPath(site.localRoot);
    return info && info->LocalPathToURL(path, url);
  }

  void RunIdle() {
    // A handler that answers FALSE takes itself off the queue.
    const std::vector<Queued> pass = queued_;
    for (const Queued& q : pass) q.handler->OnIdle(passes_);
    ++passes_;
  }

 private:
  struct Queued {
    DWORD_PTR node;
    IdleHandler* handler;
    DWORD priority;
  };
  std::vector<Queued> queued_;
  DWORD_PTR lastNode_ = 0;
  LONG passes_ = 0;
};

struct PictureServices {
  ProgramStoreHost host;
  HttpUrlFetcher fetcher;
  HINSTANCE previousResources = nullptr;
  std::unique_ptr<CorvelURLObjectStore> store;
  std::unique_ptr<StoreImageSource> source;
};

std::unique_ptr<PictureServices> g_pictures;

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

void RunIdleWork() {
  if (g_pictures) g_pictures->host.RunIdle();
}
