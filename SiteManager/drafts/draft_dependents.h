// The files a draft page depends on (images, style sheets, pages it links
// to that are themselves new or changed, local files not on the server
// yet), the drafts that link to a page, and the clean-up of a site's
// temporary draft files once nothing uses them. User-interface thread
// only.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <vector>

#include "engine/document/commands/link_finder.h"
#include "platform/base/collections/afxcoll.h"
#include "platform/base/strings/cstring.h"
#include "platform/net/verir/uri.h"

enum LinkTargetKind : int {
  kTargetOrdinary = 0,
  kTargetPlacedNewPage = 1,  // or a dependency
  kTargetUnplacedNewPage = 2,
  kTargetLocalFile = 3,  // outside every site
  kTargetMissingLocalFile = 4,
  kTargetLocalFolder = 5,
  kTargetDraft = 6,
};

struct DependentFile {
  CString url;  // absolute, without query and fragment
  std::set<CString> referrers;
  int kind = kTargetOrdinary;
  int isDependent = 0;  // found first by an embedding link
};
using DependentFileList = std::vector<DependentFile>;

int ClassifyLinkTarget(const CString& address, bool includeDrafts);
// While one lives on this thread, ClassifyLinkTarget answers an address it
// was asked before from memory: a page links the same targets again and
// again, and what it asks of the sites, the notes and the disk does not
// change while one search runs. Scopes nest; an inner one shares the
// outer's answers.
class LinkTargetKindScope {
 public:
  LinkTargetKindScope();
  ~LinkTargetKindScope();
  LinkTargetKindScope(const LinkTargetKindScope&) = delete;
  LinkTargetKindScope& operator=(const LinkTargetKindScope&) = delete;

  // The answer remembered for the address, or null.
  static const int* Find(const CString& address, bool includeDrafts);
  static void Remember(const CString& address, bool includeDrafts, int kind);

 private:
  LinkTargetKindScope* outer_;
  std::map<CString, int> kinds_[2];  // by includeDrafts
};
// Under one of the configuration folder's shared image folders, which every
// user has.
bool IsSharedConfigurationImage(const CString& address);

struct LinkScanRequest {
  CString address;
  DependentFileList* list;
  CString ownURL;
  bool useDraft;
  bool collectAll;
};

class FSMLinkScanner : public LinkFinderObserver {
 public:
  FSMLinkScanner(DependentFileList& list, const CString& ownURL, const CString& pageURL, bool isTop, bool collectAll);
  // Never replaces: answers 0.
  int FoundLink(const CString& link, const CString& /*extra*/, bool isNavigation, bool isDependent,
                CString& replacement) override;

 private:
  // The link made absolute against the page, without query and fragment;
  // a page writes the same link many times.
  const CString& Resolved(const CString& link);

  DependentFileList& list_;
  CString ownURL_;
  CString pageURL_;
  QVVerIR::URI page_;
  std::map<CString, CString> resolved_;
  bool isTop_;
  bool collectAll_;
};

void ScanLinksOfFile(const LinkScanRequest& request, int kind, bool isTop);
std::unique_ptr<DependentFileList> FindDependents(const CString& address, bool recurse, bool useDraft, bool collectAll);
std::unique_ptr<DependentFileList> FindDependentsOfPages(const CStringArray& pages, bool recurse, bool useDraft,
                                                         bool collectAll);
// False as soon as the dependents in and around the page's folder add up
// to more than limit bytes (a negative limit never fails).
bool DependentsWithinSize(const CString& address, int limit, unsigned long long& total);
void DraftsLinkingTo(const CString& address, CStringArray& drafts);
// After publish, revert, close, delete or send: every file of the site's
// draft area that no draft page or template uses any more goes.
void ReleaseDraftFiles(const CString& address);
