/*
 * Decides what applying the Layout page does, without touching a window. Typed sides become
 * thousandths of a millimetre, are checked against the minimum and the limits for large pages, and
 * only then reach the working block. Messages go out through the caller's prompts, so the rules
 * can run without a dialog.
 */
#include "printer/support/ui/layout_rules.h"

#include <algorithm>
#include <cmath>

#include "printer/driver/base/number_text.h"
#include "printer/support/devmode/paper_table.h"
#include "printer/support/devmode/printer_preferences.h"
#include "printer/support/ui/custom_size_text.h"

namespace {

constexpr std::uint32_t kDefaultMinimumSide = 75000;
constexpr char16_t kMinimumSideValue[] = u"MinPageSizeMM1000";
// Beyond this many pixels (in square millimetres times dots per inch) the
// page's raster takes a great deal of memory.
constexpr double kLargeRaster = 37425000;
// 17 inches, beyond which zooming far into a page misbehaves at 300 dpi.
constexpr std::uint32_t kLargeSide = 431801;
// The side limit lies one unit above 17 inches (17 * 25400 = 431800), so exactly 17 inches raises
// no question.
constexpr std::uint32_t kLargeSideResolution = 300;
// The strings of the page's messages.
constexpr unsigned kInvalidSizeText = 1, kInvalidSizeTitle = 2, kLargeRasterText = 3, kLargeTitle = 6,
                   kLargeSideText = 7;

std::uint32_t SideOf(const std::u16string& text, int unit, bool& parsed) {
  float value = 0;
  parsed = GrendakBase::ParseReal(text.c_str(), value);
  if (!parsed) return 0;
  const double side = static_cast<double>(value) * (unit == kLayoutMillimetres ? 1000 : 25400);
  // The bounds are tested before the cast, which would be undefined for a negative or too large
  // value; a NaN fails them too and gives 0. "8.5" inches gives 215900.
  return side > 0 && side < 4294967295.0 ? static_cast<std::uint32_t>(side) : 0;
}

}  // namespace

void ReadCustomSizeFields(const std::u16string& widthText, const std::u16string& heightText, int unit,
                          std::uint32_t& width, std::uint32_t& height) {
  bool parsed = false;
  width = SideOf(widthText, unit, parsed);
  // The flag still holds the width's result here, and is then reused for the height.
  height = parsed ? SideOf(heightText, unit, parsed) : 0;
}

void ConvertCustomSizeFields(std::u16string& widthText, std::u16string& heightText, int from, int to) {
  std::uint32_t width = 0, height = 0;
  ReadCustomSizeFields(widthText, heightText, from, width, height);
  widthText = FormatSide(RoundedSide(width, to == kLayoutMillimetres));
  heightText = FormatSide(RoundedSide(height, to == kLayoutMillimetres));
}

std::uint32_t ReadMinimumPageSize() {
  DWORD minimum = 0;
  if (ReadPreferenceDword(kMinimumSideValue, minimum)) return minimum;
  // Stores the default, 75 mm, so that the value is there to be found and changed later.
  WritePreferenceDword(kDefaultMinimumSide, kMinimumSideValue);
  return kDefaultMinimumSide;
}

bool ApplyLayoutValues(const LayoutPageValues& values, std::uint32_t minimumSide, PrivateDevMode& working,
                       const LayoutPrompts& prompts) {
  std::uint32_t width = 0, height = 0;
  ReadCustomSizeFields(values.widthText, values.heightText, values.unit, width, height);
  if (values.standard) {
    // With a standard paper, custom sides that are too small are raised to the minimum instead of
    // refused: an empty edit reads as 0 and becomes 75000 by default.
    width = std::max(width, minimumSide);
    height = std::max(height, minimumSide);
  } else if (width < minimumSide || height < minimumSide) {
    prompts.refuse(kInvalidSizeText, kInvalidSizeTitle);
    return false;
  }
  // Square millimetres times resolution: 210 by 297 mm at 600 dpi gives 37422000, just under the
  // limit.
  const double raster = width / 1000.0 * (height / 1000.0) * working.resolution;
  unsigned question = 0;
  if (raster > kLargeRaster)
    question = kLargeRasterText;
  else if (working.resolution >= kLargeSideResolution && (width > kLargeSide || height > kLargeSide))
    question = kLargeSideText;
  // At most one question is asked, the raster one first. Up to here the working block is
  // unchanged, so a No leaves it as it was.
  if (question && !prompts.ask(question, kLargeTitle)) return false;

  const std::uint32_t smaller = std::min(width, height), larger = std::max(width, height);
  // Orientation decides the order, not the typing: 6 by 4 inches in portrait is stored as 101600
  // by 152400.
  working.customWidth = values.portrait ? smaller : larger;
  working.customHeight = values.portrait ? larger : smaller;
  working.customUnit = static_cast<std::uint32_t>(values.unit);
  // If no paper is selected, neither branch runs, and the page sides and paper id keep their
  // values.
  if (values.standard && values.paperIndex >= 0) {
    std::uint32_t paperWidth = 0, paperHeight = 0;
    const std::int32_t id = GetStandardPaper(values.paperIndex, &paperWidth, &paperHeight);
    if (!values.portrait) std::swap(paperWidth, paperHeight);
    working.pageWidth = paperWidth;
    working.pageHeight = paperHeight;
    // An id that FindPaper does not know is stored as the custom paper, though the page keeps the
    // sides just read.
    working.paperId = static_cast<std::uint32_t>(FindPaper(id) ? id : kCustomPaperId);
  } else if (!values.standard) {
    working.pageWidth = working.customWidth;
    working.pageHeight = working.customHeight;
    working.paperId = kCustomPaperId;
  }
  return true;
}
