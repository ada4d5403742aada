#include "templates/regions/locked_range_markup.h"

#include <algorithm>
#include <vector>

#include "engine/document/commands/link_finder.h"
#include "engine/document/core/corvel_doc.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/positions/run_walker.h"
#include "platform/reg/profile.h"

namespace {

bool IsLockMarkRun(const Run* run, int tag) { return run && run->kind == RUN_EMPTY_TAG && run->tag == tag; }

struct LockMarks {
  std::vector<Run*> begins;
  std::vector<Run*> ends;
};

int CollectTranslatorLockMarks(RunWalker*, Run* run, int, int leaving, void* user) {
  if (leaving) return kWalkContinue;
  auto* marks = static_cast<LockMarks*>(user);
  if (IsLockMarkRun(run, TAG_QV_BEGINLOCK)) marks->begins.push_back(run);
  if (IsLockMarkRun(run, TAG_QV_ENDLOCK)) marks->ends.push_back(run);
  return kWalkContinue;
}

// The lock's end marker among the runs after its start marker.
Run* TranslatorLockEnd(Run* begin) {
  for (Run* run = begin->NextRaw(); run; run = run->NextRaw()) {
    if (IsLockMarkRun(run, TAG_QV_BEGINLOCK)) return nullptr;
    if (IsLockMarkRun(run, TAG_QV_ENDLOCK)) return run;
  }
  return nullptr;
}

bool AppendRangeMarkup(CorvelDoc& doc, const RunPos& from, const RunPos& to, CString& markup) {
  CString piece;
  if (!doc.WriteRangeToString(RunRange(from, to, 2), piece, 0)) return false;
  markup += piece;
  return true;
}

}  // namespace

bool WritesTranslatedLocks() { return pl::AppProfile().GetProfileInt(u"QA", u"Bug78297", 0) != 0; }

namespace {

// The range's markup with each translator lock's content replaced by the
// source it was made from, where the lock stands, its markers kept for the
// marker balance to see: false when the range holds no such lock or a
// piece could not be written.
bool WriteUntranslated(CorvelDoc& doc, const RunRange& range, CString& markup) {
  LockMarks marks;
  RunWalker walker;
  walker.callbacks[RUN_EMPTY_TAG] = &CollectTranslatorLockMarks;
  walker.Walk(range, &marks);
  RunPos written = range.start;
  bool replaced = false;
  for (Run* begin : marks.begins) {
    Run* end = TranslatorLockEnd(begin);
    const char16_t* original = begin->GetAttribute(ATTR_ORIG, nullptr, false);
    if (!end || !original || std::find(marks.ends.begin(), marks.ends.end(), end) == marks.ends.end()) continue;
    RunPos contentStart;
    contentStart.Set(begin, kOffsetAfter);
    if (!AppendRangeMarkup(doc, written, contentStart, markup)) return false;
    // The source is kept escaped in the attribute, as the translators wrote it.
    CString source;
    UnescapeLockedMarkup(CString(original), source);
    markup += source;
    written.Set(end, kOffsetBefore);
    replaced = true;
  }
  return replaced && AppendRangeMarkup(doc, written, range.end, markup);
}

}  // namespace

CString LockedRangeMarkup(CorvelDoc& doc, const RunRange& range, bool untranslated) {
  CString markup;
  // Written once: in pieces around the locks when there are any, else whole.
  if (untranslated && WriteUntranslated(doc, range, markup)) return markup;
  markup.Empty();
  doc.WriteRangeToString(range, markup, 0);
  return markup;
}
