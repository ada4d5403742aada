#include "engine/document/commands/link_finder.h"

#include "engine/document/commands/link_rewrite.h"
#include "engine/document/core/corvel_doc.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_ids.h"

namespace {

struct LinkAttribute {
  int tag;
  int attr;
  bool navigation;
  bool dependent;
};

constexpr LinkAttribute kLinkAttributes[] = {
    {TAG_A, ATTR_HREF, true, false},          {TAG_AREA, ATTR_HREF, true, false},
    {TAG_FORM, ATTR_ACTION, true, false},     {TAG_BLOCKQUOTE, ATTR_CITE, true, false},
    {TAG_Q, ATTR_CITE, true, false},          {TAG_INS, ATTR_CITE, true, false},
    {TAG_DEL, ATTR_CITE, true, false},        {TAG_IMG, ATTR_LONGDESC, true, false},
    {TAG_FRAME, ATTR_SRC, true, true},        {TAG_IFRAME, ATTR_SRC, true, true},
    {TAG_IMG, ATTR_SRC, false, true},         {TAG_IMG, ATTR_LOWSRC, false, true},
    {TAG_INPUT, ATTR_SRC, false, true},       {TAG_LINK, ATTR_HREF, false, true},
    {TAG_SCRIPT, ATTR_SRC, false, true},      {TAG_EMBED, ATTR_SRC, false, true},
    {TAG_BGSOUND, ATTR_SRC, false, true},     {TAG_OBJECT, ATTR_DATA, false, true},
    {TAG_BODY, ATTR_BACKGROUND, false, true}, {TAG_TABLE, ATTR_BACKGROUND, false, true},
    {TAG_TR, ATTR_BACKGROUND, false, true},   {TAG_TD, ATTR_BACKGROUND, false, true},
    {TAG_TH, ATTR_BACKGROUND, false, true},
};

}  // namespace

bool LinkFinder::FindLinks(Run* root, LinkFinderObserver& observer, CorvelDoc* document) {
  Run* run = root ? root->FirstChildRaw() : nullptr;
  while (run) {
    if (run->IsTagged()) {
      for (const LinkAttribute& entry : kLinkAttributes) {
        if (entry.tag != run->tag) continue;
        const char16_t* value = AttrList::GetStringValue(&run->attrs, entry.attr, nullptr);
        if (!value) continue;
        CString replacement;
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
