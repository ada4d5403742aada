/*
 * Keeps a "1" or "0" mark on instance regions that tells whether their content holds template
 * markup. While an edit runs, the listener callbacks only record a range and set dirty_; OnEditEnd
 * does the work and clears the flag. It updates the region around the start of the recorded range,
 * then the regions a walk over that range enters. For each region a second walk, stopped at its
 * first hit, looks for markup and shares its state with the callbacks through a MarkupScan.
 */
#include "engine/tables/outlines/passthrough_editable_maintainer.h"

#include <algorithm>
#include <string_view>

#include "engine/document/core/corvel_doc.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/attr_list.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/positions/run_walker.h"
#include "engine/model/runs/run.h"
#include "engine/model/runs/value_pool.h"

namespace {

constexpr std::u16string_view kExpressionStart = u"@@(";

bool HoldsExpression(std::u16string_view text) { return text.find(kExpressionStart) != std::u16string_view::npos; }
// A null string holds nothing; the test comes first because a string_view must not be built from
// null.
bool HoldsExpression(const char16_t* text) { return text && HoldsExpression(std::u16string_view(text)); }

struct MarkupScan {
  CorvelDoc* doc;
  RunRange range;
  bool countEditable;
  bool found = false;
};

int Hit(MarkupScan* scan) {
  scan->found = true;
  return kWalkStop;
}

int OnText(RunWalker*, Run* run, int, int, void* user) {
  auto* scan = static_cast<MarkupScan*>(user);
  const TextRun* text = run->AsText();
  if (!text->text || text->length <= 0) return kWalkContinue;
  // A negative offset stands for the end of the text and one past the end is cut to the length, so
  // the view taken below stays inside the run.
  const auto clampOffset = [&](const RunPos& pos) {
    const int offset = pos.EffectiveOffset();
    return offset < 0 ? text->length : std::min(offset, text->length);
  };
  // Only the runs at the two ends of the range are cut. In "before @@(x) after" a range of 0 to 9
  // leaves "before @@", which holds no expression.
  const int from = run == scan->range.start.run ? clampOffset(scan->range.start) : 0;
  const int to = run == scan->range.end.run ? clampOffset(scan->range.end) : text->length;
  // An empty or reversed stretch ends here; a negative difference cast to size_t would become a
  // huge length.
  if (to <= from) return kWalkContinue;
  return HoldsExpression(std::u16string_view(text->text + from, static_cast<size_t>(to - from))) ? Hit(scan)
                                                                                                 : kWalkContinue;
}

int OnMarkupText(RunWalker*, Run* run, int, int, void* user) {
  return HoldsExpression(run->AsDirective()->markup.View()) ? Hit(static_cast<MarkupScan*>(user)) : kWalkContinue;
}

int OnElement(RunWalker*, Run* run, int, int leaving, void* user) {
  auto* scan = static_cast<MarkupScan*>(user);
  // The walk reports an element on entering and on leaving; testing it on entry is enough.
  if (leaving) return kWalkContinue;
  if (scan->doc->IsTemplateMarkupRun(run)) return Hit(scan);
  if (scan->countEditable && run->IsTagged() && run->tag == TAG_QV_EDITABLE) return Hit(scan);
  const AttrEntry* cursor = run->attrs.entries;
  int id = 0;
  int value = 0;
  int extra = 0;
  while (AttrList::NextEntryEx(cursor, &id, &value, &extra)) {
    if (HoldsExpression(ValuePool::GetString(value, nullptr))) return Hit(scan);
    // An entry can carry a second pool value. It is searched only when it is not negative and
    // differs from the first, which was searched just above.
    if (extra >= 0 && extra != value && HoldsExpression(ValuePool::GetString(extra, nullptr))) return Hit(scan);
  }
  return kWalkContinue;
}

// The region itself when it is a QVTInstance:Editable, else its nearest
// such ancestor.
Run* EnclosingRegion(Run* run) {
  for (Run* up = run; up; up = up->parent)
    if (up->IsTagged() && up->tag == TAG_QVTINSTANCE_EDITABLE) return up;
  return nullptr;
}

}  // namespace

bool RangeHoldsTemplateMarkup(CorvelDoc& doc, const RunRange& range, bool countEditable) {
  if (!range.start.run || !range.end.run) return false;
  MarkupScan scan{&doc, range, countEditable};
  RunWalker walker;
  walker.callbacks[RUN_TEXT] = OnText;
  walker.callbacks[RUN_DIRECTIVE] = OnMarkupText;
  walker.callbacks[RUN_VERBATIM] = OnMarkupText;
  walker.callbacks[RUN_EMPTY_TAG] = OnElement;
  walker.callbacks[RUN_ELEMENT] = OnElement;
  walker.callbacks[RUN_OBJECT_ELEMENT] = OnElement;
  walker.Walk(range, &scan);
  return scan.found;
}

// The document must outlive this object, since the destructor still calls it to remove the
// listener.
PassthroughEditableMaintainer::PassthroughEditableMaintainer(CorvelDoc& doc) : doc_(doc) {
  doc_.AddListener(this, 0, &node_);
}

PassthroughEditableMaintainer::~PassthroughEditableMaintainer() { doc_.RemoveListener(this); }

void PassthroughEditableMaintainer::UpdateEditableRegion(Run* region, CorvelDoc& doc, bool countEditable,
                                                         const std::function<void()>& repaint) {
  RunRange content;
  content.Set(region, kOffsetInsideStart, region, kOffsetInsideEnd, 2);
  const bool holds = RangeHoldsTemplateMarkup(doc, content, countEditable);
  const char16_t* old = region->internalAttrs.GetValue(ATTR_EDITABLE_NONPASSTHROUGH, u"");
  // A region without a mark counts as "0", so its first "0" asks for no repaint while its first
  // "1" does.
  const bool wasMarked = old && old[0] == u'1';
  if (wasMarked != holds && repaint) repaint();
  region->internalAttrs.SetString(ATTR_EDITABLE_NONPASSTHROUGH, holds ? u"1" : u"0");
}

void PassthroughEditableMaintainer::UpdateAllEditableRegions(bool countEditable) {
  RunRange all;
  all.Set(doc_.GetRootRun(), kOffsetInsideStart, doc_.GetRootRun(), kOffsetInsideEnd, 2);
  UpdateRegionsIn(all, countEditable);
}

// The lambda captures nothing, so it can serve as a plain callback; the Walk struct carries this
// object and the flag through the user pointer.
void PassthroughEditableMaintainer::UpdateRegionsIn(const RunRange& range, bool countEditable) {
  struct Walk {
    PassthroughEditableMaintainer* self;
    bool countEditable;
  } walk{this, countEditable};
  RunWalker walker;
  walker.callbacks[RUN_ELEMENT] = [](RunWalker*, Run* run, int, int leaving, void* user) {
    auto* w = static_cast<Walk*>(user);
    if (!leaving && run->tag == TAG_QVTINSTANCE_EDITABLE)
      UpdateEditableRegion(run, w->self->doc_, w->countEditable, w->self->repaint_);
    return kWalkContinue;
  };
  walker.Walk(range, &walk);
}

// Each call replaces the range recorded before it. A start in a text run is moved back and an end
// in one is moved forward, which widens the range on both sides.
void PassthroughEditableMaintainer::RecordEditedRange(const RunRange& range) {
  dirty_ = true;
  recorded_ = range;
  recorded_.start.Normalize();
  if (recorded_.start.run && recorded_.start.run->IsText()) recorded_.start.MoveBackward();
  recorded_.end.NormalizeForward();
  if (recorded_.end.run && recorded_.end.run->IsText()) recorded_.end.MoveForward();
}

int PassthroughEditableMaintainer::OnRangeChanged(const RunRange& range, int) {
  RecordEditedRange(range);
  return 0;
}

int PassthroughEditableMaintainer::OnRangeWillChange(const RunRange& range, int) {
  RecordEditedRange(range);
  return 0;
}

int PassthroughEditableMaintainer::OnEditEnd() {
  if (dirty_ && doc_.IsTemplate() && recorded_.start.run && recorded_.end.run) {
    // A walk over text typed inside a region does not enter that region, so the one around the
    // start is looked up through its ancestors.
    if (Run* region = EnclosingRegion(recorded_.start.run)) UpdateEditableRegion(region, doc_, false, repaint_);
    UpdateRegionsIn(recorded_, false);
  }
  // Cleared for pages that are no template too, so a range from one edit is not used after the
  // next.
  dirty_ = false;
  return 0;
}
