/*
 * Turns a range of a page's run tree into markup, and replaces a range with the runs parsed from
 * new markup. A replacement is parsed into a detached fragment first, so markup that fails to
 * parse leaves the page as it was. After that an edit is opened, the runs are relinked, script
 * objects move from old runs to matching new ones, and the old runs are freed. That order matters:
 * the flat lists used for matching are gathered while both trees are still whole, and the objects
 * move before their old runs are freed.
 */
#include "script/api/nodes/element_markup.h"

#include <climits>
#include <vector>

#include "engine/document/core/corvel_doc.h"
#include "engine/markup/formatting/source_format_profile.h"
#include "engine/markup/parser/html_parser_context.h"
#include "engine/markup/parser/parse_flags.h"
#include "engine/markup/writer/html_output.h"
#include "engine/model/history/edit_descriptor.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/positions/range_utilities.h"
#include "engine/model/runs/locked_region_set.h"
#include "engine/model/runs/run.h"
#include "engine/model/runs/run_factory.h"
#include "engine/model/tag_rules/html_tag_rules.h"
#include "foundation/files/corvel_stream.h"
#include "script/nodes/js_node_objects.h"
#include "script/runtime/js_document_scope.h"
#include "script/runtime/js_engine.h"
#include "script/runtime/script_host.h"
#include "script/translators/translators.h"

namespace {

// The opcode of a range replaced by script markup.
constexpr int kReplaceMarkupOpcode = 93;

bool IsInsideOf(const RunRange& range, Run* run) {
  return range.start.run == run && range.end.run == run && range.start.offset == kOffsetInsideStart &&
         range.end.offset == kOffsetInsideEnd;
}

// A run counts as below itself. A null run or a null ancestor answers false.
bool Below(const Run* run, const Run* ancestor) {
  for (const Run* r = run; r; r = r->parent) {
    if (r == ancestor) return true;
  }
  return false;
}

// Where the new markup is parsed, from where the range starts.
int ParseContextTag(CorvelDoc* page, const RunRange& range) {
  Run* at = range.start.run;
  const int offset = range.start.offset;
  // Offset 0 means the range starts before the run, so the context lies one level further out: for
  // the body run, 0 gives TAG_HTML and another offset gives TAG_BODY.
  if (at == page->GetHTMLRun()) return offset == 0 ? TAG_CONTENT_SGML_HTML : TAG_HTML;
  if (at == page->GetHeadRun()) return offset == 0 ? TAG_HTML : TAG_HEAD;
  if (at == page->GetBodyRun()) return offset == 0 ? TAG_HTML : TAG_BODY;
  const int tag = at ? at->tag : 0;
  if (at && at->IsTagged()) {
    if ((tag == TAG_SELECT || tag == TAG_QV_TREENODE || tag == TAG_QV_TREECONTROL) && offset == kOffsetInsideStart)
      return tag;
    if (tag == TAG_QV_TREECOLUMN && at->kind == RUN_EMPTY_TAG) return tag;
  }
  // Below() would accept the head run too, but that case has returned above, so this answers for
  // runs inside the head.
  if (page->GetHeadRun() && Below(at, page->GetHeadRun())) return TAG_HTML;
  if (at && (tag == TAG_FRAMESET || tag == TAG_NOFRAMES) && at->IsTagged()) return offset == 0 ? TAG_HTML : tag;
  if (at && (tag == TAG_OBJECT || tag == TAG_APPLET) && at->IsTagged() && offset == kOffsetInsideStart) return tag;
  return TAG_BODY;
}

// The runs below the container in document order, each container after its
// content, as the walk that carries node objects over hands them on.
void CollectBelow(Run* container, std::vector<Run*>& out) {
  // For a container holding a text and a B with its own text, the list is text, text, B. The
  // container itself is left out; a caller that needs it appends it.
  for (Run* child = container->FirstChildRaw(); child; child = child->NextRaw()) {
    if (child->IsContainer()) CollectBelow(child, out);
    out.push_back(child);
  }
}

// The next run in document order (children first), over the raw tree.
Run* NextInDocument(Run* run) {
  if (Run* child = run->IsContainer() ? run->FirstChildRaw() : nullptr) return child;
  // Climbs until some ancestor has a next sibling, so the walk continues past the subtree of the
  // run it started from and ends with the document.
  for (Run* at = run; at; at = at->parent) {
    if (Run* next = at->NextRaw()) return next;
  }
  return nullptr;
}

bool SameShape(const Run* a, const Run* b) { return a->kind == b->kind && a->tag == b->tag; }

// The old run's object now stands for the new run; the old run lets go of
// it first, since its script data clears the object's run when it goes.
void MoveNodeObject(Run* from, Run* to) {
  if (!from->GetScriptData()) return;
  JSContext* cx = CurrentJSContext();
  if (!cx) return;
  JS::RootedObject obj(cx, GetJSObjectForNode(from, nullptr));
  from->SetScriptData(nullptr);
  if (obj) BindJSObjectToRun(obj, to);
}

// Pairs runs from the front while kind and tag agree, then from the back without crossing the
// front. With old text, B, text, P and new text, I, text, P, the first text pairs from the front,
// P and the second text from the back, and the object of B is not carried over.
void CarryNodeObjects(const std::vector<Run*>& old, const std::vector<Run*>& made) {
  size_t front = 0;
  while (front < old.size() && front < made.size() && SameShape(old[front], made[front])) {
    MoveNodeObject(old[front], made[front]);
    ++front;
  }
  size_t oldBack = old.size(), madeBack = made.size();
  while (oldBack > front && madeBack > front && SameShape(old[oldBack - 1], made[madeBack - 1])) {
    MoveNodeObject(old[--oldBack], made[--madeBack]);
  }
}

}  // namespace

bool WriteRangeMarkup(CorvelDoc* page, const RunRange& given, CString& out) {
  out.Empty();
  if (!page) return false;
  // Works on a copy, because the range may grow over locked objects while the caller's stays as
  // given.
  RunRange range = given;
  if (!page->IsSourceMode()) {
    if (LockedRegionQueries* regions = page->GetLockedRegionSet()) regions->ExtendRangeOverLockedObjects(&range);
  }
  HTMLOutput writer(&page->GetSourceFormatProfile(), &WritingTagRules(), &page->GetWritingEncoder(),
                    &page->GetDocTypeInfo(), kWriteModeSource, false, 0, nullptr);
  CorvelStreamCString target(page->GetWritingEncoder().GetCodePage(), 0);
  bool written = false;
  if (target.Attach(&out)) {
    written = writer.Write(range, &target, 0);
    target.Detach();
  }
  // Tested on the range after it may have grown; if it now reaches beyond the run's inside, no
  // placeholder space is added.
  Run* run = range.start.run;
  if (written && IsInsideOf(range, run) && IsEmptyParagraph(run)) out = u"&nbsp;" + out;
  return written;
}

// The walk starts at the run itself, so the depth is 1 at once. For a linked begin lock (1), an
// end lock (still 1, passed over), a begin lock marked as linked end (0) and an end lock, the span
// closes at that last one. Reaching the document's end first gives an empty string.
CString LinkedLockOuterHTML(CorvelDoc* page, Run* run) {
  const auto opensLinked = [](const Run* r) {
    return r->tag == TAG_QV_BEGINLOCK && r->IsTagged() && r->GetAttribute(ATTR_BEGINLINKEDLOCK, nullptr, false);
  };
  if (!page || !run || !opensLinked(run)) return CString();
  int depth = 0;
  for (Run* at = run; at; at = NextInDocument(at)) {
    if (!at->IsTagged()) continue;
    if (opensLinked(at)) ++depth;
    if (at->tag == TAG_QV_BEGINLOCK && at->GetAttribute(ATTR_ENDLINKEDLOCK, nullptr, false)) --depth;
    if (at->tag == TAG_QV_ENDLOCK && depth == 0) {
      RunRange span;
      // Starts before the opening lock and ends after the closing one, so both tags are part of
      // the text.
      span.Set(run, kOffsetBefore, at, kOffsetAfter, 2);
      CString text;
      return WriteRangeMarkup(page, span, text) ? text : CString();
    }
  }
  return CString();
}

// Markup for a page read case-sensitively (an XML page) keeps the case of
// its names.
HRESULT ParseReplacementMarkup(CorvelDoc& page, Run* fragment, const CString& markup, int contextTag) {
  // Empty markup succeeds with an empty fragment, which turns the replacement into a deletion.
  if (markup.IsEmpty()) return S_OK;
  const DWORD flags =
      page.IsXmlDocument() || page.GetParseMode() == 1 ? kParseMarkup | kParseCaseSensitive : kParseMarkup;
  // The fragment stands for an element of the context, except for a whole
  // document's source.
  const bool inElement = contextTag != TAG_CONTENT_SGML_HTML;
  HTMLParserContext parser(nullptr, nullptr, &page.GetParsingEncoder(), &page.GetRunFactory(), &page.GetRunManager(),
                           nullptr, nullptr, &page.GetDocTypeInfo());
  return parser.ParseBuffer(markup, markup.GetLength(), fragment, contextTag, flags, 0, inElement, false, 0) == 0
             ? S_OK
             : E_FAIL;
}

bool ReplaceRangeWithMarkup(CorvelDoc* page, const RunRange& range, const CString& markup) {
  Run* target = range.start.run;
  if (!page || !target) return false;
  // A range starting before the HTML run stands for the whole document, which is loaded from the
  // new source instead of being patched by the edit below.
  if (target == page->GetHTMLRun() && range.start.offset == 0) return page->ReplaceContentFromNewSource(markup);
  const bool translatable = IsTranslatableMarkup(markup, markup.GetLength());
  const bool inside = IsInsideOf(range, target);
  Run* parent = target->parent;
  // An inside range keeps the target and swaps its children. Otherwise the target itself is
  // replaced, which needs a parent to hold the new runs.
  if (!inside && !parent) return false;

  RunFactory& factory = page->GetRunFactory();
  Run* fragment = factory.CreateContainer(RUN_CONTAINER, 0, nullptr, nullptr);
  if (!fragment) return false;
  if (FAILED(ParseReplacementMarkup(*page, fragment, markup, ParseContextTag(page, range)))) {
    factory.Free(fragment);
    return false;
  }
  std::vector<Run*> old, made;
  if (inside) {
    CollectBelow(target, old);
  } else {
    if (target->IsContainer()) CollectBelow(target, old);
    old.push_back(target);
  }
  CollectBelow(fragment, made);
  // For a replaced run the parent decides: replacing the body run itself counts as outside the
  // body and rebuilds the structure cache, while replacing its content does not.
  const bool inBody = page->GetBodyRun() && Below(inside ? target : parent, page->GetBodyRun());

  // A replaced run is gone afterwards: the edit spans its parent's content.
  RunRange edited;
  if (inside) {
    edited = range;
  } else {
    edited.Set(parent, kOffsetInsideStart, parent, kOffsetInsideEnd, 2);
  }
  page->BeginEdit(edited, EditDescriptor(kReplaceMarkupOpcode));
  page->BeginRangeEdit(edited);
  std::vector<Run*> replaced;
  if (inside) {
    while (Run* child = target->FirstChildRaw()) {
      child->Unlink();
      replaced.push_back(child);
    }
    while (Run* child = fragment->FirstChildRaw()) {
      child->Unlink();
      target->AppendChild(child);
    }
  } else {
    // The target stays linked as the anchor until the new runs are in. Inserting A and then B
    // before it gives A, B, target, so their order is kept.
    while (Run* child = fragment->FirstChildRaw()) {
      child->Unlink();
      child->InsertBeforeSibling(target);
    }
    target->Unlink();
    replaced.push_back(target);
  }
  CarryNodeObjects(old, made);
  for (Run* run : replaced) factory.Free(run);
  factory.Free(fragment);
  if (!inBody) page->RebuildStructureCache(0);
  // A page with live controls keeps element queries' answers; the runs
  // they name changed.
  if (host::UsesNavigationCache(page)) ClearNavigationCache();
  page->SetModifiedFlag(TRUE);
  page->CommitRangeEdit(edited, 1, 0);
  page->EndEdit();
  if (translatable) page->RunTranslators(TRUE, FALSE, false);
  return true;
}
