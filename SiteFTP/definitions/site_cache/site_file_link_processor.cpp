/*
 * Feeds the links, names, title and colours that the page, sheet and movie scanners find into the
 * site file's node, and in the rewriting modes tells a scanner which address to replace and with
 * what. A page scan hands this object to the parser, while sheet and movie passes report to the
 * five-argument FoundLink, where the mode set beforehand decides the answer. Occurrence numbers,
 * the target and the replacement count are kept in the object between callbacks.
 */
#include "SiteFTP/definitions/site_cache/site_file_link_processor.h"

#include "SiteFTP/definitions/site_cache/site_cache_host.h"
#include "SiteFTP/definitions/site_cache/site_file.h"
#include "SiteFTP/definitions/site_cache/site_mgr.h"
#include "engine/document/core/corvel_doc.h"
#include "engine/model/runs/run.h"
#include "foundation/files/tl_file.h"
#include "platform/fs/name_case.h"

SiteFileLinkProcessor::SiteFileLinkProcessor(SiteFile& file) : file_(file), manager_(file.GetManager()) {}

SiteFileLinkProcessor::~SiteFileLinkProcessor() {
  if (openCount_ > 0) {
    // However many opens are outstanding, the count drops to one so that a single unsaved close
    // balances them.
    openCount_ = 1;
    CloseDocument(false);
  }
}

bool SiteFileLinkProcessor::ScanPage(bool fromDisk) {
  if (!manager_) return false;
  const CString local = file_.GetLocalPath();
  CString text;
  CorvelDoc* open = fromDisk ? nullptr : GetSiteCacheHost().FindOpenDocument(local);
  if (Run* root = open ? open->GetRootRun() : nullptr) {
    // The page as edited, not as last saved.
    RunRange all;
    all.Set(root, kOffsetInsideStart, root, kOffsetInsideEnd, 2);
    if (!open->WriteRangeToString(all, text, 0)) return false;
  } else {
    int codePage = 65001;
    bool hasBOM = false;
    if (!ReadTextFileEx(local, text, codePage, hasBOM)) return false;
  }
  manager_->GetParser().ParseText(text, kSiteParseTitle | kSiteParseLinks, this);
  ScanCodeFiles(text, *this);
  return true;
}

bool SiteFileLinkProcessor::ScanStyleSheet() {
  mode_ = kScanStyleSheet;
  return ProcessStyleSheet();
}

bool SiteFileLinkProcessor::ScanMovie() {
  mode_ = kScanMovie;
  return ProcessMovie();
}

void SiteFileLinkProcessor::FoundLink(const CString& url, bool isLink, int) {
  const CString attribute = manager_ ? manager_->GetParser().CurrentAttributeName() : CString();
  PageLink(url, attribute, isLink ? kPageLinkNavigation : kPageLinkDependent);
}

void SiteFileLinkProcessor::FoundName(const CString& name) { file_.AddAnchor(name); }

void SiteFileLinkProcessor::FoundTitle(const CString& text, int) { file_.SetTitleText(text); }

void SiteFileLinkProcessor::FoundColor(const CString& value) { file_.ReportColor(value); }

void SiteFileLinkProcessor::SetEncoding(int encoding) { file_.SetScanValue(static_cast<WORD>(encoding)); }

void SiteFileLinkProcessor::PageLink(const CString& link, const CString& attributeName, LONG parserKind) {
  // The key is the address exactly as written and a new one starts at zero, so a.gif, b.gif, a.gif
  // are numbered 0, 0, 1. ReplaceOccurrence compares and counts in the same way.
  LONG& seen = occurrences_[std::u16string(link.View())];
  file_.AddLink(link, attributeName, seen++, parserKind);
}

void SiteFileLinkProcessor::PageColor(const CString& color) { file_.ReportColor(color); }

bool SiteFileLinkProcessor::OnColor(const CString& color) {
  file_.ReportColor(color);
  return false;
}

int SiteFileLinkProcessor::FoundLink(const CString& url, const CString& extra, bool isLink, bool isDependent,
                                     CString& newUrl) {
  const int answer = AnswerLink(url, extra, isLink, isDependent, newUrl);
  if (answer & LINK_REPLACED) ++replacements_;
  return answer;
}

int SiteFileLinkProcessor::AnswerLink(const CString& url, const CString&, bool, bool, CString& newUrl) {
  switch (mode_) {
    case kScanStyleSheet:
    case kScanMovie: PageLink(url, CString(), kPageLinkDependent); return 0;
    case kReplaceInStyleSheet:
    case kReplaceInMovie:
    case kReplaceInPage: return ReplaceOccurrence(url, newUrl);
    case kRetarget: return Retarget(url, newUrl);
    case kReplaceEvery:
      // An address that already equals the new one is not reported as replaced, so it does not
      // raise replacements_.
      if (url != targetUrl_ || url == newUrl_) return 0;
      newUrl = newUrl_;
      return LINK_REPLACED;
    default: return LINK_STOP;
  }
}

int SiteFileLinkProcessor::ReplaceOccurrence(const CString& url, CString& newUrl) {
  if (url != targetUrl_) return 0;
  // The counter moves on equal addresses only. With targetIndex_ 1 the first match compares 0 and
  // is passed over, the second is replaced, and LINK_STOP ends the pass before a third.
  if (counter_++ != targetIndex_) return 0;
  newUrl = keepLinkForm_ ? LinkInFormOf(url) : newUrl_;
  return LINK_REPLACED | LINK_STOP;
}

// A file system that tells cases apart serves the file only under its own
// spelling.
bool SiteFileLinkProcessor::NamesMovedTarget(const CString& sitePath) const {
  CString written;
  // Without a local path on either side there are no names to compare, so the caller's match of
  // nodes decides alone.
  if (!manager_->SitePathToLocalPath(sitePath, written) || movedLocalPath_.IsEmpty()) return true;
  return pl::NamesStoredFile(written.View(), movedLocalPath_.View());
}

CString SiteFileLinkProcessor::LinkInFormOf(const CString& url) const {
  CString made;
  if (manager_) manager_->NewLinkText(file_.GetPath(), url, newTarget_, made);
  return made.IsEmpty() ? newUrl_ : made;
}

// With "../moved.htm#top" the path is rewritten and "#top" put back behind it. When matchFragment_
// is set the new text stands for the whole link, so the tail must equal fragment_ and is dropped.
int SiteFileLinkProcessor::Retarget(const CString& url, CString& newUrl) {
  if (!manager_) return 0;
  CString path;
  int hasSuffix = 0;
  CString suffix;
  SiteMgr::SplitLinkTail(url, path, hasSuffix, suffix);
  CString sitePath = manager_->LinkToSitePath(file_.GetPath(), path);
  CString document;
  // A link that resolves to a default document is compared as that document, so it follows when
  // the document moves.
  if (manager_->ResolveDefaultDocument(sitePath, document)) sitePath = document;
  if (manager_->FindFile(sitePath) != movedTarget_ || !NamesMovedTarget(sitePath)) return 0;
  const CString link = keepLinkForm_ ? LinkInFormOf(path) : newUrl_;
  CString written;
  if (!hasSuffix) {
    if (matchFragment_) return 0;
    written = link;
  } else if (matchFragment_) {
    if (suffix != fragment_) return 0;
    written = link;
  } else {
    written = link + suffix;
  }
  if (written == url) return 0;
  newUrl = written;
  return LINK_REPLACED;
}
