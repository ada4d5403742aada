// Measuring and drawing text in a ViewTextStyle: the style's font is made
// by the style's own rule once per distinct face, size and decoration and
// selected into the DC only where the DC's remembered style differs.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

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
// The font's kept advances, where a word's width is their sum: each spaced
// by the DC's character extra, the overhang taken once.
struct KeptAdvances {
  // The first character beyond the table.
  static constexpr char16_t kTabled = 0x180;
  const int* advances = nullptr;  // -1 where the font was not asked yet
  int extra = 0;
  int overhang = 0;
};
// Measures as MeasureStyled does, word after word in one style, comparing
// the style with the one the DC remembers only once the DC has been given
// another since. Forget() must follow every change of the style measured in.
class StyledMeasure {
 public:
  int Measure(CDC32* dc, const ViewTextStyle& style, const char16_t* text, int count);
  // Selects as SelectStyle does, ready to measure in the style.
  StyledMetrics Select(CDC32* dc, const ViewTextStyle& style);
  // What Measure answers for the first 1, 2, ... count characters, in one
  // pass over them: a long word walked character by character would cost
  // the square of its length measured prefix by prefix.
  void MeasurePrefixes(CDC32* dc, const ViewTextStyle& style, const char16_t* text, int count,
                       std::vector<int>& widths);
  void Forget() { selectedStamp_.reset(); }
  // The advances the last measuring summed, while the DC holds what it
  // measured in still; null otherwise or when the style changes case.
  const KeptAdvances* Kept(const CDC32* dc) const;

 private:
  friend class StyledWords;
  std::optional<std::uint64_t> selectedStamp_;  // the DC's style stamp when the style was selected
  KeptAdvances kept_;                           // of the selection at that stamp
};
// A word's kept advances summed while a scan passes its characters, so
// that measuring the word need not read them again.
struct AdvanceSum {
  const int* advances = nullptr;  // the table summed from
  int sum = 0;
  int unknown = 0;  // negative once a character had no kept advance
  void Add(char16_t c) {
    const int advance = c < KeptAdvances::kTabled ? advances[c] : -1;
    unknown |= advance;
    sum += advance;
  }
  // Adds the letters from i on: the characters past the hyphen that the
  // table covers, which neither end a word nor break it. Answers where
  // they stop.
  int AddLetters(const char16_t* text, int i, int to) {
    for (; i < to; ++i) {
      const char16_t c = text[i];
      if (c <= u'-' || c >= KeptAdvances::kTabled) break;
      unknown |= advances[c];
      sum += advances[c];
    }
    return i;
  }
};
// Measures as StyledMeasure does, in a stretch of code where nothing else
// uses the DC (neither selects into it nor changes its character extra):
// while the DC holds what words were measured in, a word of characters the
// font has kept advances for is their sum, asked of nothing else.
class StyledWords {
 public:
  StyledWords(StyledMeasure& measure, CDC32* dc, const ViewTextStyle& style)
      : measure_(measure), dc_(dc), style_(style) {}
  int Measure(const char16_t* text, int count) {
    if (count <= 0) return 0;
    Ask();
    if (!kept_) return MeasureAndKeep(text, count);
    int sum = 0;
    for (int i = 0; i < count; ++i) {
      const char16_t c = text[i];
      if (c >= KeptAdvances::kTabled || kept_->advances[c] < 0) return MeasureAndKeep(text, count);
      sum += kept_->advances[c];
    }
    return sum + kept_->extra * count - kept_->overhang;
  }
  // Starts summing a word by the advances Measure would sum it by.
  AdvanceSum BeginSum() {
    Ask();
    return {kept_ ? kept_->advances : kNoAdvances.data()};
  }
  // Measures the count characters at text, every one of them added to the
  // sum begun before them.
  int Measure(const char16_t* text, int count, const AdvanceSum& summed) {
    if (count > 0 && summed.unknown >= 0 && kept_ && kept_->advances == summed.advances)
      return summed.sum + kept_->extra * count - kept_->overhang;
    return Measure(text, count);
  }

 private:
  // What a sum begun while the DC holds no advances is taken from.
  static constexpr std::array<int, KeptAdvances::kTabled> kNoAdvances = [] {
    std::array<int, KeptAdvances::kTabled> none{};
    none.fill(-1);
    return none;
  }();
  void Ask() {
    if (asked_) return;
    asked_ = true;
    kept_ = measure_.Kept(dc_);
  }
  int MeasureAndKeep(const char16_t* text, int count) {
    const int width = measure_.Measure(dc_, style_, text, count);
    // Measuring left the DC holding what it measured in.
    kept_ = measure_.kept_.advances ? &measure_.kept_ : nullptr;
    return width;
  }

  StyledMeasure& measure_;
  CDC32* dc_;
  const ViewTextStyle& style_;
  bool asked_ = false;
  const KeptAdvances* kept_ = nullptr;
};
// Draws at (x, baseline) in the style's colour, transformed.
void DrawStyled(CDC32* dc, const ViewTextStyle& style, int x, int baseline, const char16_t* text, int count);
