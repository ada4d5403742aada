/*
 * Predicts how wide block elements make a cell without laying them out. PlainBlockBox admits an
 * element whose sides are fixed pixel amounts and returns them. BlockBoxWidths then keeps a stack
 * of such boxes, with positions counted from the left of the cell's content. Words and lines are
 * placed in the innermost box, and growth passes outwards to the cell's reach. Apart from InBox,
 * Open and Reach, the public methods need an open box.
 */
#include "engine/tables/items/table_cell_block_boxes.h"

#include <algorithm>

#include "engine/layout/boxes/view_item_box.h"
#include "engine/layout/lines/view_block_list.h"
#include "engine/layout/styles/display_class.h"
#include "engine/layout/styles/layout_role.h"
#include "engine/layout/styles/view_style_resolver.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run.h"
#include "engine/model/tag_rules/third_party_tag_lookup.h"

namespace {

constexpr int kBlockAlignedLeft = 1;
constexpr int kBlockCentred = 3;
// Any width but 0 tells a percentage from a length.
constexpr int kOtherWidth = 1000;

bool IsPlainBlockTag(int tag) {
  switch (tag) {
    case TAG_BLOCKQUOTE:
    case TAG_CENTER:
    case TAG_DD:
    case TAG_DIV:
    case TAG_DL:
    case TAG_DT:
    case TAG_H1:
    case TAG_H2:
    case TAG_H3:
    case TAG_H4:
    case TAG_H5:
    case TAG_H6:
    case TAG_LI:
    case TAG_OL:
    case TAG_P:
    case TAG_PRE:
    case TAG_UL: return true;
    default: return false;
  }
}

// Top and bottom are left out because widths alone are measured here.
bool SameSides(const RECT& a, const RECT& b) { return a.left == b.left && a.right == b.right; }

bool NoneNegative(const RECT& r) { return r.left >= 0 && r.right >= 0; }

}  // namespace

std::optional<BoxMetrics> PlainBlockBox(Run* run, Run* cell, ViewStyleResolver* resolver, ViewBlockList* lines) {
  if (run->kind != RUN_ELEMENT || FindThirdPartyTagSpec(run->tag) || !IsPlainBlockTag(run->tag)) return std::nullopt;
  if (IsAbsoluteLayer(run) || IsRelativeLayer(run) || resolver->GetFloat(run, nullptr) || resolver->GetClear(run))
    return std::nullopt;
  const int display = resolver->GetDisplayClass(run);
  if ((display != kDisplayNormal && display != kDisplayBlock) || !RunMakesBox(run, resolver)) return std::nullopt;
  const int role = resolver->GetLayoutRole(run, 1, cell, 0);
  if (role != kRoleBlockBoundary && role != kRoleParagraphBlock) return std::nullopt;
  // A centred line moves by half its slack, the blank after its last word
  // included: the box grown to hold the word and that blank still holds it.
  if (const int align = lines->GetAlignment(run); align != kBlockAlignedLeft && align != kBlockCentred)
    return std::nullopt;
  if (resolver->GetCssSize(run, false).given || resolver->GetAutoMargins(run)) return std::nullopt;
  // Asking at container widths 0 and 1000 exposes a percentage: an indent of 5% is 0 at the first
  // and 50 at the second.
  if (resolver->GetTextIndent(run, 0) != 0 || resolver->GetTextIndent(run, kOtherWidth) != 0) return std::nullopt;
  // The box is opened in a container the words before it have widened.
  const BoxMetrics box = resolver->GetBoxMetrics(run, 0, 1);
  const BoxMetrics wider = resolver->GetBoxMetrics(run, kOtherWidth, 1);
  if (box.width > 0 || !SameSides(box.margins, wider.margins) || !SameSides(box.borders, wider.borders) ||
      !SameSides(box.paddings, wider.paddings))
    return std::nullopt;
  // Sides of 0 or more let Grow move outwards by adding them to the edge.
  if (!NoneNegative(box.margins) || !NoneNegative(box.borders) || !NoneNegative(box.paddings)) return std::nullopt;
  return box;
}

void BlockBoxWidths::Open(const BoxMetrics& sides) {
  // The cell's own box: its content starts at 0 and reaches as far as the
  // boxes in it have grown.
  int left = 0;
  // A later box at cell level opens as wide as the earlier ones made the cell, while the first one
  // opens at 0.
  int right = reach_;
  if (!boxes_.empty()) {
    const Box& parent = boxes_.back();
    left = parent.left + parent.sides.paddings.left;
    // A parent that has grown since it was opened does not pass the extra room on: its children
    // get openWidth, which Grow leaves alone.
    right = std::min(parent.right - static_cast<int>(parent.sides.paddings.right), left + parent.openWidth);
  }
  Box box;
  box.sides = sides;
  box.left = left + sides.margins.left + sides.borders.left;
  // Sides wider than the room give a box of no width rather than a negative one. With side margins
  // of 10 and paddings of 5 in an empty cell, left and right are both 10 and openWidth is 0.
  box.right = std::max(box.left, right - static_cast<int>(sides.margins.right + sides.borders.right));
  box.openWidth = std::max(0, box.right - box.left - static_cast<int>(sides.paddings.left + sides.paddings.right));
  boxes_.push_back(box);
}

int BlockBoxWidths::LineLeft() const {
  const Box& box = boxes_.back();
  return box.left + box.sides.paddings.left;
}

int BlockBoxWidths::LineRight() const {
  const Box& box = boxes_.back();
  // A line is at least one pixel wide, even where the paddings leave no room.
  return std::max(LineLeft() + 1, box.right - static_cast<int>(box.sides.paddings.right));
}

void BlockBoxWidths::GrowLineTo(int right) {
  const Box& box = boxes_.back();
  if (right + box.sides.paddings.right > box.right)
    Grow(boxes_.size() - 1, right + static_cast<int>(box.sides.paddings.right));
}

bool BlockBoxWidths::PlaceWord(int width, int blank) {
  if (width <= LineRight() - LineLeft()) return true;
  GrowLineTo(LineLeft() + width + blank);
  return false;
}

bool BlockBoxWidths::PlaceLine(int width, int blank) {
  // Here the blank counts towards the fit as well, so 34 pixels and a blank of 4 need a line of
  // 38.
  if (width + blank <= LineRight() - LineLeft()) return true;
  GrowLineTo(LineLeft() + width + blank);
  return false;
}

void BlockBoxWidths::PlaceBreakAfter(int width, int blank) {
  // On a line of 50 with a blank of 4, a word of 47 leaves 3 pixels and the box grows by one; a
  // word of 40 leaves 10 and nothing changes.
  if (LineRight() - LineLeft() - width <= blank) GrowLineTo(LineRight() + 1);
}

// Moves the right edge of the box at index to right, then carries the new edge out through border,
// margin and the parent's padding. It stops at the first box already wide enough, leaving the
// outer ones and reach_ as they were. With margins of 10, an outermost box grown to 54 makes the
// cell reach 64.
void BlockBoxWidths::Grow(size_t index, int right) {
  for (size_t i = index + 1; i-- > 0;) {
    Box& box = boxes_[i];
    if (box.right >= right) return;
    box.right = right;
    right += box.sides.borders.right + box.sides.margins.right;
    if (i > 0) right += boxes_[i - 1].sides.paddings.right;
  }
  reach_ = std::max(reach_, right);
}
