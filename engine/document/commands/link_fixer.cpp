// The rewriting pass over a document's links when its markup moves.
#include <string_view>
#include <vector>

#include "engine/css/matching/style_lookup_table.h"
#include "engine/document/commands/link_finder.h"
#include "engine/document/commands/link_fix_services.h"
#include "engine/document/commands/link_rewrite.h"
#include "engine/document/commands/url_attribute_table.h"
#include "engine/document/core/corvel_doc.h"
#include "engine/document/files/corvel_doc_save_services.h"
#include "engine/model/history/edit_descriptor.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/attr_list.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/names/tag_registry.h"
#include "engine/model/positions/run_pos.h"
#include "engine/model/runs/run.h"
#include "platform/base/strings/chartype.h"

namespace {

// The first opcode labels the outer edit of FixLinks and also the ORIG change of a locked include.
// The others label edits opened inside that outer one.
constexpr int kUpdateLinksOpcode = 3;
constexpr int kDirectiveIncludeOpcode = 20;
constexpr int kServerIncludeOpcode = 25;
constexpr int kBehaviourArgumentsOpcode = 99;
constexpr int kReapplyStylesOpcode = 124;

struct RewrittenAttribute {
  int tag;
  int attr;
};

// Visit tries each row whose tag matches, so a tag may have several. A tag listed here is never
// looked up in the scanner's table, so a further address attribute for it must get its own row.
constexpr RewrittenAttribute kRewrittenAttributes[] = {
    {TAG_A, ATTR_HREF},
    {TAG_BASE, ATTR_HREF},
    {TAG_AREA, ATTR_HREF},
    {TAG_LINK, ATTR_HREF},
    {TAG_APPLET, ATTR_CODEBASE},
    {TAG_BGSOUND, ATTR_SRC},
    {TAG_EMBED, ATTR_SRC},
    {TAG_FRAME, ATTR_SRC},
    {TAG_SCRIPT, ATTR_SRC},
    {TAG_PSEUDO_LIBITEM, ATTR_SRC},
    {TAG_FORM, ATTR_ACTION},
    {TAG_FORM, ATTR_SRC},
    {TAG_BLOCKQUOTE, ATTR_CITE},
    {TAG_DEL, ATTR_CITE},
    {TAG_INS, ATTR_CITE},
    {TAG_Q, ATTR_CITE},
    {TAG_BODY, ATTR_BACKGROUND},
    {TAG_BODY, ATTR_TRACINGSRC},
    {TAG_HEAD, ATTR_PROFILE},
    {TAG_ILAYER, ATTR_SRC},
    {TAG_ILAYER, ATTR_BACKGROUND},
    {TAG_LAYER, ATTR_SRC},
    {TAG_LAYER, ATTR_BACKGROUND},
    {TAG_IMG, ATTR_SRC},
    {TAG_IMG, ATTR_LOWSRC},
    {TAG_IMG, ATTR_USEMAP},
    {TAG_INPUT, ATTR_SRC},
    {TAG_INPUT, ATTR_USEMAP},
    {TAG_OBJECT, ATTR_CLASSID},
    {TAG_OBJECT, ATTR_CODEBASE},
    {TAG_OBJECT, ATTR_DATA},
    {TAG_OBJECT, ATTR_USEMAP},
    {TAG_TABLE, ATTR_BACKGROUND},
    {TAG_TD, ATTR_BACKGROUND},
    {TAG_TH, ATTR_BACKGROUND},
    {TAG_TR, ATTR_BACKGROUND},
    {TAG_QV_TEMPLATE, ATTR_SRC},
    {TAG_QVTINSTANCE_FILEINSTANCE, ATTR_TEMPLATE},
};

// Tags whose addresses the pass finds by its own rules rather than by the
// scanner's attribute table.
bool HasOwnRule(int tag) {
  for (const RewrittenAttribute& entry : kRewrittenAttributes) {
    if (entry.tag == tag) return true;
  }
  // These tags have no row above; Visit handles them in separate branches, and naming them here
  // keeps the scanner's table from being applied to them as well.
  switch (tag) {
    case TAG_QVTEMPLATE_PARAM:
    case TAG_QVTINSTANCE_PARAM:
    case TAG_PARAM:
    case TAG_OPTION:
    case TAG_META:
    case TAG_STYLE:
    case TAG_QV_BEGINLOCK: return true;
    default: return false;
  }
}

// A null value matches nothing, so callers can pass a missing attribute straight in.
bool EqualsNoCase(const char16_t* value, std::u16string_view text) {
  return value && pl::CompareNoCase(std::u16string_view(value), text) == 0;
}

const char16_t* Attribute(Run* run, int attr) { return AttrList::GetStringValue(&run->attrs, attr, nullptr); }

// VALUE holds an address only for some parameters and jump-menu options.
bool ValueIsAddress(Run* run) {
  switch (run->tag) {
    case TAG_QVTEMPLATE_PARAM:
    case TAG_QVTINSTANCE_PARAM: return EqualsNoCase(Attribute(run, ATTR_TYPE), u"URL");
    case TAG_PARAM:
      return EqualsNoCase(Attribute(run, ATTR_NAME), u"src") || EqualsNoCase(Attribute(run, ATTR_NAME), u"movie");
    case TAG_OPTION:
      // The nearest tagged SELECT decides and the climb ends there. Its ONCHANGE must contain
      // "QV_jumpMenu" in exactly this case; in an ordinary form list, VALUE is data to be
      // submitted and must not be changed.
      for (Run* up = run->parent; up; up = up->parent) {
        if (up->tag != TAG_SELECT || !up->IsTagged()) continue;
        const char16_t* onChange = Attribute(up, ATTR_ONCHANGE);
        return onChange && std::u16string_view(onChange).find(u"QV_jumpMenu") != std::u16string_view::npos;
      }
      return false;
    default: return false;
  }
}

// Applies the link rules to one run at a time and records each change as an edit step. The two
// flags gather over the whole walk and are read by FinishLinkFixPass, so one object must serve the
// whole range. The context is held by reference and must outlive the pass.
class LinkFixPass {
 public:
  LinkFixPass(CorvelDoc* document, const LinkRewriteContext& context) : document_(document), context_(context) {}

  // A directive is handled alone, and other untagged runs are left as they are. For tagged runs
  // several rules may apply in turn: an INPUT, for example, can have its SRC, its USEMAP and its
  // STYLE rewritten in one visit.
  void Visit(Run* run) {
    if (run->kind == RUN_DIRECTIVE) return FixInclude(run);
    if (!run->IsTagged()) return;
    if ((run->tag == TAG_OBJECT || run->tag == TAG_EMBED) && GetLinkFixServices().regenerateActiveContent) {
      GetLinkFixServices().regenerateActiveContent(document_, run);
    }
    for (const RewrittenAttribute& entry : kRewrittenAttributes) {
      if (entry.tag == run->tag) FixAttribute(run, entry.attr);
    }
    if (ValueIsAddress(run)) FixAttribute(run, ATTR_VALUE);
    if (run->tag == TAG_META && EqualsNoCase(Attribute(run, ATTR_HTTP_EQUIV), u"refresh")) FixRefresh(run);
    if (run->tag == TAG_QV_BEGINLOCK && Attribute(run, ATTR_TYPE)) FixLockedInclude(run);
    if (run->tag == TAG_STYLE) FixStyleSheet(run);
    // The scanner's table is the fallback for tags without rules here. Server script is looked for
    // only when that table knows no address attributes for the tag either.
    if (!HasOwnRule(run->tag)) {
      if (UrlAttributeTable::Get().TagHasURLAttributes(run->tag)) {
        FixScannerAttributes(run);
      } else if (IsServerScriptElement(run)) {
        FixElementIncludes(run);
      }
    }
    if (run->tag != TAG_STYLE && run->tag != TAG_LINK) FixStyleAttribute(run);
  }

  bool Changed() const { return changed_; }
  bool StyleReferenceChanged() const { return styleReferenceChanged_; }
  void MarkChanged() { changed_ = true; }

 private:
  // A missing attribute or a link that need not change records no step, so an unaffected run adds
  // nothing to the edit. The last argument lets a root-relative link be rewritten when the
  // document leaves its old site.
  void FixAttribute(Run* run, int attr) {
    const char16_t* value = Attribute(run, attr);
    CString moved;
    if (value && RewriteLink(context_, CString(value), moved, true)) Replace(run, attr, moved);
  }

  // The attributes the link scanner's table gives for the tag.
  void FixScannerAttributes(Run* run) {
    // The ids are collected before anything is changed, because FixAttribute writes to the same
    // attribute list the cursor is walking.
    std::vector<int> linked;
    const AttrEntry* cursor = run->attrs.entries;
    int id = 0, valueId = 0;
    while (AttrList::NextEntry(cursor, &id, &valueId)) {
      bool isLink = false, isDependent = false;
      if (UrlAttributeTable::Get().GetAttrKind(run->tag, id, run, isLink, isDependent)) linked.push_back(id);
    }
    for (const int attr : linked) FixAttribute(run, attr);
  }

  void FixStyleAttribute(Run* run) {
    const char16_t* declarations = Attribute(run, ATTR_STYLE);
    CString moved;
    if (!declarations || !RewriteStyleURLs(context_, CString(declarations), moved)) return;
    // This flag makes FinishLinkFixPass apply the styles again after the walk; changing the
    // attribute text alone does not ask for that.
    styleReferenceChanged_ = true;
    Replace(run, ATTR_STYLE, moved);
  }

  void FixStyleSheet(Run* run) {
    // Each text child is rewritten and recorded by itself, so an address or import split across
    // two children is not recognised as one.
    for (Run* child = run->FirstChildRaw(); child; child = child->NextRaw()) {
      if (!child->IsText()) continue;
      CString sheet;
      child->GetText(sheet);
      CString moved;
      if (!RewriteStyleSheetText(context_, sheet, moved)) continue;
      styleReferenceChanged_ = true;
      RunRange range;
      range.SetRunSpan(child, child);
      BeginStep(range, 0);
      // The whole text is exchanged. The length comes from the copy read before the change, so
      // nothing may alter the child between reading and deleting.
      child->DeleteText(0, sheet.GetLength());
      child->InsertText(0, moved, moved.GetLength());
      EndStep(range);
    }
  }

  // Elements that carry server script in their text.
  static bool IsServerScriptElement(Run* run) {
    // These elements are recognised by the name written for the tag, without regard to case,
    // rather than by a tag constant.
    const char16_t* name = TagIdToWriteName(run->tag);
    return EqualsNoCase(name, u"bqscript") || EqualsNoCase(name, u"bqset");
  }

  void FixElementIncludes(Run* run) {
    // Only the first child is looked at, and only if it is text. An empty element has no child to
    // hold script, so its trailer is searched instead.
    Run* child = run->FirstChildRaw();
    if (!child && run->kind == RUN_EMPTY_TAG) return FixTrailerIncludes(run);
    if (!child || !child->IsText()) return;
    CString text;
    child->GetText(text);
    CString moved;
    if (!RewriteServerIncludes(context_, text, moved)) return;
    RunRange range;
    range.SetRunSpan(child, child);
    BeginStep(range, kServerIncludeOpcode);
    child->DeleteText(0, text.GetLength());
    child->InsertText(0, moved, moved.GetLength());
    EndStep(range);
  }

  // An empty element keeps its server script in its start tag's trailer.
  void FixTrailerIncludes(Run* run) {
    // The trailer lives in internalAttrs, whereas Replace writes to attrs, so this change needs a
    // step of its own.
    const char16_t* trailer = run->internalAttrs.GetValue(ATTR_START_TAG_TRAILER, nullptr);
    CString moved;
    if (!trailer || !RewriteServerIncludes(context_, CString(trailer), moved)) return;
    RunRange range;
    range.SetRunSpan(run, run);
    BeginStep(range, kServerIncludeOpcode);
    run->internalAttrs.SetString(ATTR_START_TAG_TRAILER, moved.GetString());
    EndStep(range);
  }

  // A locked include keeps the markup it stands for in ORIG, its "%" as
  // "%25": a server-side include comment, or server-language markup.
  void FixLockedInclude(Run* run) {
    CString original(Attribute(run, ATTR_ORIG));
    // The "%25" must be undone first, so that the rewriting sees the real address: "a%2520b.inc"
    // in ORIG stands for "a%20b.inc". The offsets found below count in this decoded text.
    original.Replace(u"%25", u"%");
    CString text;
    // For this class both "file" and "virtual" paths go through RewriteLink, unlike
    // RewriteSSIIncludeComment, which leaves virtual ones alone.
    if (EqualsNoCase(Attribute(run, ATTR_TRANSLATORCLASS), u"QV_SSI")) {
      SSIInclude include;
      CString moved;
      if (!ParseSSIIncludeComment(original, include) ||
          !RewriteLink(context_, original.Mid(include.pathStart, include.pathLength), moved, true)) {
        return;
      }
      text = original.Left(include.pathStart) + moved + original.Mid(include.pathStart + include.pathLength);
    } else if (!RewriteServerIncludes(context_, original, text)) {
      return;
    }
    // Encoding again covers the whole text, including any "%" that escaping the new address
    // brought in, so the next decoding gives back exactly this markup.
    text.Replace(u"%", u"%25");
    Replace(run, ATTR_ORIG, text, kUpdateLinksOpcode);
  }

  // "5; url=page.htm": only the address after "url=" moves.
  void FixRefresh(Run* run) {
    // In the example "url=" is found at 3, so the first 7 characters, "5; url=", are kept and
    // "page.htm" is rewritten. The search uses a lower-cased copy, while the pieces come from the
    // original so that its case survives.
    const CString content(Attribute(run, ATTR_CONTENT));
    CString lower = content;
    lower.MakeLower();
    const int at = lower.Find(u"url=");
    if (at < 0) return;
    CString moved;
    if (RewriteLink(context_, content.Mid(at + 4), moved, true))
      Replace(run, ATTR_CONTENT, content.Left(at + 4) + moved);
  }

  // Comments are server-side includes; other directives are server-language
  // markup with include statements.
  void FixInclude(Run* run) {
    DirectiveRun* directive = run->AsDirective();
    CString text;
    // A directive whose markup starts with two dashes is a comment. The same test later picks the
    // opcode the step is recorded under.
    const bool comment = directive->markup.Left(2) == u"--";
    const bool moved = comment ? RewriteSSIIncludeComment(context_, directive->markup, text)
                               : RewriteServerIncludes(context_, directive->markup, text);
    if (!moved) return;
    RunRange range;
    range.SetRunSpan(run, run);
    BeginStep(range, comment ? kDirectiveIncludeOpcode : kServerIncludeOpcode);
    directive->DeleteMarkupText(0, directive->markup.GetLength());
    directive->InsertMarkupText(0, text);
    EndStep(range);
  }

  // With opcode 0 the change is recorded as a range edit directly in the outer edit; any other
  // value wraps it in an edit with its own descriptor.
  void Replace(Run* run, int attr, const CString& value, int opcode = 0) {
    RunRange range;
    range.SetRunSpan(run, run);
    BeginStep(range, opcode);
    run->attrs.SetStringValue(attr, value);
    EndStep(range);
  }

  // Each change is one recorded step of its own inside the pass.
  void BeginStep(const RunRange& range, int opcode) {
    if (!document_) return;
    if (opcode) document_->BeginEdit(range, EditDescriptor(opcode));
    nestedOpcode_ = opcode;
    document_->BeginRangeEdit(range);
  }
  void EndStep(const RunRange& range) {
    // Set even without a document, so Changed reports the rewriting whether or not it was
    // recorded.
    changed_ = true;
    if (!document_) return;
    // Closes in the reverse order of BeginStep: first the range edit, then the edit around it if
    // one was opened.
    document_->CommitRangeEdit(range, 1, 0);
    if (nestedOpcode_) document_->EndEdit();
  }

  CorvelDoc* document_;
  const LinkRewriteContext& context_;
  int nestedOpcode_ = 0;
  bool changed_ = false;
  bool styleReferenceChanged_ = false;
};

// The run itself counts, so an item that is the first run of the range is found without climbing.
Run* EnclosingLibraryItem(Run* run) {
  for (; run; run = run->parent) {
    // The parsed item and its locked stand-in.
    if (run->IsTagged() && (run->tag == TAG_QV_LIBITEM || run->tag == TAG_PSEUDO_LIBITEM)) return run;
  }
  return nullptr;
}

// The application's temporary copies (previews) are not styled again.
bool IsTemporaryDocument(CorvelDoc* document) {
  // With no isTemporaryFile function installed, no document counts as temporary.
  const DocumentSaveServices& saving = GetDocumentSaveServices();
  return saving.isTemporaryFile && saving.isTemporaryFile(document->GetPathName());
}

// The document's own style table, found again and applied over the whole
// document, where no owner above takes the step.
void RebuildDocumentStyles(CorvelDoc* document) {
  RunRange all;
  all.Set(document->GetRootRun(), kOffsetInsideStart, document->GetRootRun(), kOffsetInsideEnd, 2);
  document->GetStyleLookupTable().RebuildStyles(all);
}

// The steps the subsystems above the document take once the links moved.
void FinishLinkFixPass(CorvelDoc* document, Run* first, Run* last, const LinkRewriteContext& context,
                       LinkFixPass& pass) {
  // Runs inside the outer edit of FixLinks. The order matters: the style and behaviour steps may
  // mark the pass as changed, and the library item step depends on that mark.
  const LinkFixServices& services = GetLinkFixServices();
  RunRange all;
  document->GetSelection(&all);
  if (pass.StyleReferenceChanged() && !IsTemporaryDocument(document)) {
    document->BeginEdit(all, EditDescriptor(kReapplyStylesOpcode));
    if (services.reapplyDocumentStyles) {
      services.reapplyDocumentStyles(document);
    } else {
      RebuildDocumentStyles(document);
    }
    document->EndEdit();
    pass.MarkChanged();
  }
  // Asked even when the walk changed nothing, since behaviour arguments can need moving on their
  // own. A null last means the range is the single run first.
  if (services.rewriteBehaviourArguments) {
    document->BeginEdit(all, EditDescriptor(kBehaviourArgumentsOpcode));
    if (services.rewriteBehaviourArguments(document, first, last ? last : first, context)) pass.MarkChanged();
    document->EndEdit();
  }
  // The item is updated only after a real change, and not when the context asks for root-relative
  // rewriting.
  if (!pass.Changed() || context.rootRelative || !services.updateLibraryItem) return;
  // If first lies in no library item, last is tried, which covers a range that begins outside an
  // item and ends inside it.
  Run* item = EnclosingLibraryItem(first);
  if (!item && last) item = EnclosingLibraryItem(last);
  if (item) services.updateLibraryItem(document, item);
}

// Document order: children first, then the next sibling of the nearest
// run that has one.
Run* NextInOrder(Run* run, bool enterChildren) {
  // A paragraph holding a link with text, followed by a second paragraph, is walked as paragraph,
  // link, text, second paragraph. With enterChildren false the run's subtree is skipped; null
  // means the tree has ended.
  if (enterChildren) {
    if (Run* child = run->FirstChildRaw()) return child;
  }
  while (run && !run->NextRaw()) run = run->parent;
  return run ? run->NextRaw() : nullptr;
}

}  // namespace

LinkFixServices& GetLinkFixServices() {
  // One table for the whole program, created at the first call; its pointers are null until an
  // owner sets them.
  static LinkFixServices services;
  return services;
}

// Returns whether anything changed, counting the styles and behaviours as well as the links. A
// null last limits the pass to first and its subtree.
bool LinkFinder::FixLinks(CorvelDoc* document, Run* first, Run* last, const LinkRewriteContext& context) {
  if (!document || !first) return false;
  LinkFixPass pass(document, context);
  RunRange selection;
  document->GetSelection(&selection);
  // The edit is labelled with the current selection; a document without one uses the range being
  // rewritten.
  if (!selection.start.run) selection.SetRunSpan(first, last ? last : first);
  document->BeginEdit(selection, EditDescriptor(kUpdateLinksOpcode));
  // The range ends after the last run's own subtree.
  Run* const end = NextInOrder(last ? last : first, false);
  // The next run is looked up after the visit, so a visit, including the active-content service,
  // must leave its run in the tree. When the range reaches the end of the tree, end is null and
  // the test on run stops the loop.
  for (Run* run = first; run && run != end; run = NextInOrder(run, true)) pass.Visit(run);
  // Must come before EndEdit, so that the follow-up steps belong to the same outer edit as the
  // links they follow from.
  FinishLinkFixPass(document, first, last, context, pass);
  document->EndEdit();
  return pass.Changed();
}

bool LinkFinder::FixAllLinks(CorvelDoc* document, const LinkRewriteContext& context) {
  if (!document || !document->GetRootRun()) return false;
  Run* root = document->GetRootRun();
  // The range covers the root's children with their subtrees; the root itself is not visited. A
  // document without children gives false and opens no edit.
  Run* first = root->FirstChildRaw();
  if (!first) return false;
  Run* last = first;
  while (last->NextRaw()) last = last->NextRaw();
  return FixLinks(document, first, last, context);
}
