// The Layout page's rules, apart from its dialog: custom sides read from
// and shown in the page's unit, and what applying the page does to the
// working block's private part, with the refusal and the questions the user
// is shown on the way.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "printer/support/devmode/private_devmode.h"

// The Layout page's units, as its unit list orders them.
inline constexpr int kLayoutInches = 0;
inline constexpr int kLayoutMillimetres = 1;

// The edits' texts in thousandths of a millimetre: a text that does not
// parse or gives no positive size is 0, and the height is 0 too when the
// width does not parse.
void ReadCustomSizeFields(const std::u16string& widthText, const std::u16string& heightText, int unit,
                          std::uint32_t& width, std::uint32_t& height);

// The edits' texts read in one unit and written again in another.
void ConvertCustomSizeFields(std::u16string& widthText, std::u16string& heightText, int from, int to);

// The smallest side a page may have ("MinPageSizeMM1000"), written with its
// default when missing.
std::uint32_t ReadMinimumPageSize();

// What the page shows when it is applied.
struct LayoutPageValues {
  bool portrait = true;
  bool standard = true;  // "&Standard:" checked, else "&Custom:"
  int paperIndex = -1;   // the paper list's selection, -1 for none
  int unit = kLayoutInches;
  std::u16string widthText;
  std::u16string heightText;
};

// The messages applying can show: a refusal (text and title string ids),
// and a question that goes on only with Yes.
struct LayoutPrompts {
  std::function<void(unsigned text, unsigned title)> refuse;
  std::function<bool(unsigned text, unsigned title)> ask;
};

// Applies the page's values to the private part; false, leaving it as it
// was, when the values are refused or a question is not answered Yes.
bool ApplyLayoutValues(const LayoutPageValues& values, std::uint32_t minimumSide, PrivateDevMode& working,
                       const LayoutPrompts& prompts);
