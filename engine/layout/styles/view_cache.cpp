/*
 * Keeps layout's results on the runs they belong to and decides how much of them an edit destroys.
 * GetOrCreateViewCache hangs a cache on a run; edits then reach it through OnEdit or, from a place
 * below it, OnAncestorEdit. Both end either in KeepNestedLayout, which drops the computed values
 * alone, or in Invalidate, which drops the nested layout too. Nested layouts are counted
 * references, so one dropped by a cache lives on while another holder has it.
 */
#include "engine/layout/styles/view_cache.h"

#include <cstddef>
#include <new>

#include "engine/layout/lines/layout_edit_helpers.h"
#include "engine/layout/lines/layout_view_host.h"
#include "engine/layout/lines/run_range_visit.h"
#include "engine/layout/lines/view_block_list.h"
#include "engine/layout/styles/view_cache_notify.h"
#include "engine/model/history/edit_opcode_table.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run.h"
#include "engine/model/runs/value_pool.h"
#include "foundation/urls/url_object.h"
#include "platform/base/strings/ascii_case.h"

namespace {

// Honoured by OnAncestorEdit alone, and there only together with CoversWholeList.
constexpr uint32_t kReplacesContent = 0x8000;

// Layout runs on one thread, as its pool does.
std::size_t liveLayoutCaches = 0;

// Presence decides; the attribute's value is not read.
bool HasPositionAttribute(const Run* run) {
  return run->internalAttrs.GetValueId(ATTR_ABSOLUTELY_POSITIONED) != kNoValue ||
         run->internalAttrs.GetValueId(ATTR_RELATIVELY_POSITIONED) != kNoValue;
}

bool IsLayerTag(int tag) {
  return tag == TAG_ILAYER || tag == TAG_LAYER || tag == TAG_PSEUDO_XLAYERDIVREL || tag == TAG_PSEUDO_XLAYERDIV ||
         tag == TAG_PSEUDO_XLAYERSPANREL || tag == TAG_PSEUDO_XLAYERSPAN;
}

bool IsCellLikeTag(int tag) {
  switch (tag) {
    case TAG_TD:
    case TAG_TH:
    case TAG_ALTERNATINGITEMTEMPLATE:
    case TAG_EDITITEMTEMPLATE:
    case TAG_FOOTERTEMPLATE:
    case TAG_HEADERTEMPLATE:
    case TAG_ITEMTEMPLATE:
    case TAG_SELECTEDITEMTEMPLATE:
    case TAG_SEPARATORTEMPLATE: return true;
    default: return false;
  }
}

// The range covers the whole content of one SELECT or tree control.
bool CoversWholeList(const RunRange& range) {
  Run* run = range.start.run;
  if (!run || run != range.end.run || (run->tag != TAG_SELECT && run->tag != TAG_QV_TREECONTROL)) return false;
  // Offsets 1 to 2 around a single OPTION do not count as the whole, since only the two inside
  // markers match.
  return range.start.offset == kOffsetInsideStart && range.end.offset == kOffsetInsideEnd;
}

// The offsets are not looked at: it is enough that both ends lie in the same INPUT. The type
// matches in any letter case.
bool IsImageButtonRange(const RunRange& range) {
  Run* run = range.start.run;
  if (!run || run != range.end.run || run->tag != TAG_INPUT) return false;
  const char16_t* type = run->GetAttribute(ATTR_TYPE, nullptr, false);
  return type && EqualsAsciiNoCase(type, u"image");
}

}  // namespace

NestedLayoutRef::NestedLayoutRef(CorvelLayerPos* parent, POINT offset, int firstValue, int secondValue)
    : first(firstValue), second(secondValue), list_(std::make_unique<ViewBlockList>(parent, offset)) {
  POINT at = list_->AbsolutePos();
  x = at.x;
  y = at.y;
}

NestedLayoutRef::~NestedLayoutRef() = default;

// The detaching does not wait for the last holder: the list leaves parent even while other
// references keep it alive. The destructor is private, so objects end here, and a caller must not
// use its pointer afterwards.
void NestedLayoutRef::Release(CorvelLayerPos* parent) {
  if (parent && list_->parent == parent) list_->parent = nullptr;
  if (--count_ == 0) delete this;
}

void NestedLayoutRef::MoveTo(int newX, int newY) {
  const int dx = newX - x;
  const int dy = newY - y;
  if (!dx && !dy) return;
  ForEachRunIn(RunRange(list_->start, list_->end, 1), [&](Run* run) {
    auto* cache = dynamic_cast<LayoutViewCache*>(run->GetViewCache());
    // This reference is skipped because it gets its new position after the walk. A move from (0,
    // 0) to (30, -4) adds 30 and -4 to each of the others.
    if (cache && cache->nestedLayout && cache->nestedLayout != this) {
      cache->nestedLayout->x += dx;
      cache->nestedLayout->y += dy;
    }
  });
  x = newX;
  y = newY;
}

bool NestedLayoutRef::HasNoLiveContent() const {
  if (!list_->complete) return false;
  RunWalker walker;
  for (int kind = RUN_TEXT; kind <= RUN_OBJECT_ELEMENT; ++kind) walker.callbacks[kind] = NestedLayoutLiveCheck;
  NestedLiveCheck check;
  check.view = list_->view;
  walker.Walk(RunRange(list_->start, list_->end, 1), &check);
  return check.answer != 0;
}

// The positions x and y are left out, so layouts at different places can still be equal.
bool NestedLayoutRef::Equals(const NestedLayoutRef& other) const {
  return first == other.first && second == other.second && value == other.value &&
         list_->SameLayoutParams(*other.list_);
}

LayoutViewCache::LayoutViewCache() { ++liveLayoutCaches; }

LayoutViewCache::~LayoutViewCache() {
  SetNestedLayout(nullptr);
  FreeComputed();
  --liveLayoutCaches;
}

bool LayoutViewCache::AnyLive() { return liveLayoutCaches != 0; }

// The new reference is counted before the old one is released. Setting the layout already held
// thus goes from 1 to 2 and back to 1, where the other order would delete it.
void LayoutViewCache::SetNestedLayout(NestedLayoutRef* ref) {
  if (ref) ref->AddRef();
  if (nestedLayout) nestedLayout->Release(nullptr);
  nestedLayout = ref;
}

void LayoutViewCache::FreeComputed() {
  boxMetrics.reset();
  boxMetricsWithDefaults.reset();
  // The sources describe the two boxes just dropped and must go with them.
  boxMetricsSources[0] = boxMetricsSources[1] = BoxMetricsSource{};
  if (background && background->info.image) background->info.image->Release();
  background.reset();
  borders.reset();
  displayClass.reset();
  floatSizes.reset();
  tableWidths.reset();
}

void LayoutViewCache::Invalidate() {
  SetNestedLayout(nullptr);
  FreeComputed();
}

// Needs a nested layout, which both callers check first. A cell's measures stay as they are, since
// they are reset only in Invalidate.
void LayoutViewCache::KeepNestedLayout() {
  ResetNestedFormItems(nestedLayout->List());
  FreeComputed();
}

void LayoutViewCache::OnAncestorEdit(const RunRange& range, int opcode) {
  const uint32_t flags = GetEditOpcodeFlags(opcode);
  if (nestedLayout && ((flags & kKeepsGeometry) || ((flags & kReplacesContent) && CoversWholeList(range)) ||
                       IsImageButtonRange(range))) {
    KeepNestedLayout();
  } else {
    Invalidate();
  }
}

// No range arrives here, so the exceptions for whole lists and image buttons cannot apply. Without
// a nested layout even a geometry-keeping edit takes the Invalidate path.
void LayoutViewCache::OnEdit(int opcode) {
  if (nestedLayout && (GetEditOpcodeFlags(opcode) & kKeepsGeometry))
    KeepNestedLayout();
  else
    Invalidate();
}

void TableCellViewCache::Invalidate() {
  LayoutViewCache::Invalidate();
  for (int i = 0; i < 4; ++i) measures[i] = -1;
}

// A cache already held is returned whatever create says. The tag at creation time fixes its class,
// and code that casts to TableCellViewCache relies on that.
LayoutViewCache* GetOrCreateViewCache(Run* run, bool create) {
  if (!run) return nullptr;
  if (LayoutViewCache* held = FindViewCache(run)) return held;
  const bool tagged = run->IsTagged();
  const bool cellLike = tagged && IsCellLikeTag(run->tag);
  if (!create && !(tagged && (cellLike || IsLayerTag(run->tag) || HasPositionAttribute(run)))) return nullptr;
  LayoutViewCache* cache = cellLike ? new (std::nothrow) TableCellViewCache : new (std::nothrow) LayoutViewCache;
  if (cache) run->SetViewCache(cache);
  return cache;
}
