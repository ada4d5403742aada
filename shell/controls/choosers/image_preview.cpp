/*
 * Works out where a preview picture goes and what its caption says, from plain numbers and without
 * keeping state. FitPreview fills in the rectangle to draw into. PreviewCaption joins pixel size,
 * type word and, through FormatFileSizeText, the byte size.
 */
#include "shell/controls/choosers/image_preview.h"

#include <cmath>

namespace {

constexpr uint64_t kKilobyte = 1024;
constexpr uint64_t kMegabyte = kKilobyte * 1024;

}  // namespace

CString FormatFileSizeText(uint64_t size) {
  CString text;
  if (size < kKilobyte) {
    text.Format(u"%llu bytes", static_cast<unsigned long long>(size));
  } else if (size < kMegabyte) {
    // Rounds up, so 1025 bytes read 2 KB; 1048575 bytes, one short of a megabyte, still read 1024
    // KB.
    text.Format(u"%llu KB", static_cast<unsigned long long>((size + kKilobyte - 1) / kKilobyte));
  } else {
    text.Format(u"%.1f MB", static_cast<double>(size) / static_cast<double>(kMegabyte));
  }
  return text;
}

bool FitPreview(int width, int height, const RECT& box, RECT& drawn) {
  const int boxWidth = box.right - box.left;
  const int boxHeight = box.bottom - box.top;
  int drawnWidth = width;
  int drawnHeight = height;
  // The tests for positive sizes keep the divisions below from a zero divisor.
  const bool stretched = width > 0 && height > 0 && (width >= boxWidth || height >= boxHeight);
  if (stretched) {
    const double scaleX = static_cast<double>(boxWidth) / width;
    const double scaleY = static_cast<double>(boxHeight) / height;
    // The tighter side fills the box exactly and the other is rounded down: 400 x 100 in a 100 x
    // 100 box has scales 0.25 and 1, giving 100 x 25.
    if (scaleX < scaleY) {
      drawnWidth = boxWidth;
      drawnHeight = static_cast<int>(std::floor(scaleX * height));
    } else {
      drawnWidth = static_cast<int>(std::floor(width * scaleY));
      drawnHeight = boxHeight;
    }
  }
  drawn.left = box.left + (boxWidth - drawnWidth) / 2;
  drawn.top = box.top + (boxHeight - drawnHeight) / 2;
  drawn.right = drawn.left + drawnWidth;
  drawn.bottom = drawn.top + drawnHeight;
  return stretched;
}

CString PreviewCaption(int width, int height, const CString& mimeType, int64_t bytes) {
  CString caption;
  caption.Format(u"%ld x %ld ", static_cast<long>(width), static_cast<long>(height));
  if (mimeType == u"image/gif") {
    caption += u"GIF";
  } else if (mimeType == u"image/jpeg") {
    caption += u"JPEG";
  } else if (mimeType == u"image/png") {
    caption += u"PNG";
  }
  caption += u", ";
  if (bytes >= 0) caption += FormatFileSizeText(static_cast<uint64_t>(bytes));
  return caption;
}
