// The engine's clip objects as the drawing sink asks about them.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/gdi/ddi/ddi.h"
#include "printer/driver/document/drawing_sources.h"
#include "printer/driver/document/page_types.h"

using ClipRectList = std::vector<EdgeRect>;

// Built on the stack for one drawing call; the offsets move the outline.
class EngineClipSource : public ClipSource {
 public:
  EngineClipSource(CLIPOBJ* clip, double xOffset, double yOffset) : clip_(clip), x_(xOffset), y_(yOffset) {}

  std::int32_t Complexity() const override;
  bool Bounds(IntEdgeRect& bounds) const override;
  bool EmitOutline(VectorPath& path) const override;
  bool CollectRects(ClipRectList& rects) const;
  bool HasClipId() const override { return ClipId() != 0; }
  std::uint32_t ClipId() const override;

 private:
  // The region's outline with the given offsets; false when none.
  bool Outline(VectorPath& path, double x, double y) const;

  CLIPOBJ* clip_;
  double x_;
  double y_;
};

// A complex clip's rectangles with touching neighbours joined; a single
// rectangle's bounds. False when nothing was produced.
bool CollectClipRects(CLIPOBJ* clip, ClipRectList& rects);
