// What layout keeps on an element's run rather than on a view item: the
// resolver's answers for the element and, for layers, cells and templates,
// the nested block list that lays out its content. Edits empty the caches of
// the runs they touch (view_cache_notify.h).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "engine/layout/items/layout_storage.h"
#include "engine/model/runs/run.h"
#include "engine/model/runs/run_data.h"
#include "foundation/neighbours/view_cache_entries.h"
#include "platform/base/system/windef.h"

// The edit flag of operations that keep a nested layout's geometry.
inline constexpr uint32_t kKeepsGeometry = 0x4000;

class CorvelLayerPos;
class ViewBlockList;

// The border styles and colours of an element, left, top, right, bottom.
struct CachedBorders {
  int styles[4] = {};
  COLORREF colors[4] = {};
  int anyShows = 0;
};

// A float's measured content widths: -1 until measured; the maximum counts
// only for the CSS width it was measured at.
struct FloatSizeRecord {
  int minWidth = -1;
  int maxWidth = -1;
  int maxForCssWidth = -1;
};

// A table's outer widths as a cell around it measures them, by the
// expanded-tables flag: a table that only a measuring layout can measure
// keeps measurable false.
struct TableWidthsRecord {
  struct Widths {
    bool measured = false;
    bool measurable = false;
    int narrowest = 0;
    int widest = 0;
  };
  Widths byExpanded[2];
};

// What one of an element's kept box metrics was resolved from: the style,
// and whether no percentage tied it to the container's width.
struct BoxMetricsSource {
  const void* style = nullptr;
  bool anyWidth = false;
};

// A nested layout shared, by count, between a cache and the items showing it.
class NestedLayoutRef {
 public:
  // Makes the list at offset within parent (a layer position or a box); the
  // count starts at 1 and x, y hold the list's absolute position.
  NestedLayoutRef(CorvelLayerPos* parent, POINT offset, int first, int second);
  NestedLayoutRef(const NestedLayoutRef&) = delete;
  NestedLayoutRef& operator=(const NestedLayoutRef&) = delete;

  void AddRef() { ++count_; }
  // Detaches the list from parent when attached to it, then drops one
  // reference, deleting list and reference at zero.
  void Release(CorvelLayerPos* parent);
  // Shifts every nested layout among the runs of the list's range by the
  // difference between (newX, newY) and this reference's position.
  void MoveTo(int newX, int newY);
  // False while the list is not laid out completely, or when its range holds
  // a form control or a layer the view would not show as one.
  bool HasNoLiveContent() const;
  // The same creation values and third value, and lists laid out with the
  // same parameters.
  bool Equals(const NestedLayoutRef& other) const;

  ViewBlockList* List() const { return list_.get(); }
  int RefCount() const { return count_; }

  int x = 0;
  int y = 0;
  int first;  // given at creation; meaning lies with the creator
  int second;
  int value = 0;

 private:
  ~NestedLayoutRef();

  std::unique_ptr<ViewBlockList> list_;
  int count_ = 1;
};

struct PooledBoxMetrics : CachedBoxMetrics, LayoutPooled {};

class LayoutViewCache : public ViewCache, public LayoutPooled {
 public:
  LayoutViewCache();
  ~LayoutViewCache() override;
  LayoutViewCache(const LayoutViewCache&) = delete;
  LayoutViewCache& operator=(const LayoutViewCache&) = delete;

  // Whether a run of any page holds one: until layout has made one, a
  // whole page's invalidation has nothing to empty.
  static bool AnyLive();

  void OnAncestorEdit(const RunRange& range, int opcode) override;
  void OnEdit(int opcode) override;
  bool IsLayoutCache() const final { return true; }
  NestedLayoutRef* GetNestedLayout() const { return nestedLayout; }
  // References ref, releases the old one and keeps ref.
  virtual void SetNestedLayout(NestedLayoutRef* ref);
  // Releases the nested layout and frees every computed block.
  virtual void Invalidate();
  // Frees the computed blocks; the nested layout stays.
  void FreeComputed();

  // Held in place: nearly every element laid out keeps one.
  std::optional<CachedBoxMetrics> boxMetrics;
  // The box with the tag's default spacing, which layout asks for beside the
  // one without (a cell's insets and its list's root box).
  std::unique_ptr<PooledBoxMetrics> boxMetricsWithDefaults;
  BoxMetricsSource boxMetricsSources[2];             // without and with defaults
  std::unique_ptr<CachedBackgroundInfo> background;  // holds one image reference
  std::unique_ptr<CachedBorders> borders;
  std::optional<int> displayClass;
  std::unique_ptr<FloatSizeRecord> floatSizes;
  std::unique_ptr<TableWidthsRecord> tableWidths;
  NestedLayoutRef* nestedLayout = nullptr;  // one reference

 private:
  // Keeps the nested layout through an edit that leaves its geometry alone.
  void KeepNestedLayout();
};

// A table cell's or a data-list template's cache: the cell's measurements for
// the table layout, all -1 until measured.
class TableCellViewCache : public LayoutViewCache {
 public:
  void Invalidate() override;

  int measures[5] = {-1, -1, -1, -1, -1};  // Invalidate keeps the fifth
};

// The run's cache; a new one for layers, positioned elements, cells and
// templates, and for any other run only with create. Null when none can be had.
LayoutViewCache* GetOrCreateViewCache(Run* run, bool create);

// The run's cache when it has one, making none: for questions that a new,
// empty cache could not answer. Inline: layout asks it of most elements.
inline LayoutViewCache* FindViewCache(const Run* run) {
  ViewCache* held = run ? run->GetViewCache() : nullptr;
  return held && held->IsLayoutCache() ? static_cast<LayoutViewCache*>(held) : nullptr;
}
