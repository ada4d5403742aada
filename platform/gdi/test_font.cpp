/*
 * Implements a font engine whose metrics and glyph boxes follow from the requested height by
 * integer arithmetic. The constructor fixes the metrics once; measuring and drawing then share one
 * advance rule, so without explicit advances a run is drawn as wide as it measures. A separate
 * face check tells whether a name asks for this engine.
 */
#include "platform/gdi/test_font.h"

#include <QPainter>
#include <algorithm>

namespace gdi {
namespace {

// Folds only A to Z; other letters must match exactly. The terminators are compared too, so a mere
// prefix differs.
bool SameFace(const char16_t* a, const char16_t* b) {
  for (;; ++a, ++b) {
    char16_t x = *a, y = *b;
    if (x >= u'A' && x <= u'Z') x = static_cast<char16_t>(x + 32);
    if (y >= u'A' && y <= u'Z') y = static_cast<char16_t>(y + 32);
    if (x != y) return false;
    if (!x) return true;
  }
}

class TestFontEngine final : public FontEngine {
 public:
  explicit TestFontEngine(const LOGFONTW& lf) {
    int h = lf.lfHeight == 0 ? 16 : std::abs(lf.lfHeight);
    height_ = h;
    // Subtracting the descent makes the two sum to h despite the integer division: 13 gives 11 and
    // 2.
    tm_.tmAscent = h - h / 5;
    tm_.tmDescent = h / 5;
    tm_.tmHeight = h;
    tm_.tmInternalLeading = 0;
    tm_.tmExternalLeading = h / 10;
    tm_.tmAveCharWidth = h / 2;
    tm_.tmMaxCharWidth = h;
    tm_.tmWeight = lf.lfWeight <= 0 ? FW_NORMAL : lf.lfWeight;
    tm_.tmDigitizedAspectX = tm_.tmDigitizedAspectY = 96;
    tm_.tmFirstChar = 0x20;
    tm_.tmLastChar = 0xFFFC;
    tm_.tmDefaultChar = 0x1F;
    tm_.tmBreakChar = 0x20;
    tm_.tmItalic = lf.lfItalic;
    tm_.tmUnderlined = lf.lfUnderline;
    tm_.tmStruckOut = lf.lfStrikeOut;
    tm_.tmPitchAndFamily = TMPF_FIXED_PITCH | TMPF_VECTOR | TMPF_TRUETYPE | FF_SWISS;
    tm_.tmCharSet = lf.lfCharSet == DEFAULT_CHARSET ? ANSI_CHARSET : lf.lfCharSet;
  }
  int Advance(char32_t ch) override { return ch >= 0x1100 ? height_ : height_ / 2; }
  int Extent(const char16_t* text, int count) override { return SumOfAdvances(*this, text, count); }
  const TEXTMETRICW& Metrics() const override { return tm_; }
  int LineHeight() const override { return tm_.tmHeight; }
  QString ResolvedFamily() const override { return QString::fromUtf16(kTestFontFace); }
  void Draw(QPainter& painter, int x, int y, const char16_t* text, int count, const int* dx) override {
    QColor ink = painter.pen().color();
    for (int i = 0; i < count;) {
      int start = i;
      char32_t ch = NextCodePoint(text, count, i);
      int advance = Advance(ch);
      // An advance of 2 or less leaves nothing between the one-pixel margins.
      if (ch != u' ' && ch != u'\t' && advance > 2)
        painter.fillRect(QRect(x + 1, y - tm_.tmAscent, advance - 2, tm_.tmAscent), ink);
      // A surrogate pair owns two dx entries; both are added so that the next glyph starts after
      // the whole pair.
      if (dx) {
        advance = 0;
        for (int k = start; k < i; ++k) advance += dx[k];
      }
      x += advance;
    }
  }

 private:
  int height_;
  TEXTMETRICW tm_{};
};

}  // namespace

bool IsTestFontFace(const char16_t* face) { return face && SameFace(face, kTestFontFace); }

std::shared_ptr<FontEngine> MakeTestFontEngine(const LOGFONTW& lf) { return std::make_shared<TestFontEngine>(lf); }

}  // namespace gdi
