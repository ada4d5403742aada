/*
 * Searches a page document with a query that is itself a tree of runs. FindNext picks the range to
 * search from current_ and wrapPoint_, FindConditionInRange proposes candidates in it, and
 * MatchCondition tests each against the conditions nested in the query, calling the search again
 * for descendants. A match becomes current_, which the next search, the selection, the match text
 * and the source offsets all start from. A document must be attached first. The searcher listens
 * to it, and on changes made outside a replace it moves current_ and forgets the measuring anchor.
 */
#include "engine/document/search/corvel_doc_searcher.h"

#include <cwctype>
#include <vector>

#include "engine/document/core/corvel_doc.h"
#include "engine/document/search/search_context.h"
#include "engine/document/search/search_text_finder.h"
#include "engine/markup/formatting/source_format_profile.h"
#include "engine/markup/writer/html_generator.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/attr_registry.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/names/tag_registry.h"
#include "engine/model/positions/run_walker.h"
#include "engine/model/runs/text_run_queries.h"
#include "engine/model/tag_rules/html_tag_rules.h"
#include "foundation/encodings/code_pages.h"

namespace {

bool IsElement(const Run* run) { return run && (run->kind == RUN_ELEMENT || run->kind == RUN_OBJECT_ELEMENT); }
bool IsEmptyElement(const Run* run) { return run && run->kind == RUN_EMPTY_TAG; }
bool HasAttr(const Run* run, int attr) { return run->GetAttribute(attr, nullptr, false) != nullptr; }

// A missing attribute and an empty one both read as an empty string here; callers that must tell
// them apart ask HasAttr.
CString AttrText(const Run* run, int attr) {
  const char16_t* value = run->GetAttribute(attr, nullptr, false);
  return value ? CString(value) : CString();
}

// Whether pos lies inside root (the root's own inside places included).
bool IsInside(const RunPos& pos, const Run* root) {
  if (!pos.run) return false;
  if (pos.run == root) return pos.offset != kOffsetBefore && pos.offset != kOffsetAfter;
  return pos.run->AncestorDistance(root) > 0;
}

// Works one way only: a wanted DIV or SPAN also accepts its two layer pseudo tags, while a wanted
// pseudo tag accepts just itself.
bool TagMatchesCondition(int runTag, int wanted) {
  if (runTag == wanted) return true;
  if (wanted == TAG_DIV) return runTag == TAG_PSEUDO_XLAYERDIVREL || runTag == TAG_PSEUDO_XLAYERDIV;
  if (wanted == TAG_SPAN) return runTag == TAG_PSEUDO_XLAYERSPANREL || runTag == TAG_PSEUDO_XLAYERSPAN;
  return false;
}

RunRange RangeOf(Run* run) {
  RunRange range;
  range.SetRunSpan(run, run);
  return range;
}

RunRange ContentOf(Run* run) {
  RunRange range;
  range.Set(run, kOffsetInsideStart, run, kOffsetInsideEnd, 2);
  return range;
}

// An integer the way an attribute value reads: blanks, a sign, digits; 0
// without digits.
long long ReadInteger(const CString& text) {
  const std::u16string_view view = text.View();
  size_t i = 0;
  while (i < view.size() && std::iswspace(static_cast<wint_t>(view[i]))) ++i;
  bool negative = false;
  if (i < view.size() && (view[i] == u'+' || view[i] == u'-')) negative = view[i++] == u'-';
  // Digits are no longer taken in once the value reaches 2 to the power of 50, so it cannot
  // overflow. Reading stops at the first other character: "12px" gives 12 and "-5%" gives -5.
  long long value = 0;
  for (; i < view.size() && view[i] >= u'0' && view[i] <= u'9'; ++i)
    if (value < (1LL << 50)) value = value * 10 + (view[i] - u'0');
  return negative ? -value : value;
}

// Climbs from the start's container to the first run that is, or holds, the end's container. The
// result is null when either end has no container or the two share none.
Run* CommonContainer(const RunRange& range) {
  Run* a = range.start.GetContainer();
  Run* b = range.end.GetContainer();
  for (Run* candidate = a; candidate; candidate = candidate->parent) {
    if (candidate == b || (b && b->AncestorDistance(candidate) > 0)) return candidate;
  }
  return nullptr;
}

// Two characters become one, so the text gets shorter: lengths are comparable only between texts
// that have both been through here.
CString WithLineEndsAsBlanks(CString text) {
  text.Replace(u"\r\n", u" ");
  return text;
}

// Finds the first element of a tag (0: any) in a range.
struct FindRunScanner : RunWalker {
  int wanted = 0;
  Run* found = nullptr;

  static int OnEmpty(RunWalker* walker, Run* run, int, int, void*) {
    auto* self = static_cast<FindRunScanner*>(walker);
    if (self->wanted && run->tag != self->wanted) return kWalkContinue;
    self->found = run;
    return kWalkStop;
  }
  static int OnElement(RunWalker* walker, Run* run, int, int leaving, void*) {
    auto* self = static_cast<FindRunScanner*>(walker);
    // The walker also calls this when it leaves an element. Counting that call could report an
    // element that begins before the range.
    if (leaving || run->internalAttrs.GetValueId(ATTR_OMIT_START_TAG) != -1) return kWalkContinue;
    if (self->wanted && !TagMatchesCondition(run->tag, self->wanted)) return kWalkContinue;
    self->found = run;
    return kWalkStop;
  }
};

}  // namespace

// Moves a position on by one character, or into or out of one run. The searches use it to get past
// a match of no length, which they would otherwise find again at the same place.
void StepForward(RunPos& position) {
  position.NormalizeForward();
  Run* run = position.run;
  if (!run) return;
  if (run->IsText()) {
    const TextRun* text = run->AsText();
    const int at = position.EffectiveOffset();
    if (at < 0 || at >= text->length) {
      position.Set(run, kOffsetAfter);
      return;
    }
    // A surrogate pair is stepped over as one character. In a text of "a" and one pair, three
    // units long, offset 0 goes to 1, and 1 goes to 3, which is the length and therefore becomes
    // kOffsetAfter.
    const bool pair = at + 1 < text->length && text->text[at] >= 0xD800 && text->text[at] <= 0xDBFF &&
                      text->text[at + 1] >= 0xDC00 && text->text[at + 1] <= 0xDFFF;
    const int next = at + (pair ? 2 : 1);
    position.Set(run, next >= text->length ? kOffsetAfter : next);
    return;
  }
  if (run->IsContainer()) {
    position.Set(run, position.offset == kOffsetBefore ? kOffsetInsideStart : kOffsetAfter);
    return;
  }
  if (position.offset == kOffsetBefore) position.Set(run, kOffsetAfter);
}

// Gives the element a range covers exactly, from before it to after it, or null. The range is
// taken by value, so trimming blank text at its ends leaves the caller's copy alone.
Run* ElementSpannedBy(RunRange range) {
  range.start.SkipBlankTextForward();
  range.end.SkipBlankText();
  Run* run = range.start.run;
  if (!run || run != range.end.run) return nullptr;
  if (!IsElement(run) && !IsEmptyElement(run)) return nullptr;
  if (range.start.offset != kOffsetBefore || range.end.offset != kOffsetAfter) return nullptr;
  return run;
}

CorvelDocSearcher::CorvelDocSearcher(SearchContext& owner) : owner_(owner) {}

CorvelDocSearcher::~CorvelDocSearcher() { Detach(); }

void CorvelDocSearcher::AttachView(ISearchView* view) {
  Detach();
  view_ = view;
  // The view is set after Detach, which clears it, and the document is attached with keep true so
  // that AttachDocument does not detach a second time and lose the view again.
  if (view) AttachDocument(view->GetSearchedDocument(), true);
}

void CorvelDocSearcher::AttachDocument(CorvelDoc* document, bool keep) {
  // Attaching the same document again only resets the start; the listener is already registered,
  // and the view stays.
  if (document && document == document_) {
    ResetStart(false);
    return;
  }
  if (!keep) Detach();
  if (!document) return;
  documentPath_ = document->GetPathName();
  document_ = document;
  EditListenerNode* node = nullptr;
  document->AddListener(this, 0, &node);
  ResetStart(false);
}

void CorvelDocSearcher::Detach() {
  // A replace-all edit still open is ended while the document is known. Afterwards current_ has
  // type 0 and wrapPoint_ no run, and either is enough to make FindNext return false.
  if (editOpen_ && document_) document_->EndEdit();
  editOpen_ = false;
  if (document_) document_->RemoveListener(this);
  document_ = nullptr;
  view_ = nullptr;
  ForgetMeasureAnchor();
  documentPath_.Empty();
  current_.type = 0;
  wrapPoint_.run = nullptr;
}

int CorvelDocSearcher::GetCodePage() const { return document_ ? document_->GetEncoding() : GetUICodePage(); }

void CorvelDocSearcher::OnSearchViewClosed(ISearchView* view) {
  if (view && view == view_) Detach();
}

void CorvelDocSearcher::ResetStart(bool fromDocumentStart) {
  if (!document_) {
    current_.type = 0;
    return;
  }
  RunRange selection;
  if (!fromDocumentStart && view_ && view_->GetViewSelection(&selection) && selection.type) {
    current_ = selection;
  } else {
    Run* root = document_->GetRootRun();
    current_.Set(root, kOffsetInsideStart, root, kOffsetInsideStart, 2);
  }
  // Until a first match is found, a wrapped search ends where this one began; FindNext then moves
  // the point to that match.
  wrapPoint_ = current_.end;
  firstFind_ = true;
  emptyMatch_ = false;
  if (IsBlankTaggedText(wrapPoint_.run)) wrapPoint_.SkipBlankTextForward();
}

void CorvelDocSearcher::TakeViewSelection() {
  RunRange selection;
  if (view_ && view_->GetViewSelection(&selection)) current_ = selection;
}

bool CorvelDocSearcher::StartAtSourceOffsets(int start, int end) {
  if (!document_) return false;
  HTMLGenerator generator(&document_->GetSourceFormatProfile(), &WritingTagRules(), &document_->GetWritingEncoder(),
                          &document_->GetDocTypeInfo(), LineEndCode());
  RunRange range;
  // The offsets count characters of the page's generated source, so the generator gets the same
  // profile, encoder and line ends as in MeasurePlaces. When they cannot be mapped, the current
  // match and the wrap point stay as they were.
  if (!generator.MapOffsetsToRange(document_->GetRootRun(), start, end, false, range)) return false;
  current_ = range;
  wrapPoint_ = current_.end;
  firstFind_ = true;
  emptyMatch_ = false;
  return true;
}

int CorvelDocSearcher::LineEndCode() const {
  int mode = 3338;
  if (document_) document_->GetSourceFormatProfile().GetLineBreakMode(&mode);
  return mode;
}

int CorvelDocSearcher::TagIdOfName(const CString& name) const {
  return TagNameToId(name, document_ && document_->IsXmlDocument());
}

bool CorvelDocSearcher::FindNext(Run* condition, const SearchOptions& options, CStringArray* submatches,
                                 bool afterReplace) {
  if (!document_ || current_.type == 0 || !wrapPoint_.run || !condition) return false;
  const QueryNames& names = QueryNames::Get();
  // At most two passes: from the current match onward, then, if the owner agrees to wrap, from the
  // root's start to the wrap point. When the owner is in its wrap pass already, the first pass too
  // ends at the wrap point.
  for (int pass = 0; pass < 2; ++pass) {
    // A text query without nested conditions looks at the body only. Any other query takes the
    // whole tree, so that elements of the head can match.
    const bool plainText = condition->tag == names.qtext && !condition->FirstChildRaw();
    Run* root = plainText ? document_->GetBodyRun() : document_->GetRootRun();
    if (!root) return false;

    RunPos start;
    if (condition->tag == names.qtag) {
      start = current_.start;
      start.SkipBlankTextForward();
      // After an element matched, the next search looks inside it; a caret
      // before an element finds that element.
      if (!afterReplace && !current_.IsCollapsed() && start.offset == kOffsetBefore) {
        if (IsElement(start.run))
          start.offset = kOffsetInsideStart;
        else if (IsEmptyElement(start.run))
          start.offset = kOffsetAfter;
      }
    } else {
      // Text goes on behind the last match, so matches do not overlap: in "aaa" a search for "aa"
      // finds offsets 0 to 2 and then has only one "a" left.
      start = current_.end;
    }
    if (emptyMatch_) {
      emptyMatch_ = false;
      StepForward(start);
    }
    // The root can differ from the one the stored positions were made for, for instance a start in
    // the head when only the body is searched. Such a position moves to the root's start.
    if (!IsInside(start, root)) start.Set(root, kOffsetInsideStart);
    if (!IsInside(wrapPoint_, root)) wrapPoint_.Set(root, kOffsetInsideStart);

    RunPos end;
    if (owner_.IsWrapPass()) {
      if (pass == 1) start.Set(root, kOffsetInsideStart);
      end = wrapPoint_;
      // A wrap point ahead of the start in the same text would give a reversed range; it becomes
      // an empty one.
      if (end.run == start.run && end.EffectiveOffset() < start.EffectiveOffset() && end.run->IsText()) end = start;
    } else {
      end.Set(root, kOffsetInsideEnd);
    }

    RunRange match;
    CStringArray found;
    if (FindConditionInRange(RunRange(start, end, 2), &match, condition, options, &found)) {
      if (submatches) submatches->Append(found);
      if (RunPos::SameNormalized(match.start, match.end)) emptyMatch_ = true;
      current_ = match;
      // The first match becomes the wrap point, so a wrapped search stops in front of it rather
      // than finding it twice.
      if (firstFind_) {
        wrapPoint_ = match.start;
        if (IsBlankTaggedText(wrapPoint_.run)) wrapPoint_.SkipBlankTextForward();
        firstFind_ = false;
      }
      owner_.CountMatch();
      return true;
    }
    // Nothing was found up to the end, so the wrap pass covers the entire root. It can then also
    // find a match lying across the place where the search began.
    if (firstFind_) {
      wrapPoint_.Set(root, kOffsetInsideEnd);
      firstFind_ = false;
    }
    if (!owner_.BeginWrapPass()) return false;
  }
  return false;
}

bool CorvelDocSearcher::TestCurrentMatch(Run* condition, const SearchOptions& options, CStringArray* submatches) {
  if (!document_ || current_.type == 0 || !condition) return false;
  return MatchCondition(current_, condition, options, submatches, false);
}

bool CorvelDocSearcher::FindTextInRange(const RunRange& range, const CString& text, const SearchOptions& options,
                                        CStringArray* submatches, RunRange* found) {
  // The option to ignore whitespace reaches the plain finder only; the regular expression finder
  // is not given it and is the one that fills the submatches.
  if (options.useRegExp) return RegExpFindText(regExp_, range, text, options.matchCase != 0, submatches, found);
  return PlainTextFinder(range, text.View(), options.matchCase != 0, options.ignoreWhitespace != 0,
                         owner_.Query().TagRules(), found);
}

bool CorvelDocSearcher::FindConditionInRange(const RunRange& range, RunRange* match, Run* condition,
                                             const SearchOptions& options, CStringArray* submatches) {
  const QueryNames& names = QueryNames::Get();
  if (condition->tag == names.qtext) {
    if (!HasAttr(condition, names.qname)) return false;
    const CString text = AttrText(condition, names.qname);
    RunRange remaining = range;
    for (;;) {
      RunRange occurrence;
      CStringArray groups;
      if (!FindTextInRange(remaining, text, options, &groups, &occurrence)) return false;
      if (MatchCondition(occurrence, condition, options, &groups, true)) {
        *match = occurrence;
        if (submatches) submatches->Append(groups);
        return true;
      }
      // An occurrence whose nested conditions fail is passed over and the search goes on behind
      // it. If its end is still the start of what remains, the position must be stepped on or the
      // loop would not finish; at the end of the range there is nowhere left to step.
      RunPos next = occurrence.end;
      if (RunPos::SameNormalized(occurrence.end, remaining.start)) {
        if (RunPos::SameNormalized(occurrence.end, range.end)) return false;
        StepForward(next);
      }
      remaining.start = next;
    }
  }
  if (condition->tag == names.qtag || condition->tag == names.qcomment)
    return FindTagInRange(range, match, condition, options, submatches);
  return false;
}

bool CorvelDocSearcher::FindTagInRange(const RunRange& range, RunRange* match, Run* condition,
                                       const SearchOptions& options, CStringArray* submatches) {
  const QueryNames& names = QueryNames::Get();
  if (!HasAttr(condition, names.qname)) return false;
  const CString name = AttrText(condition, names.qname);
  const bool any = condition->tag == names.qcomment || name == kAnyTagName || name == owner_.AnyTagText();
  FindRunScanner scanner;
  // 0 makes the scanner accept elements of any tag.
  scanner.wanted = any ? 0 : TagIdOfName(name);
  scanner.callbacks[RUN_EMPTY_TAG] = FindRunScanner::OnEmpty;
  scanner.callbacks[RUN_ELEMENT] = FindRunScanner::OnElement;
  scanner.callbacks[RUN_OBJECT_ELEMENT] = FindRunScanner::OnElement;
  RunRange remaining = range;
  for (;;) {
    scanner.found = nullptr;
    scanner.Walk(remaining, nullptr);
    Run* element = scanner.found;
    if (!element) return false;
    // Made anew for each candidate, because MatchCondition may have appended submatches before a
    // later condition fails.
    CStringArray groups;
    if (MatchCondition(RangeOf(element), condition, options, &groups, true)) {
      *match = RangeOf(element);
      if (submatches) submatches->Append(groups);
      return true;
    }
    // A rejected element is entered rather than skipped, so that elements nested in it get their
    // turn: when an outer DIV fails, the DIV inside it is tried next. An empty tag has no inside
    // and is passed.
    remaining.start.Set(element, IsElement(element) ? kOffsetInsideStart : kOffsetAfter);
  }
}

// Tests one candidate against a condition and everything nested in it, all of which must hold.
// Finders pass skipOwnTest as true because they have just matched the text or tag;
// TestCurrentMatch passes false, since current_ may come from a selection. The subject is the
// element that attribute and descendant conditions look at, and the anchor is the run from which
// outward conditions climb. A text condition has an anchor but no subject.
bool CorvelDocSearcher::MatchCondition(const RunRange& range, Run* condition, const SearchOptions& options,
                                       CStringArray* submatches, bool skipOwnTest) {
  const QueryNames& names = QueryNames::Get();
  Run* anchor = nullptr;
  Run* subject = nullptr;
  const bool textCondition = condition->tag == names.qtext;
  if (textCondition) {
    if (!HasAttr(condition, names.qname)) return false;
    if (!skipOwnTest && !MatchRangeText(range, AttrText(condition, names.qname), options, submatches)) return false;
    anchor = CommonContainer(range);
  } else if (condition->tag == names.qtag) {
    subject = ElementSpannedBy(range);
    if (!subject) return false;
    if (!skipOwnTest) {
      if (!HasAttr(condition, names.qname)) return false;
      const CString name = AttrText(condition, names.qname);
      if (name != kAnyTagName && name != owner_.AnyTagText() && !TagMatchesCondition(subject->tag, TagIdOfName(name)))
        return false;
    }
    anchor = subject->GetParent();
  } else {
    return false;
  }

  for (Run* child = condition->FirstChildRaw(); child; child = child->NextRaw()) {
    if (!child->IsTagged()) continue;
    const bool negate = HasAttr(child, names.qnegate);
    CStringArray groups;
    bool passed = false;
    if (HasAttr(child, names.qinside)) {
      if (child->tag != names.qtag || !anchor) return false;
      const int tag = TagIdOfName(AttrText(child, names.qname));
      Run* candidate =
          TagMatchesCondition(anchor->tag, tag) && anchor->IsTagged() ? anchor : anchor->FindAncestorWithTag(tag);
      // Tries the nearest ancestor of the tag first and then those farther out, until one meets
      // the child's own conditions. With a TABLE inside a TABLE, an attribute asked for may be on
      // the outer one only, so stopping at the nearest would miss it.
      for (; candidate && !passed; candidate = candidate->FindAncestorWithTag(tag))
        passed = MatchCondition(RangeOf(candidate), child, options, &groups, true);
    } else if (child->tag == names.qattribute) {
      // Attribute conditions do not count against text: they are passed over, not failed.
      if (textCondition) continue;
      // MatchAttributeCondition deals with qnegate itself, so the result must not be turned round
      // again as it is for the other conditions below.
      passed = MatchAttributeCondition(subject, child, options, &groups);
      if (negate) groups.RemoveAll();
      if (!passed) return false;
      if (submatches) submatches->Append(groups);
      continue;
    } else {
      if (textCondition || !IsElement(subject)) return false;
      RunRange found;
      passed = FindConditionInRange(ContentOf(subject), &found, child, options, &groups);
    }
    // Negation turns the finished result round, so it holds when no ancestor or descendant passed.
    // Submatches of a condition that had to fail are of no use and are dropped.
    if (negate) {
      passed = !passed;
      groups.RemoveAll();
    }
    if (!passed) return false;
    if (submatches) submatches->Append(groups);
  }
  return true;
}

bool CorvelDocSearcher::MatchAttributeCondition(Run* element, Run* child, const SearchOptions& options,
                                                CStringArray* submatches) {
  const QueryNames& names = QueryNames::Get();
  const int attr = AttrNameToIdIgnoringCase(AttrText(child, names.qname), false);
  const char16_t* value = attr > 0 ? AttrList::GetStringValue(&element->attrs, attr, nullptr) : nullptr;
  // With qnegate the attribute has to be missing, and no comparison is made.
  if (HasAttr(child, names.qnegate)) return value == nullptr;
  if (!value || !HasAttr(child, names.qcompare)) return false;
  const CString compare = AttrText(child, names.qcompare);
  const bool hasWanted = HasAttr(child, names.qvalue);
  const CString wanted = AttrText(child, names.qvalue);
  const CString actual(value);
  const bool matchCase = options.matchCase != 0;
  // An element without the attribute has been turned away above, so even "!" needs a value to be
  // there: an element with no align does not pass as having an align other than "left".
  switch (compare.GetAt(0)) {
    case u'!':
      return hasWanted &&
             !MatchText(wanted, actual, matchCase, options.useRegExp != 0, options.ignoreWhitespace != 0, nullptr);
    // Compared as numbers, so "9" is less than "10", which a comparison of the text would deny.
    case u'<': return hasWanted && ReadInteger(actual) < ReadInteger(wanted);
    case u'>': return hasWanted && ReadInteger(actual) > ReadInteger(wanted);
    case u'=':
      if (HasAttr(child, names.qanyvalue)) return true;
      return hasWanted &&
             MatchText(wanted, actual, matchCase, options.useRegExp != 0, options.ignoreWhitespace != 0, submatches);
    default: return false;
  }
}

bool CorvelDocSearcher::MatchRangeText(const RunRange& range, const CString& text, const SearchOptions& options,
                                       CStringArray* submatches) {
  return MatchText(text, RangeRenderedText(range, LineEndCode()), options.matchCase != 0, options.useRegExp != 0,
                   options.ignoreWhitespace != 0, submatches);
}

bool CorvelDocSearcher::SelectMatch(const EditDescriptor* descriptor) {
  if (!document_) return false;
  owner_.RefreshSelection();
  // Without a view there is nothing to show, but the match stands, so this counts as success.
  if (!view_ || current_.type == 0) return true;
  if (descriptor) {
    owner_.RefreshSelection();
    RunRange old;
    // The selection is read before SetKeptSelection puts the match in its place, so the history
    // step is recorded with the old one.
    document_->GetSelection(&old);
    document_->RecordEdit(old, *descriptor);
    document_->AddHistoryMarker();
    document_->SetKeptSelection(current_);
    document_->EndHistoryStep();
    owner_.ClearQueryNotRecorded();
  }
  view_->ShowMatch(current_);
  RunRange now;
  // The view may settle on a selection other than the one it was asked to show; the owner is then
  // told to read it again.
  if (view_->GetViewSelection(&now) && now != current_) owner_.RefreshSelection();
  return true;
}

CString CorvelDocSearcher::GetMatchText(bool source) const {
  if (!document_ || current_.type == 0) return CString();
  if (!source) return RangeRenderedText(current_, LineEndCode());
  HTMLGenerator generator(&document_->GetSourceFormatProfile(), &WritingTagRules(), &document_->GetWritingEncoder(),
                          &document_->GetDocTypeInfo(), LineEndCode());
  CString text;
  // Output of a failed run is thrown away, so the caller gets an empty string and not part of the
  // markup.
  if (!generator.GenerateToString(text, current_)) text.Empty();
  return text;
}

// Returns the text of the blocks around the match and sets start and end to the match's place in
// it. Where no context can be worked out, the result is matchText itself, with 0 and its length as
// the place.
CString CorvelDocSearcher::GetContextLine(const CString& matchText, int* start, int* end) const {
  *start = 0;
  *end = matchText.GetLength();
  if (!document_ || current_.type == 0) return matchText;
  RunPos first = current_.start;
  first.NormalizeForward();
  RunPos last = current_.end;
  last.Normalize();
  if (!first.run || !last.run) return matchText;
  RunRange runs(RunPos{first.run, kOffsetBefore}, RunPos{last.run, kOffsetAfter}, 2);
  // The offsets below rest on matchText being part of the rendered text of its runs. If it is not,
  // they would mark the wrong characters.
  if (WithLineEndsAsBlanks(RangeRenderedText(runs, 3338)).Find(matchText) < 0) return matchText;

  Run* from = nullptr;
  Run* to = nullptr;
  if (document_->IsSourceOnlyDocument()) {
    from = first.GetContainer();
    to = last.run;
  } else {
    // Each end looks for its own nearest block, as a match may begin in one paragraph and finish
    // in another.
    for (Run* run = first.run; run && !from; run = run->parent)
      if (run->IsBlockElement(false)) from = run;
    for (Run* run = last.run; run && !to; run = run->parent)
      if (run->IsBlockElement(false)) to = run;
  }
  if (!from || !to) return matchText;
  const CString context =
      WithLineEndsAsBlanks(RangeRenderedText(RunRange(RunPos{from, kOffsetBefore}, RunPos{to, kOffsetAfter}, 2), 3338));
  const CString before = WithLineEndsAsBlanks(
      RangeRenderedText(RunRange(RunPos{from, kOffsetBefore}, RunPos{first.run, kOffsetBefore}, 2), 3338));
  // For the runs "Say " and "hello now" and the match "now", the text before the run has 4
  // characters and the match starts at 6 within it, so start is 10 and end is 13. An offset that
  // is not above 0 adds nothing.
  const int inRun = first.run->IsText() ? first.EffectiveOffset() : 0;
  *start = before.GetLength() + (inRun > 0 ? inRun : 0);
  *end = current_.IsCollapsed() ? *start : *start + matchText.GetLength();
  return context;
}

// Chooses a place shortly before pos for the next measurement to count from. A position within a
// text gives the place before that text, the inside end of a container gives its inside start, and
// otherwise the previous sibling or the parent's inside start is taken. The result has no run when
// nothing lies before.
RunPos MeasureAnchorBefore(const RunPos& pos) {
  RunPos at = pos;
  at.NormalizeForward();
  Run* run = at.run;
  if (!run) return RunPos{};
  if (run->IsText() && at.offset > 0) return RunPos{run, kOffsetBefore};
  if (run->IsContainer() && at.offset == kOffsetInsideEnd) return RunPos{run, kOffsetInsideStart};
  if (Run* previous = run->PrevRaw()) return RunPos{previous, kOffsetBefore};
  if (run->parent) return RunPos{run->parent, kOffsetInsideStart};
  return RunPos{};
}

bool CorvelDocSearcher::MeasurePlaces(const RunPos* places, int count, int* offsets, const RunPos& next) {
  if (!document_) return false;
  HTMLGenerator generator(&document_->GetSourceFormatProfile(), &WritingTagRules(), &document_->GetWritingEncoder(),
                          &document_->GetDocTypeInfo(), LineEndCode());
  std::vector<RunPos> all(places, places + count);
  // The coming anchor is measured together with the places, as one more entry at the end. Without
  // one, the first place fills the slot, so count must then be at least 1.
  all.push_back(next.run ? next : places[0]);
  std::vector<int> found(all.size(), -1);
  const int total = static_cast<int>(all.size());
  // Counting on from the stored anchor is tried first; if that fails, the places are measured once
  // more without it.
  bool measured = measureAnchor_.run &&
                  generator.MeasurePlaces(all.data(), total, found.data(), &measureAnchor_, measureAnchorOffset_);
  if (!measured) measured = generator.MeasurePlaces(all.data(), total, found.data());
  // Copied after a failure as well; a place the generator did not fill in keeps -1.
  for (int i = 0; i < count; ++i) offsets[i] = found[static_cast<size_t>(i)];
  if (measured && next.run) {
    // The anchor and its offset belong together and are replaced only as a pair. After a failed
    // measurement both are given up, so that a later call does not count from an outdated offset.
    measureAnchor_ = next;
    measureAnchorOffset_ = found.back();
  } else {
    ForgetMeasureAnchor();
  }
  return measured;
}

bool CorvelDocSearcher::MeasureRange(const RunRange& range, int* start, int* end) {
  const RunPos places[2] = {range.start, range.end};
  int offsets[2] = {-1, -1};
  const bool measured = MeasurePlaces(places, 2, offsets, MeasureAnchorBefore(range.start));
  *start = offsets[0];
  *end = offsets[1];
  return measured;
}

bool CorvelDocSearcher::GetMatchLocation(int* start, int* end) {
  if (current_.type == 0) return false;
  return MeasureRange(current_, start, end);
}

void CorvelDocSearcher::BeginRecordedEdit(bool replaceAll) {
  if (!document_) return;
  document_->BeginEdit(current_, owner_.MakeEditDescriptor(replaceAll ? 6 : 5));
  // Only a replace-all is marked as open, and this mark is what makes Detach end the edit if the
  // document goes away in the middle.
  if (replaceAll) editOpen_ = true;
}

void CorvelDocSearcher::EndRecordedEdit() {
  // Cleared before EndEdit, so that a Detach reached from within that call would not end the edit
  // again.
  editOpen_ = false;
  if (document_) document_->EndEdit();
}

int CorvelDocSearcher::OnRangeChanged(const RunRange&, int) {
  if (!replacing_) {
    // Remembered until OnSelectionCommitted, which then starts the search anew. Changes made while
    // replacing_ is set leave both the flag and the anchor alone.
    changedElsewhere_ = true;
    ForgetMeasureAnchor();
  }
  return 0;
}

int CorvelDocSearcher::OnRangeWillChange(const RunRange& range, int) {
  if (replacing_) return 0;
  ForgetMeasureAnchor();
  if (current_.type == 0) return 0;
  // Called ahead of the change, while the runs are still there. A match with either end in the
  // range shrinks to a caret at the range's start, so current_ does not go on pointing into
  // content about to be altered.
  if (range.ContainsPos(current_.start) || range.ContainsPos(current_.end)) {
    RunPos place = range.start;
    place.Normalize();
    place.SkipBlankText();
    current_.start = place;
    current_.end = place;
  }
  return 0;
}

int CorvelDocSearcher::OnSelectionCommitted(const RunRange&) {
  if (changedElsewhere_ && document_ && document_->GetBodyRun()) {
    // Cleared at once, so a change elsewhere sends the search back to the start of the body a
    // single time and later selections leave it in place.
    changedElsewhere_ = false;
    current_.Set(document_->GetBodyRun(), kOffsetInsideStart, document_->GetBodyRun(), kOffsetInsideStart, 2);
  }
  return 0;
}
