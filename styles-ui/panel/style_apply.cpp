/*
 * Puts a class, an id or another attribute on a selection, or takes it off when the value is
 * empty. ApplyStyleToSelection opens one edit, commits the range as the document's selection and
 * takes one of three paths: a new SPAN around the selection, a direct change of one element, or
 * SPANs over the text through ApplyThroughSpans. Because these steps edit the markup, the range is
 * read back from the document between them. After a class is set, a last pass drops names from
 * SPANs that an ancestor already gives.
 */
#include "styles-ui/panel/style_apply.h"

#include <algorithm>
#include <vector>

#include "engine/document/core/corvel_doc.h"
#include "engine/edit/commands/doc_attribute_edits.h"
#include "engine/edit/contexts/change_block_context.h"
#include "engine/edit/markup/doc_character_markup.h"
#include "engine/edit/markup/doc_span_markup.h"
#include "engine/edit/paste/doc_insert_elements.h"
#include "engine/edit/styles/collect_scanners.h"
#include "engine/model/history/edit_descriptor.h"
#include "engine/model/history/edit_descriptor_factories.h"
#include "engine/model/history/edit_opcode_table.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/attr_list.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/positions/range_utilities.h"
#include "engine/model/runs/run.h"
#include "engine/model/tag_rules/tag_id_lists.h"

namespace {

// The SPAN elements of a range, in document order.
class StyleApplySpanScanner : public CollectTagScanner {
 public:
  bool AcceptElement(Run* run) override { return run->tag == TAG_SPAN; }
};

bool IsAncestorOrSelf(const Run* ancestor, const Run* run) {
  for (; run; run = run->parent)
    if (run == ancestor) return true;
  return false;
}

// The SPAN elements inside the range and those around all of it.
std::vector<Run*> SpansOfRange(const RunRange& range) {
  std::vector<Run*> spans;
  // The enclosing SPANs come first, innermost outward. The climb starts at the parent, so a SPAN
  // that is itself the start run is left to the scan below.
  for (Run* run = range.start.run ? range.start.run->parent : nullptr; run; run = run->parent)
    if (run->kind == RUN_ELEMENT && run->tag == TAG_SPAN && IsAncestorOrSelf(run, range.end.run)) spans.push_back(run);
  StyleApplySpanScanner scanner;
  scanner.Scan(range);
  // The search keeps a SPAN from being listed twice; callers may strip a listed SPAN and would
  // otherwise touch it again.
  while (Run* run = scanner.Results().Pop())
    if (std::ranges::find(spans, run) == spans.end()) spans.push_back(run);
  return spans;
}

CString AttributeOf(const Run* run, int attributeId) {
  // A null run, a missing attribute and an empty one all come back as an empty string, so callers
  // can test for a value but not for the attribute's presence.
  const char16_t* value = run ? run->GetAttribute(attributeId, nullptr, false) : nullptr;
  return value ? CString(value) : CString();
}

// The innermost class block that holds both ends of the range.
Run* CommonClassBlock(const RunRange& range) {
  // With the start in one LI and the end in the next, the first LI does not hold the end, and the
  // climb goes on to their list, which is a class block too.
  for (Run* run = range.start.run; run; run = run->parent) {
    if (run->kind == RUN_ELEMENT && IsClassBlockTag(run->tag) && IsAncestorOrSelf(run, range.end.run)) return run;
  }
  return nullptr;
}

bool IsInsideText(const RunPos& caret) {
  return caret.run &&
         (caret.run->kind < RUN_CONTAINER || (caret.offset != kOffsetInsideStart && caret.offset != kOffsetInsideEnd));
}

bool IsCharacterWrapper(int tag) {
  return tag == TAG_SPAN || tag == TAG_B || tag == TAG_I || tag == TAG_STRONG || tag == TAG_EM || tag == TAG_FONT;
}

bool HasClassToken(const Run* run, const CString& value) {
  // Whole names are compared without regard to case: "a x" holds "X", while "ax" does not hold
  // "x".
  const std::vector<CString> tokens = ClassTokens(AttributeOf(run, ATTR_CLASS));
  return std::ranges::any_of(tokens, [&](const CString& token) { return token.CompareNoCase(value) == 0; });
}

// The element a caret or a selection names when none was given.
Run* ChooseTargetElement(CorvelDoc& doc, RunRange& range, Run* block, const StyleApplyRequest& request) {
  // A null result sends the caller to the span path. The range changes on the last exit alone,
  // where it shrinks to the chosen element.
  const bool empty = request.value.IsEmpty();
  if (range.IsCollapsed()) {
    const RunPos& caret = range.start;
    Run* from = IsInsideText(caret) ? caret.run->parent : caret.run;
    for (Run* run = from; run && run != doc.GetBodyRun(); run = run->parent) {
      if (run->kind != RUN_ELEMENT) continue;
      // An element that already has the attribute wins, even a B. Otherwise character wrappers are
      // passed over: a caret in a B inside a P ends at the P.
      if (!AttributeOf(run, request.attributeId).IsEmpty()) return run;
      if (IsClassBlockTag(run->tag) || !IsCharacterWrapper(run->tag)) return run;
      // A SPAN without the attribute can take a value but has nothing to remove, so a removal
      // climbs past it.
      if (!empty && run->tag == TAG_SPAN) return run;
    }
    return block;
  }
  RunPos start = range.start;
  RunPos end = range.end;
  if (!TightenRunRange(start, end)) return nullptr;
  Run* element = GetSelectedElement(RunRange(start, end, range.type));
  if (!element || !element->IsTagged() || IsCharacterWrapper(element->tag) || doc.IsTemplateMarkupRun(element))
    return nullptr;
  // Nothing to remove on the element itself; null lets the span path look at the SPANs inside it.
  if (empty && AttributeOf(element, request.attributeId).IsEmpty()) return nullptr;
  if (start.run != element || end.run != element) return nullptr;
  range = RunRange(start, end, range.type);
  return element;
}

// The selection after an edit, trimmed as the span path needs it.
RunRange TrimmedSelection(CorvelDoc& doc) {
  RunRange range;
  doc.GetSelection(&range);
  TrimRangeEnds(range);
  return range;
}

void SetOrRemove(CorvelDoc& doc, const RunRange& range, Run* element, int attributeId, const CString& value) {
  // Callers pass an empty value to take the attribute off, then look at attrs.Count() to see
  // whether the SPAN still has a use.
  SetAttribute(doc, range, element, attributeId, value);
}

// A SPAN whose class names the value an ancestor already has loses it; a
// span left without attributes goes, keeping its content.
void DropInheritedClass(CorvelDoc& doc, const RunRange& range, const CString& value) {
  for (Run* span : SpansOfRange(range)) {
    bool inherited = false;
    // In quirks mode the climb ends at a TABLE before the TABLE's own class is looked at, so a
    // name given there or above does not count as inherited.
    for (Run* up = span->parent; up && !inherited; up = up->parent) {
      if (up->tag == TAG_TABLE && doc.IsQuirksMode()) break;
      inherited = up->kind == RUN_ELEMENT && HasClassToken(up, value);
    }
    if (!inherited) continue;
    std::vector<CString> kept = ClassTokens(AttributeOf(span, ATTR_CLASS));
    const std::size_t before = kept.size();
    // Other names stay: with x inherited, "note x" becomes "note".
    std::erase_if(kept, [&](const CString& token) { return token.CompareNoCase(value) == 0; });
    if (kept.size() == before) continue;
    CString joined;
    for (const CString& token : kept) joined += (joined.IsEmpty() ? CString() : CString(u" ")) + token;
    SetOrRemove(doc, range, span, ATTR_CLASS, joined);
    if (joined.IsEmpty() && span->attrs.Count() == 0) StripTag(doc, span, true);
  }
}

void ApplyThroughSpans(CorvelDoc& doc, RunRange range, Run* block, const StyleApplyRequest& request) {
  const CString blockClass = block ? AttributeOf(block, ATTR_CLASS) : CString();
  if (request.value.IsEmpty()) {
    const CString shared = CommonClassOfRange(range);
    // The flag says whether the class shared by the range is the block's own; two empty classes do
    // not count as a match.
    PushClassesIntoSpans(doc, range, !shared.IsEmpty() && shared == blockClass);
    doc.GetSelection(&range);
  }
  TrimRangeEnds(range);
  if (!range.IsCollapsed()) {
    // Old values on SPANs in or around the range go first, so that they do not compete with the
    // new one. A SPAN with another attribute left stays.
    for (Run* span : SpansOfRange(range)) {
      if (AttributeOf(span, request.attributeId).IsEmpty()) continue;
      SetOrRemove(doc, range, span, request.attributeId, CString());
      if (span->attrs.Count() == 0) StripTag(doc, span, true);
    }
    range = TrimmedSelection(doc);
    if (request.attributeId == ATTR_BOLD || request.attributeId == ATTR_ITALIC) {
      // Bold and italic in CSS replace the elements that gave them before.
      const bool bold = request.attributeId == ATTR_BOLD;
      // Bold takes off STRONG and then B, italic EM and then I, with the range read again after
      // each removal.
      for (const int tag : {bold ? TAG_STRONG : TAG_EM, bold ? TAG_B : TAG_I}) {
        RemoveCharacterMarkupFromRange(doc, range, tag, nullptr, false);
        range = TrimmedSelection(doc);
      }
    } else {
      // The attribute now comes from the spans; an older FONT form would
      // contradict it.
      RemoveFontMarkupFromRange(doc, range, TAG_FONT, request.attributeId, nullptr, false);
      range = TrimmedSelection(doc);
    }
  }
  // The match with the block's class is exact, so "note" on a block with "Note" still gets a SPAN
  // here; DropInheritedClass, which ignores case, may take it off later.
  if (!request.value.IsEmpty() && request.value != blockClass && !range.IsCollapsed()) {
    AttrList attributes;
    attributes.Init();
    attributes.SetCStringValue(request.attributeId, request.value);
    ApplySpanMarkup(doc, range, TAG_SPAN, attributes);
    attributes.Free();
    range = TrimmedSelection(doc);
  }
  HoistSpanClasses(doc, range);
}

}  // namespace

std::vector<CString> ClassTokens(const CString& value) {
  std::vector<CString> tokens;
  const std::u16string_view text = value.View();
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t begin = text.find_first_not_of(u" \t\r\n\f", at);
    if (begin == std::u16string_view::npos) break;
    // npos is the largest size_t, so the minimum turns a missing blank into the end of the text.
    // For " a  bc" the names lie at 1 to 2 and 4 to 6.
    const std::size_t end = std::min(text.find_first_of(u" \t\r\n\f", begin), text.size());
    tokens.emplace_back(text.substr(begin, end - begin));
    at = end;
  }
  return tokens;
}

bool IsClassBlockTag(int tag) {
  switch (tag) {
    case TAG_BLOCKQUOTE:
    case TAG_BQ:
    case TAG_CAPTION:
    case TAG_DIV:
    case TAG_H1:
    case TAG_H2:
    case TAG_H3:
    case TAG_H4:
    case TAG_H5:
    case TAG_H6:
    case TAG_LI:
    case TAG_OL:
    case TAG_P:
    case TAG_PRE:
    case TAG_TD:
    case TAG_TH:
    case TAG_UL: return true;
    default: return tag >= 257 && tag <= 260;
  }
}

CString CommonClassOfRange(const RunRange& range) {
  Run* from = range.start.run;
  if (!from) return CString();
  // Elements that hold the start but not the end are passed over. The nearest other one with a
  // class supplies its whole attribute, so "a x" comes back as one string.
  for (Run* run = from; run; run = run->parent) {
    if (run->kind != RUN_ELEMENT || !IsAncestorOrSelf(run, range.end.run)) continue;
    const CString value = AttributeOf(run, ATTR_CLASS);
    if (!value.IsEmpty()) return value;
  }
  return CString();
}

void RecordSelectionBeforeNewStyle(CorvelDoc& doc) {
  RunRange range;
  doc.GetSelection(&range);
  if (!range.start.run || !range.end.run) return;
  doc.RecordEdit(range, EditDescriptor(kEditOpcodeCompound));
  doc.AddHistoryMarker();
  doc.SetKeptSelection(range);
  doc.EndHistoryStep();
}

void TrimRangeEnds(RunRange& range) {
  // For a UL that begins with an OL the start goes from UL to OL to LI and stops there, as LI is
  // no list. An empty list keeps the start inside it.
  while (range.start.run && range.start.offset == kOffsetInsideStart && range.start.run->IsTagged() &&
         IsListTag(range.start.run->tag)) {
    Run* first = range.start.run->GetFirstChild();
    if (!first) break;
    range.start.Set(first, kOffsetBefore);
    range.start.NormalizeForward();
    // A list nested first in the list is stepped into as well.
    if (range.start.offset == kOffsetBefore && range.start.run->IsTagged() && IsListTag(range.start.run->tag))
      range.start.offset = kOffsetInsideStart;
  }
  while (range.end.run && range.end.offset == kOffsetInsideEnd && range.end.run->IsTagged() &&
         IsListTag(range.end.run->tag)) {
    Run* last = range.end.run->GetLastChild();
    if (!last) break;
    range.end.Set(last, kOffsetAfter);
    range.end.Normalize();
    if (range.end.offset == kOffsetAfter && range.end.run->IsTagged() && IsListTag(range.end.run->tag))
      range.end.offset = kOffsetInsideEnd;
  }
}

bool ApplyStyleToSelection(CorvelDoc& doc, const StyleApplyRequest& request, const RunRange* given) {
  RunRange range;
  if (given)
    range = *given;
  else
    doc.GetSelection(&range);
  // These checks come before BeginEdit, so a false result leaves no edit open; once it has
  // succeeded, the paths all run on to EndEdit.
  if (!range.start.run || !range.end.run) return false;
  if (request.element && doc.IsTemplateMarkupRun(request.element)) return false;
  if (FAILED(doc.BeginEdit(range, MakeApplyCssStyleDescriptor(request.attributeId, request.value)))) return false;
  // The helpers read the range back with GetSelection, so a given range has to become the
  // document's selection first.
  doc.CommitSelection(range);
  const bool classOrId = request.attributeId == ATTR_CLASS || request.attributeId == ATTR_ID;
  Run* block = CommonClassBlock(range);
  Run* target = request.element;
  if (!target && !request.newSpan) {
    const bool lockedCell = block && (block->tag == TAG_TD || block->tag == TAG_TH) && doc.IsRunLocked(block);
    // A caret with no class block around it, or in a locked cell, gets a paragraph to carry the
    // value. The block is then looked up again to find the new P.
    if (range.IsCollapsed() && !request.value.IsEmpty() && (!block || lockedCell)) {
      SetBlockTag(doc, range, TAG_P, nullptr);
      doc.GetSelection(&range);
      block = CommonClassBlock(range);
    }
    target = ChooseTargetElement(doc, range, block, request);
  }
  if (request.newSpan) {
    if (SUCCEEDED(WrapRangeInElement(doc, range, TAG_SPAN, true))) {
      RunPos start = range.start;
      RunPos end = range.end;
      TightenRunRange(start, end);
      Run* span = GetSelectedElement(RunRange(start, end, range.type));
      // The selected element may be the wrapped content, such as an IMG, so the climb looks for
      // the nearest SPAN from there.
      for (Run* run = span; run; run = run->parent) {
        if (run->tag == TAG_SPAN) {
          SetAttributeValue(doc, range, run, request.attributeId, request.value);
          break;
        }
      }
    }
  } else if (target && classOrId) {
    if (!request.value.IsEmpty()) {
      SetAttributeValue(doc, range, target, request.attributeId, request.value);
    } else if (target->tag == TAG_SPAN) {
      // The range is moved away first, because StripTag takes this run out and keeps its content.
      range.MoveOffRun(target);
      StripTag(doc, target, true);
    } else {
      RemoveAttribute(doc, range, target, request.attributeId);
    }
  } else {
    ApplyThroughSpans(doc, range, block, request);
  }
  if (request.attributeId == ATTR_CLASS && !request.value.IsEmpty()) {
    doc.GetSelection(&range);
    DropInheritedClass(doc, range, request.value);
  }
  doc.EndEdit();
  // True says that the edit ran, not that the markup changed: a class already inherited leaves the
  // page as it was.
  return true;
}
