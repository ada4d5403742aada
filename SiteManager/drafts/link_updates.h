// Links inside the user's draft pages follow the pages and files the
// workflow moves: each move is recorded, moves gather in a batch that may
// be opened around a multi-step action, and when the outermost batch
// closes every affected draft is opened, its links rewritten and saved.
// Without an open batch a move is applied at once. User-interface thread
// only; the batch is process-wide.
#pragma once

#include <map>

#include "engine/document/commands/link_finder.h"
#include "platform/base/collections/afxcoll.h"
#include "platform/base/strings/cstring.h"

class CorvelDoc;
class SiteDocParser;
class CSiteInfo;

enum LinkMoveFlags : int {
  kLinkMoveKeepAbsolute = 1,  // links to the moved item stay absolute
  kLinkMovePage = 2,          // the item is a page: its own relative links are rebased
  kLinkMoveRootRelative = 4,  // as a page, and links to it become root-relative
};

struct LinkMove {
  CString newAddress;
  int flags = 0;
};
// Old (escaped, absolute) address -> where it went.
using LinkMoveMap = std::map<CString, LinkMove>;
// New address of a moved page -> its old address.
using MovedPageMap = std::map<CString, CString>;

// Work a caller runs on each updated page before its links: true when it
// changed the page.
class LinkUpdateExtraPass {
 public:
  virtual ~LinkUpdateExtraPass() = default;
  virtual bool Run(CorvelDoc& document) = 0;
};

void BeginLinkUpdateBatch();
// The pages of this batch (caller-owned, alive until the batch ends);
// without a list every draft of every site is updated.
void SetLinkUpdatePages(const CStringArray* pages);
void SetLinkUpdateExtraPass(LinkUpdateExtraPass* pass);
void RecordLinkMove(const CString& page, const CString& oldAddress, const CString& newAddress, int flags);
void EndLinkUpdateBatch();
// Opened batches; 0 when none is open.
int LinkUpdateBatchDepth();

void RunLinkUpdates(const CStringArray& pages);
void RunLinkUpdatesForAllDrafts();
// True when the page was saved with changed links.
bool UpdatePageLinks(const CString& page, const LinkMoveMap& moves, const MovedPageMap& pages,
                     LinkUpdateExtraPass* extraPass);

// Rewrites the document-relative links of a page about to be saved from
// one local path to another, so that they still reach the same files.
void RebaseDocumentLinks(CorvelDoc& document, const CString& fromPath, const CString& toPath);
// The same for a page's file that moved from one local path to another
// (where it now is), the links rewritten in place and nothing else of the
// file changed; false when it cannot be read or written.
bool RebasePageFile(SiteDocParser& parser, const CString& fromPath, const CString& toPath);

// The relative link from a document folder to an absolute target: mode 0
// root-relative ("/..."), mode 1 document-relative. 0 when link holds the
// answer; non-zero when none can be made (target outside the root).
int MakeRelativeLinkPath(const CString& documentFolder, const CString& root, const CString& target, CString& link,
                         int mode);

// Whether the site list marks a site hidden: a moved page of a hidden site
// keeps its root-relative links. The site list installs its answer; until
// then no site is hidden. Answers the former test.
using HiddenSiteTest = bool (*)(const CSiteInfo& site);
HiddenSiteTest SetHiddenSiteTest(HiddenSiteTest test);

// The link finder's replacer for one page: links to moved items follow
// them, and relative links of a moved page still reach their targets.
class CZLinkReplacer : public LinkFinderObserver {
 public:
  CZLinkReplacer(const CString& pageFolder, const CString& siteRoot, const CString& oldPageFolder,
                 const LinkMoveMap& moves);
  int FoundLink(const CString& link, const CString& /*extra*/, bool isNavigation, bool isDependent,
                CString& replacement) override;
  bool Changed() const { return changed_; }

 private:
  const LinkMoveMap& moves_;
  CString pageFolder_;
  CString siteRoot_;
  CString oldPageFolder_;
  bool oldFolderOnHiddenSite_ = false;
  bool changed_ = false;
};
