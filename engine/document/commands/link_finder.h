// LinkFinder: the scan of a page's link attributes. Each (tag, attribute)
// pair of its table is reported with whether it is a navigation link (the
// user goes there) and whether it is a dependent file (the page needs it to
// show); an observer may answer a replacement, which goes into the
// attribute. CorvelLinkValidator is the observer that keeps relative links
// reaching the same files when a page moves to another folder.
#pragma once

#include "platform/base/strings/cstring.h"

class CorvelDoc;
struct LinkRewriteContext;
struct Run;

// Answer bits of LinkFinderObserver::OnLink.
constexpr int kLinkKeep = 0;
constexpr int kLinkStop = 1;
constexpr int kLinkReplace = 2;

class LinkFinderObserver {
 public:
  virtual ~LinkFinderObserver() = default;
  virtual int OnLink(const CString& link, CString& replacement, bool isNavigation, bool isDependent) = 0;
  // The element and attribute of the link OnLink reports next.
  virtual void OnLinkAttribute(int /*tag*/, int /*attr*/) {}
};

// Kinds of link, as bits of the mask FindLinks reports.
constexpr int kLinkKindNavigation = 1 << 0;  // anchors and image-map areas
constexpr int kLinkKindFormAction = 1 << 1;
constexpr int kLinkKindCitation = 1 << 2;  // cite and longdesc texts
constexpr int kLinkKindEmbedded = 1 << 3;  // images, style sheets, scripts, frames, objects, backgrounds

class LinkFinder {
 public:
  // Only relative links whose path does not begin with "/" and whose file
  // name has an extension of one to six characters are reported; embedded
  // files are reported whatever their form, since a page needs them all.
  void SetRelativeOnly(bool relativeOnly) { relativeOnly_ = relativeOnly; }

  // Walks the runs under root, reporting the links of the kinds in mask.
  // With a document a replacement is made as a range edit of that document
  // (which the caller brackets), else in place. False when the observer
  // stopped the walk.
  bool FindLinks(Run* root, LinkFinderObserver& observer, CorvelDoc* document, int kindMask = -1);

  // Rewrites the links of the runs from first through last (and last's
  // children) for markup that moved, each change one recorded step inside
  // one outer step. True when the document changed.
  static bool FixLinks(CorvelDoc* document, Run* first, Run* last, const LinkRewriteContext& context);
  // The same over the whole document; false without one.
  static bool FixAllLinks(CorvelDoc* document, const LinkRewriteContext& context);

 private:
  bool Reports(const char16_t* link, int kind) const;

  bool relativeOnly_ = false;
};

// Rewrites every document-relative link (and every file URL inside the
// site root) for a page that moves from oldBase to newBase; links that
// leave the site root or name another scheme are kept.
class CorvelLinkValidator final : public LinkFinderObserver {
 public:
  // Folder URLs end with "/"; siteRoot is the document's site-root URL,
  // newSiteRoot that of the site holding the new folder (either may be
  // empty).
  CorvelLinkValidator(const CString& newBase, const CString& oldBase, const CString& siteRoot,
                      const CString& newSiteRoot);
  int OnLink(const CString& link, CString& replacement, bool isNavigation, bool isDependent) override;
  int RewrittenCount() const { return rewritten_; }

 private:
  CString newBase_;
  CString oldBase_;
  CString siteRoot_;
  CString newSiteRoot_;
  int rewritten_ = 0;
};
