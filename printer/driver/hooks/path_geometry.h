// What the fill hooks ask of a path's shape: whether it is a rectangle,
// its explicit intersection with a clip, and whether an even-odd fill of it
// is the same as a winding fill.
#pragma once

#include <cstdint>

#include "platform/gdi/ddi/ddi.h"
#include "printer/driver/document/device_class.h"
#include "printer/driver/document/page_types.h"
#include "printer/driver/geometry/vector_path.h"

// One closed figure of four axis-aligned corners, in either winding.
bool IsRectanglePathObject(PATHOBJ* path, EdgeRect& rect);
// Each figure clipped to the rectangle, as filled polygons in the colour,
// moved into the band; true when at least one was emitted.
bool ClipPathObjectToRect(const DeviceClass& device, PATHOBJ* path, const EdgeRect& rect, std::uint32_t fill,
                          PathSink& sink);
// True when the fill could be expressed as a clipped outline (which may be
// empty); otherwise the caller masks.
bool IntersectFillWithClip(CLIPOBJ* clip, PATHOBJ* path, PathSink& sink, const DeviceClass& device, std::uint32_t fill);
bool IsWindingFillSafe(PATHOBJ* path);
