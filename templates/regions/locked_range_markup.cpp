#include "templates/regions/locked_range_markup.h"

#include <vector>

#include "engine/document/commands/link_finder.h"
#include "engine/document/core/corvel_doc.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/positions/run_walker.h"
#include "platform/reg/profile.h"

namespace {

bool IsLockMarkRun(const Run* run, int tag) { return run && run->kind == RUN_EMPTY_TAG && run->tag == tag; }

int CollectTranslatorLock(RunWalker*, Run* run, int, int leaving, void* user) {
  if (!leaving && IsLockMarkRun(run, TAG_QV_BEGINLOCK)) static_cast<std::vector<Run*>*>(user)->push_back(run);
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

}  // namespace

bool WritesTranslatedLocks() { return pl::AppProfile().GetProfileInt(u"QA", u"Bug78297", 0) != 0; }

CString LockedRangeMarkup(CorvelDoc& doc, const RunRange& range, bool untranslated) {
  CString markup;
  doc.WriteRangeToString(range, markup, 0);
  if (!untranslated || markup.IsEmpty()) return markup;
  std::vector<Run*> locks;
  RunWalker walker;
  walker.callbacks[RUN_EMPTY_TAG] = &CollectTranslatorLock;
  walker.Walk(range, &locks);
  for (Run* begin : locks) {
    Run* end = TranslatorLockEnd(begin);
    const char16_t* original = begin->GetAttribute(ATTR_ORIG, nullptr, false);
    if (!end || !original) continue;
    RunRange lock;
    lock.SetRunSpan(begin, end);
    CString written;
    if (!doc.WriteRangeToString(lock, written, 0) || written.IsEmpty()) continue;
    const int at = markup.Find(written.GetString());
    if (at < 0) continue;
    // The source is kept escaped in the attribute, as the translators wrote it.
    CString source;
    UnescapeLockedMarkup(CString(original), source);
    markup = markup.Left(at) + source + markup.Mid(at + written.GetLength());
  }
  return markup;
}
