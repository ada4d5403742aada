// One link of markup that moves to another place: made absolute against
// where it was and relative again from where it goes, so it still reaches
// the same file. Server markup in a link's path, fragments and calls in
// "javascript:" links are never touched.
#pragma once

#include "engine/document/commands/link_finder.h"
#include "platform/base/strings/cstring.h"

struct LinkRewriteContext {
  CString newDocument;  // folder URLs, ending in "/"
  CString oldDocument;
  CString oldSiteRoot;
  CString newSiteRoot;
  bool rootRelative = false;  // links beginning with "/" move too
  int relativeMode = 1;       // 1 document-relative, 0 site-root-relative
};

// True when the link changed; newLink is the link to write (escaped UTF-8).
// checkRootRelative lets a root-relative link move when the new document
// leaves the old site.
bool RewriteLink(const LinkRewriteContext& context, const CString& link, CString& newLink, bool checkRootRelative);
// A server include's path; always document-relative.
bool RewriteIncludePath(const LinkRewriteContext& context, const CString& path, CString& newPath);

// The url() references of style declarations ("background: url(a.gif)"):
// each one RewriteLink moves is written url(address), the rest of the text
// as it was. True when the text changed.
bool RewriteStyleURLs(const LinkRewriteContext& context, const CString& declarations, CString& newDeclarations);

// A style sheet's text: its url() references, and the quoted addresses of
// its @import rules, which become url(address).
bool RewriteStyleSheetText(const LinkRewriteContext& context, const CString& sheet, CString& newSheet);

// The include statements of server-language markup (include, require and
// their _once forms, with or without brackets, and include file=...) name
// quoted paths; each RewriteIncludePath moves is written in place. True
// when the text changed.
bool RewriteServerIncludes(const LinkRewriteContext& context, const CString& markup, CString& newMarkup);

// A server-side include comment ("#include file=..." or "virtual=...").
struct SSIInclude {
  bool isVirtual = false;
  int pathStart = 0;  // the path's span in the comment text
  int pathLength = 0;
};
bool ParseSSIIncludeComment(const CString& text, SSIInclude& include);
// A "file" include gets its rewritten path; a "virtual" one names a server
// address and stays. True when the text changed.
bool RewriteSSIIncludeComment(const LinkRewriteContext& context, const CString& text, CString& newText);

// The scan observer that keeps document-relative links (and file URLs inside
// the site root) reaching the same files when a page moves from oldBase to
// newBase; links that leave the site root or name another scheme are kept.
class RelocatedLinkRewriter final : public LinkFinderObserver {
 public:
  // Folder URLs end with "/"; siteRoot is the document's site-root URL,
  // newSiteRoot that of the site holding the new folder (either may be
  // empty).
  RelocatedLinkRewriter(const CString& newBase, const CString& oldBase, const CString& siteRoot,
                        const CString& newSiteRoot);
  int FoundLink(const CString& url, const CString& extra, bool isLink, bool isDependent, CString& newUrl) override;
  int RewrittenCount() const { return rewritten_; }

 private:
  CString newBase_;
  CString oldBase_;
  CString siteRoot_;
  CString newSiteRoot_;
  int rewritten_ = 0;
};
