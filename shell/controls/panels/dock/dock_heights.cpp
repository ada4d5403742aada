/*
 * Changes slot heights in place so that they add up to the client height wherever the slots'
 * limits allow it. DistributeDockHeights picks one rule by mode, and each rule works on d, the
 * client height minus the sum of heights: positive d is spare height, negative d a shortage. The
 * walks change d by exactly what they change a height by, so it stays true from one walk to the
 * next. Slots should have passed NormalizeDockSlots first, because the rules take a collapsed
 * slot's height to be its header height.
 */
#include "shell/controls/panels/dock/dock_heights.h"

#include <algorithm>

namespace {

using Slots = std::vector<DockSlot>;

// Leaves wasExpanded and remembered alone: WalkRegrow reads them to reopen the slot at its former
// height.
void Collapse(DockSlot& slot) {
  slot.expanded = false;
  slot.height = slot.headerHeight;
}

// Mode 0: a pixel at a time, in rotating order, over the stretchable ones.
void ShareResize(Slots& slots, int clientHeight, int& rotating) {
  const int n = static_cast<int>(slots.size());
  int sm = SumMinimums(slots);
  // Collapses from the top until the minimums fit. With three slots of minimum 60 and header 26 in
  // 160 pixels, one collapse lowers 180 to 146 and the loop stops. A slot without a header cannot
  // collapse.
  for (int i = 0; i < n && clientHeight < sm; ++i) {
    if (!slots[i].expanded || slots[i].headerHeight == 0) continue;
    sm -= slots[i].minHeight - slots[i].headerHeight;
    Collapse(slots[i]);
  }
  int d = clientHeight - SumHeights(slots);
  const bool anyStretchable = std::any_of(slots.begin(), slots.end(), [](auto& s) { return s.Stretchable(); });
  if (!anyStretchable) {
    // With nothing to stretch, the last slot takes the whole difference, even if it is fixed or
    // collapsed.
    slots.back().height += d;
  } else {
    // Counts slots in a row that could not move. After a full round of them the loop ends with d
    // left over, instead of spinning forever.
    int idle = 0;
    int i = rotating % n;
    while (d != 0 && idle < n) {
      DockSlot& slot = slots[i];
      const bool canGive = d > 0 || slot.height > slot.minHeight;
      if (slot.Stretchable() && canGive) {
        const int step = d > 0 ? 1 : -1;
        slot.height += step;
        d -= step;
        idle = 0;
      } else {
        ++idle;
      }
      i = (i + 1) % n;
    }
    rotating = i;
  }
  // Here a slot collapsed for lack of room also loses wasExpanded, so WalkRegrow will not reopen
  // it. The last slot's height is not remembered when it only absorbed the difference above.
  for (auto& slot : slots) {
    slot.wasExpanded = slot.expanded;
    if (slot.expanded && (anyStretchable || &slot != &slots.back())) slot.remembered = slot.height;
  }
}

// Mode 1: the split container follows the mouse; those above give way to
// keep it at its minimum, those below absorb the difference.
void ShareSplit(Slots& slots, int clientHeight, int k) {
  const int n = static_cast<int>(slots.size());
  DockSlot& split = slots[k];
  // A drag can leave the split slot under its minimum, even negative. At -20 with minimum 60 it
  // needs 80; a slot of 100 above gives 40, and the rest is left for the slots below to even out.
  if (split.height < split.minHeight) {
    int need = split.minHeight - split.height;
    for (int j = k - 1; j >= 0 && need > 0; --j) {
      DockSlot& above = slots[j];
      if (!above.Stretchable() || above.height <= above.minHeight) continue;
      const int give = std::min(need, above.height - above.minHeight);
      above.height -= give;
      above.remembered = above.height;
      need -= give;
    }
    split.height = split.minHeight;
    split.remembered = split.height;
  }
  int d = clientHeight - SumHeights(slots);
  for (int j = k + 1; j < n && d != 0; ++j) {
    DockSlot& below = slots[j];
    if (!below.Stretchable()) continue;
    if (d < 0) {
      const int give = std::min(-d, std::max(0, below.height - below.minHeight));
      below.height -= give;
      d += give;
    } else {
      below.height += d;
      d = 0;
    }
    below.remembered = below.height;
  }
  // What those below could not give comes back off the split slot, so a drag stops where they
  // reach their minimums.
  split.height += d;
  split.remembered = split.height;
}

// One walk of modes 2 and 4 from k in a direction: stretchable containers
// take spare height or give it up down to their minimum.
void WalkGiveTake(Slots& slots, int from, int step, int& d, bool& metExpanded) {
  const int n = static_cast<int>(slots.size());
  for (int j = from; j >= 0 && j < n && d != 0; j += step) {
    DockSlot& slot = slots[j];
    // Fixed slots count as met too, though they give nothing.
    if (slot.expanded) metExpanded = true;
    if (!slot.Stretchable()) continue;
    if (d > 0) {
      slot.height += d;
      d = 0;
    } else {
      const int give = std::min(-d, std::max(0, slot.height - slot.minHeight));
      slot.height -= give;
      d += give;
    }
  }
}

// Collapses expanded slots other than k, in walk order, until the shortage is gone. A collapse
// frees a whole slot's worth, so d may overshoot: from -6, freeing 34 leaves 28, which goes to
// slot k.
void WalkCollapse(Slots& slots, int from, int step, int k, int& d) {
  const int n = static_cast<int>(slots.size());
  for (int j = from; j >= 0 && j < n && d < 0; j += step) {
    if (j == k || !slots[j].expanded || slots[j].headerHeight == 0) continue;
    d += slots[j].height - slots[j].headerHeight;
    Collapse(slots[j]);
  }
  if (d > 0 && slots[k].Stretchable()) {
    slots[k].height += d;
    d = 0;
  }
}

// Slot k takes spare height at once. For a shortage the slots below are asked first, then those
// above; if k is last, both passes go up.
void ShareGrowth(Slots& slots, int clientHeight, int k) {
  const int n = static_cast<int>(slots.size());
  DockSlot& obj = slots[k];
  int d = clientHeight - SumHeights(slots);
  if (d > 0 && obj.Stretchable()) {
    obj.height += d;
    d = 0;
  }
  auto giveFromObj = [&] {
    if (d >= 0 || !obj.expanded) return;
    const int give = std::min(-d, std::max(0, obj.height - obj.minHeight));
    obj.height -= give;
    d += give;
  };
  int step = k == n - 1 ? -1 : 1;
  for (int pass = 0; pass < 2 && d != 0; ++pass) {
    bool metExpanded = false;
    WalkGiveTake(slots, k + step, step, d, metExpanded);
    // Slot k gives before its neighbours collapse, but when nothing expanded was met below, those
    // above are asked first.
    if (d < 0 && (metExpanded || step < 0)) giveFromObj();
    WalkCollapse(slots, k + step, step, k, d);
    step = -1;
  }
  if (d < 0) {
    if (obj.height + d >= obj.minHeight || !obj.expanded || obj.headerHeight == 0) {
      obj.height += d;
    } else {
      // Last resort: slot k collapses too, and the last slot takes whatever remains, of either
      // sign.
      d += obj.height - obj.headerHeight;
      Collapse(obj);
      slots.back().height += d;
    }
  } else if (d > 0) {
    slots.back().height += d;
  }
  // Only slot k is updated. Neighbours collapsed here keep wasExpanded and can reopen when height
  // is freed.
  obj.wasExpanded = obj.expanded;
}

// Modes 3 and 5: freed height goes first to containers that were expanded,
// then to those below their remembered height, then to the first one that
// can stretch.
void WalkRegrow(Slots& slots, int from, int step, int& d) {
  const int n = static_cast<int>(slots.size());
  auto inWalk = [&](int j) { return j >= 0 && j < n; };
  for (int j = from; inWalk(j) && d >= 1; j += step) {
    DockSlot& slot = slots[j];
    if (slot.expanded || !slot.wasExpanded) continue;
    // A slot reopens only if its minimum fits into d. With header 26, remembered 120 and d 174 it
    // grows to 120 and leaves 80.
    const int extra = slot.minHeight - slot.headerHeight;
    if (extra > d) continue;
    const int target = std::max(slot.minHeight, slot.remembered);
    const int grown = std::min(target, slot.headerHeight + d);
    slot.expanded = true;
    d -= grown - slot.height;
    slot.height = grown;
  }
  for (int j = from; inWalk(j) && d >= 1; j += step) {
    DockSlot& slot = slots[j];
    if (!slot.Stretchable() || slot.height >= slot.remembered) continue;
    const int grow = std::min(d, slot.remembered - slot.height);
    slot.height += grow;
    d -= grow;
  }
  for (int j = from; inWalk(j) && d >= 1; j += step) {
    if (!slots[j].Stretchable()) continue;
    slots[j].height += d;
    d = 0;
  }
}

void ShareFreed(Slots& slots, int clientHeight, int mode, int k) {
  const int n = static_cast<int>(slots.size());
  int d = clientHeight - SumHeights(slots);
  int step = k == n - 1 ? -1 : 1;
  // Keeps the slot just collapsed from being reopened by a later pass.
  if (mode == kDockPassCollapsed) slots[k].wasExpanded = false;
  const int from = mode == kDockPassCollapsed ? k + step : k;
  WalkRegrow(slots, from, step, d);
  // The other side of k gets what is left. If k is last, this walk starts outside the list and
  // does nothing.
  if (d != 0) WalkRegrow(slots, k - step, -step, d);
  if (d != 0 && !slots.back().expanded) slots.back().height += d;
}

// Expects the other slots to be collapsed already. If slot k would end below its minimum, it
// collapses as well and the last slot fills the dock.
void ShareMaximize(Slots& slots, int clientHeight, int k) {
  DockSlot& obj = slots[k];
  const int d = clientHeight - SumHeights(slots);
  if (d + obj.height < obj.minHeight && obj.headerHeight > 0) {
    const int before = obj.height;
    Collapse(obj);
    slots.back().height += d + before - obj.height;
  } else {
    obj.height += d;
  }
  // Forgets that the others were open, so freed height will not reopen them.
  for (int i = 0; i < static_cast<int>(slots.size()); ++i) slots[i].wasExpanded = i == k;
}

}  // namespace

// During a splitter drag a resizable slot may stay under its minimum: ShareSplit reads that
// shortfall as the height to take from above.
void NormalizeDockSlots(Slots& slots, bool splitterDrag) {
  for (auto& slot : slots) {
    if (!slot.expanded) {
      slot.height = slot.headerHeight;
    } else if (!slot.resizable) {
      slot.height = slot.minHeight;
    } else if (!splitterDrag && slot.height < slot.minHeight) {
      slot.height = slot.minHeight;
    }
  }
}

int SumHeights(const Slots& slots) {
  int sum = 0;
  for (const auto& slot : slots) sum += slot.height;
  return sum;
}

int SumMinimums(const Slots& slots) {
  int sum = 0;
  for (const auto& slot : slots) sum += slot.Minimum();
  return sum;
}

int SumHeaders(const Slots& slots) {
  int sum = 0;
  for (const auto& slot : slots) sum += slot.headerHeight;
  return sum;
}

// The empty check protects the uses of back() and the modulo by n. An unknown mode leaves the
// heights as they are.
void DistributeDockHeights(Slots& slots, int clientHeight, int mode, int k, int& rotating) {
  if (slots.empty()) return;
  const int n = static_cast<int>(slots.size());
  k = std::clamp(k, 0, n - 1);
  switch (mode) {
    case kDockPassSized: ShareResize(slots, clientHeight, rotating); break;
    case kDockPassSplitter: ShareSplit(slots, clientHeight, k); break;
    case kDockPassExpanded:
    case kDockPassResized: ShareGrowth(slots, clientHeight, k); break;
    case kDockPassCollapsed:
    case kDockPassHidden: ShareFreed(slots, clientHeight, mode, k); break;
    case kDockPassMaximized: ShareMaximize(slots, clientHeight, k); break;
    default: break;
  }
}
