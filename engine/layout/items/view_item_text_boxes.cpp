// The inline boxes of a text pass: their edges take room in the line, move
// the x of the draw, hit and caret passes, and are drawn under the text.
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "engine/layout/items/view_item_text_pass.h"
#include "engine/layout/lines/block_layout_context.h"
#include "engine/layout/styles/view_style_resolver.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/tag_rules/third_party_tag_lookup.h"

namespace {

bool IsListItem(const ::Run* run) { return run->IsTagged() && MapThirdPartyTag(run->tag) == TAG_LI; }

}  // namespace

bool TextPass::BoxShows(::Run* element, BoxMetrics* m) const {
  return element != listStart_ && InlineBoxMetrics(element, resolver_, item_->boxAgainst, m);
}

bool TextPass::EdgesInLayout(::Run* element, BoxMetrics* m) {
  const int n = std::min(knownCount_, 4);
  for (int i = 0; i < n; ++i) {
    const KnownBox& known = known_[i];
    if (known.run != element) continue;
    *m = known.metrics;
    return known.shows;
  }
  const bool shows =
      !IsListItem(element) && element != listStart_ && InlineBoxWidths(element, resolver_, item_->boxAgainst, m);
  known_[knownCount_++ % 4] = {element, shows, *m};
  return shows;
}

bool TextPass::PlaceEntryEdge(::Run* element, int w) {
  if (w == 0) return true;
  // Inside a word the edge belongs to the word: the two break together.
  if (item_->inWord) {
    pending_ += w;
    return true;
  }
  if (Wrapping() && item_->rightSlack < w) {
    if (!item_->empty && w < item_->rect.right - item_->rect.left) {
      endPos.Set(element, kOffsetBefore);
      status = kLayoutWrapped;
      return false;
    }
    // Wider than the item: it widens to hold the edge and the element's
    // content goes on the next line (inside the element, not behind it).
    item_->rect.right += w - item_->rightSlack;
    item_->rightSlack = 0;
    item_->empty = 0;
    endPos.Set(element, kOffsetInsideStart);
    status = kLayoutWrapped;
    return false;
  }
  item_->rightSlack -= w;
  item_->empty = 0;
  endPos.Set(element, kOffsetInsideStart);
  return true;
}

bool TextPass::PlaceExitEdge(::Run* element, int w) {
  if (w == 0) return true;
  RunPos behind;
  behind.Set(element, kOffsetAfter);
  if (item_->inWord) {
    pending_ += w;
    wordEnd_ = behind;
    return true;
  }
  item_->empty = 0;
  if (Wrapping() && item_->rightSlack < w) {
    item_->rect.right += w - item_->rightSlack;
    item_->rightSlack = 0;
    endPos = behind;
    status = kLayoutWrapped;
    return false;
  }
  item_->rightSlack -= w;
  return true;
}

void TextPass::WalkBoxEdge(::Run* element, int leaving) {
  BoxMetrics m;
  if (!BoxShows(element, &m)) return;
  // A list item's own edges lie outside the item's rectangle already.
  const bool listItem = IsListItem(element);
  if (kind_ == kPassDraw) Flush();
  if (!leaving) {
    if (kind_ == kPassDraw) {
      COLORREF background;
      if (HasBoxWidth(m) || (resolver_ && resolver_->GetBackgroundColor(element, &background)))
        inlineBoxes_.Open(element, m, resolver_, originX + accX + m.margins.left, false);
    }
    if (!listItem) accX += EntryEdge(m);
    return;
  }
  const int inner = m.paddings.right + m.borders.right;
  if (kind_ == kPassDraw) inlineBoxes_.Close(element, originX + accX + inner);
  if (!listItem) accX += inner + m.margins.right;
}

void TextPass::OpenBoxesAtStart() {
  inlineBoxes_.Clear();
  const RunPos& start = item_->start;
  ::Run* run = start.run;
  if (!run) return;
  if (run->IsText() || start.offset == kOffsetBefore || start.offset == kOffsetAfter) run = run->GetParent();
  ::Run* ownListItem = InlineListItem(start.run, resolver_);
  std::vector<std::pair<::Run*, BoxMetrics>> open;  // innermost first
  for (; run && resolver_ && run != listStart_; run = run->GetParent()) {
    if (!run->IsTagged()) continue;
    BoxMetrics m;
    if (!BoxShows(run, &m)) {
      if (run->kind == RUN_ELEMENT && resolver_->IsBlock(run)) break;
      continue;
    }
    COLORREF background;
    if (HasBoxWidth(m) || resolver_->GetBackgroundColor(run, &background)) open.emplace_back(run, m);
    if (IsListItem(run)) break;
  }
  for (auto it = open.rbegin(); it != open.rend(); ++it) {
    const bool own = it->first == ownListItem;
    const int x = own ? originX - it->second.borders.left - it->second.paddings.left : originX;
    inlineBoxes_.Open(it->first, it->second, resolver_, x, !own);
  }
}

void TextPass::FinishBoxes(int rightX, int itemTop, int itemBottom) {
  ViewItemTextInlineBoxMgr& boxes = inlineBoxes_;
  if (boxes.Empty()) return;
  Flush();
  boxes.CloseAllOpen(rightX);
  // The boxes hug the font of the item's start rather than the line.
  int top = itemTop;
  int bottom = itemBottom + startMetrics_.descentPart - item_->baseline;
  const int fontPixels = static_cast<int>(std::lround(startPoints_ * 96.0 / 72.0));
  const int m = startMetrics_.lineHeight - (fontPixels + item_->baseline);
  if (m > 0) {
    bottom -= m / 2 + 1;
    top += m - m / 2 + 1;
  }
  boxes.SetExtent(top, std::max(top, bottom));
  if (!item_->empty) boxes.Draw(dc_, resolver_);
  for (const HeldPiece& piece : held_) DrawPiece(piece.style, piece.x, piece.text);
  held_.clear();
}
