// The drawing operations of the drawing sink: shapes, masks, images,
// links, anchors, bookmarks and the escape commands' settings.
#include "printer/driver/base/number_text.h"
#include "printer/driver/document/device_class.h"

using GrendakBase::SharedString;

// Joins the prefix and the raised counter: with the counter at 1, "mask" gives mask2. The counter
// is shared, so numbers are not consecutive within one prefix.
SharedString DeviceClass::NextId(const char16_t* prefix) {
  ++idCounter_;
  SharedString id(prefix);
  id.Append(GrendakBase::FormatUnsigned(idCounter_));
  return id;
}

// Writes the clip as a shape that is not placed, then opens a mask that refers to it by id. A clip
// already recorded with equal bounds skips the shape.
bool DeviceClass::BeginMask(const ClipSource& clip, bool checkSequence, std::uint8_t rop) {
  // While an opening fill waits for its shape, such a clip must not break the sequence. Returning
  // before the flush below keeps the held fills.
  if (checkSequence && (rop == kRopBrushAnd || rop == kRopBrushCopy) && maskedFills_.OpeningCount() > 0 &&
      maskedFills_.ClosingCount() == 0) {
    return false;
  }
  if (clip.Complexity() == kClipTrivial) return false;
  // Held fills were drawn before this mask, so they have to be flushed before its elements are
  // written.
  maskedFills_.FlushMaskedFill();
  IntEdgeRect bounds{};
  const bool hasBounds = clip.Bounds(bounds);
  if (clip.HasClipId() && hasBounds) {
    const auto known = maskKeys_.find(clip.ClipId());
    // The id alone is not enough, as the same id can come back with other bounds. Reusing the old
    // shape would then clip to the wrong area.
    if (known != maskKeys_.end() && maskRecords_[known->second].bounds == bounds) {
      pageWriter_.WriteMaskStart(maskRecords_[known->second].id);
      return true;
    }
  }
  const SharedString id = NextId(u"mask");
  pageWriter_.WriteShapeStart(id, false);
  pageWriter_.solidfill(kMaskShapeColour);
  if (clip.Complexity() == kClipRectangle) {
    if (hasBounds) {
      const EdgeRect rect{double(bounds.left), double(bounds.right), double(bounds.top), double(bounds.bottom)};
      pageWriter_.WriteRects(&rect, 1, BandOffset());
    }
  } else if (VectorPath outline; clip.EmitOutline(outline)) {
    // With true, the path's own paint is left out, so the mask colour set above applies.
    pageWriter_.WritePath(outline, true);
  }
  pageWriter_.WriteShapeEnd();
  if (clip.HasClipId() && hasBounds) {
    maskRecords_.push_back({bounds, id});
    // Repoints the id to the newest record; an older one with other bounds is no longer found.
    maskKeys_[clip.ClipId()] = maskRecords_.size() - 1;
  }
  pageWriter_.WriteMaskStart(id);
  return true;
}

// Call this only after BeginMask returned true, or the page gets a closing element without its
// start.
bool DeviceClass::EndMask() {
  pageWriter_.WriteMaskEnd();
  return true;
}

// Decides whether the clips need a mask and leaves the writing of image and mask to the page
// writer. The current alternative text goes along with the image.
bool DeviceClass::DrawImage(std::int32_t mode, const SharedString& source, const EdgeRect& destination,
                            const ElementMatrix& matrix, const EdgeRect* clips, std::uint32_t count, std::uint32_t) {
  bool maskNeeded = count > 0;
  // In this mode a single clip with the destination's corner and size hides nothing. A clip of
  // {10, 30, 40, 60} on the same destination needs no mask; with a right edge of 29 it does.
  if (count == 1 && (mode & 3) == 3 && clips) {
    const EdgeRect& c = clips[0];
    maskNeeded = !(c.left == destination.left && c.top == destination.top &&
                   c.right - c.left == destination.right - destination.left &&
                   c.bottom - c.top == destination.bottom - destination.top);
  }
  std::uint32_t maskNumber = 0;
  // A number is taken only for a real mask; 0 tells the writer that there is none.
  if (maskNeeded) maskNumber = ++idCounter_;
  pageWriter_.WriteImageElement(mode, source, destination, matrix, clips, count, maskNumber, BandOffset(), imageAlt_);
  return true;
}

bool DeviceClass::DrawPath(PathSource& source) {
  maskedFills_.FlushMaskedFill();
  pageWriter_.WriteShapeStart(SharedString(), true);
  std::uint32_t colour = 0;
  float width = 0;
  // The stroke width is cut to a whole number, so 0.5 is written as 0.
  if (source.GetStroke(colour, width)) pageWriter_.solidstroke(static_cast<std::int32_t>(width), colour);
  if (source.GetFillColour(colour)) pageWriter_.solidfill(colour);
  VectorPath path;
  source.Emit(path, false);
  pageWriter_.WritePath(path, true);
  pageWriter_.WriteShapeEnd();
  return true;
}

bool DeviceClass::FillRect(const IntEdgeRect& rect, std::uint32_t colour) {
  pageWriter_.WriteShapeStart(SharedString(), true);
  pageWriter_.solidfill(colour);
  // EdgeRect lists left, right, top, bottom; keep that order here.
  const EdgeRect r{double(rect.left), double(rect.right), double(rect.top), double(rect.bottom)};
  pageWriter_.WriteRects(&r, 1, BandOffset());
  pageWriter_.WriteShapeEnd();
  return true;
}

bool DeviceClass::FillVectorPath(const VectorPath& path, bool, std::uint8_t) {
  maskedFills_.FlushMaskedFill();
  pageWriter_.WriteShapeStart(SharedString(), true);
  // With false, the path writes its own paint, which is why no colour is set before it.
  pageWriter_.WritePath(path, false);
  pageWriter_.WriteShapeEnd();
  return true;
}

bool DeviceClass::FillRects(const EdgeRect* rects, std::uint32_t count, std::uint32_t colour) {
  pageWriter_.WriteShapeStart(SharedString(), true);
  pageWriter_.solidfill(colour);
  pageWriter_.WriteRects(rects, count, BandOffset());
  pageWriter_.WriteShapeEnd();
  return true;
}

bool DeviceClass::FillPath(const VectorPath& path, std::uint32_t colour) {
  pageWriter_.WriteShapeStart(SharedString(), true);
  pageWriter_.solidfill(colour);
  // The colour set above replaces the paint that the path carries.
  pageWriter_.WritePath(path, true);
  pageWriter_.WriteShapeEnd();
  return true;
}

// Writes each line as a shape of its own. A line that continues a subpath starts with lineto
// instead of moveto.
bool DeviceClass::DrawLine(const LineRecord& line, bool beginsSubpath) {
  pageWriter_.WriteShapeStart(SharedString(), true);
  pageWriter_.solidstroke(static_cast<std::int32_t>(line.width), line.colour);
  const auto x1 = static_cast<std::int32_t>(line.x1);
  const auto y1 = static_cast<std::int32_t>(line.y1);
  if (beginsSubpath) {
    pageWriter_.moveto(x1, y1);
  } else {
    pageWriter_.lineto(x1, y1);
  }
  pageWriter_.lineto(static_cast<std::int32_t>(line.x2), static_cast<std::int32_t>(line.y2));
  pageWriter_.WriteShapeEnd();
  return true;
}

bool DeviceClass::ReservedOperation(std::uint32_t) { return false; }

// The pending mode goes back to none at both ends of a link, so a mode chosen outside does not
// carry on inside, nor the reverse.
bool DeviceClass::BeginLink(const SharedString& href) {
  SetPendingMode(kPendingNone);
  return pageWriter_.WriteLinkStart(href);
}

bool DeviceClass::EndLink() {
  SetPendingMode(kPendingNone);
  return pageWriter_.WriteLinkEnd();
}

bool DeviceClass::BeginGhostAnchor(const SharedString& name, const SharedString& xExtent, const SharedString& yExtent) {
  SetPendingMode(kPendingNone);
  return pageWriter_.WriteGhostAnchorStart(name, xExtent, yExtent);
}

bool DeviceClass::EndGhostAnchor() {
  SetPendingMode(kPendingNone);
  return pageWriter_.WriteGhostAnchorEnd();
}

bool DeviceClass::BeginBookmark(const SharedString& name, const SharedString& href) {
  return pageWriter_.WriteBookmarkStart(name, href);
}

bool DeviceClass::EndBookmark() { return pageWriter_.WriteBookmarkEnd(); }

// The text stays in force for each following DrawImage until it is replaced or cleared.
bool DeviceClass::SetImageAlt(const SharedString& text) {
  imageAlt_ = text;
  return true;
}

bool DeviceClass::ClearImageAlt() {
  imageAlt_.Clear();
  return true;
}

bool DeviceClass::SetAccessPassword(const SharedString& text) {
  accessPassword_ = text;
  return true;
}

bool DeviceClass::SetRestrictionsPassword(const SharedString& text) {
  restrictionsPassword_ = text;
  return true;
}

bool DeviceClass::SetRestrictionFlag(std::uint32_t bits, bool on) {
  // Bits outside the argument keep their value: clearing 4 in 5 leaves 1.
  restrictionFlags_ = on ? restrictionFlags_ | bits : restrictionFlags_ & ~bits;
  return true;
}

bool DeviceClass::SaveTo(const SharedString& text) {
  saveTo_ = text;
  return true;
}

bool DeviceClass::MailTo(const SharedString& text) {
  mailTo_ = text;
  return true;
}

bool DeviceClass::SuppressBookmarks(bool on) {
  suppressBookmarks_ = on;
  return true;
}

bool DeviceClass::ViewResults(bool on) {
  viewResults_ = on;
  return true;
}

bool DeviceClass::DocumentProperty(const SharedString& key, const SharedString& value) {
  // A repeated key replaces the earlier value.
  properties_[key] = value;
  return true;
}

void DeviceClass::WriteMedia(const MediaImage& image, SharedString& name) {
  mediaWriter_.WriteMedia(image, jobFolder_, name);
}

// In these four codes the bits within each hex digit are equal, so the result depends on the brush
// alone and not on source or destination.
bool DeviceClass::IsSolidRop(std::uint8_t rop) { return rop == 0x00 || rop == 0x0F || rop == 0xF0 || rop == 0xFF; }

bool DeviceClass::IsFillRop(std::uint8_t rop) const {
  // Brush-and is a fill only as part of an open sequence, so the answer for the same code changes
  // with the collector's state.
  return rop == 0x5A || IsSolidRop(rop) || (rop == kRopBrushAnd && maskedFills_.OpeningCount() > 0);
}

bool DeviceClass::AddMaskedFillPath(PathSource& source) { return maskedFills_.AddMaskedFillPath(source); }

bool DeviceClass::AddMaskedFillVectorPath(std::uint8_t rop, const VectorPath& path) {
  return maskedFills_.AddMaskedFillVectorPath(rop, path);
}
