// How the image dialog's size fields follow each other: the limits of a
// typed size, the other dimension kept in proportion, sizes carried between
// pixels and percent of the picture's own size.
#pragma once

#include "platform/base/strings/cstring.h"

// Units of the size lists: pixels, percent of the picture's own size,
// percent of the page.
enum ImageSizeUnit : int { kImageUnitPixels = 0, kImageUnitPercent = 1, kImageUnitPercentOfPage = 2 };

inline constexpr int kLargestImagePixels = 500000;
inline constexpr int kLargestImagePercent = 50000;

// The picture's own size; -1 for a dimension that is not known.
struct NaturalImageSize {
  int width = -1;
  int height = -1;
  bool Known() const { return width != -1 && height != -1; }
  // Width over height; 1 when the height is below 1.
  double AspectRatio() const { return height < 1 ? 1.0 : static_cast<double>(width) / height; }
};

struct ImageSizeFields {
  CString width;
  CString height;
  int widthUnit = kImageUnitPixels;
  int heightUnit = kImageUnitPixels;
};

// After the user typed into one dimension: its limit, and with proportions
// kept the other dimension in step.
void FollowEditedWidth(ImageSizeFields& fields, bool keepProportions, const NaturalImageSize& natural);
void FollowEditedHeight(ImageSizeFields& fields, bool keepProportions, const NaturalImageSize& natural);

// A size whose unit changed from one to another (pixels and percent of the
// picture convert; percent of the page keeps the number).
CString ConvertImageSizeUnit(const CString& value, int from, int to, int naturalSize);
