/*
 * Corrects the links of draft pages after pages or files have moved. Moves collect in one shared
 * batch; when the outermost batch ends, or at once if none is open, each listed page is opened,
 * its links are put to CZLinkReplacer one by one, and the page is saved if something changed. A
 * run then empties the batch. Two separate routines adjust the links of a single page that changes
 * its folder, in an open document or in a file.
 */
#include "SiteManager/drafts/link_updates.h"

#include <string>

#include "SiteFTP/definitions/site_cache/site_page_rewrite.h"
#include "SiteFTP/transfer/document_extensions.h"
#include "SiteManager/locations/location_call.h"
#include "SiteManager/site_manager.h"
#include "SiteManager/states/file_states.h"
#include "SiteManager/workflow/workflow_paths.h"
#include "engine/document/commands/link_rewrite.h"
#include "engine/document/core/corvel_doc.h"
#include "engine/document/core/doc_edit_scope.h"
#include "engine/document/files/temp_corvel_doc.h"
#include "foundation/files/file_names.h"
#include "foundation/neighbours/app_neighbours.h"
#include "foundation/urls/relative_uri.h"
#include "platform/base/strings/utf.h"
#include "platform/fs/file_ops.h"
#include "platform/net/verir/uri.h"

namespace {

// Null means that no site is treated as hidden.
HiddenSiteTest g_hiddenSiteTest = nullptr;

using location_call::Text;
using location_call::Utf8;
using QVVerIR::URI;

// The page list and the extra pass are borrowed pointers: whoever sets them must keep them alive
// until the run that uses and resets them.
struct LinkBatch {
  int depth = 0;
  const CStringArray* pages = nullptr;
  LinkUpdateExtraPass* extraPass = nullptr;
  LinkMoveMap moves;
  MovedPageMap movedPages;
};

LinkBatch& Batch() {
  static LinkBatch batch;
  return batch;
}

CString Escaped(const CString& address) { return Text(URI(Utf8(address)).ToString()); }

// A file of this computer in one form, however a page names it: the
// program writes a drive as "file:///C|/...", a path gives the native form.
CString MoveKey(const CString& escaped) {
  // Recorded moves and looked-up links both pass through here, or they would not meet in the map.
  // Other schemes stay as they are, and so does a file address that cannot be converted.
  if (escaped.Left(5).CompareNoCase(u"file:") != 0) return escaped;
  CString path;
  CString canonical;
  return FileURLToLocalPath(escaped, path) && LocalPathToFileAddress(path, canonical) ? canonical : escaped;
}

// The folder of a page address on its site's own host, ending with "/".
CString FolderOnSite(const CString& page, const CString& siteRoot) {
  URI address(Utf8(page));
  if (!siteRoot.IsEmpty()) {
    const URI root(Utf8(siteRoot));
    // The host is replaced only within the same scheme, so a file address does not receive the
    // host of a web site.
    if (address.GetScheme() == root.GetScheme()) address.SetAuthority(root.GetAuthority());
  }
  address.SetQuery("");
  address.SetFragment("");
  const std::string& path = address.GetPath();
  // "/site/news/p.htm" becomes "/site/news/". Without a slash rfind gives npos, npos + 1 wraps to
  // 0, and the path becomes empty.
  address.SetPath(path.substr(0, path.rfind('/') + 1));
  return Text(address.ToString());
}

CString SiteRootOf(const CString& address) {
  CSiteInfo* site = CZSiteManager::GetInstance().GetSiteForURL(address);
  return site ? Escaped(site->m_RootURL) : CString();
}

// A link with server code in it gets its address only when the page runs, so it cannot be resolved
// here.
bool IsServerCode(const CString& link) {
  for (const char16_t* opener : {u"<%", u"<@", u"<#", u"<?"})
    if (link.Find(opener) >= 0) return true;
  return false;
}

bool HasTwoFragments(const CString& link) {
  // "a.htm#b#c" counts, "a.htm#b" does not.
  const int first = link.Find(u'#');
  return first >= 0 && first + 1 < link.GetLength() && link.Find(u'#', first + 1) >= 0;
}

bool StartsWithNoCase(const CString& text, const CString& prefix) {
  return text.GetLength() >= prefix.GetLength() && text.Left(prefix.GetLength()).CompareNoCase(prefix) == 0;
}

bool IsLocalFile(const CString& path) {
  const DWORD attributes = GetFileAttributesW(path);
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace

namespace {

// The folder addresses a page moves between; false when it stays in its folder.
bool MovedFolders(const CString& fromPath, const CString& toPath, CString& from, CString& to) {
  // The answers are folders with their closing slash. False also covers a path that has no file
  // address, so callers treat both cases as nothing to do.
  if (!LocalPathToFileAddress(fromPath, from) || !LocalPathToFileAddress(toPath, to)) return false;
  from = from.Left(from.ReverseFind(u'/') + 1);
  to = to.Left(to.ReverseFind(u'/') + 1);
  return from != to;
}

}  // namespace

void RebaseDocumentLinks(CorvelDoc& document, const CString& fromPath, const CString& toPath) {
  CString from, to;
  if (!MovedFolders(fromPath, toPath, from, to)) return;
  // The new folder comes first, then the old one.
  RelocatedLinkRewriter rewriter(to, from, CString(), CString());
  DocEditScope scope(&document, CString(), true, false);
  LinkFinder().FindLinks(document.GetRootRun(), &rewriter, &document, kUnspecifiedEncoding);
}

bool RebasePageFile(SiteDocParser& parser, const CString& fromPath, const CString& toPath) {
  CString from, to;
  // Staying in the same folder is a success, since the file needs no change.
  if (!MovedFolders(fromPath, toPath, from, to)) return true;
  RelocatedLinkRewriter rewriter(to, from, CString(), CString());
  const PageAddressAnswer answer = [&rewriter](const CString& url, bool isLink, CString& newUrl) {
    return rewriter.FoundLink(url, CString(), isLink, !isLink, newUrl);
  };
  int replaced = 0;
  return RewritePageFile(parser, toPath, answer, replaced);
}

// Answers 0 for success and 1 for failure, and a link that could not be made through the neighbour
// leaves the caller's string untouched. Mode 0 makes a link from the server root, other modes one
// relative to documentFolder.
int MakeRelativeLinkPath(const CString& documentFolder, const CString& root, const CString& target, CString& link,
                         int mode) {
  if (GetAppNeighbours().makeRelativeLinkPath) {
    // The neighbour answers 0 for failure and 1 or 2 for a link made.
    CString made;
    if (NeighbourMakeRelativeLinkPath(documentFolder, root, target, made, mode, 1) == 0) return 1;
    link = made;
    return 0;
  }
  if (documentFolder.IsEmpty() || root.IsEmpty() || !StartsWithNoCase(target, root)) return 1;
  if (mode == 0) {
    const int keep = root[root.GetLength() - 1] == u'/' ? root.GetLength() - 1 : root.GetLength();
    link = target.Mid(keep);
    if (link.IsEmpty() || link[0] != u'/') link = CString(u"/") + link.View();
    return 0;
  }
  // A relative path needs both ends under the same root; the target was checked above.
  if (!StartsWithNoCase(documentFolder, root)) return 1;
  link = MakeRelativeURI(target, documentFolder);
  return link.IsEmpty() ? 1 : 0;
}

// Hands back the former test so that the caller can restore it.
HiddenSiteTest SetHiddenSiteTest(HiddenSiteTest test) {
  const HiddenSiteTest former = g_hiddenSiteTest;
  g_hiddenSiteTest = test;
  return former;
}

CZLinkReplacer::CZLinkReplacer(const CString& pageFolder, const CString& siteRoot, const CString& oldPageFolder,
                               const LinkMoveMap& moves)
    : moves_(moves), pageFolder_(pageFolder), siteRoot_(siteRoot), oldPageFolder_(oldPageFolder) {
  // Asked once per page here, so that FoundLink only has to read a flag for each link.
  if (g_hiddenSiteTest && !oldPageFolder.IsEmpty()) {
    const CSiteInfo* site = CZSiteManager::GetInstance().GetSiteForURL(oldPageFolder);
    oldFolderOnHiddenSite_ = site && g_hiddenSiteTest(*site);
  }
}

// Returns 0 to leave a link as it is, or LINK_REPLACED with the new text in replacement. A link
// changes when its target moved, or when it is relative and its own page moved.
int CZLinkReplacer::FoundLink(const CString& link, const CString& /*extra*/, bool, bool, CString& replacement) {
  if (link.IsEmpty() || link[0] == u'#' || IsServerCode(link) || HasTwoFragments(link)) return 0;
  const bool rootRelative = link[0] == u'/';
  if (rootRelative && oldFolderOnHiddenSite_) return 0;
  URI target(Utf8(link));
  const bool wasRelative = target.IsRelative();
  if (wasRelative) {
    // Relative links were written for the folder the page came from, so they are resolved there. A
    // page that did not move has no old folder and uses its present one.
    const URI base(Utf8(oldPageFolder_.IsEmpty() ? pageFolder_ : oldPageFolder_));
    if (!target.MakeAbsoluteURI(base)) return 0;
  }
  // Moves are looked up without query and fragment, so "p.htm?x=1#top" finds the move of p.htm.
  // Both are put back, as they belong to the link and not to the file.
  const std::string query = target.GetQuery();
  const std::string fragment = target.GetFragment();
  target.SetQuery("");
  target.SetFragment("");
  const CString bare = Text(target.ToString());
  target.SetQuery(query);
  target.SetFragment(fragment);

  const auto moved = moves_.find(MoveKey(bare));
  if (moved != moves_.end()) {
    changed_ = true;
    URI destination(Utf8(moved->second.newAddress));
    destination.SetQuery(query);
    destination.SetFragment(fragment);
    replacement = Text(destination.ToString());
    if (!(moved->second.flags & kLinkMoveKeepAbsolute) && !pageFolder_.IsEmpty() && !siteRoot_.IsEmpty()) {
      URI serverRoot(Utf8(siteRoot_));
      serverRoot.SetPath("/");
      // A link that was written from the root stays so, whatever the flags say.
      const int mode = (moved->second.flags & kLinkMoveRootRelative) || rootRelative ? 0 : 1;
      CString relative;
      // If no shorter form can be made, for instance for a target on another host, the full
      // address set above remains.
      if (MakeRelativeLinkPath(pageFolder_, Text(serverRoot.ToString()), replacement, relative, mode) == 0)
        replacement = relative;
    }
    return LINK_REPLACED;
  }
  // The target itself did not move, so only a relative link on a moved page still needs work. A
  // page going from new/ to news/ turns "pic.gif" into "../new/pic.gif".
  if (!wasRelative || oldPageFolder_.IsEmpty()) return 0;
  changed_ = true;
  replacement = Text(target.ToString());
  CString relative;
  if (MakeRelativeLinkPath(pageFolder_, siteRoot_, replacement, relative, 1) == 0) replacement = relative;
  return LINK_REPLACED;
}

void BeginLinkUpdateBatch() { ++Batch().depth; }

void SetLinkUpdatePages(const CStringArray* pages) { Batch().pages = pages; }

void SetLinkUpdateExtraPass(LinkUpdateExtraPass* pass) { Batch().extraPass = pass; }

int LinkUpdateBatchDepth() { return Batch().depth; }

void RecordLinkMove(const CString&, const CString& oldAddress, const CString& newAddress, int flags) {
  LinkBatch& batch = Batch();
  const CString from = MoveKey(Escaped(oldAddress));
  const CString to = Escaped(newAddress);
  // Keyed by the old address, so recording the same one again replaces the earlier move.
  batch.moves[from] = LinkMove{to, flags};
  // This map runs the other way, from new address to old, because UpdatePageLinks knows a page by
  // its new address and needs the folder it came from.
  if (flags & (kLinkMovePage | kLinkMoveRootRelative)) batch.movedPages[to] = from;
  if (batch.depth == 0) RunLinkUpdatesForAllDrafts();
}

void EndLinkUpdateBatch() {
  LinkBatch& batch = Batch();
  // With two batches open the first end only lowers the depth from 2 to 1; the second reaches 0
  // and runs the updates. A call with no batch open runs them as well.
  if (batch.depth > 0 && --batch.depth > 0) return;
  if (batch.pages) {
    RunLinkUpdates(*batch.pages);
  } else {
    RunLinkUpdatesForAllDrafts();
  }
}

void RunLinkUpdates(const CStringArray& pages) {
  LinkBatch& batch = Batch();
  for (INT_PTR i = 0; i < pages.GetSize(); ++i)
    UpdatePageLinks(pages[i], batch.moves, batch.movedPages, batch.extraPass);
  // Emptied only after the last page, since every page is checked against the whole set of moves.
  batch.moves.clear();
  batch.movedPages.clear();
  batch.pages = nullptr;
  batch.extraPass = nullptr;
}

void RunLinkUpdatesForAllDrafts() {
  std::unique_ptr<CStringArray> drafts = QueryAllDraftPages(false);
  // An empty list instead of none, so that the run still clears the recorded moves.
  if (!drafts) drafts = std::make_unique<CStringArray>();
  RunLinkUpdates(*drafts);
}

// True only when the page was changed and saved. A page that is no document, is neither new nor a
// draft, has no local file or cannot be opened gives false, as does one without changes.
bool UpdatePageLinks(const CString& page, const LinkMoveMap& moves, const MovedPageMap& pages,
                     LinkUpdateExtraPass* extraPass) {
  if (!IsDocumentExtension(GetExtensionIfShort(page, false))) return false;
  int state = kStateNew;
  // An address containing "_QVtmp" skips the state check and is handled as a new page.
  if (page.Find(u"_QVtmp") < 0) {
    state = GetFileState(page, false);
    if (state != kStateNew && state != kStateDraft) return false;
  }
  CString draft, path;
  GetDraftFileURL(page, state, draft);
  if (!FileURLToLocalPath(draft, path) || !IsLocalFile(path)) return false;
  DocumentForPath open(path, false);
  CorvelDoc* document = open.GetDocument();
  if (!document) return false;

  bool changed = false;
  if (extraPass) {
    DocEditScope scope(document, CString(), true, false);
    // Runs before the links are searched, so links it puts in are seen too. Its change alone is
    // enough to have the page saved.
    changed = extraPass->Run(*document);
  }
  const CString siteRoot = SiteRootOf(page);
  const CString pageFolder = FolderOnSite(page, siteRoot);
  CString oldPageFolder;
  const auto moved = pages.find(Escaped(page));
  // For a page that did not move the old folder stays empty, which tells the replacer to touch
  // only links to moved targets.
  if (moved != pages.end()) oldPageFolder = FolderOnSite(moved->second, SiteRootOf(moved->second));

  CZLinkReplacer replacer(pageFolder, siteRoot, oldPageFolder, moves);
  {
    // The inner block ends this edit scope before the document is saved.
    DocEditScope scope(document, CString(), true, false);
    LinkFinder finder;
    finder.EnableIncludePathFilter();
    finder.FindLinks(document->GetRootRun(), &replacer, document, kUnspecifiedEncoding);
  }
  if (!changed && !replacer.Changed()) return false;
  return document->OnSaveDocument(document->GetPathName()) != FALSE;
}
