/*
 * Gathers the text of a range by walking it with a callback for text runs; the visible variant
 * adds a callback for object elements that can skip their children. The callbacks get the plain
 * RunWalker and cast it back to RangeTextWalker to reach the range and the caller's string. Text
 * is appended during the walk, so an early stop keeps what was found.
 */
#include "engine/edit/commands/range_text.h"

#include <string>

#include "engine/model/positions/run_walker.h"
#include "engine/model/tag_rules/third_party_tag_lookup.h"

namespace {

// The walk's user word: the range being read and the caller's string.
struct RangeTextWalker : RunWalker {
  const RunRange* range = nullptr;
  CString* out = nullptr;
  int lineEndCode = kLineEndLF;
};

int AppendTextRun(RunWalker* walker, Run* run, int, int, void*) {
  auto* self = static_cast<RangeTextWalker*>(walker);
  int start = 0;
  int count = 0;
  // Cuts the first and last run to the range: from offset 6, "alpha beta" gives "beta".
  self->range->OffsetsInRun(run, &start, &count);
  const char16_t* chars = nullptr;
  const int available = run->GetTextSpan(start, &chars, count);
  if (available > 0 && chars) {
    CString piece(chars, available);
    // Converts the new piece alone, so text the caller already had in the string keeps its line
    // endings.
    ConvertTextLineEndings(piece, self->lineEndCode);
    *self->out += piece;
  }
  return kWalkContinue;
}

bool IsShownObject(const Run* object) {
  if (const char16_t* visible = object->GetAttributeByName(u"qvVisible", nullptr)) {
    if (std::u16string_view(visible) == u"false") return false;
  }
  const ThirdPartyTagEntry* spec = FindThirdPartyTagSpec(object->tag);
  return !spec || SpecPassesThrough(*spec);
}

int EnterShownObject(RunWalker*, Run* run, int, int leaving, void*) {
  // Visibility is decided on entering; the call on leaving just continues.
  return leaving || IsShownObject(run) ? kWalkContinue : kWalkSkipChildren;
}

bool WalkRangeText(const RunRange& range, CString& out, int lineEndCode, bool visibleOnly) {
  RangeTextWalker walker;
  walker.range = &range;
  walker.out = &out;
  walker.lineEndCode = lineEndCode;
  walker.callbacks[RUN_TEXT] = AppendTextRun;
  if (visibleOnly) walker.callbacks[RUN_OBJECT_ELEMENT] = EnterShownObject;
  return walker.Walk(range, nullptr) == kWalkReachedEnd;
}

}  // namespace

bool GetRangeText(const RunRange& range, CString& out, int lineEndCode) {
  return WalkRangeText(range, out, lineEndCode, false);
}

bool GetVisibleRangeText(const RunRange& range, CString& out, int lineEndCode) {
  return WalkRangeText(range, out, lineEndCode, true);
}
