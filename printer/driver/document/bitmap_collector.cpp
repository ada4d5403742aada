/*
 * Decides which bitmap pieces of a page belong together and keeps them as strips until a flush.
 * AddBitmap is the entry: it tracks the mask sequence, normalises and clips the rectangles,
 * compares the scale with the running average, then lets ChooseArgb pick the pixel format and
 * Place the collection mode. A piece that does not fit flushes the open collection and starts the
 * next. mode_, union_ and the average scale steer that choice, while maskMode_ and xorDepth_ carry
 * on across flushes, because a masked picture spans several of them.
 */
#include "printer/driver/document/bitmap_collector.h"

#include <cmath>
#include <cstdlib>

namespace {

constexpr float kScaleTolerance = 0.02f;

bool Within(const IntEdgeRect& r, const IntEdgeRect& outer) {
  return r.left >= outer.left && r.top >= outer.top && r.right <= outer.right && r.bottom <= outer.bottom;
}

bool IsMaskStepRop(std::uint8_t rop) { return rop == kRopBrushAnd || rop == kRopSourceCopy; }

// Cuts destination to clip and the source rectangle in proportion.
void CutToClip(IntEdgeRect& d, IntEdgeRect& s, const IntEdgeRect& clip, float xScale, float yScale) {
  if (d.left < clip.left) {
    // Destination pixels divided by the scale give source pixels, rounded toward zero: at scale 2,
    // a clip edge 5 pixels inside removes 2 source columns.
    s.left += static_cast<std::int32_t>(static_cast<float>(clip.left - d.left) / xScale);
    d.left = clip.left;
  }
  if (d.right > clip.right) {
    s.right -= static_cast<std::int32_t>(static_cast<float>(d.right - clip.right) / xScale);
    d.right = clip.right;
  }
  if (d.top < clip.top) {
    s.top += static_cast<std::int32_t>(static_cast<float>(clip.top - d.top) / yScale);
    d.top = clip.top;
  }
  if (d.bottom > clip.bottom) {
    // At yScale 8, cutting 3 lines off a single stretched row gives 0 source rows, so both
    // rectangles stay whole.
    const auto rows = static_cast<std::int32_t>(static_cast<float>(d.bottom - clip.bottom) / yScale);
    // A one-row source keeps its row and its full destination.
    if (s.bottom - s.top != 1 || rows != 0) {
      s.bottom -= rows;
      d.bottom = clip.bottom;
    }
  }
}

}  // namespace

void BitmapCollector::SetPageSize(std::int32_t width, std::int32_t height) {
  // Until this is called the page is 0 by 0 and AddBitmap stores nothing.
  pageWidth_ = width;
  pageHeight_ = height;
}

void BitmapCollector::SetTolerances(std::int32_t resolution) {
  // A resolution of 300 gives gaps of 50 and 37 pixels, overlaps of 6 and size differences of 15.
  horizontalGap_ = resolution / 6;
  verticalGap_ = resolution / 8;
  horizontalOverlap_ = resolution / 50;
  verticalOverlap_ = resolution / 50;
  widthDifference_ = resolution / 20;
  heightDifference_ = resolution / 20;
}

bool BitmapCollector::AddBitmap(IntEdgeRect& destination, BitmapSource& source, const ClipSource* clip,
                                const IntEdgeRect& sourceRect, const GrendakBase::SharedString& alt) {
  if (clip && clip->Complexity() == kClipComplex) {
    // Earlier pieces go out first to keep the painting order; this drawing is then refused.
    FlushBitmap();
    return false;
  }
  if (mode_ != kCollectionEmpty && Compare(alt, alt_) != 0) FlushBitmap();
  // Runs before the off-page checks, so pieces that are not stored still count in the sequence. An
  // opening exclusive-or piece ends here.
  if (TrackMaskRop(source.Rop())) return true;
  IntEdgeRect& r = destination;
  if (r.right < r.left) {
    // The caller's rectangle is changed in place; the flag keeps the mirroring that the swap
    // removes.
    std::swap(r.left, r.right);
    source.SetFlag(kRightToLeft);
  }
  if (r.bottom < r.top) {
    std::swap(r.top, r.bottom);
    source.SetFlag(kBottomUp);
  }
  IntEdgeRect s = sourceRect;
  // Nothing to draw, and no scale to divide by.
  if (s.right <= s.left || s.bottom <= s.top || r.right == r.left || r.bottom == r.top) return true;
  // Taken before clipping, because the cut rounds to whole source pixels and would shift the ratio
  // between pieces of one picture.
  const float xScale = static_cast<float>(r.right - r.left) / static_cast<float>(s.right - s.left);
  const float yScale = static_cast<float>(r.bottom - r.top) / static_cast<float>(s.bottom - s.top);
  if (r.right < 1 || r.left >= pageWidth_ || r.bottom < 1 || r.top >= pageHeight_) return true;

  IntEdgeRect clipRect{0, pageWidth_, 0, pageHeight_};
  if (clip && clip->Complexity() == kClipRectangle && clip->Bounds(clipRect)) {
    clipRect = {std::max(clipRect.left, 0), std::min(clipRect.right, pageWidth_), std::max(clipRect.top, 0),
                std::min(clipRect.bottom, pageHeight_)};
  }
  CutToClip(r, s, clipRect, xScale, yScale);
  if (s.right <= s.left || s.bottom <= s.top || r.right <= r.left || r.bottom <= r.top) return true;

  if (xScale_ != 0 && yScale_ != 0) {
    const float dx = xScale - xScale_;
    const float dy = yScale - yScale_;
    if (std::fabs(dx) > kScaleTolerance || std::fabs(dy) > kScaleTolerance) {
      const StripRecord* last = strips_.empty() ? nullptr : &strips_.back();
      // Single rows stretched to whole pixels vary in scale: at 3.5 times, heights of 3 and 4
      // alternate, and the scales differ by 1 although the rows belong to one picture. Such a row
      // stays if it starts no higher than the last strip's top and less than 10 pixels below its
      // bottom.
      const bool nextRow = mode_ == kCollectionThinStrips && last && std::fabs(dx) < 2 && std::fabs(dy) < 2 &&
                           s.bottom - s.top == 1 && r.top >= last->destination.top &&
                           r.top < last->destination.bottom + 10 &&
                           std::abs((r.bottom - r.top) - (last->destination.bottom - last->destination.top)) <= 1;
      if (!nextRow) {
        FlushBitmap();
        xScale_ = 0;
        yScale_ = 0;
      }
    }
  }
  // ChooseArgb may flush, so it has to run before Place looks at the mode.
  const bool argb = ChooseArgb(source, r);
  const bool thin = s.bottom - s.top <= 3 && maskPixels_.empty() && maskMode_ != kMaskCaptured;
  const bool stored = Place(source, clip, s, r, argb, thin);
  if (stored) {
    const auto n = static_cast<float>(strips_.size());
    // Running mean over the stored strips: scale 3, then 4, gives (4 + 1 * 3) / 2 = 3.5.
    xScale_ = (xScale + (n - 1) * xScale_) / n;
    yScale_ = (yScale + (n - 1) * yScale_) / n;
    alt_ = alt;
  }
  if (maskMode_ == kMaskApplying) {
    // The closing piece completes the masked picture, so it is flushed at once and the next
    // sequence starts from kMaskNormal.
    FlushBitmap();
    maskMode_ = kMaskNormal;
  }
  return stored;
}

// True asks for ARGB, false for palette indices. Only a one-bit source with a nonzero translation
// id, outside a mask sequence, can be indexed. One collection holds one format, so a change of
// format flushes.
bool BitmapCollector::ChooseArgb(BitmapSource& source, const IntEdgeRect& r) {
  if (source.Format() != kBitmap1Bit || maskMode_ != kMaskNormal || source.TranslationId() == 0) {
    if (format_ == kPixelsIndexed) FlushBitmap();
    return true;
  }
  if (strips_.empty()) return false;
  const StripRecord& last = strips_.back();
  const std::uint8_t rop = source.Rop();
  const bool breaksPair =
      (rop == kRopSourceAnd && last.rop != kRopSourceXor) || (rop == kRopSourceXor && last.rop != kRopSourceAnd);
  // A piece over the same rectangle, such as an exclusive-or after its and step, follows the
  // format already in use.
  if (last.destination == r && !breaksPair) return format_ != kPixelsIndexed;
  if (format_ == kPixelsArgb) {
    FlushBitmap();
  } else if (format_ == kPixelsIndexed) {
    const bool recolour = (rop == kRopSourceAnd || rop == 0xB8) && source.IsMonochromeMask();
    const BitmapPalette* palette = source.Palette(palettes_, recolour);
    const auto collection = palettes_.find(paletteKey_);
    // Indices mean the same colours only under equal palettes, so any difference starts a new
    // image.
    if (!palette || collection == palettes_.end() || *palette != collection->second) FlushBitmap();
  }
  return false;
}

bool BitmapCollector::Store(BitmapSource& source, const ClipSource* clip, const IntEdgeRect& sourceRect,
                            const IntEdgeRect& destination, bool argb) {
  if (ConvertBitmapStrip(source, clip, sourceRect, destination, argb) >= 0) return true;
  FlushBitmap();
  return false;
}

bool BitmapCollector::Place(BitmapSource& source, const ClipSource* clip, const IntEdgeRect& s, const IntEdgeRect& r,
                            bool argb, bool thin) {
  const bool maskStep = maskMode_ == kMaskCapturing && IsMaskStepRop(source.Rop());
  // A thin strip that matches neither side edge of union_ is not taken as a continuation; one
  // matching edge is enough.
  const bool leavesColumns = thin && r.left != union_.left && r.right != union_.right;
  const bool inFillRegion = Within(r, fillRegion_);
  switch (mode_) {
    case kCollectionEmpty:
      if (maskStep) {
        mode_ = kCollectionApproximate;
      } else if (thin) {
        mode_ = kCollectionThinStrips;
      } else {
        union_ = r;
        if (!Store(source, clip, s, r, argb)) return false;
        mode_ = kCollectionTiling;
        return true;
      }
      return Store(source, clip, s, r, argb);
    case kCollectionTiling:
      if (leavesColumns) break;
      if (union_.right == r.left && union_.top == r.top && union_.bottom == r.bottom) {
        union_.right = r.right;
        return Store(source, clip, s, r, argb);
      }
      if (r.top == union_.bottom && r.left == union_.left) {
        // union_ follows the current row, not the bounding box. After tiles at 0-100 and 100-200,
        // a tile at 0-100 below sets the right edge back to 100, so the next tile at 100 joins
        // exactly.
        union_.top = r.top;
        union_.bottom = r.bottom;
        union_.right = r.right;
        return Store(source, clip, s, r, argb);
      }
      return PlaceByTolerance(source, clip, s, r, argb);
    case kCollectionThinStrips:
      if (thin) return Store(source, clip, s, r, argb);
      FlushBitmap();
      if (inFillRegion) {
        mode_ = kCollectionInFillRegion;
      } else {
        mode_ = kCollectionTiling;
        union_ = r;
      }
      return Store(source, clip, s, r, argb);
    case kCollectionInFillRegion:
      // A thin strip ends a collection of fewer than 10 strips; from 10 on it may join if it lies
      // in the region.
      if (thin && strips_.size() < 10) {
        FlushBitmap();
        mode_ = kCollectionThinStrips;
        return Store(source, clip, s, r, argb);
      }
      if (inFillRegion) return Store(source, clip, s, r, argb);
      FlushBitmap();
      mode_ = kCollectionTiling;
      union_ = r;
      return Store(source, clip, s, r, argb);
    default:
      if (maskStep) return Store(source, clip, s, r, argb);
      if (leavesColumns) break;
      return PlaceByTolerance(source, clip, s, r, argb);
  }
  FlushBitmap();
  mode_ = kCollectionThinStrips;
  return Store(source, clip, s, r, argb);
}

bool BitmapCollector::PlaceByTolerance(BitmapSource& source, const ClipSource* clip, const IntEdgeRect& s,
                                       const IntEdgeRect& r, bool argb) {
  const std::int32_t dx = r.left - union_.right;
  const std::int32_t dy = r.top - union_.bottom;
  const std::int32_t widthDifference = (union_.right - union_.left) - (r.right - r.left);
  const std::int32_t heightDifference = (union_.bottom - union_.top) - (r.bottom - r.top);
  // Negative distances are overlaps. With a resolution of 300, a band of equal width 2 pixels
  // below joins, since -6 < 2 < 37; one 40 pixels below does not.
  const bool sideBySide = -horizontalOverlap_ < dx && dx < horizontalGap_ && dy < 0;
  const bool below = -verticalOverlap_ < dy && dy < verticalGap_ && dx < 0;
  if (Within(r, union_) || (sideBySide && std::abs(heightDifference) < heightDifference_) ||
      (below && std::abs(widthDifference) < widthDifference_)) {
    if (sideBySide) {
      union_.right = r.right;
    } else if (below) {
      union_.right = r.right;
      union_.top = r.top;
      union_.bottom = r.bottom;
    }
    mode_ = kCollectionApproximate;
    return Store(source, clip, s, r, argb);
  }
  // Read before the flush, which ends the collection this mode belongs to.
  const bool wasApproximate = mode_ == kCollectionApproximate;
  FlushBitmap();
  if (wasApproximate && Within(r, fillRegion_)) {
    mode_ = kCollectionInFillRegion;
  } else {
    mode_ = kCollectionTiling;
    union_ = r;
  }
  return Store(source, clip, s, r, argb);
}

bool BitmapCollector::IsMaskingSequence(std::uint8_t rop) {
  if (xorDepth_ == 0) return false;
  if (rop == kRopBrushAnd) return maskMode_ == kMaskNormal;
  if (rop != kRopBrushCopy) return false;
  // This query changes state: the next exclusive-or now closes a level instead of opening another.
  if (maskMode_ == kMaskNormal) maskMode_ = kMaskCaptured;
  return true;
}

bool BitmapCollector::TrackMaskRop(std::uint8_t rop) {
  if (rop == kRopXorBrush) {
    if (maskMode_ == kMaskNormal) {
      // Openings are counted. Two of them, a mask step and two more exclusive-or pieces take the
      // depth through 1, 2, 2, 1, 0, and the last one reaches kMaskApplying.
      ++xorDepth_;
      return true;
    }
    if (maskMode_ == kMaskCapturing) {
      FlushBitmap();
      maskMode_ = kMaskCaptured;
    }
    // An unbalanced closing step stops at 0 rather than wrapping around.
    if (xorDepth_ > 0) --xorDepth_;
    if (xorDepth_ == 0) maskMode_ = kMaskApplying;
    return false;
  }
  if ((rop == kRopSourceAnd || IsMaskStepRop(rop)) && xorDepth_ > 0 &&
      (maskMode_ == kMaskNormal || maskMode_ == kMaskCapturing)) {
    if (maskMode_ == kMaskNormal) {
      // Flushing first gives the mask strips a collection of their own.
      FlushBitmap();
      maskMode_ = kMaskCapturing;
    }
    return false;
  }
  if (xorDepth_ > 0) {
    // Any other operation, or a mask step after capturing has ended, gives the sequence up.
    FlushBitmap();
    ResetMaskSequence();
  }
  return false;
}

void BitmapCollector::SetFillRegion(const IntEdgeRect& region) {
  FlushBitmap();
  // An empty region keeps the previous one.
  if (region.right - region.left > 0 && region.bottom - region.top > 0) fillRegion_ = region;
  xScale_ = 0;
  yScale_ = 0;
  // Set with no strip stored, so that the first larger piece takes the thin-strip branch of Place
  // and is tested against the region.
  mode_ = kCollectionThinStrips;
}

void BitmapCollector::ResetMaskSequence() {
  maskMode_ = kMaskNormal;
  xorDepth_ = 0;
  maskPixels_.clear();
  maskPixels_.shrink_to_fit();
  maskRect_ = {};
}

// An open collection is neither written nor dropped here: strips_, mode_ and the scales stay.
void BitmapCollector::ResetPage() {
  union_ = {};
  fillRegion_ = {};
  ResetMaskSequence();
}

void BitmapCollector::ClearCollection() {
  strips_.clear();
  if (store_) store_->Reset();
  mode_ = kCollectionEmpty;
  format_ = kPixelsNone;
  paletteKey_ = 0;
  rowPlacement_ = false;
  xScale_ = 0;
  yScale_ = 0;
  alt_.Clear();
}

// Strips not yet flushed are lost; page size and tolerances survive.
void BitmapCollector::Reset() {
  ResetPage();
  folder_.Clear();
  yOffset_ = 0;
  ClearCollection();
  strips_.shrink_to_fit();
  store_.reset();
  palettes_.clear();
}

void BitmapCollector::TakeOver(BitmapCollector& from) {
  // Without this check the closing Reset would wipe the object itself.
  if (&from == this) return;
  folder_ = from.folder_;
  pageWidth_ = from.pageWidth_;
  pageHeight_ = from.pageHeight_;
  yOffset_ = from.yOffset_;
  horizontalGap_ = from.horizontalGap_;
  verticalGap_ = from.verticalGap_;
  horizontalOverlap_ = from.horizontalOverlap_;
  verticalOverlap_ = from.verticalOverlap_;
  widthDifference_ = from.widthDifference_;
  heightDifference_ = from.heightDifference_;
  strips_ = std::move(from.strips_);
  store_ = std::move(from.store_);
  mode_ = from.mode_;
  format_ = from.format_;
  paletteKey_ = from.paletteKey_;
  alt_ = from.alt_;
  rowPlacement_ = from.rowPlacement_;
  union_ = from.union_;
  fillRegion_ = from.fillRegion_;
  xScale_ = from.xScale_;
  yScale_ = from.yScale_;
  palettes_ = std::move(from.palettes_);
  maskMode_ = from.maskMode_;
  xorDepth_ = from.xorDepth_;
  maskPixels_ = std::move(from.maskPixels_);
  maskRect_ = from.maskRect_;
  // Copied values such as mode_ and xorDepth_ would otherwise still describe strips that from no
  // longer holds.
  from.Reset();
}
