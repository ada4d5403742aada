// Measuring and drawing text in a ViewTextStyle: the style's font is made
// by the style's own rule once per distinct face, size and decoration and
// selected into the DC only where the DC's remembered style differs.
#pragma once

#include <cstdint>
#include <optional>

#include "foundation/drawing/view_text_style.h"

class CDC32;

// The preformatted and no-wrap flags ride in the style's two layout words.
inline bool IsPreformatted(const ViewTextStyle& s) { return s.layoutValue == 1; }
inline bool IsNoWrap(const ViewTextStyle& s) { return s.layoutValue2 == 1; }

struct StyledMetrics {
  int ascent = 0;
  int descent = 0;
  int fontHeight = 0;
  int emHeight = 0;     // the size the font was asked for, in pixels
  int lineHeight = 0;   // the style's line height resolved against the font height
  int descentPart = 0;  // descent plus half of (line height - font height)
  int spaceWidth = 0;   // one blank less the overhang
  int blankWidth = 0;   // one blank with the overhang
  int overhang = 0;
  int shift = 0;  // vertical shift of sub- and superscripts
};

// Selects the style's font (when the DC holds another style) and answers
// its metrics.
StyledMetrics SelectStyle(CDC32* dc, const ViewTextStyle& style);
// The width of text in the selected style less the overhang, after the
// style's text transform.
int MeasureStyled(CDC32* dc, const ViewTextStyle& style, const char16_t* text, int count);
// Measures as MeasureStyled does, word after word in one style, comparing
// the style with the one the DC remembers only once the DC has been given
// another since. Forget() must follow every change of the style measured in.
class StyledMeasure {
 public:
  int Measure(CDC32* dc, const ViewTextStyle& style, const char16_t* text, int count);
  void Forget() { selectedStamp_.reset(); }

 private:
  std::optional<std::uint64_t> selectedStamp_;  // the DC's style stamp when the style was selected
};
// Draws at (x, baseline) in the style's colour, transformed.
void DrawStyled(CDC32* dc, const ViewTextStyle& style, int x, int baseline, const char16_t* text, int count);
