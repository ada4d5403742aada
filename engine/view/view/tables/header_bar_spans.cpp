/*
 * Keeps the bars' rectangles sorted by their tops, with a parallel list holding the lowest bottom
 * seen up to each place. An insertion or removal changes the sorted list first and then rebuilds
 * the parallel one from that place on, so the two must be changed together. A query searches the
 * parallel list for its start and walks the sorted one until the tops pass the area.
 */
#include "engine/view/view/tables/header_bar_spans.h"

#include <algorithm>

void HeaderBarSpans::Insert(TableHeaderBar* bar, const RECT& rect) {
  if (rect.right <= rect.left || rect.bottom <= rect.top) return;
  const auto at = std::upper_bound(byTop_.begin(), byTop_.end(), rect.top,
                                   [](LONG top, const Span& span) { return top < span.rect.top; });
  const size_t place = static_cast<size_t>(at - byTop_.begin());
  byTop_.insert(at, Span{rect, bar});
  Reach(place);
}

void HeaderBarSpans::Remove(const TableHeaderBar* bar) {
  const auto held = std::find_if(byTop_.begin(), byTop_.end(), [bar](const Span& span) { return span.bar == bar; });
  if (held == byTop_.end()) return;
  const size_t place = static_cast<size_t>(held - byTop_.begin());
  byTop_.erase(held);
  Reach(place);
}

void HeaderBarSpans::Clear() {
  byTop_.clear();
  reach_.clear();
}

void HeaderBarSpans::Reach(size_t first) {
  reach_.resize(byTop_.size());
  // Bottoms of 50, 120 and 80 give 50, 120 and 120. The values never fall, which the binary search
  // in Meeting needs.
  for (size_t i = first; i < byTop_.size(); ++i)
    reach_[i] = i == 0 ? byTop_[i].rect.bottom : std::max(reach_[i - 1], byTop_[i].rect.bottom);
}

std::vector<TableHeaderBar*> HeaderBarSpans::Meeting(const RECT& area) const {
  std::vector<TableHeaderBar*> bars;
  // Every span before this place ends at or above the area's top. Later ones may do so too, so
  // each is still tested.
  const auto first = std::upper_bound(reach_.begin(), reach_.end(), area.top);
  for (size_t i = static_cast<size_t>(first - reach_.begin()); i < byTop_.size(); ++i) {
    const RECT& r = byTop_[i].rect;
    if (r.top >= area.bottom) break;
    if (r.bottom > area.top && r.left < area.right && area.left < r.right) bars.push_back(byTop_[i].bar);
  }
  return bars;
}
