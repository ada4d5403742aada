// A caret next to a custom object moves past it when nothing that shows lies
// between the object and the edge of the BODY: the caret then sits outside
// the object, where typing does not go into it.
#include <cstdint>

#include "engine/layout/items/view_item.h"
#include "engine/layout/lines/creator_run_scanner.h"
#include "engine/layout/styles/display_class.h"
#include "engine/layout/styles/layout_role.h"
#include "engine/layout/styles/view_style_resolver.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/positions/run_walker.h"
#include "engine/model/runs/run.h"
#include "engine/model/tag_rules/third_party_tag_lookup.h"

namespace {

// State of one search in one direction, handed to the callbacks through their user pointer. A
// result is set only when the search gets as far as the BODY after leaving a custom object.
struct SnapSearch {
  int flags;
  ViewStyleResolver* resolver;
  // Serves as the distance when both directions succeed. Container runs are not counted.
  int visited = 0;
  // Overwritten at each exit, so with nested objects the outer one replaces the inner one.
  Run* lastCustomLeft = nullptr;
  Run* result = nullptr;
  bool reachedBody = false;
};

SnapSearch& SnapOf(void* user) { return *static_cast<SnapSearch*>(user); }

// A missing TYPE is not hidden, and the comparison ignores case.
bool IsHiddenInput(Run* run) {
  if (MapThirdPartyTag(run->tag) != TAG_INPUT) return false;
  const char16_t* type = run->GetAttribute(ATTR_TYPE, nullptr, false);
  return type && CString(type).CompareNoCase(u"hidden") == 0;
}

int SnapOnText(RunWalker*, Run* run, int, int, void* user) {
  ++SnapOf(user).visited;
  return TextIsBlankFrom(run, 0) ? kWalkContinue : kWalkStop;
}

int SnapOnEmpty(RunWalker*, Run* run, int, int, void* user) {
  ++SnapOf(user).visited;
  return IsHiddenInput(run) ? kWalkContinue : kWalkStop;
}

int SnapOnDirective(RunWalker*, Run* run, int, int, void* user) {
  SnapSearch& s = SnapOf(user);
  ++s.visited;
  return DirectiveMakesItem(run, s.flags) ? kWalkStop : kWalkContinue;
}

int SnapStops(RunWalker*, Run*, int, int, void* user) {
  ++SnapOf(user).visited;
  return kWalkStop;
}

int SnapPasses(RunWalker*, Run*, int, int, void*) { return kWalkContinue; }

// Whether the element's content shows nothing under the flags.
bool SnapSkipsChildren(Run* run, const SnapSearch& s) {
  // Checked before the tag, so an element with display none is skipped whatever the flags show.
  if (s.resolver && s.resolver->GetDisplayClass(run) == kDisplayNone) return true;
  switch (run->tag) {
    case TAG_NOLAYER: return true;
    case TAG_A: return !(s.flags & 0x2);
    case TAG_QVTEMPLATE_EXPR:
    case TAG_SCRIPT:
    case TAG_SERVER: return !(s.flags & kShowScripts);
    case TAG_MAP: return !(s.flags & 0x10);
    case TAG_STYLE: return !(s.flags & kShowStyles);
    default: break;
  }
  // A third-party tag hides its content only when it has an entry that neither passes through nor
  // is shown under the flags.
  const ThirdPartyTagEntry* spec = FindThirdPartyTagSpec(run->tag);
  return spec && !SpecPassesThrough(*spec) && !SpecShown(spec, run, s.flags);
}

int SnapOnElement(RunWalker*, Run* run, int, int leaving, void* user) {
  SnapSearch& s = SnapOf(user);
  ++s.visited;
  // Tested before the leaving flag, so the BODY ends the search whether it is entered or left. A
  // search stopped earlier, say by a word, never gets here and its result stays null.
  if (run->tag == TAG_BODY) {
    s.reachedBody = true;
    s.result = s.lastCustomLeft;
    return kWalkStop;
  }
  if (leaving) {
    if (run->tag == TAG_PSEUDO_CUSTOMOBJ) s.lastCustomLeft = run;
    return kWalkContinue;
  }
  switch (run->tag) {
    // These stop the search only when entered. Leaving one was answered above, so a caret inside a
    // table cell can still search outward past the cell.
    case TAG_DIR:
    case TAG_DL:
    case TAG_ILAYER:
    case TAG_LAYER:
    case TAG_MENU:
    case TAG_OL:
    case TAG_TABLE:
    case TAG_TD:
    case TAG_TH:
    case TAG_UL:
    case TAG_PSEUDO_XLAYERDIVREL:
    case TAG_PSEUDO_XLAYERDIV:
    case TAG_PSEUDO_XLAYERSPANREL:
    case TAG_PSEUDO_XLAYERSPAN: return kWalkStop;
    default: break;
  }
  if (run->tag == TAG_A && (s.flags & 0x1) && run->GetAttribute(ATTR_NAME, nullptr, false)) return kWalkStop;
  return SnapSkipsChildren(run, s) ? kWalkSkipChildren : kWalkContinue;
}

// Sends the same callbacks either forward to the end of top or backward to its start, and returns
// the state by value.
SnapSearch RunSnapSearch(const RunPos& from, Run* top, bool forward, int flags, ViewStyleResolver* resolver) {
  RunWalker walker;
  walker.callbacks[RUN_TEXT] = &SnapOnText;
  walker.callbacks[RUN_DIRECTIVE] = &SnapOnDirective;
  walker.callbacks[RUN_EMPTY_TAG] = &SnapOnEmpty;
  walker.callbacks[RUN_VERBATIM] = &SnapStops;
  walker.callbacks[RUN_CONTAINER] = &SnapPasses;
  walker.callbacks[RUN_ELEMENT] = &SnapOnElement;
  walker.callbacks[RUN_OBJECT_ELEMENT] = &SnapStops;
  SnapSearch search{flags, resolver};
  if (forward)
    ScanRunsBetween(&walker, from, RunPos{top, kOffsetAfter}, &search);
  else
    ScanRunsBetweenBackward(&walker, from, RunPos{top, kOffsetBefore}, &search);
  return search;
}

}  // namespace

void ViewItem::SnapPastCustomObject(RunPos* pos, int flags, ViewStyleResolver* resolver) {
  if (!pos || !pos->run) return;
  // The searches run until they meet the BODY; the page's top bounds them
  // where there is none.
  Run* top = pos->run;
  while (top->GetParent()) top = top->GetParent();
  // Both searches start from the caret's original position, so they must run before pos is
  // changed.
  const SnapSearch ahead = RunSnapSearch(*pos, top, true, flags, resolver);
  const SnapSearch behind = RunSnapSearch(*pos, top, false, flags, resolver);
  // The nearer edge wins and a tie goes forward: 2 runs behind against 3 ahead puts the caret
  // before the object, 2 against 2 puts it after. When neither search has a result, pos stays as
  // it was.
  if (behind.result && (!ahead.result || behind.visited < ahead.visited))
    pos->Set(behind.result, 0);
  else if (ahead.result)
    pos->Set(ahead.result, kOffsetAfter);
}
