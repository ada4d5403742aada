/*
 * Puts a generated SCRIPT and a NOSCRIPT wrapper around active content, and keeps positions and
 * ranges consistent with that group. The range conversion collects the elements and converts them
 * one by one inside a single pending edit. For each element the order is fixed: wrap it, insert
 * the SCRIPT before the wrapper, fill the SCRIPT, then add include files, because each step relies
 * on runs made by the one before. The position and range functions then treat SCRIPT, NOSCRIPT and
 * element as one unit, whose first part depends on the view's render flags.
 */
#include "extensions-ui/active-content/active_content_convert.h"

#include <vector>

#include "engine/document/core/corvel_doc.h"
#include "engine/document/core/pending_document_edit.h"
#include "engine/edit/paste/doc_insert_elements.h"
#include "engine/model/history/edit_descriptor.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run.h"
#include "engine/view/view/corvel_view.h"
#include "extensions-ui/active-content/active_content_converter_list.h"
#include "extensions-ui/active-content/active_content_includes.h"
#include "platform/reg/profile.h"

namespace {

constexpr int kShowNoscriptRenderFlag = 2;

RunRange ActiveContentSpan(Run* run) {
  RunRange span;
  span.SetRunSpan(run, run);
  return span;
}

Run* MakeGeneratedScript(CorvelDoc* document) {
  Run* script = document->GetRunFactory().CreateElement(TAG_SCRIPT, nullptr, nullptr);
  if (!script) return nullptr;
  script->attrs.SetStringValue(ATTR_LANGUAGE, u"JavaScript");
  script->attrs.SetStringValue(ATTR_TYPE, u"text/javascript");
  return script;
}

// The SCRIPT's text replaced as one range change of the open edit.
void ReplaceScriptText(CorvelDoc* document, Run* script, const CString& text) {
  const RunRange span = ActiveContentSpan(script);
  document->BeginRangeEdit(span);
  Run* run = script->GetFirstChild();
  // A SCRIPT whose first child is not text gets a new text run in front, so the replacement below
  // has one path for new and existing scripts.
  if (!run || !run->IsText()) {
    run = document->GetRunFactory().CreateText(1);
    if (!run) {
      // The range edit is already open, so it is closed here too, although no text was changed.
      document->CommitRangeEdit(span, 0, 0);
      return;
    }
    script->InsertFirstChild(run);
  }
  run->DeleteText(0, run->AsText()->length);
  run->InsertText(0, text.GetString(), text.GetLength());
  document->CommitRangeEdit(span, 0, 0);
}

// The generated text must not be empty, because its last character is read; the caller checks
// this. For example, "f();" becomes the opening comment mark, a line with f(); and a last line
// with the closing mark behind two slashes, which hide it from the script.
CString WrapGeneratedScript(const CString& generated) {
  CString text = u"<!--\n" + generated;
  const char16_t last = generated[generated.GetLength() - 1];
  if (last != u'\n' && last != u'\r') text += u"\n";
  return text + u"// -->";
}

// Whether the position stands inside the run (the run itself or below it).
bool PositionInside(const RunPos& position, Run* run) {
  for (Run* at = position.run; at; at = at->GetParent()) {
    if (at != run) continue;
    if (position.run != run) return true;
    // On the run itself, the offsets before and after it stand outside; the others count as
    // inside.
    return position.offset != kOffsetBefore && position.offset != kOffsetAfter;
  }
  return false;
}

// Whether the position comes after the element and not after the NOSCRIPT:
// after the element, or inside the NOSCRIPT past the element.
bool PositionAfterElementInNoscript(const RunPos& position, const ActiveContentGroup& group) {
  if (position.run == group.element) return position.offset == kOffsetAfter;
  if (!PositionInside(position, group.noscript)) return false;
  if (position.run == group.noscript) return position.offset == kOffsetInsideEnd;
  // Climbs to the direct child of the NOSCRIPT that holds the position. The check above guarantees
  // that the NOSCRIPT is an ancestor, so the climb ends there.
  Run* top = position.run;
  while (top->GetParent() != group.noscript) top = top->GetParent();
  for (Run* at = group.element->GetNextSibling(); at; at = at->GetNextSibling())
    if (at == top) return true;
  return false;
}

// Whether the position lies inside the first member up to the element.
bool PositionUpToElement(const RunPos& position, const ActiveContentGroup& group, Run* first) {
  if (position.run == group.element) return position.offset == kOffsetBefore;
  if (first == group.script && PositionInside(position, group.script)) return true;
  // When the group starts with the SCRIPT, the gap between it and the NOSCRIPT belongs to the part
  // before the element. When the group starts with the NOSCRIPT, that same spot is outside the
  // group.
  if (first == group.script && position.run == group.noscript && position.offset == kOffsetBefore) return true;
  if (position.run == group.noscript) return position.offset == kOffsetInsideStart;
  if (!PositionInside(position, group.noscript)) return false;
  Run* top = position.run;
  while (top->GetParent() != group.noscript) top = top->GetParent();
  for (Run* at = group.element->GetPrevSibling(); at; at = at->GetPrevSibling())
    if (at == top) return true;
  return false;
}

}  // namespace

bool ActiveContentFixupEnabled() {
  // A running fix-up counts as enabled whatever the preference says.
  return TheActiveContentConverters().IsFixUpRunning() ||
         pl::AppProfile().GetProfileBool(u"HTML Preferences", u"Fixup Active Content", true);
}

bool IsActiveContentLibraryItem(CorvelDoc* document) {
  return document->GetDocumentTypeName().CompareNoCase(u"LibraryItem") == 0 || document->IsLibraryItem();
}

bool ConvertActiveContentElement(CorvelDoc* document, Run* element, int& options, PendingDocumentEdit& edit) {
  ActiveContentConverters& list = TheActiveContentConverters();
  // Only creation is switched off: an existing group can still be updated. The options are a
  // reference, so the caller sees the cleared flag.
  if (!ActiveContentFixupEnabled() || IsActiveContentLibraryItem(document)) options &= ~kConvertCreate;
  // An EMBED directly inside an OBJECT is not converted alone; the OBJECT around it is taken as
  // the element.
  if (element && element->tag == TAG_EMBED && element->GetParent() && element->GetParent()->IsTagged() &&
      element->GetParent()->tag == TAG_OBJECT)
    element = element->GetParent();
  if (!element || IsExcludedFromConversion(element)) return false;
  CActiveContentConverter* converter = list.FindConverter(element);
  if (!converter) return false;
  const ActiveContentModeScope quiet(&list, 0, CActiveContentConverterList::kModeBits);
  const bool foreign = document != list.GetDocument();
  RunRange selection;
  // The selection is saved only for a document other than the converter list's own, and put back
  // at the end.
  if (foreign) document->GetSelection(&selection);
  bool changed = false;
  // The group's parts are made as one change of the page's source.
  document->BeginReformatBatch();

  Run* noscript = element->GetParent();
  // An existing NOSCRIPT is reused only when this element is its first element child; otherwise
  // the element needs a wrapper of its own.
  if (!noscript || !noscript->IsTagged() || noscript->tag != TAG_NOSCRIPT || FirstElementChild(noscript) != element) {
    noscript = nullptr;
    if (options & kConvertCreate) {
      edit.EnsureBegun();
      RunRange range = ActiveContentSpan(element);
      // Success of the call is not enough: the element must really have a NOSCRIPT parent now,
      // since the SCRIPT is placed relative to it.
      if (SUCCEEDED(WrapRangeInElement(*document, range, TAG_NOSCRIPT, true)) && element->GetParent() &&
          element->GetParent()->tag == TAG_NOSCRIPT) {
        noscript = element->GetParent();
        changed = true;
      }
    }
  }
  Run* script = noscript ? FindGeneratedScriptBefore(noscript) : nullptr;
  // Remembered before a SCRIPT may be created below, because it later selects between the update
  // and create options and is passed on to the include step.
  const bool existed = script != nullptr;
  if (noscript && !script && (options & kConvertCreate)) {
    edit.EnsureBegun();
    script = MakeGeneratedScript(document);
    RunRange before;
    before.Set(noscript, kOffsetBefore, noscript, kOffsetBefore, 1);
    if (script && FAILED(InsertRun(*document, before, script))) {
      // A SCRIPT that did not get into the document still belongs to this function, so it is freed
      // here.
      document->GetRunFactory().Free(script);
      script = nullptr;
    }
    changed = changed || script;
  }
  // With only the create option, a SCRIPT made just now is filled, but one found in the page is
  // left as it is.
  const bool write = script && (existed ? (options & kConvertUpdate) : (options & kConvertCreate));
  if (write) {
    const CString generated = converter->GenerateScript(document, element);
    Run* text = script->GetFirstChild();
    if (!generated.IsEmpty()) {
      edit.EnsureBegun();
      ReplaceScriptText(document, script, WrapGeneratedScript(generated));
      document->SetModifiedFlag(TRUE);
      changed = true;
    } else if (!text || !text->IsText()) {
      // The converter generated nothing. Text already in the SCRIPT is kept, but one without text
      // gets a single character, because the include step below requires a text child.
      edit.EnsureBegun();
      ReplaceScriptText(document, script, u"!");
    }
  }
  document->EndReformatBatch();
  if (script && script->GetFirstChild() && script->GetFirstChild()->IsText() &&
      AddConverterIncludeFiles(document, element, !existed, edit))
    changed = true;
  if (foreign) document->SetKeptSelection(selection);
  return changed;
}

bool ConvertActiveContentInRange(CorvelDoc* document, const RunRange& range, int options) {
  if (!ActiveContentFixupEnabled()) return false;
  const std::vector<Run*> elements = CollectActiveContent(range);
  if (elements.empty() || !TheActiveContentConverters().IsEnabled()) return false;
  const EditDescriptor descriptor(kConvertActiveContentOpcode);
  PendingDocumentEdit edit(document, range, descriptor);
  bool changed = false;
  std::vector<ActiveContentRunKey> keys;
  // Converting one element changes the tree around the others, so the elements are remembered as
  // keys before the first change and looked up again one at a time. A key that no longer finds its
  // element is skipped.
  for (Run* element : elements) keys.push_back(ActiveContentRunKey::Of(element));
  for (const ActiveContentRunKey& key : keys) {
    Run* element = key.Find(document);
    // Each element gets a fresh copy, since the conversion may clear flags in it.
    int elementOptions = options;
    if (element && ConvertActiveContentElement(document, element, elementOptions, edit)) changed = true;
  }
  edit.End();
  return changed;
}

bool ExpandRangeToGroup(RunRange& range) {
  ActiveContentGroup group;
  // Only the start of the range is examined, and it must be on the element or the NOSCRIPT; a
  // start on the SCRIPT is refused.
  Run* start = range.start.run;
  if (!start || !GetActiveContentGroup(start, group) || (start != group.element && start != group.noscript))
    return false;
  RunRange whole;
  whole.Set(group.script, kOffsetBefore, group.noscript, kOffsetAfter, range.type ? range.type : 2);
  // False here tells the caller that the range already covered the whole group.
  if (whole == range) return false;
  range = whole;
  return true;
}

// Moves a position that falls within a group out to its edge. The answer is -1 for a move to the
// front, 1 for a move behind the NOSCRIPT and 0 for no move. With the SCRIPT as first part, a
// position just before the element goes to just before the SCRIPT and gives -1.
int AdjustPositionForGroup(CorvelView* view, RunPos& position, int direction) {
  RunPos at = position;
  // White space between the SCRIPT and its NOSCRIPT counts as before the
  // NOSCRIPT; other text is placed by its ancestors.
  if (at.run && at.run->IsText()) {
    Run* next = at.run->GetNextSibling();
    if (next && next->IsTagged() && next->tag == TAG_NOSCRIPT) at.Set(next, kOffsetBefore);
  }
  ActiveContentGroup group;
  Run* probe = at.run;
  // Looks for the nearest ancestor that belongs to a group, and gives up at a parent that is not a
  // tagged run.
  while (probe && !GetActiveContentGroup(probe, group)) {
    probe = probe->GetParent();
    if (probe && !probe->IsTagged()) break;
  }
  if (!group.IsComplete()) return 0;
  Run* first = view && (view->GetRenderFlags() & kShowNoscriptRenderFlag) ? group.noscript : group.script;
  RunPos moved;
  int answer = 0;
  // A position inside the element stays where it is and the given direction is the answer, so a
  // nonzero result does not by itself mean that the position changed.
  if (PositionInside(at, group.element) && at.run != group.element) return direction;
  if (at.run == group.element && at.offset != kOffsetBefore && at.offset != kOffsetAfter) return direction;
  if (PositionUpToElement(at, group, first)) {
    moved.Set(first, kOffsetBefore);
    answer = -1;
  } else if (PositionAfterElementInNoscript(at, group)) {
    moved.Set(group.noscript, kOffsetAfter);
    answer = 1;
  } else {
    return 0;
  }
  if (moved == position) return 0;
  position = moved;
  return answer;
}

bool AdjustRangeForGroups(CorvelView* view, RunRange& range, int kind) {
  ActiveContentGroup group;
  // A range exactly around the SCRIPT is left alone, so the SCRIPT can be selected by itself.
  if (range.start.run && range.start.run == range.end.run && range.start.offset == kOffsetBefore &&
      range.end.offset == kOffsetAfter && GetActiveContentGroup(range.start.run, group) &&
      range.start.run == group.script)
    return false;
  bool moved = AdjustPositionForGroup(view, range.start, -1) != 0;
  // The end is adjusted in a copy because the test on the kind below still needs the original end.
  RunPos end = range.end;
  const int endAnswer = AdjustPositionForGroup(view, end, 1);
  if (endAnswer != 0) {
    if ((kind == 2 || kind == 4 || kind == 6) && end.run && GetActiveContentGroup(end.run, group) &&
        range.end.run == group.element && range.end.offset == kOffsetAfter) {
      Run* first = view && (view->GetRenderFlags() & kShowNoscriptRenderFlag) ? group.noscript : group.script;
      // For these kinds, an end just after the element goes in front of the group instead of
      // behind it.
      end.Set(first, kOffsetBefore);
    }
    range.end = end;
    moved = true;
  }
  if ((kind == 1 || kind == 2) && range.start.run && GetActiveContentGroup(range.start.run, group)) {
    Run* first = view && (view->GetRenderFlags() & kShowNoscriptRenderFlag) ? group.noscript : group.script;
    if (range.start.run == first && range.start.offset == kOffsetBefore && range.end.run == group.noscript &&
        range.end.offset == kOffsetAfter) {
      // For kinds 1 and 2, a range over the whole group is narrowed to the element. A range around
      // the element, for example, is first widened by the start and, for kind 1, the end
      // adjustment above, and then comes back to the element here.
      range.Set(group.element, kOffsetBefore, group.element, kOffsetAfter, range.type);
      moved = true;
    }
  }
  return moved;
}
