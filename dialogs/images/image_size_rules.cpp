/*
 * Keeps an image's width and height fields consistent as text while the user edits them. One
 * shared routine limits the edited dimension and derives the other through the aspect ratio; the
 * width and height entry points differ in the fields they pass and in whether they divide or
 * multiply first. Unit changes are converted separately, against the natural size.
 */
#include "dialogs/images/image_size_rules.h"

#include "platform/base/strings/tchar_funcs.h"

namespace {

CString ImageSizeNumber(int value) {
  CString text;
  text.Format(u"%d", value);
  return text;
}

// The edited dimension is "own", the one kept in step is "other"; toOther
// turns pixels of the edited into pixels of the other, back the reverse.
void FollowEditedDimension(CString& own, int ownUnit, int ownNatural, CString& other, int otherUnit, int otherNatural,
                           bool keepProportions, double ratio, double (*toOther)(double, double),
                           double (*back)(double, double)) {
  // Empty text counts as 0. The typed text is rewritten only when a limit applies, so editing is
  // not disturbed.
  int value = _wtoi(own);
  const int limit = ownUnit == kImageUnitPixels ? kLargestImagePixels : kLargestImagePercent;
  if (value > limit) {
    value = limit;
    own = ImageSizeNumber(value);
  }
  if (!keepProportions || ratio <= 0) return;
  const double pixels = ownUnit == kImageUnitPercent ? value * 0.01 * ownNatural : value;
  int follower = static_cast<int>(toOther(pixels, ratio));
  // The follower is held at the limit and the edited value worked back from it, so two pixel
  // fields keep their ratio.
  if (follower > kLargestImagePixels) {
    follower = kLargestImagePixels;
    own = ImageSizeNumber(static_cast<int>(back(kLargestImagePixels, ratio)));
  }
  if (otherUnit == kImageUnitPercent) {
    follower = otherNatural > 0 ? static_cast<int>(static_cast<double>(follower) / otherNatural * 100) : follower;
    // Two percentages are copied, because recomputing loses to truncation: 33% of a 100 by 50
    // picture gives 16 pixels of height, which would read 32%.
    other = ownUnit == kImageUnitPercent ? own : ImageSizeNumber(follower);
    return;
  }
  other = ImageSizeNumber(follower);
}

double Divide(double value, double ratio) { return value / ratio; }
double Multiply(double value, double ratio) { return value * ratio; }

}  // namespace

void FollowEditedWidth(ImageSizeFields& f, bool keepProportions, const NaturalImageSize& natural) {
  FollowEditedDimension(f.width, f.widthUnit, natural.width, f.height, f.heightUnit, natural.height, keepProportions,
                        natural.AspectRatio(), Divide, Multiply);
}

void FollowEditedHeight(ImageSizeFields& f, bool keepProportions, const NaturalImageSize& natural) {
  FollowEditedDimension(f.height, f.heightUnit, natural.height, f.width, f.widthUnit, natural.width, keepProportions,
                        natural.AspectRatio(), Multiply, Divide);
}

// Fractions are dropped, so a round trip can lose: 150 pixels of 400 become 37%, and 37% becomes
// 148. Percent of page has no conversion and keeps its number, as does an unknown natural size.
CString ConvertImageSizeUnit(const CString& value, int from, int to, int naturalSize) {
  if (naturalSize <= 0) return value;
  const int number = _wtoi(value);
  int converted = number;
  if (from == kImageUnitPixels && to == kImageUnitPercent)
    converted = static_cast<int>(static_cast<double>(number) / naturalSize * 100);
  else if (from == kImageUnitPercent && to == kImageUnitPixels)
    converted = number * naturalSize / 100;
  else
    return value;
  return ImageSizeNumber(converted < 0 ? 0 : converted);
}
