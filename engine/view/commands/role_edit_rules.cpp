/*
 * Decides whether a user's role blocks a deletion that would take code, and strips typed spaces
 * that would stand beside another space. Both entry points ask the role first and leave the input
 * alone when it permits the change. The deletion check works out what would be taken, walks those
 * runs and stops at the first code found. The typing check filters the caller's buffer in place,
 * looking at the text on either side of the range.
 */
#include "engine/view/commands/role_edit_rules.h"

#include "engine/document/core/corvel_doc.h"
#include "engine/edit/contexts/delete_step_extent.h"
#include "engine/edit/contexts/doc_edit_services.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/positions/run_walker.h"
#include "engine/model/runs/run.h"
#include "engine/view/commands/editing_command_services.h"
#include "engine/view/commands/view_command_support.h"
#include "engine/view/view/corvel_view.h"
#include "platform/win/system/message_beep.h"

namespace {

bool RoleAllowsInView(CorvelView& view, RoleChange change) {
  const auto allows = GetEditingCommandServices().roleAllowsChange;
  return !allows || allows(change, ViewDocument(view));
}

bool IsCodeTag(int tag) {
  switch (tag) {
    case TAG_SCRIPT:
    case TAG_NOSCRIPT:
    case TAG_STYLE:
    case TAG_OBJECT:
    case TAG_EMBED:
    case TAG_APPLET:
    case TAG_IFRAME: return true;
    default: return false;
  }
}

// The walker calls this on entering and on leaving a run; only the entering call is judged, so a
// run is not tested twice. The tag test needs IsTagged first.
int OnRun(RunWalker*, Run* run, int kind, int leaving, void* user) {
  if (leaving) return kWalkContinue;
  const bool code = kind == RUN_DIRECTIVE || kind == RUN_VERBATIM || kind == RUN_OBJECT_ELEMENT ||
                    (run->IsTagged() && IsCodeTag(run->tag));
  if (!code) return kWalkContinue;
  *static_cast<bool*>(user) = true;
  return kWalkStop;
}

bool HoldsCode(const RunRange& range) {
  bool found = false;
  RunWalker walker;
  // The plain tag kinds are registered too, because a script or an iframe is known by its tag and
  // not by its run kind.
  for (const int kind : {RUN_DIRECTIVE, RUN_EMPTY_TAG, RUN_VERBATIM, RUN_CONTAINER, RUN_ELEMENT, RUN_OBJECT_ELEMENT})
    walker.callbacks[kind] = OnRun;
  walker.Walk(range, &found);
  return found;
}

// What the key at the caret would take.
RunRange StepAt(CorvelDoc& doc, const RunRange& caret, bool forward) {
  // Without a body or a caret run the step stays empty, and the caller then refuses nothing.
  RunRange step;
  Run* body = doc.GetBodyRun();
  if (!body || !caret.start.run) return step;
  RunRange bounds;
  bounds.Set(body, kOffsetInsideStart, body, kOffsetInsideEnd, 2);
  DeleteStepExtent extent(DocTagRules(doc));
  if (forward)
    extent.ExtendForward(caret.start, bounds, &step);
  else
    extent.ExtendBackward(caret.start, bounds, &step);
  return step;
}

bool IsSpace(char16_t c) { return c == u' ' || c == 0xA0; }

// The character of the text run at the position, on the given side; 0 when
// the position is not inside a text.
char16_t TextBeside(const RunPos& at, bool before) {
  if (!at.run || !at.run->IsText()) return 0;
  CString text;
  at.run->GetText(text);
  const int offset = at.offset == kOffsetAfter ? text.GetLength() : at.offset;
  const int index = before ? offset - 1 : offset;
  return index >= 0 && index < text.GetLength() ? text[index] : 0;
}

}  // namespace

bool RoleRefusesDeletion(CorvelView& view, const RunRange& range, bool forward) {
  CorvelDoc* doc = ViewDocument(view);
  if (!doc || !range.type || RoleAllowsInView(view, RoleChange::kCodeDeletion)) return false;
  // A caret holds nothing itself, so the step the key would take is tested in its place.
  const RunRange taken = range.IsCollapsed() ? StepAt(*doc, range, forward) : range;
  if (!taken.start.run || !HoldsCode(taken)) return false;
  ::MessageBeep(MB_OK);
  return true;
}

int CharactersRoleLetsType(CorvelView& view, const RunRange& range, char16_t* chars, int count) {
  if (RoleAllowsInView(view, RoleChange::kMultipleSpaces)) return count;
  char16_t previous = TextBeside(range.start, true);
  int kept = 0;
  for (int i = 0; i < count; ++i) {
    // Neighbours beyond the typed characters come from the page: the text before the range and the
    // text after it, since what lies between is about to be replaced.
    const char16_t next = i + 1 < count ? chars[i + 1] : TextBeside(range.end, false);
    if (IsSpace(chars[i]) && (IsSpace(previous) || IsSpace(next))) continue;
    // Compacting in place is sound because kept never passes i. Typing "a", two spaces and "b"
    // drops the first space, whose next is a space, and keeps the second, whose previous is still
    // "a"; 3 is answered.
    chars[kept++] = chars[i];
    previous = chars[i];
  }
  if (kept < count) ::MessageBeep(MB_OK);
  return kept;
}
