// Applying the replace record to the current match: one edit of the page,
// refused where the page is locked, leaving the searcher where the next
// search must go on.
#include <set>
#include <vector>

#include "engine/document/core/corvel_doc.h"
#include "engine/document/search/corvel_doc_searcher.h"
#include "engine/document/search/search_context.h"
#include "engine/markup/parser/html_parser_context.h"
#include "engine/markup/parser/parse_flags.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/attr_registry.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/names/tag_registry.h"
#include "engine/model/positions/run_walker.h"
#include "engine/model/runs/run_factory.h"
#include "engine/model/tag_rules/html_tag_rules.h"

namespace {

// Opcode of the edit that InsertMarkupAt opens around its insertions.
constexpr int kInsertMarkupOpcode = 94;
// Flag in a tag's format that makes kChangeTag build an empty-tag run instead of an element.
constexpr DWORD kFormatWithoutContent = 0x100;

bool IsEmptyTagRun(const Run* run) { return run->kind == RUN_EMPTY_TAG; }

RunRange Collapsed(Run* run, int offset) {
  RunRange range;
  range.Set(run, offset, run, offset, 2);
  return range;
}

RunRange Collapsed(const RunPos& pos) { return RunRange(pos, pos, 2); }

// The runs a range covers: text to cut, and whole runs to free.
struct CoverageWalk : RunWalker {
  const RunRange* range = nullptr;
  // Containers whose start the range covers. One that is left without having been entered began
  // before the range and must stay.
  std::set<Run*> entered;
  // Runs to free. A container is added on leaving it, so its children always stand before it in
  // the list.
  std::vector<Run*> whole;
  struct Cut {
    Run* run;
    int start;
    int count;
  };
  std::vector<Cut> cuts;

  // Sorts a leaf into one of the two lists, never both: text covered in part goes to cuts,
  // everything else that is covered goes to whole.
  static int OnLeaf(RunWalker* walker, Run* run, int, int, void*) {
    auto* self = static_cast<CoverageWalk*>(walker);
    if (!run->IsText()) {
      self->whole.push_back(run);
      return kWalkContinue;
    }
    int start = 0;
    int count = 0;
    self->range->OffsetsInRun(run, &start, &count);
    const int length = run->AsText()->length;
    // A negative count means up to the end of the run: with length 5, start 2 and count -1, three
    // characters are cut.
    if (count < 0) count = length - start;
    if (start == 0 && count >= length)
      self->whole.push_back(run);
    else if (count > 0)
      self->cuts.push_back({run, start, count});
    return kWalkContinue;
  }
  static int OnContainer(RunWalker* walker, Run* run, int, int leaving, void*) {
    auto* self = static_cast<CoverageWalk*>(walker);
    if (!leaving)
      self->entered.insert(run);
    else if (self->entered.count(run))
      self->whole.push_back(run);
    return kWalkContinue;
  }
};

// Looks at proper ancestors only; the run itself being in the set does not count.
bool HasAncestorIn(const Run* run, const std::set<Run*>& runs) {
  for (Run* at = run->parent; at; at = at->parent)
    if (runs.count(at)) return true;
  return false;
}

// Takes away what the range covers: the text, and every run inside it whole;
// elements that the range only cuts keep their other content. The collapsed
// place where the content was is returned.
RunRange RemoveRangeContent(CorvelDoc& document, const RunRange& match) {
  RunRange range = match;
  range.start.NormalizeForward();
  range.end.Normalize();
  // Inside one text run only characters go and the run stays, even if nothing is left in it.
  // Cutting 0 to 3 from "one two one" leaves " two one" with the place at 0, where a replacement
  // can be put straight in.
  if (range.start.run == range.end.run && range.start.run && range.start.run->IsText()) {
    const int from = range.start.EffectiveOffset();
    const int to = range.end.EffectiveOffset();
    if (to > from) range.start.run->DeleteText(from, to - from);
    return Collapsed(range.start.run, from);
  }
  // The walk only collects; runs are changed after it has ended, so that it never steps from a run
  // that is gone.
  CoverageWalk walk;
  walk.range = &range;
  for (int kind = RUN_TEXT; kind <= RUN_VERBATIM; ++kind) walk.callbacks[kind] = CoverageWalk::OnLeaf;
  for (int kind = RUN_CONTAINER; kind <= RUN_OBJECT_ELEMENT; ++kind) walk.callbacks[kind] = CoverageWalk::OnContainer;
  walk.Walk(range, nullptr);

  std::set<Run*> removed(walk.whole.begin(), walk.whole.end());
  // The place must outlive the frees below. If its run lies in something to be removed, it moves
  // before the outermost such run. For "abc" over a<b>b</b>c, the start lies in the text "a",
  // which goes whole, so the place moves before that text.
  RunPos place = range.start;
  Run* outermost = nullptr;
  for (Run* at = place.run; at; at = at->parent)
    if (removed.count(at)) outermost = at;
  if (outermost) place.SetBeforeRun(outermost);

  for (const auto& cut : walk.cuts) cut.run->DeleteText(cut.start, cut.count);
  for (Run* run : walk.whole) {
    // Freeing a container takes its content along, so a run below another removed one is skipped,
    // or it would be freed twice. Reading the parent is sound here because children come before
    // their containers in the list.
    if (HasAncestorIn(run, removed)) continue;
    run->Unlink();
    document.GetRunFactory().Free(run);
  }
  return Collapsed(place);
}

// Parses markup in the document's way and puts its runs at the place, one
// after the other; place ends after the last of them.
void InsertMarkupAt(CorvelDoc& document, RunRange& place, const CString& markup) {
  if (markup.IsEmpty()) return;
  RunFactory& factory = document.GetRunFactory();
  // The markup is parsed into a container outside the page, so that only finished runs are moved
  // in. If the container can't be made, nothing is inserted and place stays.
  Run* holder = factory.CreateContainer(RUN_CONTAINER, 0, nullptr, nullptr);
  if (!holder) return;
  HTMLParserContext parser(nullptr, nullptr, &document.GetParsingEncoder(), &factory, &document.GetRunManager(),
                           nullptr, nullptr, &document.GetDocTypeInfo());
  parser.ParseBuffer(markup, markup.GetLength(), holder, TAG_BODY, kParseMarkup, 0, false, false, 0);
  // An edit of its own, nested in the one that ReplaceMatch has open.
  document.BeginEdit(place, EditDescriptor(kInsertMarkupOpcode));
  while (Run* child = holder->FirstChildRaw()) {
    // Unlinked before the insertion is tried, so the loop gets on to the next run even when one is
    // refused; a refused run is then owned by nobody and is freed here.
    child->Unlink();
    if (FAILED(document.InsertRunAtRange(place, child, TRUE, TRUE))) {
      factory.Free(child);
      continue;
    }
    // Moves behind the run just inserted; otherwise <b>1</b><i>2</i> would come out in reverse.
    place = Collapsed(place.end);
  }
  document.EndEdit();
  factory.Free(holder);
}

}  // namespace

// Works in stages: settle the action and its element, ask about locks, open the edit, change the
// runs, then set current_ for the next search. Returns before BeginReformatBatch have nothing to
// undo; failures after it must go through abandon.
int CorvelDocSearcher::ReplaceMatch(const ReplaceRecord& record, bool useRegExp, const CStringArray& submatches,
                                    CString* newText) {
  if (!document_ || current_.type == 0 || current_.IsCollapsed()) return kReplaceNotPossible;
  CorvelDoc& document = *document_;
  int action = record.action;
  Run* element = nullptr;
  if (action != kReplaceText) {
    // Every action but kReplaceText needs a match that is an element, so a text match is refused
    // here.
    element = ElementSpannedBy(current_);
    if (!element) return kReplaceNotPossible;
    // An empty tag has no inside, so actions aimed at the inside are exchanged for their nearest
    // whole-run form: kStripTag on <img> removes it, and kAddAfterStart adds after it.
    if (IsEmptyTagRun(element)) {
      if (action == kReplaceContents)
        action = kReplaceTagAndContents;
      else if (action == kStripTag)
        action = kRemoveTagAndContents;
      else if (action == kAddAfterStart || action == kAddBeforeEnd)
        action = kAddAfterEnd;
    }
  }
  // Relies on the order of the action constants. An unknown action is turned away further down,
  // once the edit is open.
  const bool knownAction = (action >= kReplaceTagAndContents && action <= kAddBeforeEnd) || action == kReplaceText;
  CString param1 = record.param1;
  CString param2 = record.param2;
  if (useRegExp) {
    // For these actions param1 is a name or is not used, so it is taken literally. Setting title
    // to "$1-x" with the group "abc" keeps "title" and expands param2 to "abc-x".
    if (action != kChangeTag && action != kSetAttribute && action != kRemoveAttribute &&
        action != kRemoveTagAndContents && action != kStripTag)
      param1 = ExpandSubmatchReferences(param1, submatches);
    if (action == kSetAttribute) param2 = ExpandSubmatchReferences(param2, submatches);
  }

  // The places the action touches.
  RunRange guards[2];
  // Two guards are used only for kStripTag and kChangeTag: they touch the start tag and the end
  // tag, so the content between is not asked about.
  int guardCount = 1;
  if (action == kReplaceText) {
    guards[0] = current_;
    guards[0].start.NormalizeForward();
  } else {
    const bool empty = IsEmptyTagRun(element);
    const RunRange whole(RunPos{element, kOffsetBefore}, RunPos{element, kOffsetAfter}, 2);
    // For an empty tag the start tag is the whole run, as there is no inside start to end at.
    const RunRange startTag(RunPos{element, kOffsetBefore}, RunPos{element, empty ? kOffsetAfter : kOffsetInsideStart},
                            2);
    const RunRange endTag(RunPos{element, kOffsetInsideEnd}, RunPos{element, kOffsetAfter}, 2);
    switch (action) {
      case kReplaceContents:
        guards[0] = RunRange(RunPos{element, kOffsetInsideStart}, RunPos{element, kOffsetInsideEnd}, 2);
        break;
      case kStripTag:
      case kChangeTag:
        guards[0] = startTag;
        guards[1] = endTag;
        guardCount = 2;
        break;
      case kSetAttribute:
      case kRemoveAttribute: guards[0] = startTag; break;
      case kAddBeforeStart: guards[0] = Collapsed(element, kOffsetBefore); break;
      case kAddAfterEnd: guards[0] = Collapsed(element, kOffsetAfter); break;
      case kAddAfterStart: guards[0] = Collapsed(element, kOffsetInsideStart); break;
      case kAddBeforeEnd: guards[0] = Collapsed(element, kOffsetInsideEnd); break;
      // Serves kReplaceTagAndContents and kRemoveTagAndContents, and an unknown action until it is
      // refused.
      default: guards[0] = whole; break;
    }
  }

  for (int i = 0; i < guardCount; ++i) {
    // On a lock the page stays as it is, but current_ still moves on, or the next search would
    // meet the same match again. Text is passed by its end; an element is entered, so that matches
    // nested in it can still be found.
    if (!owner_.RangeMeetsLockedRegion(document, guards[i])) continue;
    if (action == kReplaceText)
      current_ = Collapsed(current_.end);
    else
      current_.start.Set(element, IsEmptyTagRun(element) ? kOffsetAfter : kOffsetInsideStart);
    return kReplaceLocked;
  }

  document.BeginReformatBatch();
  replacing_ = true;
  document.BeginEdit(current_, owner_.MakeEditDescriptor(5));
  // Undoes the edit, then closes the batch and clears replacing_, in step with the three lines
  // before it. Each failure from here on has to return through this.
  auto abandon = [&] {
    document.RollBackEdit();
    document.EndReformatBatch();
    replacing_ = false;
    return kReplaceNotPossible;
  };

  // The wrap point follows the change.
  if (wrapPoint_.run) {
    // A wrap point at the start of the touched place steps over blank text, and one within it goes
    // back to its start. For the end tag, a point at its start or within it moves to its end.
    if (RunPos::SameNormalized(wrapPoint_, guards[0].start)) {
      wrapPoint_.SkipBlankTextForward();
    } else if (guards[0].ContainsPos(wrapPoint_)) {
      wrapPoint_ = guards[0].start;
    }
    if (guardCount == 2 && (RunPos::SameNormalized(wrapPoint_, guards[1].start) || guards[1].ContainsPos(wrapPoint_)))
      wrapPoint_ = guards[1].end;
  }

  // A wrap point on runs that the action frees is put where they were.
  bool wrapOnFreedRuns = false;
  // Decided now, while the element and the match still exist to compare with; the new point is set
  // after the edit. The test against kChangeTag relies on the order of the action constants.
  if (wrapPoint_.run) {
    if (action == kReplaceText) {
      wrapOnFreedRuns = RunPos::SameNormalized(wrapPoint_, current_.start) || current_.ContainsPos(wrapPoint_);
    } else if (action <= kChangeTag) {
      wrapOnFreedRuns = wrapPoint_.run == element || wrapPoint_.run->AncestorDistance(element) > 0;
    }
  }

  const RunPos places[6] = {current_.start, current_.end,    guards[0].start,
                            guards[0].end,  guards[1].start, guards[1].end};
  int offsets[6];
  // With one guard only the first four places are measured, with two all six.
  if (!MeasurePlaces(places, 2 + 2 * guardCount, offsets, MeasureAnchorBefore(guards[0].start)) || !knownAction)
    return abandon();

  RunRange resume;
  RunPos wrapTarget;  // where the freed runs were, before anything inserted there
  // Set by the cases that have already committed their last range edit, so the common ending
  // doesn't commit again.
  bool told = false;
  // Set where no range edit is open at the end, because the case committed it before inserting or
  // never began one. The common ending then begins one so that its commit has a partner.
  bool beginBeforeCommit = false;
  RunFactory& factory = document.GetRunFactory();
  switch (action) {
    case kReplaceText: {
      document.BeginRangeEdit(current_);
      resume = RemoveRangeContent(document, current_);
      wrapTarget = resume.start;
      if (!param1.IsEmpty()) {
        Run* text = resume.start.run;
        const int at = resume.start.EffectiveOffset();
        // Tried first when the place is in nonblank text. In " two one" at 0, inserting "1" gives
        // "1 two one" with resume at 1, behind the new text, so a replacement that contains the
        // search text is not matched again.
        if (text && text->IsText() && text->tag == TEXT_NONBLANK && at >= 0 &&
            text->InsertText(at, param1, param1.GetLength()) == param1.GetLength()) {
          // Into the text it lands in, as the run factory's insertion would merge it.
          resume = Collapsed(text, at + param1.GetLength());
        } else {
          RunRange place = resume;
          if (SUCCEEDED(document.InsertText(place, param1, param1.GetLength()))) resume = Collapsed(place.end);
        }
      }
      break;
    }
    case kReplaceTagAndContents: {
      document.BeginRangeEdit(guards[0]);
      RunPos place;
      // Taken while the element is still in the tree; once it is unlinked there is nothing left to
      // measure from.
      place.SetBeforeRun(element);
      element->Unlink();
      factory.Free(element);
      element = nullptr;
      resume = Collapsed(place);
      // Kept apart from resume, which InsertMarkupAt moves behind the new runs.
      wrapTarget = place;
      document.CommitRangeEdit(resume, 1, 0);
      InsertMarkupAt(document, resume, param1);
      beginBeforeCommit = true;
      break;
    }
    case kReplaceContents:
      document.BeginRangeEdit(guards[0]);
      // The element itself stays, with its attributes; only what is in it goes.
      factory.FreeChildren(element);
      document.CommitRangeEdit(current_, 1, 0);
      resume = Collapsed(element, kOffsetInsideStart);
      wrapTarget = resume.start;
      InsertMarkupAt(document, resume, param1);
      // Goes on after the element, so the new contents are not searched.
      resume = Collapsed(element, kOffsetAfter);
      beginBeforeCommit = true;
      break;
    case kRemoveTagAndContents: {
      RunPos place;
      place.SetBeforeRun(element);
      // Takes current_ off the element before that is freed.
      current_ = Collapsed(place);
      document.BeginRangeEdit(guards[0]);
      element->Unlink();
      factory.Free(element);
      element = nullptr;
      resume = Collapsed(place);
      document.CommitRangeEdit(resume, 1, 0);
      told = true;
      break;
    }
    case kStripTag: {
      document.BeginRangeEdit(RunRange(RunPos{element, kOffsetBefore}, RunPos{element, kOffsetAfter}, 2));
      Run* parent = element->parent;
      // Remembered before the loop empties the element; they bound the range the search goes on
      // from.
      Run* first = element->FirstChildRaw();
      Run* last = element->LastChildRaw();
      // Children go from the last to the first, each directly behind the element, which keeps
      // their order: for x, y, z first z is moved, then y before it, then x before both.
      while (Run* child = element->LastChildRaw()) {
        child->Unlink();
        parent->InsertChildAfter(child, element);
      }
      RunPos place;
      place.SetBeforeRun(element);
      element->Unlink();
      factory.Free(element);
      element = nullptr;
      resume = first ? RunRange(RunPos{first, kOffsetBefore}, RunPos{last, kOffsetAfter}, 2) : Collapsed(place);
      break;
    }
    case kChangeTag: {
      document.BeginRangeEdit(RunRange(RunPos{element, kOffsetBefore}, RunPos{element, kOffsetAfter}, 2));
      const int tag = TagNameToId(param1.Trim(), false);
      const bool withoutContent = (WritingTagRules().GetTagFormat(tag).flags & kFormatWithoutContent) != 0;
      // Crossing between a tag with content and one without needs another kind of run. Changing P
      // to HR makes a new empty tag with the same attributes, and the old content goes with the
      // element; DIV to SPAN is only retagged and keeps its children.
      if (withoutContent != IsEmptyTagRun(element)) {
        Run* replacement = withoutContent ? factory.CreateEmptyTag(tag, &element->attrs, &element->internalAttrs, false)
                                          : factory.CreateElement(tag, &element->attrs, &element->internalAttrs);
        // Nothing in the tree has changed yet at this point, so abandoning is still possible.
        if (!replacement) return abandon();
        element->parent->InsertChildAfter(replacement, element);
        element->Unlink();
        factory.Free(element);
        element = replacement;
      } else {
        element->Retag(tag);
      }
      // These entries tell how the old tag was written, so they are dropped on both paths.
      element->internalAttrs.Erase(ATTR_ORIG_START_TAG_NAME);
      element->internalAttrs.Erase(ATTR_OMIT_END_TAG);
      element->internalAttrs.Erase(ATTR_ORIG_END_TAG_NAME);
      resume = Collapsed(element, IsEmptyTagRun(element) ? kOffsetAfter : kOffsetInsideStart);
      document.CommitRangeEdit(resume, 1, 0);
      told = true;
      break;
    }
    case kSetAttribute:
    case kRemoveAttribute: {
      document.BeginRangeEdit(guards[0]);
      // The name is matched with case ignored, so "ID" removes id. In a removal, a name that
      // yields no positive id leaves the element unchanged.
      const int attr = AttrNameToIdIgnoringCase(record.param1, action == kSetAttribute);
      if (action == kSetAttribute)
        element->SetAttribute(attr, param2, nullptr);
      else if (attr > 0)
        element->RemoveAttribute(attr);
      // Resumes inside the element, so that in <div><div>x</div></div> the inner one is reached
      // too.
      resume = Collapsed(element, IsEmptyTagRun(element) ? kOffsetAfter : kOffsetInsideStart);
      if (action == kRemoveAttribute) {
        document.CommitRangeEdit(resume, 1, 0);
        told = true;
      }
      break;
    }
    default: {  // the four additions
      // A copy, because InsertMarkupAt moves the place it is given, while resume is worked out
      // from the element.
      RunRange place = guards[0];
      InsertMarkupAt(document, place, param1);
      resume = Collapsed(element, IsEmptyTagRun(element) ? kOffsetAfter : kOffsetInsideStart);
      if (action == kAddAfterStart) {
        resume.start.SkipBlankTextForward();
        resume.end = resume.start;
      }
      beginBeforeCommit = true;
      break;
    }
  }

  if (!told) {
    if (beginBeforeCommit) document.BeginRangeEdit(resume);
    document.CommitRangeEdit(resume, 1, 0);
  }
  document.EndEdit();
  document.EndReformatBatch();
  replacing_ = false;
  current_ = resume;
  // Where a case recorded no wrapTarget, as in stripping, removing or changing a tag, the start of
  // resume serves instead.
  if (wrapOnFreedRuns) wrapPoint_ = wrapTarget.run ? wrapTarget : resume.start;
  if (newText) *newText = GetMatchText(action != kReplaceText);
  owner_.CountReplacement();
  document.SetModifiedFlag(TRUE);
  return kReplaced;
}
