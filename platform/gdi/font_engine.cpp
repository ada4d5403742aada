#include "platform/gdi/font_engine.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QGlyphRun>
#include <QPainter>
#include <QRawFont>
#include <QVarLengthArray>
#include <algorithm>
#include <atomic>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <vector>

#include "platform/gdi/gui_runtime.h"
#include "platform/gdi/test_font.h"

namespace gdi {

namespace {

QString FamilyFor(const LOGFONTW& lf) {
  size_t n = 0;
  while (n < LF_FACESIZE && lf.lfFaceName[n]) ++n;
  if (n) return QString::fromUtf16(lf.lfFaceName, static_cast<qsizetype>(n));
  BYTE family = lf.lfPitchAndFamily & 0xF0;
  if ((lf.lfPitchAndFamily & 0x03) == FIXED_PITCH || family == FF_MODERN) return QStringLiteral("Courier New");
  if (family == FF_ROMAN) return QStringLiteral("Times New Roman");
  return QStringLiteral("Arial");
}

class QtFontEngine final : public FontEngine {
 public:
  explicit QtFontEngine(const LOGFONTW& lf) : lf_(lf) {}

  int Advance(char32_t ch) override {
    Realise();
    if (ch < 0x10000) {
      int16_t& cached = bmp_[ch];
      if (cached < 0) cached = static_cast<int16_t>(Measure(ch));
      return cached;
    }
    auto it = astral_.find(ch);
    if (it != astral_.end()) return it->second;
    return astral_[ch] = Measure(ch);
  }
  int Extent(const char16_t* text, int count) override { return SumOfAdvances(*this, text, count); }
  const TEXTMETRICW& Metrics() const override {
    Realise();
    return tm_;
  }
  int LineHeight() const override {
    Realise();
    return lineHeight_;
  }
  QString ResolvedFamily() const override {
    Realise();
    return family_;
  }

  void Draw(QPainter& painter, int x, int y, const char16_t* text, int count, const int* dx) override {
    Realise();
    if (painter.font() != font_) painter.setFont(font_);
    bool rotated = lf_.lfEscapement != 0;
    if (rotated) {
      painter.save();
      painter.translate(x, y);
      painter.rotate(-lf_.lfEscapement / 10.0);
      x = y = 0;
    }
    // One glyph run at the advances measured (or the caller's): the
    // toolkit's shaping of the whole run (ligatures) would draw it elsewhere
    // than text is measured. Drawn alone at their place, as shaping has
    // them: a character the face lacks (from a fallback font), one with
    // combining marks, a format character (a soft hyphen shows only at a
    // line's end), and with spacing a decorated character, whose underline
    // then spans its own advance.
    if (!rawFont_) rawFont_ = QRawFont::fromFont(font_);
    QVarLengthArray<quint32, 256> glyphs(count);
    int glyphCount = count;
    if (!rawFont_->glyphIndexesForChars(reinterpret_cast<const QChar*>(text), count, glyphs.data(), &glyphCount))
      glyphCount = 0;
    const bool eachDecorated = dx && (font_.underline() || font_.strikeOut());
    QVarLengthArray<quint32, 256> run;
    QVarLengthArray<QPointF, 256> positions;
    int runX = x;
    const auto drawRun = [&] {
      if (run.empty()) return;
      QGlyphRun glyphRun;
      glyphRun.setRawFont(*rawFont_);
      glyphRun.setRawData(run.data(), positions.data(), static_cast<int>(run.size()));
      glyphRun.setUnderline(font_.underline());
      glyphRun.setStrikeOut(font_.strikeOut());
      painter.drawGlyphRun(QPointF(runX, y), glyphRun);
      run.clear();
      positions.clear();
    };
    for (int i = 0, glyph = 0; i < count;) {
      const int start = i;
      const char32_t first = NextCodePoint(text, count, i);
      const quint32 index = glyph < glyphCount ? glyphs[glyph] : 0;
      int advance = Advance(first);
      bool alone = eachDecorated || index == 0 || QChar::category(first) == QChar::Other_Format;
      ++glyph;
      for (int next = i; next < count;) {
        const char32_t ch = NextCodePoint(text, count, next);
        if (!QChar::isMark(ch)) break;
        advance += Advance(ch);
        alone = true;
        ++glyph;
        i = next;
      }
      if (alone) {
        drawRun();
        painter.drawText(QPoint(x, y), QString::fromUtf16(text + start, i - start));
      } else {
        if (run.empty()) runX = x;
        run.push_back(index);
        positions.push_back(QPointF(x - runX, 0));
      }
      if (dx) {
        for (int k = start; k < i; ++k) x += dx[k];
      } else {
        x += advance;
      }
    }
    drawRun();
    if (rotated) painter.restore();
  }

 private:
  // The face is looked up and measured when the font is first used: many
  // fonts are made, at start above all, that nothing measures or draws.
  void Realise() const {
    if (realised_.load(std::memory_order_acquire)) return;
    // One face at a time, as when fonts were made.
    static std::mutex realising;
    std::lock_guard lock(realising);
    if (realised_.load(std::memory_order_relaxed)) return;
    const_cast<QtFontEngine*>(this)->Build();
    realised_.store(true, std::memory_order_release);
  }

  void Build() {
    const LOGFONTW& lf = lf_;
    font_.setFamily(FamilyFor(lf));
    font_.setHintingPreference(QFont::PreferFullHinting);
    font_.setKerning(false);
    bool smooth = lf.lfQuality == ANTIALIASED_QUALITY || lf.lfQuality == CLEARTYPE_QUALITY;
    font_.setStyleStrategy(smooth ? QFont::NoSubpixelAntialias : QFont::NoAntialias);
    font_.setWeight(lf.lfWeight <= 0 ? QFont::Normal
                                     : static_cast<QFont::Weight>(std::clamp<LONG>(lf.lfWeight, 1, 1000)));
    font_.setItalic(lf.lfItalic != 0);
    font_.setUnderline(lf.lfUnderline != 0);
    font_.setStrikeOut(lf.lfStrikeOut != 0);
    if ((lf.lfPitchAndFamily & 0x03) == FIXED_PITCH) font_.setFixedPitch(true);
    font_.setPixelSize(PixelSize(lf.lfHeight));
    if (lf.lfWidth > 0) {
      int average = QFontMetrics(font_).averageCharWidth();
      if (average > 0) font_.setStretch(std::clamp<int>(lf.lfWidth * 100 / average, 1, 4000));
    }
    QFontMetrics fm(font_);
    metrics_ = fm;
    TEXTMETRICW& tm = tm_;
    tm.tmAscent = fm.ascent();
    tm.tmDescent = fm.descent();
    tm.tmHeight = tm.tmAscent + tm.tmDescent;
    tm.tmInternalLeading = std::max(0, tm.tmHeight - font_.pixelSize());
    tm.tmExternalLeading = std::max(0, fm.leading());
    tm.tmAveCharWidth = fm.averageCharWidth();
    tm.tmMaxCharWidth = fm.maxWidth();
    tm.tmWeight = lf.lfWeight <= 0 ? FW_NORMAL : lf.lfWeight;
    tm.tmDigitizedAspectX = tm.tmDigitizedAspectY = 96;
    tm.tmFirstChar = 0x20;
    tm.tmLastChar = 0xFFFC;
    tm.tmDefaultChar = 0x1F;
    tm.tmBreakChar = 0x20;
    tm.tmItalic = lf.lfItalic;
    tm.tmUnderlined = lf.lfUnderline;
    tm.tmStruckOut = lf.lfStrikeOut;
    QFontInfo info(font_);
    // TMPF_FIXED_PITCH set means variable pitch, as GDI has it.
    tm.tmPitchAndFamily = static_cast<BYTE>((info.fixedPitch() ? 0 : TMPF_FIXED_PITCH) | TMPF_VECTOR | TMPF_TRUETYPE |
                                            (lf.lfPitchAndFamily & 0xF0));
    tm.tmCharSet = lf.lfCharSet == DEFAULT_CHARSET ? ANSI_CHARSET : lf.lfCharSet;
    family_ = info.family();
    bmp_.assign(0x10000, -1);
    // The toolkit's text layout rounds each line up from the font's
    // fractional height and adds the leading, which can make it a pixel or
    // more taller than ascent and descent: the spacing two laid-out lines
    // have is the one the controls show a text with.
    const auto laidOut = [&](const QString& text) {
      return fm.boundingRect(QRect(0, 0, 1 << 16, 1 << 16), Qt::AlignLeft | Qt::AlignTop, text).height();
    };
    lineHeight_ = std::max<int>(tm.tmHeight, laidOut(QStringLiteral("X\nX")) - laidOut(QStringLiteral("X")));
  }

  int PixelSize(LONG height) {
    if (height < 0) return std::max(1, static_cast<int>(-height));
    // A positive height is the cell height (ascent + descent); 0 asks for the
    // default cell of 16 pixels.
    int cell = height == 0 ? 16 : static_cast<int>(height);
    QFont probe = font_;
    probe.setPixelSize(100);
    QFontMetrics fm(probe);
    int cell100 = std::max(1, fm.ascent() + fm.descent());
    return std::max(1, (cell * 100 + cell100 / 2) / cell100);
  }
  int Measure(char32_t ch) { return metrics_.horizontalAdvance(QString::fromUcs4(&ch, 1)); }

  LOGFONTW lf_;
  QFont font_;
  QFontMetrics metrics_{QFont()};
  // The face's glyphs, made on the first draw (text is drawn on the GUI
  // thread, where the toolkit keeps its faces).
  std::optional<QRawFont> rawFont_;
  TEXTMETRICW tm_{};
  int lineHeight_ = 0;
  mutable std::atomic<bool> realised_{false};
  QString family_;
  std::vector<int16_t> bmp_;
  std::unordered_map<char32_t, int> astral_;
};

struct LogFontLess {
  bool operator()(const LOGFONTW& a, const LOGFONTW& b) const { return std::memcmp(&a, &b, sizeof a) < 0; }
};

}  // namespace

std::shared_ptr<FontEngine> MakeFontEngine(const LOGFONTW& lf) {
  EnsureGuiApplication();
  // Equal descriptions share one engine and its width table. Face names are
  // compared up to their terminator.
  LOGFONTW key{};
  std::memcpy(&key, &lf, offsetof(LOGFONTW, lfFaceName));
  for (int i = 0; i < LF_FACESIZE - 1 && lf.lfFaceName[i]; ++i) key.lfFaceName[i] = lf.lfFaceName[i];
  static std::mutex mutex;
  static auto* engines = new std::map<LOGFONTW, std::weak_ptr<FontEngine>, LogFontLess>;
  std::lock_guard lock(mutex);
  if (auto found = (*engines)[key].lock()) return found;
  std::shared_ptr<FontEngine> engine;
  if (IsTestFontFace(key.lfFaceName))
    engine = MakeTestFontEngine(key);
  else
    engine = std::make_shared<QtFontEngine>(key);
  (*engines)[key] = engine;
  return engine;
}

}  // namespace gdi
