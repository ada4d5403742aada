// What the hooks' tests share: a device printing into a scratch job folder
// with a real raster surface, and the engine's objects built from plain
// figures, regions and pixels.
#pragma once

#include <QImage>
#include <QRegion>
#include <cstddef>
#include <string>
#include <vector>

#include "platform/fs/scratch_folder.h"
#include "platform/gdi/ddi/ddi_objects.h"
#include "printer/driver/graphics/printer_device.h"

namespace hooks_test {

inline POINTFIX Fix(double x, double y) { return {static_cast<FIX>(x * 16), static_cast<FIX>(y * 16)}; }

// One figure through the points (pixels), closed when asked.
inline ddi::PathFigure Figure(const std::vector<POINTFIX>& points, bool closed, bool bezier = false) {
  ddi::PathFigure figure;
  figure.start = points.front();
  figure.runs.push_back({bezier, std::vector<POINTFIX>(points.begin() + 1, points.end())});
  figure.closed = closed;
  return figure;
}

inline ddi::EngClip RegionClip(const QRegion& region, QRect surface = QRect(0, 0, 2000, 2000)) {
  return ddi::EngClip(&region, surface);
}

// A complex clip of exactly these rectangles (left, top, right, bottom), in
// this order, as an engine that does not join them would hand it over.
inline ddi::EngClip RectsClip(const std::vector<RECTL>& rects) {
  const QRegion two = QRegion(0, 0, 1, 1) + QRegion(5, 5, 1, 1);
  ddi::EngClip clip = RegionClip(two);
  clip.rects = rects;
  return clip;
}

inline int Count(const std::string& text, const std::string& part) {
  int count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

// A device with an open job and page on a white 24-bit surface.
class HookDevice {
 public:
  explicit HookDevice(int width = 400, int height = 300) : scratch_("hooks") {
    device_.OpenJob(Folder());
    device_.BeginPage();
    surfaceHandle_ = reinterpret_cast<HSURF>(EngCreateBitmap({width, height}, 0, BMF_24BPP, BMF_TOPDOWN, nullptr));
    surface_ = EngLockSurface(surfaceHandle_);
    surface_->dhpdev = reinterpret_cast<DHPDEV>(&device_);
    RECTL all{0, 0, width, height};
    EngEraseSurface(surface_, &all, 0xFFFFFF);
    device_.eraseNeeded = false;
  }
  HookDevice(const HookDevice&) = delete;
  HookDevice& operator=(const HookDevice&) = delete;
  ~HookDevice() { EngDeleteSurface(surfaceHandle_); }

  PrinterDevice& Device() { return device_; }
  SURFOBJ* Surface() { return surface_; }
  // Ends the page and the page description's file, and reads it.
  // Without the indentation, so that elements match line by line.
  std::string Xml() {
    device_.EndPage();
    device_.Writer().Close();
    std::string xml = pl::ScratchFolder::Read(scratch_ / "media.oskl");
    std::erase(xml, '\t');
    return xml;
  }
  std::string File(const std::string& name) const { return pl::ScratchFolder::Read(scratch_ / name); }

 private:
  GrendakBase::SharedString Folder() const {
    const std::string path = scratch_.path() + "/";
    return GrendakBase::SharedString(std::u16string(path.begin(), path.end()).c_str());
  }

  pl::ScratchFolder scratch_;
  PrinterDevice device_;
  HSURF surfaceHandle_ = nullptr;
  SURFOBJ* surface_ = nullptr;
};

// A source surface over a copy of the pixels.
class SourceBitmap {
 public:
  explicit SourceBitmap(QImage image) : image_(std::move(image)), surface_(ddi::WrapImage(image_)) {}
  // One bit a pixel, rows padded to 4 bytes, most significant bit first.
  SourceBitmap(int width, int height, const std::vector<std::string>& rows) : surface_() {
    const int stride = (width + 31) / 32 * 4;
    bits_.assign(static_cast<std::size_t>(stride) * height, 0);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        if (rows[y][x] == '#') bits_[y * stride + x / 8] |= static_cast<unsigned char>(0x80 >> x % 8);
    static_cast<SURFOBJ&>(surface_) = SURFOBJ{};
    surface_.sizlBitmap = {width, height};
    surface_.iBitmapFormat = BMF_1BPP;
    surface_.pvBits = surface_.pvScan0 = bits_.data();
    surface_.lDelta = stride;
    surface_.cjBits = static_cast<ULONG>(bits_.size());
  }
  SURFOBJ* Surface() { return &surface_; }

 private:
  QImage image_;
  std::vector<unsigned char> bits_;
  ddi::EngSurface surface_;
};

}  // namespace hooks_test
