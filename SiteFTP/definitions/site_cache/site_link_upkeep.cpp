// Keeping a site's links right when its files move, are renamed, replaced
// or deleted.
#include <memory>

#include "SiteFTP/definitions/site_cache/site_cache_host.h"
#include "SiteFTP/definitions/site_cache/site_file.h"
#include "SiteFTP/definitions/site_cache/site_link.h"
#include "SiteFTP/definitions/site_cache/site_mgr.h"
#include "SiteFTP/definitions/site_info.h"
#include "SiteFTP/definitions/site_list.h"
#include "engine/document/commands/link_finder.h"
#include "engine/document/core/corvel_doc.h"
#include "engine/document/core/doc_edit_scope.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run.h"
#include "foundation/files/file_url_paths.h"
#include "foundation/neighbours/app_neighbours.h"
#include "foundation/urls/url_escape.h"
#include "foundation/urls/url_links.h"
#include "platform/win/system/message_box.h"

namespace {

constexpr int kTextConfirmDelete = 7039;
// The result of NeighbourMakeRelativeLinkPath on which FoundLink uses the made link; any other
// value sends it to the whole file address instead.
constexpr int kRelativeLinkMade = 1;

bool StartsWithFileScheme(const CString& text) {
  return text.GetLength() >= 7 && text.Left(7).CompareNoCase(u"file://") == 0;
}

// Points the page's pictures of one file at another file.
class ImageLinkFixer final : public LinkFinderObserver {
 public:
  // Only a reference to the finder is kept, so it must outlive this object. FoundLink asks it
  // which run and attribute the current link belongs to.
  ImageLinkFixer(const LinkFinder& finder, const CString& folderURL, const CString& rootURL, const CString& oldImage,
                 const CString& newImage, bool rootRelative)
      : finder_(finder),
        folderURL_(folderURL),
        rootURL_(rootURL),
        oldImage_(oldImage),
        newImage_(newImage),
        rootRelative_(rootRelative) {}

  // Returns 0 to leave a link alone, or LINK_REPLACED with the new text in replacement. Only the
  // src of an img is considered, so an ordinary link to the same picture stays as it is.
  int FoundLink(const CString& link, const CString& /*extra*/, bool, bool, CString& replacement) override {
    const Run* run = finder_.CurrentRun();
    if (!run || run->tag != TAG_IMG || finder_.CurrentAttr() != ATTR_SRC) return 0;
    CString unescaped;
    // Page links are escaped, so the text is unescaped before it is resolved and the new link is
    // escaped again at the end, both as UTF-8.
    UnescapeURL(link, unescaped, nullptr, 65001);
    CString resolved;
    if (MakeAbsoluteURL(folderURL_.GetString(), rootURL_.GetString(), unescaped.GetString(), resolved) != kResolved ||
        resolved != oldImage_) {
      return 0;
    }
    CString made;
    const int result = NeighbourMakeRelativeLinkPath(folderURL_, rootURL_, newImage_, made, rootRelative_ ? 0 : 1, 1);
    if (result != kRelativeLinkMade) {
      // No relative form: only a file address replaces a file address.
      made = newImage_;
      if (!StartsWithFileScheme(oldImage_) || !StartsWithFileScheme(made)) return 0;
    }
    EscapeURL(made, replacement, false, 65001);
    changed_ = true;
    return LINK_REPLACED;
  }
  bool Changed() const { return changed_; }

 private:
  const LinkFinder& finder_;
  CString folderURL_;
  CString rootURL_;
  CString oldImage_;
  CString newImage_;
  bool rootRelative_;
  bool changed_ = false;
};

}  // namespace

// The two lists are pairs by index: oldPaths[i] moved to newPaths[i]. The result turns false only
// through RunModal or RunUpdate; without a site, or when the dialog cannot be created or prepared,
// the answer is true.
bool SiteMgr::UpdateLinksAfterMove(const CStringArray& oldPaths, const CStringArray& newPaths, CSiteInfo* site) {
  SiteMgr* manager = GetForSite(site, true);
  if (!manager) return true;
  SiteCacheHost& host = GetSiteCacheHost();
  bool resumeViews = false;
  if (!site->m_HomePage.IsEmpty()) {
    for (INT_PTR i = 0; i < oldPaths.GetSize() && i < newPaths.GetSize(); ++i) {
      if (oldPaths[i] != site->m_HomePage) continue;
      // Views are suspended only when the home page itself moved, and resumed after the links are
      // done. The new path is set first because PruneFiles keeps the node whose local path is
      // m_HomePage, so pruning during the update must already see it.
      host.SuspendSiteViews();
      site->m_HomePage = newPaths[i];
      resumeViews = true;
      break;
    }
  }
  bool result = true;
  switch (host.GetLinkUpdateMode()) {
    case LinkUpdateMode::kAsk:
      if (const std::unique_ptr<LinkUpdateRun> dialog = host.CreateUpdateDialog(*manager, oldPaths, newPaths, true);
          dialog && dialog->Prepare()) {
        result = dialog->RunModal();
      }
      break;
    case LinkUpdateMode::kAlways:
      if (const std::unique_ptr<LinkUpdateRun> dialog = host.CreateUpdateDialog(*manager, oldPaths, newPaths, false);
          dialog && dialog->Prepare()) {
        dialog->Create();
        // BuildCache runs only when the stored cache could not be loaded as complete, since
        // reading every page is slow. If both fail, no link is rewritten and the result stays
        // true.
        if (manager->EnsureLoaded(true, CString()) || dialog->BuildCache()) result = dialog->RunUpdate();
        dialog->DestroyWindow();
      }
      break;
    case LinkUpdateMode::kNever: {
      CStringArray expandedOld;
      CStringArray expandedNew;
      // No page is rewritten in this mode, but the cache must still learn that the old files went
      // and the new ones came. Moved folders are first expanded into file pairs.
      ExpandMovedFolders(oldPaths, newPaths, expandedOld, expandedNew);
      manager->RefreshFiles(expandedOld);
      manager->RefreshFiles(expandedNew);
      break;
    }
  }
  // Both dialogs live only inside their if statements, so they are gone before this release, which
  // may delete the manager they were given.
  manager->Release();
  if (resumeViews) host.ResumeSiteViews(true);
  return result;
}

bool SiteMgr::UpdateLinksAfterRename(const CString& oldPath, const CString& newPath, CSiteInfo* site) {
  if (SiteMgr* manager = GetForSite(site, true)) {
    // Keys are lower case, so a rename that changes only case, such as Pics/A.gif to pics/a.gif,
    // finds one node for both paths. That node would keep its old spelling, so it is given the new
    // name here.
    SiteFile* before = manager->GetFileForLocalPath(oldPath, true);
    SiteFile* after = manager->GetFileForLocalPath(newPath, true);
    CString sitePath;
    if (before && before == after && oldPath.CompareNoCase(newPath) == 0 &&
        manager->LocalPathToSitePath(newPath, sitePath)) {
      CString document;
      // For a folder with a default document the node found is the document's, so the document's
      // path has to be its name, not the folder's.
      if (manager->ResolveDefaultDocument(sitePath, document)) sitePath = document;
      before->SetName(sitePath);
    }
    manager->Release();
  }
  CStringArray oldPaths;
  CStringArray newPaths;
  oldPaths.Add(oldPath);
  newPaths.Add(newPath);
  return UpdateLinksAfterMove(oldPaths, newPaths, site);
}

// Returns false only when both images are the same or one has no file address. True does not mean
// that the open page changed.
bool SiteMgr::FixImageLink(const CString& documentURL, const CString& siteRootURL, const CString& oldImage,
                           const CString& newImage) {
  if (oldImage == newImage) return false;
  CString oldAddress;
  CString newAddress;
  PathToFileURL(oldImage.GetString(), oldAddress);
  PathToFileURL(newImage.GetString(), newAddress);
  if (oldAddress.IsEmpty() || newAddress.IsEmpty()) return false;
  CString documentPath;
  CString rootPath;
  FileURLToPath(documentURL.GetString(), documentPath);
  FileURLToPath(siteRootURL.GetString(), rootPath);
  // The slash is kept, so a/b.htm gives a/. Without a slash ReverseFind returns -1 and the folder
  // is empty.
  const CString folderURL = documentURL.Left(documentURL.ReverseFind(u'/') + 1);

  bool changed = false;
  CorvelDoc* document = GetSiteCacheHost().FindOpenDocument(documentPath);
  if (document && document->GetRootRun() && document->GetRootRun()->FirstChildRaw()) {
    const bool rootRelative = oldAddress.Left(1) == u"/" && !rootPath.IsEmpty();
    LinkFinder finder;
    ImageLinkFixer fixer(finder, folderURL, siteRootURL, oldAddress, newAddress, rootRelative);
    {
      // The inner block ends the edit scope before the outcome is read and the site's cache is
      // touched.
      const DocEditScope edit(document, CString(u"SiteMgr::FixImageLink"), true, false);
      finder.FindLinks(document->GetRootRun(), &fixer, document, kUnspecifiedEncoding);
    }
    changed = fixer.Changed();
  }
  if (CSiteInfo* site = CSites::Get().FindSiteByLocalPath(rootPath)) {
    // The page's node is read again only when the open document really changed.
    if (changed) {
      if (SiteMgr* manager = GetForSite(site, true)) {
        if (SiteFile* node = manager->GetFileForLocalPath(documentPath, false))
          node->Update(true, 0, false, false, false);
        manager->Release();
      }
    }
    // Runs even when the open page held no such picture, because other pages of the site may name
    // the old image.
    UpdateLinksAfterRename(oldImage, newImage, site);
  }
  return true;
}

bool SiteMgr::GetReferrers(const CString& localPath, CStringArray& out, bool append, bool ensureLoaded,
                           bool skipMarked) {
  if (!append) out.RemoveAll();
  SiteMgr* manager = GetForSite(CSites::Get().FindSiteByLocalPath(localPath), true);
  if (!manager) return false;
  // Without ensureLoaded nothing is loaded or built: an incomplete cache gives false and adds no
  // paths, because its list of referrers could have gaps.
  bool answer = manager->IsComplete();
  if (ensureLoaded) {
    answer = manager->EnsureLoaded(true, CString());
    if (!answer) answer = manager->RebuildCache(nullptr);
  }
  if (answer) {
    if (SiteFile* node = manager->GetFileForLocalPath(localPath, true)) {
      for (const SiteLink* link : node->Incoming()) {
        const SiteFile* source = link->GetSource();
        if (!source || (skipMarked && source->IsCloaked())) continue;
        const CString sourcePath = source->GetLocalPath();
        // Sources without a local path cannot be listed as files, and a page linking to itself is
        // not its own referrer.
        if (sourcePath.IsEmpty() || sourcePath.CompareNoCase(localPath) == 0) continue;
        bool listed = false;
        // A page with several links to the file has several entries in Incoming but is listed
        // once. With append, paths the caller already had count as listed too.
        for (INT_PTR i = 0; i < out.GetSize() && !listed; ++i) listed = out[i] == sourcePath;
        if (!listed) out.Add(sourcePath);
      }
    }
  }
  manager->Release();
  return answer;
}

// The paths are not used: the question is the same whatever is to be deleted.
bool SiteMgr::ConfirmDelete(const CStringArray&) {
  return AfxMessageBox(kTextConfirmDelete, MB_YESNO | MB_ICONQUESTION) != IDNO;
}
