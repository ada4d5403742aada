// The engine's path objects as the drawing sink asks about them: their
// outline (plain or dashed), fill and stroke.
#pragma once

#include <cstdint>

#include "platform/gdi/ddi/ddi.h"
#include "printer/driver/document/drawing_sources.h"

// Built on the stack for one drawing call.
class EnginePathSource : public PathSource {
 public:
  // With line attributes the outline is dashed as they say.
  EnginePathSource(PATHOBJ* path, double xOffset, double yOffset, const LINEATTRS* dashes)
      : path_(path), x_(xOffset), y_(yOffset), dashes_(dashes) {}

  void Emit(VectorPath& path, bool keep) override { EmitInto(path, keep); }
  // False when nothing could be emitted.
  bool EmitInto(PathSink& sink, bool keep);
  bool HasFill() const { return (flags_ & kFillFlag) != 0; }
  bool HasStroke() const { return (flags_ & kStrokeFlags) == kStrokeFlags; }
  bool GetFillRop(std::uint8_t& rop) const override;
  bool GetFillColour(std::uint32_t& colour) const override;
  void SetFillColour(std::uint32_t colour);
  bool GetStroke(std::uint32_t& colour, float& width) const override;
  void SetStroke(std::uint32_t colour, float width);
  void SetFillRop(std::uint8_t rop);

  PATHOBJ* Object() const { return path_; }
  double XOffset() const { return x_; }
  double YOffset() const { return y_; }
  const LINEATTRS* Dashes() const { return dashes_; }

 private:
  static constexpr std::uint32_t kStrokeFlags = 0x03;
  static constexpr std::uint32_t kFillFlag = 0x10;
  static constexpr std::uint32_t kFillRopFlag = 0x20;

  PATHOBJ* path_;
  double x_;
  double y_;
  const LINEATTRS* dashes_;
  std::uint32_t flags_ = 0;
  std::uint32_t fill_ = 0;
  std::uint32_t stroke_ = 0;
  float width_ = 0;
  std::uint8_t fillRop_ = 0;
};

// Moves, lines and curves of the path, each figure closed as it says.
bool EmitPathObject(const EnginePathSource& source, PathSink& sink);
// The path's segments cut into the dashes of the source's line attributes;
// false when the style draws nothing.
bool EmitDashedPath(const EnginePathSource& source, PathSink& sink);
