/*
 * Repairs a site's links after files have moved: links that point at the moved files, and the
 * moved pages' own links. The constructor resolves the path pairs, and CollectFilesToUpdate turns
 * them into oldNodes_ and newNodes_, two lists matched by index. RetargetAll and FixMovedPages
 * walk those lists, so collecting has to come first; before it they find nothing to do and answer
 * true. Files that could not be changed gather in failedFiles_, and a cancel through the progress
 * object ends either walk with false.
 */
#include "siteviews/links/moved_links_update.h"

#include <algorithm>

#include "SiteFTP/definitions/site_cache/site_cache_host.h"
#include "SiteFTP/definitions/site_cache/site_file.h"
#include "SiteFTP/definitions/site_cache/site_link.h"
#include "SiteFTP/definitions/site_cache/site_mgr.h"
#include "SiteManager/drafts/link_updates.h"
#include "engine/document/core/corvel_doc.h"
#include "engine/model/runs/run.h"
#include "foundation/strings/string_tables.h"
#include "foundation/urls/url_escape.h"
#include "platform/fs/file.h"

namespace {

constexpr int kTextUpdatingFile = 11046;
constexpr int kMovedPageKind = 0;
constexpr int kMovedSheetKind = 1;
constexpr int kMovedMovieKind = 4;

bool IsSpecialNode(const SiteFile& node) { return node.IsExternalOrDynamic(); }

bool LocalFileExists(const CString& path) {
  CFileStatus status;
  return !path.IsEmpty() && CFile::GetStatus(path, status);
}

bool CarriesLinks(const SiteFile& node) {
  const int kind = node.GetLinkKind();
  return kind == kMovedPageKind || kind == kMovedSheetKind || kind == kMovedMovieKind;
}

// "C:\site\a.htm" gives "C:\site". Without a backslash ReverseFind answers -1, which is raised to
// 0 and gives an empty folder.
CString FolderOf(const CString& path) { return path.Left(std::max(path.ReverseFind(u'\\'), 0)); }

// The place to compare folders by: the local file, or the site path of a
// node without one.
CString PlaceOf(const SiteFile& node) {
  const CString local = IsSpecialNode(node) ? CString() : node.GetLocalPath();
  if (!local.IsEmpty()) return local;
  CString path = node.GetPath();
  // Site paths use slashes; turning them round lets FolderOf split them like local paths.
  path.Replace(u'/', u'\\');
  return path;
}

bool EndsWithScript(const CString& path) { return path.GetLength() >= 3 && path.Right(3).CompareNoCase(u".js") == 0; }

template <class T>
bool Holds(const std::vector<T*>& list, const T* item) {
  return std::find(list.begin(), list.end(), item) != list.end();
}

// Writes out everything inside the root run; FixMovedPage compares two such texts to see whether a
// page changed.
bool PageMarkup(CorvelDoc& document, CString& out) {
  Run* root = document.GetRootRun();
  if (!root) return false;
  RunRange all;
  all.Set(root, kOffsetInsideStart, root, kOffsetInsideEnd, 2);
  return document.WriteRangeToString(all, out, 0);
}

}  // namespace

// False for an empty path, a file that is not on disk, a read-only file and a folder.
bool IsWritableSiteFile(const SiteFile& node) {
  const CString local = node.GetLocalPath();
  CFileStatus status;
  return !local.IsEmpty() && CFile::GetStatus(local, status) && !(status.m_attribute & CFile::readOnly) &&
         !(status.m_attribute & CFile::directory);
}

MovedLinksUpdate::MovedLinksUpdate(SiteMgr& manager, const CStringArray& oldPaths, const CStringArray& newPaths,
                                   bool fixMovedPages)
    : manager_(manager), fixMovedPages_(fixMovedPages) {
  manager_.ResolveMoves(oldPaths, newPaths, movedOld_, movedNew_);
}

// A file changed site-wide without moving (the change-links dialog) stays
// where it is.
SiteFile* MovedLinksUpdate::MovedPlaceOf(SiteFile* node) const {
  for (size_t i = 0; i < oldNodes_.size(); ++i) {
    if (oldNodes_[i] != node || !newNodes_[i]) continue;
    // The new node is taken when the old one is special, its file has gone, or the new file
    // exists. Only when the old file is still on disk and the new one is not does the node itself
    // stay the answer.
    const bool moved =
        IsSpecialNode(*node) || !LocalFileExists(node->GetLocalPath()) || LocalFileExists(newNodes_[i]->GetLocalPath());
    return moved ? newNodes_[i] : node;
  }
  return node;
}

void MovedLinksUpdate::CollectFilesToUpdate() {
  filesToUpdate_.clear();
  oldNodes_.clear();
  newNodes_.clear();
  linkCount_ = 0;
  for (INT_PTR i = 0; i < movedOld_.GetSize(); ++i) {
    // Nulls are stored too, so that index i means the same move in movedOld_, oldNodes_ and
    // newNodes_.
    oldNodes_.push_back(manager_.FindFile(movedOld_[i]));
    newNodes_.push_back(manager_.GetFile(movedNew_[i], false));
  }
  for (size_t i = 0; i < oldNodes_.size(); ++i) {
    SiteFile* oldNode = oldNodes_[i];
    SiteFile* newNode = newNodes_[i];
    if (!oldNode || !newNode) continue;
    for (const SiteLink* link : oldNode->Incoming()) {
      SiteFile* source = link->GetSource() ? MovedPlaceOf(link->GetSource()) : nullptr;
      if (source && !Holds(filesToUpdate_, source)) filesToUpdate_.push_back(source);
      // Counts links, not files: a page linking twice to a moved file is listed once but adds 2.
      // RetargetIncomingLinks steps the progress once per link in the same way.
      ++linkCount_;
    }
    if (!fixMovedPages_ || IsSpecialNode(*newNode)) continue;
    const CString oldPlace = PlaceOf(*oldNode);
    if (EndsWithScript(oldPlace)) continue;
    // A rename within one folder leaves the page's relative links valid, so only a change of
    // folder adds the moved file itself.
    if (FolderOf(oldPlace).CompareNoCase(FolderOf(PlaceOf(*newNode))) != 0 && CarriesLinks(*newNode) &&
        !Holds(filesToUpdate_, newNode)) {
      filesToUpdate_.push_back(newNode);
    }
  }
}

void MovedLinksUpdate::AddFailed(SiteFile* node) {
  if (!Holds(failedFiles_, node)) failedFiles_.push_back(node);
}

void MovedLinksUpdate::PrepareFilesForWriting() { manager_.PrepareForWriting(filesToUpdate_); }

bool MovedLinksUpdate::RetargetAll(MovedLinksProgress& progress) {
  bool result = true;
  for (size_t i = 0; i < oldNodes_.size() && result; ++i)
    result = RetargetIncomingLinks(oldNodes_[i], newNodes_[i], movedOld_[static_cast<INT_PTR>(i)], progress);
  return result;
}

bool MovedLinksUpdate::RetargetIncomingLinks(SiteFile* oldNode, SiteFile* newNode, const CString& oldPath,
                                             MovedLinksProgress& progress) {
  if (!oldNode || !newNode) return false;
  // Site paths are made root-relative: a node path of "news/a.htm" is written as "/news/a.htm".
  const CString newText = IsSpecialNode(*newNode) ? newNode->GetPath() : CString(u"/") + newNode->GetPath();
  // A special target (an outside address) is written as given.
  const bool keepLinkForm = !IsSpecialNode(*oldNode) && !IsSpecialNode(*newNode);
  // Rewriting a file reads its links again, which frees those it had: each
  // source is taken once, through the first link seen of it.
  struct Incoming {
    const SiteLink* link;
    SiteFile* source;
  };
  std::vector<Incoming> incoming;
  // The source is copied beside the link because the link may be freed later. If a page links here
  // twice, the first entry rewrites it, and the second is recognised by its source alone, without
  // touching its link.
  for (const SiteLink* link : oldNode->Incoming()) incoming.push_back({link, link->GetSource()});
  std::vector<SiteFile*> handled;
  for (const Incoming& entry : incoming) {
    if (progress.PumpAndCheckCancel()) return false;
    // Stepped before the checks below, so links that are passed over still move the progress on.
    progress.Step();
    if (!entry.source) continue;
    // The source may have moved as well; the rewrite must then go to the file at its new place.
    SiteFile* file = MovedPlaceOf(entry.source);
    if (Holds(handled, file)) continue;
    handled.push_back(file);
    // A file that cannot be written is noted and the walk goes on with the other sources.
    if (!IsWritableSiteFile(*file)) {
      AddFailed(file);
      continue;
    }
    CString status;
    CString path;
    // Unescaped for the status line only, so that "%20" reads as a space.
    UnescapeURL(file->GetPath(), path, nullptr, 65001);
    progress.SetStatus(FormatNumberedString(status, kTextUpdatingFile, path));
    if (!file->RetargetLinks(*entry.link, newText, keepLinkForm, false, oldPath)) AddFailed(file);
  }
  // Catches a cancel that came in during the last rewrite, after the loop's own check.
  return !progress.PumpAndCheckCancel();
}

// A page that needs no change, or one noted as not writable, answers true so that FixMovedPages
// carries on; a failed save answers false and ends its loop.
bool MovedLinksUpdate::FixMovedPage(SiteFile* oldNode, SiteFile* newNode) {
  const CString oldPlace = PlaceOf(*oldNode);
  const CString newPlace = PlaceOf(*newNode);
  if (FolderOf(oldPlace).CompareNoCase(FolderOf(newPlace)) == 0) return true;
  if (!IsWritableSiteFile(*newNode)) {
    AddFailed(newNode);
    return true;
  }
  // Style sheets and movies keep their own addresses; the pages are rebased.
  if (newNode->GetLinkKind() != kMovedPageKind) return true;
  // A page open in a window is changed through its document, since a later save from that window
  // would overwrite changes made only to the file. It is looked up under its new path.
  if (CorvelDoc* open = GetSiteCacheHost().FindOpenDocument(newPlace)) {
    CString before;
    CString after;
    PageMarkup(*open, before);
    RebaseDocumentLinks(*open, oldPlace, newPlace);
    PageMarkup(*open, after);
    // Saves only if the rebasing altered the markup, so an unaffected page is not written again.
    return before == after || open->OnSaveDocument(open->GetPathName().GetString()) != FALSE;
  }
  // A page without a window: its file changes where its links stand, and
  // nowhere else.
  const bool saved = RebasePageFile(manager_.GetParser(), oldPlace, newPlace);
  if (!saved) AddFailed(newNode);
  return saved;
}

bool MovedLinksUpdate::FixMovedPages(MovedLinksProgress& progress) {
  // One step per pair, taken below even for pairs that are passed over, so the bar reaches its
  // end.
  progress.SetRange(static_cast<int>(oldNodes_.size()));
  bool result = true;
  for (size_t i = 0; i < oldNodes_.size() && result; ++i) {
    if (progress.PumpAndCheckCancel()) return false;
    SiteFile* oldNode = oldNodes_[i];
    SiteFile* newNode = newNodes_[i];
    // The kind is read from the new node, while scripts are told by the old path, matching the
    // tests in CollectFilesToUpdate.
    if (oldNode && newNode && !IsSpecialNode(*oldNode) && !IsSpecialNode(*newNode) && CarriesLinks(*newNode) &&
        !EndsWithScript(PlaceOf(*oldNode))) {
      result = FixMovedPage(oldNode, newNode);
    }
    progress.Step();
  }
  return result;
}

// Gathers old, new and updated nodes into one list without nulls or repeats, so a page that both
// moved and had links rewritten is handed to the manager once.
void MovedLinksUpdate::RefreshNodes(bool incoming) {
  std::vector<SiteFile*> nodes;
  for (std::vector<SiteFile*>* list : {&oldNodes_, &newNodes_, &filesToUpdate_}) {
    for (SiteFile* node : *list) {
      if (node && !Holds(nodes, node)) nodes.push_back(node);
    }
  }
  manager_.UpdateFiles(nodes);
  if (incoming) manager_.RefreshIncomingLinks(oldNodes_);
}
