/*
 * Finds the next run at which a view item must begin by walking runs between two positions. The
 * callbacks share one CreatorScanState: they either pass a run by, record it in stopRun and stop,
 * or set skipping so that content without items is ignored until the element ends. RunCreatorWalk
 * resets the result fields and installs the callbacks, so the start position, resolver and list
 * start must be set before it is called. FindFirstItemRun repeats that walk past layers and floats
 * until an in-flow item turns up. The two tests of a run's neighbours try cheap answers on the
 * sibling first and fall back to the full walk.
 */
#include "engine/layout/lines/creator_run_scanner.h"

#include "engine/layout/lines/block_layout_context.h"
#include "engine/layout/lines/line_floats.h"
#include "engine/layout/styles/display_class.h"
#include "engine/layout/styles/view_style_resolver.h"
#include "engine/model/documents/model_services.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/names/tag_registry.h"
#include "engine/model/positions/run_walker.h"
#include "engine/model/tag_rules/third_party_tag_lookup.h"

namespace {

bool IsPositioned(Run* run) { return IsAbsoluteLayer(run) || IsRelativeLayer(run); }

// Without a resolver no show flag counts as set, so content that depends on one is treated as not
// shown.
int Flags(const CreatorScanState& s) { return s.resolver ? s.resolver->displayFlags : 0; }

// With a context the line itself decides. Without one the answer is no and the walk goes on,
// leaving at most a note in clearUnknown.
bool ClearMoves(CreatorScanState& s, Run* run) {
  if (s.context) return ClearMovesLine(s.context, run);
  if (s.noteClears && s.resolver && s.resolver->GetClear(run)) s.clearUnknown = true;
  return false;
}

// Paths that set stopRun themselves and return kWalkStop do not pass through here and leave
// absolute and relative unchanged.
int Stop(CreatorScanState& s, Run* run) {
  s.stopRun = run;
  s.absolute = IsAbsoluteLayer(run) ? 1 : 0;
  s.relative = IsRelativeLayer(run) ? 1 : 0;
  return kWalkStop;
}

int Role(CreatorScanState& s, Run* run, int entering) {
  // True only for the run that the walk starts directly before, not for one it reaches later.
  const int atStart = s.scanPos.run == run && s.scanPos.offset == kOffsetBefore;
  return s.resolver ? s.resolver->GetLayoutRole(run, entering, s.listStart, atStart) : kRoleInlineFlow;
}

// The last test for an element that no earlier rule has decided. Only the inline flow role is
// passed by, and without a resolver that is the role of every run.
int FinalRule(CreatorScanState& s, Run* run, int entering) {
  return Role(s, run, entering) == kRoleInlineFlow ? kWalkContinue : Stop(s, run);
}

int OnText(RunWalker* w, Run* run, int, int, void*) {
  auto& s = *static_cast<CreatorScanState*>(w->user);
  if (s.skipping) return kWalkContinue;
  // Only the run the walk starts in is judged from an offset. Starting at 2 in "ab  " leaves two
  // blanks, which are passed by, while from 0 the same run would stop the walk.
  const int from = run == s.scanPos.run ? s.scanPos.EffectiveOffset() : 0;
  // With preserveSpace set or spaceState 1 the blank test is bypassed, so even a single blank
  // makes an item. The length check below is then what keeps an exhausted run from stopping the
  // walk.
  if (!s.preserveSpace && s.spaceState != 1 && TextIsBlankFrom(run, from)) return kWalkContinue;
  // Nothing left of the run at all never makes an item.
  if (run->AsText()->length <= from) return kWalkContinue;
  return Stop(s, run);
}

int OnDirective(RunWalker* w, Run* run, int, int, void*) {
  auto& s = *static_cast<CreatorScanState*>(w->user);
  if (s.skipping) return kWalkContinue;
  return DirectiveMakesItem(run, Flags(s)) ? Stop(s, run) : kWalkContinue;
}

int OnEmpty(RunWalker* w, Run* run, int, int leaving, void*) {
  auto& s = *static_cast<CreatorScanState*>(w->user);
  const int tag = MapThirdPartyTag(run->tag);
  // These controls are tested before skipping, so they stop the walk even inside content that
  // otherwise makes no items.
  if (tag == TAG_ASP_DATAGRID || tag == TAG_ASP_DATALIST || tag == TAG_QV_TOGGLEVISIBILITY) return Stop(s, run);
  if (s.skipping) return kWalkContinue;
  s.leaving = leaving;
  // The run is passed by only if all four tests agree. ClearMoves comes last because it may set
  // clearUnknown, which should happen only for a run that would otherwise be passed.
  if (run != s.listStart && !IsPositioned(run) && Role(s, run, 1) == kRoleInlineFlow && !ClearMoves(s, run))
    return kWalkContinue;
  return Stop(s, run);
}

int OnVerbatim(RunWalker* w, Run* run, int, int, void*) {
  auto& s = *static_cast<CreatorScanState*>(w->user);
  return s.skipping ? kWalkContinue : Stop(s, run);
}

// The order of the tests matters: display none is settled before skipping is looked at, and
// positioning and clear come before the tag rules. What no rule decides goes to FinalRule.
int EnterElement(CreatorScanState& s, Run* run) {
  s.leaving = 0;
  const int flags = Flags(s);
  if (s.resolver && s.resolver->GetDisplayClass(run) == kDisplayNone) {
    // The run is recorded before its content is skipped, so it stays the answer when the walk
    // reaches its end without another stop. A later stop replaces it.
    s.stopRun = run;
    if (flags & kShowDisplayNone) return kWalkStop;
    s.skipping = 1;
    return kWalkSkipChildren;
  }
  if (s.skipping) return kWalkContinue;
  // The list's own start run is exempt, since stopping there would keep the walk from ever
  // reaching its content.
  if (IsPositioned(run) && run != s.listStart) return Stop(s, run);
  if (ClearMoves(s, run)) return Stop(s, run);
  const int tag = MapThirdPartyTag(run->tag);
  if (IsDataListTemplateTag(static_cast<CORVEL_TAG_ID>(tag)) || tag == TAG_BODY || tag == TAG_CAPTION ||
      tag == TAG_TD || tag == TAG_TH)
    return Stop(s, run);
  switch (tag) {
    case TAG_A:
      // A named anchor stops the walk only when the view shows such anchors. Otherwise it is
      // judged by its role like other inline elements.
      if ((flags & kShowNamedAnchors) && run->GetAttribute(ATTR_NAME, nullptr, false)) return Stop(s, run);
      break;
    case TAG_APPLET:
    case TAG_ASP_DATAGRID:
    case TAG_ASP_DATALIST:
    case TAG_DIR:
    case TAG_EMBED:
    case TAG_FORM:
    case TAG_LI:
    case TAG_MENU:
    case TAG_OBJECT:
    case TAG_OL:
    case TAG_TABLE:
    case TAG_UL:
    case TAG_PSEUDO_CUSTOMOBJ:
    case TAG_PSEUDO_IMEINLINE:
    case TAG_PSEUDO_XTREMORIX: return Stop(s, run);
    case TAG_ILAYER:
    // As the list start, a layer is entered without asking for its role.
    case TAG_LAYER: return run == s.listStart ? kWalkContinue : Stop(s, run);
    case TAG_MAP:
      if (flags & kShowMaps) return Stop(s, run);
      // The element is remembered here, and LeaveElement stops the walk at its end with this run
      // still in stopRun.
      s.stopRun = run;
      s.skipping = 1;
      return kWalkSkipChildren;
    case TAG_QVTEMPLATE_EXPR:
    case TAG_SCRIPT:
    case TAG_SERVER:
    case TAG_STYLE:
      s.stopRun = run;
      if (flags & (tag == TAG_STYLE ? kShowStyles : kShowScripts)) return kWalkStop;
      // The children are not skipped by the walker here. The skipping flag makes the callbacks
      // ignore their text and directives, and LeaveElement clears it and stops. A role other than
      // inline flow stops the walk at once.
      s.skipping = 1;
      return FinalRule(s, run, 1);
    case TAG_NOLAYER:
      s.stopRun = run;
      s.skipping = 1;
      return kWalkSkipChildren;
    case TAG_NOSCRIPT:
      s.stopRun = run;
      if ((flags & kShowNoscript) || IsActiveContentFallback(run)) return kWalkStop;
      // Unlike SCRIPT or MAP, a NOSCRIPT that is not shown does not stop the walk at its end:
      // LeaveElement clears skipping and lets it continue.
      s.skipping = 1;
      return kWalkContinue;
    default:
      if (const ThirdPartyTagEntry* spec = FindThirdPartyTagSpec(run->tag)) {
        // A tag whose specification does not pass through is either shown as an item itself or
        // skipped with its content. One that passes through stops only for class 0 or 1, and
        // otherwise falls to the role test.
        if (!SpecPassesThrough(*spec)) {
          s.stopRun = run;
          if (SpecShown(spec, run, flags)) return kWalkStop;
          s.skipping = 1;
          return kWalkSkipChildren;
        }
        if (SpecClass(*spec) == 0 || SpecClass(*spec) == 1) return Stop(s, run);
      }
      break;
  }
  return FinalRule(s, run, 1);
}

// Display none is tested first, as on entering, so that the skipping begun there ends at the same
// element.
int LeaveElement(CreatorScanState& s, Run* run) {
  s.leaving = 1;
  const int flags = Flags(s);
  if (s.resolver && s.resolver->GetDisplayClass(run) == kDisplayNone) {
    s.stopRun = run;
    if (flags & kShowDisplayNone) return kWalkStop;
    s.skipping = 0;
    return kWalkContinue;
  }
  const int tag = MapThirdPartyTag(run->tag);
  switch (tag) {
    case TAG_MAP:
    case TAG_NOLAYER:
    case TAG_QVTEMPLATE_EXPR:
    case TAG_SCRIPT:
    case TAG_SERVER:
    case TAG_STYLE:
      s.skipping = 0;
      // stopRun is normally set on entering. It is still null when the walk began inside the
      // element, and then the element being left is the answer.
      if (!s.stopRun) s.stopRun = run;
      return kWalkStop;
    case TAG_NOSCRIPT: s.skipping = 0; return kWalkContinue;
    default: break;
  }
  if (s.skipping) return kWalkContinue;
  if ((IsPositioned(run) && run != s.listStart) || IsDataListTemplateTag(static_cast<CORVEL_TAG_ID>(tag)))
    return Stop(s, run);
  // Fewer tags than on entering stop here whatever their role. TABLE or LI, for example, go on to
  // the checks below, ending in the role test with entering 0.
  if (tag == TAG_BODY || tag == TAG_CAPTION || tag == TAG_ILAYER || tag == TAG_LAYER || tag == TAG_TD ||
      tag == TAG_TH || tag == TAG_PSEUDO_CUSTOMOBJ || tag == TAG_PSEUDO_IMEINLINE)
    return Stop(s, run);
  if (const ThirdPartyTagEntry* spec = FindThirdPartyTagSpec(run->tag)) {
    if (!SpecPassesThrough(*spec))
      s.skipping = 0;
    else if (SpecClass(*spec) == 0 || SpecClass(*spec) == 1)
      return Stop(s, run);
  }
  return FinalRule(s, run, 0);
}

int OnElement(RunWalker* w, Run* run, int, int leaving, void*) {
  auto& s = *static_cast<CreatorScanState*>(w->user);
  return leaving ? LeaveElement(s, run) : EnterElement(s, run);
}

// Skipping is not consulted, so an object element stops the walk on either edge even within
// skipped content.
int OnObject(RunWalker* w, Run* run, int, int leaving, void*) {
  auto& s = *static_cast<CreatorScanState*>(w->user);
  s.leaving = leaving;
  return Stop(s, run);
}

}  // namespace

// A negative offset counts as 0, and an offset at or past the end leaves nothing to test and
// answers true. For "a \n" the answer is true from 1 and false from 0.
bool TextIsBlankFrom(Run* text, int from) {
  if (text->tag == TEXT_ENTITY && text->IsEntity(u"&nbsp;")) return false;
  const TextRun* t = text->AsText();
  for (int i = from < 0 ? 0 : from; i < t->length; ++i)
    if (!IsLayoutWhite(t->text[i])) return false;
  return true;
}

bool DirectiveMakesItem(Run* run, int viewFlags) {
  // Tag 0 depends on the comment flag alone. Other directives show with the script flag or when
  // the third-party table says so.
  if (run->tag == 0) return (viewFlags & kShowComments) != 0;
  return (viewFlags & kShowScripts) || ThirdPartyTagTable::IsThirdPartyTagShown(run, viewFlags);
}

bool RunIsFloatBox(Run* run, ViewStyleResolver* resolver) {
  if (!run || (run->kind != RUN_ELEMENT && run->kind != RUN_EMPTY_TAG)) return false;
  if (MapThirdPartyTag(run->tag) == TAG_TABLE || IsAbsoluteLayer(run)) return false;
  // A null resolver means no float, so a true answer guarantees a resolver. FindFirstItemRunFrom
  // relies on that when it calls GetFloat.
  if (!resolver || resolver->GetDisplayClass(run) == kDisplayNone) return false;
  return resolver->GetFloat(run, nullptr) != 0;
}

bool IsActiveContentFallback(Run* noscript) {
  if (const auto converted = GetRunModelServices().isConvertedNoscript) return converted(noscript);
  auto isObject = [](Run* r) {
    const int tag = MapThirdPartyTag(r->tag);
    return r->IsTagged() && (tag == TAG_APPLET || tag == TAG_EMBED || tag == TAG_OBJECT);
  };
  // The nearest sibling before that is not text decides alone, whatever the text between holds.
  // With a P before and an OBJECT after, the answer is false; the siblings after count only when
  // none before qualifies.
  for (Run* r = noscript->GetPrevSibling(); r; r = r->GetPrevSibling())
    if (!r->IsText()) return isObject(r);
  for (Run* r = noscript->GetNextSibling(); r; r = r->GetNextSibling())
    if (!r->IsText()) return isObject(r);
  return false;
}

bool RunCreatorWalk(CreatorScanState& state, const RunPos& to) {
  RunScanner scanner;
  scanner.callbacks[RUN_TEXT] = OnText;
  scanner.callbacks[RUN_DIRECTIVE] = OnDirective;
  scanner.callbacks[RUN_EMPTY_TAG] = OnEmpty;
  scanner.callbacks[RUN_VERBATIM] = OnVerbatim;
  scanner.callbacks[RUN_ELEMENT] = OnElement;
  scanner.callbacks[RUN_OBJECT_ELEMENT] = OnObject;
  // The result is read from stopRun, so a state used again must not carry over an earlier answer
  // or an open skip.
  state.stopRun = nullptr;
  state.skipping = 0;
  state.clearUnknown = false;
  ScanRunsBetween(&scanner, state.scanPos, to, &state);
  return state.stopRun != nullptr;
}

namespace {

// Where the creator walk from `at` stops, with nothing of a line known.
Run* CreatorStop(const RunPos& at, const RunPos& to, ViewStyleResolver* resolver, Run* listStart) {
  CreatorScanState state;
  state.scanPos = at;
  state.resolver = resolver;
  state.listStart = listStart;
  return RunCreatorWalk(state, to) ? state.stopRun : nullptr;
}

}  // namespace

Run* FindFirstItemRun(const RunPos& from, const RunPos& to, ViewStyleResolver* resolver, int flags, Run* listStart) {
  return FindFirstItemRunFrom(CreatorStop(from, to, resolver, listStart), to, resolver, flags, listStart);
}

// Each stop is judged in turn: layers, positioned runs and floats are out of flow and passed by,
// unless a flag makes them end the search or answer it.
Run* FindFirstItemRunFrom(Run* firstStop, const RunPos& to, ViewStyleResolver* resolver, int flags, Run* listStart) {
  for (Run* run = firstStop; run;) {
    if (IsPositioned(run) || run->tag == TAG_LAYER || run->tag == TAG_ILAYER) {
      if (flags & kFindStopAtLayer) return nullptr;
    } else if (RunIsFloatBox(run, resolver)) {
      if ((flags & kFindAnswerRightFloat) && resolver->GetFloat(run, nullptr) == 2) return run;
    } else if (!(run->IsText() && TextIsBlankFrom(run, 0))) {
      return run;
    }
    RunPos at;
    // The next walk starts after the whole run with a new state, so nothing inside a passed float
    // or layer is visited. Standing exactly at the bound means nothing is left.
    at.Set(run, kOffsetAfter);
    if (at == to) return nullptr;
    run = CreatorStop(at, to, resolver, listStart);
  }
  return nullptr;
}

namespace {

// Whether FindFirstItemRun from `at` answers `first`, the run its walk
// enters first, because the walk stops there at an in-flow item: boxes ask
// the tests below for every ancestor up to the body, and nearly always the
// neighbouring element answers them.
bool FirstVisitMakesItem(Run* first, const RunPos& at, ViewStyleResolver* resolver) {
  // False means undecided rather than no, so callers must still run the full walk.
  if (!first || first->kind != RUN_ELEMENT) return false;
  CreatorScanState state;
  state.scanPos = at;
  state.resolver = resolver;
  // The state is filled just as CreatorStop fills it without a list start, so this one step gives
  // what the walk's first visit would give.
  if (EnterElement(state, first) != kWalkStop || state.stopRun != first) return false;
  return !IsPositioned(first) && first->tag != TAG_LAYER && first->tag != TAG_ILAYER && !RunIsFloatBox(first, resolver);
}

// The first sibling from run on that is not blank text, which the walk
// passes by without a change of its state; stops at bound.
Run* PastBlanks(Run* run, const Run* bound) {
  while (run && run != bound && run->kind == RUN_TEXT && TextIsBlankFrom(run, 0)) run = run->GetNextSibling();
  return run;
}

}  // namespace

// With only blanks after (before) it, the walk would reach its bound without
// a stop.
bool NothingAfterInParent(Run* run, ViewStyleResolver* resolver) {
  Run* parent = run->GetParent();
  // A run without a parent, or with only blank text after it, is answered here without any walk.
  Run* next = parent ? PastBlanks(run->GetNextSibling(), nullptr) : nullptr;
  if (!next) return true;
  RunPos from, to;
  from.Set(run, kOffsetAfter);
  to.Set(parent, kOffsetInsideEnd);
  if (FirstVisitMakesItem(next, from, resolver)) return false;
  return FindFirstItemRun(from, to, resolver, 0, nullptr) == nullptr;
}

bool NothingBeforeInParent(Run* run, ViewStyleResolver* resolver) {
  Run* parent = run->GetParent();
  if (!parent) return true;
  // The run itself is the bound, so getting back to it means that only blanks stand before it.
  Run* first = PastBlanks(parent->GetFirstChild(), run);
  if (first == run) return true;
  RunPos from, to;
  from.Set(parent, kOffsetInsideStart);
  to.Set(run, kOffsetBefore);
  if (FirstVisitMakesItem(first, from, resolver)) return false;
  return FindFirstItemRun(from, to, resolver, 0, nullptr) == nullptr;
}
