/*
 * Changes template markup directly in the run tree of an open page. Tags take their comment form
 * through internal attributes holding the start and end text to write, so the elements stay
 * elements in the tree. One walker serves the conversions and the search for a region named
 * "head". Saving as a template runs the steps inside one edit group: an instance's older regions
 * first, then the title's region, then the "head" region, and last the caret goes to the start of
 * the body.
 */
#include "templates/files/template_head_regions.h"

#include "engine/document/core/corvel_doc.h"
#include "engine/edit/paste/doc_insert_elements.h"
#include "engine/edit/paste/doc_paste.h"
#include "engine/markup/parser/template_comment.h"
#include "engine/model/history/edit_descriptor.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/positions/run_pos.h"
#include "engine/model/runs/run_factory.h"
#include "foundation/strings/string_tables.h"
#include "templates/markup/template_comment_writers.h"
#include "templates/regions/locked_region_set.h"

namespace {

constexpr int kTemplateCommentsOpcode = 27;
constexpr int kTemplateHeadRegionsOpcode = 4;
constexpr int kTitleRegionNameText = 10477;
constexpr char16_t kHeadRegionName[] = u"head";
constexpr char16_t kCommentNameForm[] = u" name=\"";

bool IsHeadElementRun(const Run* run) { return run && (run->kind == RUN_ELEMENT || run->kind == RUN_EMPTY_TAG); }

// Visits the elements and empty tags below top in document order; visit
// answers whether to go into the run's children.
template <class Visit>
void WalkHeadRegionRuns(Run* top, const Visit& visit) {
  // A null top gives no visits. The next run is read after visit returns, so visit may retag a run
  // or set its attributes but must not unlink or free it.
  Run* run = top ? top->FirstChildRaw() : nullptr;
  while (run) {
    // Runs of other kinds are not shown to visit, but the walk still goes into their children.
    const bool descend = IsHeadElementRun(run) ? visit(run) : true;
    if (descend && run->FirstChildRaw()) {
      run = run->FirstChildRaw();
      continue;
    }
    while (run && run != top && !run->NextRaw()) run = run->parent;
    // The climb stops at top, so the siblings of top are never reached.
    if (!run || run == top) break;
    run = run->NextRaw();
  }
}

// Stores the text written in place of the tag: "TemplateBeginEditable" is kept as "!--
// TemplateBeginEditable" with the trailer " --", which comes out as a comment once the angle
// brackets are around it. With an empty end keyword just the start form is set.
void SetCommentForm(Run* run, std::u16string_view begin, std::u16string_view end) {
  run->internalAttrs.SetString(ATTR_ORIG_START_TAG_NAME, (u"!-- " + std::u16string(begin)).c_str());
  run->internalAttrs.SetString(ATTR_START_TAG_TRAILER, u" --");
  if (end.empty()) return;
  run->internalAttrs.SetString(ATTR_ORIG_END_TAG_NAME, (u"!-- " + std::u16string(end)).c_str());
  run->internalAttrs.SetString(ATTR_END_TAG_TRAILER, u" --");
}

// Rests on the order of the tag ids: each id between the two ends counts, so an id added within
// that range is converted as well.
bool IsTemplateOrInstanceTag(int tag) { return tag >= TAG_QVTEMPLATE_EDITABLE && tag <= TAG_QVTINSTANCE_REPEATENTRY; }

// The comparison is exact, so "Head" does not count; a run without a name answers false.
bool IsNamedHead(const Run* run) {
  const char16_t* name = run->GetAttribute(ATTR_NAME, nullptr, false);
  return name && std::u16string_view(name) == kHeadRegionName;
}

// Starts at the parent and climbs to the root, so a region at any depth above the title counts.
bool TitleInTemplateRegion(CorvelDoc& doc, Run* title) {
  for (Run* up = title->GetParent(); up; up = up->GetParent())
    if (doc.IsTemplateEditableRegionRun(up)) return true;
  return false;
}

bool TitleTouchesLockedObject(CorvelDoc& doc, Run* title) {
  auto* locked = static_cast<LockedRegionSet*>(doc.GetLockedRegionSet());
  RunRange span;
  span.SetRunSpan(title, title);
  // A document without a locked region set has nothing locked, so the answer is false.
  return locked && locked->RangeTouchesLockedObject(span);
}

void WrapTitleInEditableRegion(CorvelDoc& doc) {
  Run* title = doc.GetTitleRun();
  // The region test makes a repeated save harmless: a title already wrapped is not wrapped again.
  if (!title || doc.IsLibraryItem() || TitleInTemplateRegion(doc, title) || TitleTouchesLockedObject(doc, title))
    return;
  RunRange range;
  range.SetRunSpan(title, title);
  if (FAILED(WrapRangeInElement(doc, range, TAG_QVTEMPLATE_EDITABLE, true))) return;
  // After the wrap the range starts at the new element and no longer at the title, so it has to be
  // read here and not before.
  Run* region = range.start.run;
  region->SetAttribute(ATTR_NAME, LookupNumberedString(kTitleRegionNameText), nullptr);
  // The attribute holds the value; the internal one under the same id holds the text written
  // before it, which gives name="..." within the comment.
  region->internalAttrs.SetString(ATTR_NAME, kCommentNameForm);
  SetCommentForm(region, TemplateCommentKeyword(TAG_QVTEMPLATE_EDITABLE, false),
                 TemplateCommentKeyword(TAG_QVTEMPLATE_EDITABLE, true));
  // The title now has a new parent, so the structure is rebuilt before InsertHeadRegion asks for
  // the head.
  doc.RebuildStructureCache(0);
}

void InsertHeadRegion(CorvelDoc& doc) {
  RunRange at;
  // A page that already has the region is left alone, so saving twice does not add a second one.
  if (FindNamedEditableRegion(doc.GetRootRun(), doc, false, at)) return;
  if (doc.IsLibraryItem()) {
    // A library item takes the new region at the end of an instance region named "head"; without
    // one, nothing is inserted.
    if (!FindNamedEditableRegion(doc.GetRootRun(), doc, true, at)) return;
  } else if (Run* head = doc.GetHeadRun()) {
    at.Set(head, kOffsetInsideEnd, head, kOffsetInsideEnd, 2);
  } else {
    return;
  }
  CString markup;
  WriteTemplateBeginEditableComment(markup, kHeadRegionName);
  CString end;
  WriteTemplateEndEditableComment(end);
  markup += end;
  // Read in the HEAD's context: as body content the empty region would
  // not be placed in a HEAD.
  RunFactory& factory = doc.GetRunFactory();
  // A temporary parent for the parsed markup; it is never put into the document.
  Run* holder = factory.CreateContainer(RUN_CONTAINER, 0, nullptr, nullptr);
  if (!holder) return;
  Run* region = nullptr;
  if (SUCCEEDED(ParseMarkupIntoRun(doc, holder, markup, TAG_HEAD))) region = holder->FirstChildRaw();
  // Taken out before the holder is freed, or it would be freed together with its parent.
  if (region) region->Unlink();
  factory.Free(holder);
  if (!region) return;
  // The region belongs to this function until the insertion succeeds, so both failure paths free
  // it; the second also rolls back the edit begun here.
  if (FAILED(doc.BeginEdit(at, EditDescriptor(kTemplateHeadRegionsOpcode)))) {
    factory.Free(region);
    return;
  }
  if (FAILED(doc.InsertRunAtRange(at, region, 0, 1))) {
    factory.Free(region);
    doc.RollBackEdit();
    return;
  }
  doc.EndEdit();
}

}  // namespace

void ConvertTemplateTagsToComments(CorvelDoc* doc) {
  if (!doc) return;
  Run* html = doc->GetHTMLRun();
  if (!html) return;
  // Read before the edit and handed to its commit, so the user's selection is the one kept with
  // the change.
  RunRange selection;
  doc->GetSelection(&selection);
  // Spans the HTML element from before its start to after its end, because the walk may change a
  // run at any depth.
  const RunRange whole(RunPos{html, kOffsetBefore}, RunPos{html, kOffsetAfter}, 2);
  if (FAILED(doc->BeginEdit(whole, EditDescriptor(kTemplateCommentsOpcode)))) return;
  doc->BeginRangeEdit(whole);
  WalkHeadRegionRuns(html, [](Run* run) {
    if (IsTemplateOrInstanceTag(run->tag))
      SetCommentForm(run, TemplateCommentKeyword(run->tag, false), TemplateCommentKeyword(run->tag, true));
    // Goes on into the children, so a region nested in another is converted too.
    return true;
  });
  doc->SetModifiedFlag(TRUE);
  doc->CommitRangeEdit(selection, 0, 0);
  doc->EndEdit();
}

// Opens no edit of its own; EnsureTemplateHeadRegions calls it within its group.
void ConvertEditablesToInstanceComments(CorvelDoc& doc) {
  WalkHeadRegionRuns(doc.GetHTMLRun(), [](Run* run) {
    if (run->tag != TAG_QV_EDITABLE) return true;
    run->Retag(TAG_QVTINSTANCE_EDITABLE);
    SetCommentForm(run, TemplateCommentKeyword(TAG_QVTINSTANCE_EDITABLE, false),
                   TemplateCommentKeyword(TAG_QVTINSTANCE_EDITABLE, true));
    // Set just for a named region; without a value the written name form would have nothing to go
    // with.
    if (run->GetAttribute(ATTR_NAME, nullptr, false)) run->internalAttrs.SetString(ATTR_NAME, kCommentNameForm);
    // The content of a converted region is not searched for further ones.
    return false;
  });
}

bool FindNamedEditableRegion(Run* start, CorvelDoc& doc, bool instance, RunRange& inside) {
  Run* found = nullptr;
  WalkHeadRegionRuns(start, [&](Run* run) {
    // A repeat is skipped with all it holds, so a region named "head" inside it does not count.
    // Once one is found, the rest of the walk changes nothing, and the first in document order is
    // the answer.
    if (found || run->tag == TAG_QVTEMPLATE_REPEAT) return false;
    const bool region = instance ? doc.IsEditableRegionRun(run) : doc.IsTemplateEditableRegionRun(run);
    if (region && IsNamedHead(run)) found = run;
    return !found;
  });
  // Both ends are the same position, which makes it a caret. When nothing is found the caller's
  // range stays as it was.
  if (found) inside.Set(found, kOffsetInsideEnd, found, kOffsetInsideEnd, 2);
  return found != nullptr;
}

void EnsureTemplateHeadRegions(CorvelDoc& doc, const std::function<void()>& refreshPassthrough) {
  // No path below returns early, so the group is closed each time.
  doc.BeginEditGroup();
  if (doc.GetTemplateRootRun()) {
    ConvertEditablesToInstanceComments(doc);
    // An empty function must be tested for, since calling one throws; callers without passthrough
    // markup pass null.
    if (Run* html = doc.GetHTMLRun(); html && refreshPassthrough) {
      const RunRange whole(RunPos{html, kOffsetBefore}, RunPos{html, kOffsetAfter}, 2);
      // The edit is recorded over the whole page before the refresh touches it.
      doc.RecordEdit(whole, EditDescriptor(kTemplateCommentsOpcode));
      refreshPassthrough();
      doc.SetModifiedFlag(TRUE);
    }
  }
  WrapTitleInEditableRegion(doc);
  InsertHeadRegion(doc);
  if (Run* html = doc.GetHTMLRun()) {
    // Covers just the start of the HTML element, not the page's content.
    const RunRange top(RunPos{html, kOffsetBefore}, RunPos{html, kOffsetInsideStart}, 2);
    doc.RecordEdit(top, EditDescriptor(kTemplateHeadRegionsOpcode));
    doc.SetModifiedFlag(TRUE);
    if (Run* body = doc.GetBodyRun()) {
      doc.CommitSelection(RunRange(RunPos{body, kOffsetInsideStart}, RunPos{body, kOffsetInsideStart}, 2));
    }
  }
  doc.EndEditGroup();
}
