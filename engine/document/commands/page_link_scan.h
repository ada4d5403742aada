// The links of a page file without its run tree: one pass of the markup
// tokenizer gives the reports the link finder would give over the runs of
// the page opened as a document or as a temporary document. Where the
// page holds markup whose runs only a parse can tell (server code, locked
// regions, template comments, misnesting around a link that a parse would
// repair, style sheets naming files, non-HTML pages...) the scan says so and
// reports nothing, and the caller parses the page.
#pragma once

#include "engine/document/commands/link_finder.h"
#include "platform/base/strings/cstring.h"

// False, with nothing reported, when the page needs its parse; true when
// observer was told every link (or stopped the telling).
bool ScanPageFileLinks(const CString& path, LinkFinderObserver& observer);

// While one lives, a page whose text (and code page) is the text of the
// page scanned last gives that scan's answer without being read through
// again: a page and the copy fetched of it for editing are read once. The
// last scan is forgotten when the last one ends.
class PageLinkScanSharing {
 public:
  PageLinkScanSharing();
  ~PageLinkScanSharing();
  PageLinkScanSharing(const PageLinkScanSharing&) = delete;
  PageLinkScanSharing& operator=(const PageLinkScanSharing&) = delete;
};
