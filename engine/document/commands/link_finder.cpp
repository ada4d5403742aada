#include "engine/document/commands/link_finder.h"

#include "engine/document/commands/link_rewrite.h"
#include "engine/document/core/corvel_doc.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_ids.h"
#include "foundation/urls/url_links.h"

namespace {

struct LinkAttribute {
  int tag;
  int attr;
  bool navigation;
  bool dependent;
  int kind;
};

constexpr LinkAttribute kLinkAttributes[] = {
    {TAG_A, ATTR_HREF, true, false, kLinkKindNavigation},
    {TAG_AREA, ATTR_HREF, true, false, kLinkKindNavigation},
    {TAG_FORM, ATTR_ACTION, true, false, kLinkKindFormAction},
    {TAG_BLOCKQUOTE, ATTR_CITE, true, false, kLinkKindCitation},
    {TAG_Q, ATTR_CITE, true, false, kLinkKindCitation},
    {TAG_INS, ATTR_CITE, true, false, kLinkKindCitation},
    {TAG_DEL, ATTR_CITE, true, false, kLinkKindCitation},
    {TAG_IMG, ATTR_LONGDESC, true, false, kLinkKindCitation},
    {TAG_FRAME, ATTR_SRC, true, true, kLinkKindEmbedded},
    {TAG_IFRAME, ATTR_SRC, true, true, kLinkKindEmbedded},
    {TAG_IMG, ATTR_SRC, false, true, kLinkKindEmbedded},
    {TAG_IMG, ATTR_LOWSRC, false, true, kLinkKindEmbedded},
    {TAG_INPUT, ATTR_SRC, false, true, kLinkKindEmbedded},
    {TAG_LINK, ATTR_HREF, false, true, kLinkKindEmbedded},
    {TAG_SCRIPT, ATTR_SRC, false, true, kLinkKindEmbedded},
    {TAG_EMBED, ATTR_SRC, false, true, kLinkKindEmbedded},
    {TAG_BGSOUND, ATTR_SRC, false, true, kLinkKindEmbedded},
    {TAG_OBJECT, ATTR_DATA, false, true, kLinkKindEmbedded},
    {TAG_BODY, ATTR_BACKGROUND, false, true, kLinkKindEmbedded},
    {TAG_TABLE, ATTR_BACKGROUND, false, true, kLinkKindEmbedded},
    {TAG_TR, ATTR_BACKGROUND, false, true, kLinkKindEmbedded},
    {TAG_TD, ATTR_BACKGROUND, false, true, kLinkKindEmbedded},
    {TAG_TH, ATTR_BACKGROUND, false, true, kLinkKindEmbedded},
};

}  // namespace

bool LinkFinder::Reports(const char16_t* link, int kind) const {
  if (!relativeOnly_ || kind == kLinkKindEmbedded) return true;
  const CString text(link);
  if (ClassifyURL(text) != kLinkDocumentRelative) return false;
  int end = text.GetLength();
  for (const char16_t stop : {u'#', u'?'}) {
    const int at = text.Find(stop);
    if (at >= 0 && at < end) end = at;
  }
  const CString path = text.Left(end);
  const int slash = path.ReverseFind(u'/');
  const int dot = path.ReverseFind(u'.');
  const int extension = path.GetLength() - dot - 1;
  return dot > slash && extension >= 1 && extension <= 6;
}

bool LinkFinder::FindLinks(Run* root, LinkFinderObserver& observer, CorvelDoc* document, int kindMask) {
  Run* run = root ? root->FirstChildRaw() : nullptr;
  while (run) {
    if (run->IsTagged()) {
      for (const LinkAttribute& entry : kLinkAttributes) {
        if (entry.tag != run->tag || !(entry.kind & kindMask)) continue;
        const char16_t* value = AttrList::GetStringValue(&run->attrs, entry.attr, nullptr);
        if (!value || !Reports(value, entry.kind)) continue;
        CString replacement;
        observer.OnLinkAttribute(entry.tag, entry.attr);
        const int answer = observer.OnLink(CString(value), replacement, entry.navigation, entry.dependent);
        if (answer & kLinkReplace) {
          RunRange range;
          range.SetRunSpan(run, run);
          if (document) document->BeginRangeEdit(range);
          run->attrs.SetStringValue(entry.attr, replacement);
          if (document) document->CommitRangeEdit(range, 1, 0);
        }
        if (answer & kLinkStop) return false;
      }
    }
    if (Run* child = run->FirstChildRaw()) {
      run = child;
      continue;
    }
    while (run != root && !run->NextRaw()) run = run->parent;
    run = run == root ? nullptr : run->NextRaw();
  }
  return true;
}

CorvelLinkValidator::CorvelLinkValidator(const CString& newBase, const CString& oldBase, const CString& siteRoot,
                                         const CString& newSiteRoot)
    : newBase_(newBase), oldBase_(oldBase), siteRoot_(siteRoot), newSiteRoot_(newSiteRoot) {}

int CorvelLinkValidator::OnLink(const CString& link, CString& replacement, bool, bool) {
  LinkRewriteContext context;
  context.newDocument = newBase_;
  context.oldDocument = oldBase_;
  context.oldSiteRoot = siteRoot_;
  context.newSiteRoot = newSiteRoot_;
  // A root-relative link reaches the same file from anywhere in its site.
  if (!RewriteLink(context, link, replacement, !newSiteRoot_.IsEmpty())) return kLinkKeep;
  ++rewritten_;
  return kLinkReplace;
}
