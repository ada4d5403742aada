/*
 * Wraps a selection in an element, or replaces it with a ready-made run, a new element or a
 * template region, each as one edit on the document. The insertions normally delete the selection
 * through DeleteRangeForPaste, which yields the place that InsertRunAtRange then fills; a list
 * whose whole inside is selected has its children swapped directly. Markup for the edit descriptor
 * is written before BeginEdit, because the descriptor carries it. Until a new run is linked into
 * the document it belongs to the code here, or in InsertRun to the caller, and must be freed on
 * failure. On success the caller's range is moved to the result.
 */
#include "engine/edit/paste/doc_insert_elements.h"

#include "engine/document/commands/doc_command_services.h"
#include "engine/document/commands/doc_copy.h"
#include "engine/document/commands/range_elements.h"
#include "engine/document/core/corvel_doc.h"
#include "engine/edit/paste/doc_paste.h"
#include "engine/markup/writer/html_output.h"
#include "engine/model/history/edit_descriptor.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run_factory.h"
#include "engine/model/tag_rules/html_tag_rules.h"
#include "engine/model/tag_rules/tag_format.h"

namespace {

constexpr int kOpcodeWrap = 235;
constexpr int kOpcodeInsertRun = 43;
constexpr int kOpcodeInsertElement = 44;
constexpr int kOpcodeNamedRegion = 68;
constexpr int kOpcodeRegion = 69;
constexpr int kOpcodeOptionalRegion = 70;
constexpr int kOpcodeRepeatRegion = 71;

EditDescriptor WithScript(int opcode, const CString& markup) {
  EditDescriptor descriptor(opcode);
  descriptor.FormatScript(1, {EditScriptArg(markup)});
  return descriptor;
}

bool HasNoContent(int tag) { return (WritingTagRules().GetTagFormat(tag).flags & kTagFormatEmpty) != 0; }

// The two offsets choose which part of the element is written: from before it to its inside start
// gives the start tag alone, from its inside end to after it the end tag alone.
CString ElementMarkup(CorvelDoc& doc, Run* element, int from, int to) {
  RunRange part;
  part.Set(element, from, element, to, 2);
  CString text;
  WriteRangeToText(doc, part, text, 3338, 0, kWriteModeSource, nullptr);
  return text;
}

// The ampersand must be replaced first, or the one in each new &quot; would be escaped again. The
// value a"b&c becomes a&quot;b&amp;c.
CString AttributeValueEscaped(const CString& value) {
  CString escaped = value;
  escaped.Replace(u"&", u"&amp;");
  escaped.Replace(u"\"", u"&quot;");
  return escaped;
}

// The element whose whole inside the range is, or null.
Run* WholeInsideOf(const RunRange& range) {
  Run* container = range.start.GetContainer();
  // Ends in two different nested elements give null, even when together they cover everything
  // inside an outer one.
  if (!container || !container->IsTagged() || range.end.GetContainer() != container) return nullptr;
  RunPos start = range.start, end = range.end, insideStart{container, kOffsetInsideStart},
         insideEnd{container, kOffsetInsideEnd};
  return RunPos::SameNormalized(start, insideStart) && RunPos::SameNormalized(end, insideEnd) ? container : nullptr;
}

bool RegionHoldsBlock(Run* region) {
  for (Run* element : ElementsBelow(region, 0))
    if (element->IsBlockElement(false)) return true;
  return false;
}

// Block content cannot stand inside a paragraph: the place moves before the
// block that holds it (at its start) or after it, and a block the deletion
// left empty goes.
void PlaceBesideAnchor(CorvelDoc& doc, RunRange& insertion) {
  Run* body = doc.GetBodyRun();
  Run* anchor = insertion.start.GetContainer();
  // Climbs through inline elements and divs to the nearest other block, stopping early at the
  // body, an untagged run or a positioned element.
  while (anchor && anchor != body && anchor->IsTagged() && !anchor->IsPositionedElement() &&
         (!anchor->IsBlockElement(false) || anchor->tag == TAG_DIV))
    anchor = anchor->parent;
  // The climb may have stopped at something other than a block that can be stepped out of; the
  // insertion then stays where it was.
  if (!anchor || anchor == body || !anchor->IsTagged() || !anchor->IsBlockElement(false) || anchor->tag == TAG_DIV ||
      anchor->IsPositionedElement() || !anchor->parent)
    return;
  const RunPos insideStart{anchor, kOffsetInsideStart};
  const bool atStart = RunPos::SameNormalized(insertion.start, insideStart);
  RunPos place;
  if (!anchor->FirstChildRaw()) {
    // The neighbours are read while the block is still linked, since the new place must be
    // expressed through them once it is freed.
    Run* previous = anchor->PrevRaw();
    Run* parent = anchor->parent;
    RunRange span;
    span.SetRunSpan(anchor, anchor);
    doc.BeginRangeEdit(span);
    anchor->Unlink();
    doc.GetRunFactory().Free(anchor);
    if (previous)
      place.SetAfterRun(previous);
    else
      place.Set(parent, kOffsetInsideStart);
    // The block that the edit was begun on no longer exists, so the commit names the place it
    // left.
    RunRange changed(place, place, 2);
    doc.CommitRangeEdit(changed, 1, 0);
  } else if (atStart) {
    place.SetBeforeRun(anchor);
  } else {
    // A place in the middle of the block also ends up here: the block is not split, and the new
    // content follows all of it.
    place.SetAfterRun(anchor);
  }
  insertion.SetPositions(place, place, 2);
}

}  // namespace

// Both ends must lie in the same container, and the tag must be one that can hold content. With
// record set, the function opens and closes its own edit, whose descriptor holds the start tag;
// without it, no edit is opened here, and that is left to the caller.
HRESULT WrapRangeInElement(CorvelDoc& doc, RunRange& range, int tag, bool record) {
  if (!range.start.run || !range.end.run || range.start.GetContainer() != range.end.GetContainer() || HasNoContent(tag))
    return E_FAIL;
  RunFactory& factory = doc.GetRunFactory();
  Run* element = factory.CreateElement(tag, nullptr, nullptr);
  if (!element) return E_FAIL;
  if (record) {
    const CString startTag = ElementMarkup(doc, element, kOffsetBefore, kOffsetInsideStart);
    if (FAILED(doc.BeginEdit(range, WithScript(kOpcodeWrap, startTag)))) {
      factory.Free(element);
      return E_FAIL;
    }
  }
  // Splitting changes whole text runs, so the announced range is widened to cover all of the first
  // and last ones.
  RunRange affected = range;
  if (affected.start.run->IsText()) affected.start.offset = 0;
  if (affected.end.run->IsText()) affected.end.offset = kOffsetAfter;
  doc.BeginRangeEdit(affected);

  RunPos start = range.start;
  RunPos end = range.end;
  // Cuts the text at the range's ends so that only whole runs need moving. With ten characters and
  // a range from 3 to 7, the first cut leaves a second run of seven characters; the end becomes
  // offset 4 in it, and the next cut leaves exactly the four selected characters in that run.
  if (start.run->IsText() && start.EffectiveOffset() > 0 && start.EffectiveOffset() < start.run->AsText()->length) {
    Run* second = factory.SplitText(start.run, start.EffectiveOffset());
    // An end in the same run now lies in the second half, so its offset is counted from the cut.
    if (end.run == start.run) end.Set(second, end.EffectiveOffset() - start.EffectiveOffset());
    start.Set(second, 0);
  }
  if (end.run->IsText() && end.EffectiveOffset() > 0 && end.EffectiveOffset() < end.run->AsText()->length)
    factory.SplitText(end.run, end.EffectiveOffset());
  RunRange result;
  // An empty range gets an empty element, and the resulting range lies inside it, so that content
  // can go straight in.
  if (RunPos::SameNormalized(start, end)) {
    RunPos at = start;
    factory.InsertRunAtPos(at, element, 0);
    result.Set(element, kOffsetInsideStart, element, kOffsetInsideStart, 2);
  } else {
    // The first and last runs the range covers.
    Run* first = start.run;
    // A start at the very end of a run covers nothing of it, so the next run is first: offset 5 in
    // a five-character text moves on. A start just inside a container means its first child.
    if (first->IsText() ? start.EffectiveOffset() >= first->AsText()->length : start.offset == kOffsetAfter)
      first = first->NextRaw();
    else if (first->IsContainer() && start.offset == kOffsetInsideStart)
      first = first->FirstChildRaw();
    Run* last = end.run;
    // The mirror case: an end at the very beginning of a run excludes that run, and one at a
    // container's inside end means its last child.
    if (last->IsText() ? end.EffectiveOffset() == 0 : end.offset == kOffsetBefore)
      last = last->PrevRaw();
    else if (last->IsContainer() && end.offset == kOffsetInsideEnd)
      last = last->LastChildRaw();
    // The loop below walks from first to last along siblings, so both must exist and share a
    // parent.
    if (!first || !last || first->parent != last->parent) {
      doc.CommitRangeEdit(range, 1, 0);
      if (record) doc.EndEdit();
      factory.Free(element);
      return E_FAIL;
    }
    // The element takes its place before any run moves, while first still marks the spot.
    element->InsertBeforeSibling(first);
    for (Run* run = first;;) {
      // The next sibling is read before the run is unlinked, because afterwards its link leads
      // into the new element.
      Run* next = run == last ? nullptr : run->NextRaw();
      run->Unlink();
      element->AppendChild(run);
      if (!next) break;
      run = next;
    }
    result.SetRunSpan(element, element);
  }
  doc.SetModifiedFlag(TRUE);
  doc.CommitRangeEdit(result, 1, 0);
  if (record) doc.EndEdit();
  range = result;
  return S_OK;
}

// Takes over the run only when it succeeds. On failure the run is not freed here; the caller must
// free it if it is not linked, as DropSiteFile does with its image.
HRESULT InsertRun(CorvelDoc& doc, RunRange& range, Run* run) {
  if (!run || !range.start.run) return E_INVALIDARG;
  RunRange span;
  span.SetRunSpan(run, run);
  CString markup;
  WriteRangeToText(doc, span, markup, 3338, 0, kWriteModeSource, nullptr);
  if (FAILED(doc.BeginEdit(range, WithScript(kOpcodeInsertRun, markup)))) return E_FAIL;
  doc.BeginReformatBatch();
  RunRange insertion;
  const HRESULT deleted = DeleteRangeForPaste(doc, range, insertion);
  // XML syntax requires an empty element to be closed, so its start tag gets a trailing slash
  // before the run enters the document.
  if (SUCCEEDED(deleted) && (doc.IsXHTML() || doc.IsXmlDocument()) && run->kind == RUN_EMPTY_TAG)
    run->internalAttrs.SetString(ATTR_START_TAG_TRAILER, u" /");
  doc.EndReformatBatch();
  HRESULT result = deleted;
  if (SUCCEEDED(deleted)) result = doc.InsertRunAtRange(insertion, run, FALSE, 1);
  if (FAILED(result)) {
    doc.RollBackEdit();
    return result;
  }
  doc.EndEdit();
  range = insertion;
  return S_OK;
}

HRESULT InsertElementWithContent(CorvelDoc& doc, RunRange& range, int tag, const CString& markup,
                                 const AttrList* attributes) {
  RunFactory& factory = doc.GetRunFactory();
  const bool empty = HasNoContent(tag);
  Run* element =
      empty ? factory.CreateEmptyTag(tag, attributes, nullptr, false) : factory.CreateElement(tag, attributes, nullptr);
  if (!element) return E_FAIL;
  // The descriptor's script is the complete element: start tag, content, end tag. For a tag
  // without content the first piece is already the whole tag, so no end tag is added.
  CString script = ElementMarkup(doc, element, kOffsetBefore, empty ? kOffsetAfter : kOffsetInsideStart);
  script += markup;
  if (!empty) script += ElementMarkup(doc, element, kOffsetInsideEnd, kOffsetAfter);
  if (FAILED(doc.BeginEdit(range, WithScript(kOpcodeInsertElement, script)))) {
    factory.Free(element);
    return E_FAIL;
  }
  doc.BeginReformatBatch();
  RunRange insertion;
  HRESULT result = DeleteRangeForPaste(doc, range, insertion);
  doc.EndReformatBatch();
  if (SUCCEEDED(result)) result = doc.InsertRunAtRange(insertion, element, FALSE, 0);
  if (FAILED(result)) {
    // Whether the element is linked is checked before the rollback, which may change it; a linked
    // element is left to the document.
    if (!element->IsLinked()) factory.Free(element);
    doc.RollBackEdit();
    return result;
  }
  if (!empty && !markup.IsEmpty()) {
    RunRange inside;
    inside.Set(element, kOffsetInsideStart, element, kOffsetInsideStart, 2);
    // The content is parsed and placed only now, because InsertMarkupAtRange needs a position
    // inside an element that already stands in the document.
    result = InsertMarkupAtRange(doc, inside, markup, 0, CString());
    if (FAILED(result)) {
      // Content that could not be placed takes its element with it.
      doc.RollBackEdit();
      return result;
    }
  }
  doc.EndEdit();
  range.SetRunSpan(element, element);
  if (TranslatorClaimsMarkup(markup)) doc.SetAttachedTable(1);
  doc.RunTranslatorsIfDue();
  return S_OK;
}

// Builds the region as markup, parses it back into a run and only then opens the edit, so a failed
// parse leaves the document untouched. The name goes into the opening comment, as the condition
// for a conditional region; without a placeholder it may be empty and is then left out.
HRESULT InsertTemplateRegion(CorvelDoc& doc, RunRange& range, bool namedPlaceholder, const CString& name, int tag) {
  const char16_t* startName = nullptr;
  const char16_t* endName = nullptr;
  const char16_t* attribute = u" name=\"";
  // The choice between the two opcodes lasts only for an editable region; conditional and
  // repeating ones replace it below.
  int opcode = namedPlaceholder ? kOpcodeNamedRegion : kOpcodeRegion;
  switch (tag) {
    case kTemplateEditableTag:
      startName = u"TemplateBeginEditable";
      endName = u"TemplateEndEditable";
      break;
    case kTemplateIfTag:
      startName = u"TemplateBeginIf";
      endName = u"TemplateEndIf";
      attribute = u" cond=\"";
      opcode = kOpcodeOptionalRegion;
      break;
    case kTemplateRepeatTag:
      startName = u"TemplateBeginRepeat";
      endName = u"TemplateEndRepeat";
      opcode = kOpcodeRepeatRegion;
      break;
    default: return E_INVALIDARG;
  }
  if (!range.start.run || !range.end.run) return E_INVALIDARG;

  // A selection of one paragraph's whole inside takes the paragraph along;
  // one of a list's whole inside makes the region the list's content.
  RunRange target = range;
  Run* list = nullptr;
  if (Run* whole = WholeInsideOf(target)) {
    if (whole->tag == TAG_P) target.SetRunSpan(whole, whole);
    if (whole->tag == TAG_DIR || whole->tag == TAG_MENU || whole->tag == TAG_OL || whole->tag == TAG_UL) list = whole;
  }

  CString content;
  // A placeholder stands in for the selected content, which is then not written out at all. For an
  // editable region named Main, the opening comment carries name="Main" and the content is {Main}.
  if (namedPlaceholder) {
    if (name.IsEmpty()) return E_FAIL;
    content = u"{" + name + u"}";
  } else if (FAILED(WriteRangeToText(doc, target, content, 3338, list ? 0 : 2, kWriteModeSource, nullptr))) {
    return E_FAIL;
  }
  // The region as the template notation writes it: a comment pair around
  // its content, read back by the parser into the region run.
  CString markup = u"<!-- ";
  markup += startName;
  if (!name.IsEmpty()) {
    markup += attribute;
    markup += AttributeValueEscaped(name);
    markup += u"\"";
  }
  markup += u" -->";
  markup += content;
  markup += u"<!-- ";
  markup += endName;
  markup += u" -->";

  RunFactory& factory = doc.GetRunFactory();
  Run* holder = factory.CreateContainer(RUN_CONTAINER, 0, nullptr, nullptr);
  if (!holder) return E_FAIL;
  // The list's own tag is the parsing context when the region will become its content, so that
  // items are read as they would be inside that list.
  HRESULT result = ParseMarkupIntoRun(doc, holder, markup, list ? list->tag : TAG_BODY);
  Run* region = holder->FirstChildRaw();
  // The markup must yield exactly one run, with the requested tag. No run, a second sibling or
  // another tag means the content did not fit in one region.
  if (FAILED(result) || !region || region->NextRaw() || !region->IsTagged() || region->tag != tag) {
    factory.Free(holder);
    return E_FAIL;
  }
  // The region is detached first, so that freeing the holder does not take it along.
  region->Unlink();
  factory.Free(holder);
  region->internalAttrs.SetString(ATTR_GEN_OBJ_SUBRUNS, u"1");

  if (FAILED(doc.BeginEdit(target, EditDescriptor(opcode)))) {
    factory.Free(region);
    return E_FAIL;
  }
  if (list) {
    // The region, read in the list's context, takes the place of the
    // list's content.
    RunRange span;
    span.SetRunSpan(list, list);
    doc.BeginRangeEdit(span);
    // The old items can go, because their markup was written out and parsed into the region above.
    factory.FreeChildren(list);
    list->AppendChild(region);
    doc.CommitRangeEdit(span, 1, 0);
    doc.SetModifiedFlag(TRUE);
    doc.EndEdit();
    range.SetRunSpan(region, region);
    return doc.WasRolledBack() ? E_FAIL : S_OK;
  }
  doc.BeginReformatBatch();
  RunRange insertion;
  result = DeleteRangeForPaste(doc, target, insertion);
  doc.EndReformatBatch();
  // This must follow the deletion, which may have emptied the surrounding block; PlaceBesideAnchor
  // then removes that block. A region without block content can stay inside the paragraph.
  if (SUCCEEDED(result) && RegionHoldsBlock(region)) PlaceBesideAnchor(doc, insertion);
  if (SUCCEEDED(result)) result = doc.InsertRunAtRange(insertion, region, TRUE, 1);
  if (FAILED(result)) {
    if (!region->IsLinked()) factory.Free(region);
    doc.RollBackEdit();
    return E_FAIL;
  }
  doc.SetModifiedFlag(TRUE);
  doc.EndEdit();
  range.SetRunSpan(region, region);
  return S_OK;
}
