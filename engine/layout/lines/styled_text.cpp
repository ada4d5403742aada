#include "engine/layout/lines/styled_text.h"

#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <tuple>

#include "foundation/drawing/dc32.h"

namespace {

// Fonts live for the program: a page uses a handful of distinct styles.
class StyleFonts {
 public:
  ~StyleFonts() {
    for (auto& entry : fonts_) DeleteObject(entry.second.font);
  }
  struct Entry {
    HFONT font;
    StyledMetrics metrics;
  };
  const Entry& For(CDC32* dc, const ViewTextStyle& s) {
    // Consecutive words nearly always share their style.
    if (last_ && s.Equals(lastStyle_)) return *last_;
    const Entry& entry = Find(dc, s);
    last_ = &entry;
    lastStyle_ = s;
    return entry;
  }

 private:
  const Entry& Find(CDC32* dc, const ViewTextStyle& s) {
    const std::u16string face = s.faceName && s.faceName != reinterpret_cast<const char16_t*>(-1) ? s.faceName : u"";
    // Only kind 1 underlines the font: the composition kind (2) gets a line
    // of its own from the text item, grey or black, and none at all under
    // some input methods.
    Key key{face,          s.pointSize, s.bold == 1, s.italic == 1, s.underline == 1, s.strikeOut == 1,
            s.scriptShift, s.charset};
    auto found = fonts_.find(key);
    if (found != fonts_.end()) return found->second;
    const double points = s.pointSize > 0 ? s.pointSize : 12;
    int pixels = static_cast<int>(std::lround(points * 96.0 / 72.0));
    int shift = 0;
    if (s.scriptShift == 1 || s.scriptShift == -1) {
      shift = s.scriptShift * pixels / 2;
      pixels = pixels * 4 / 5;
    }
    LOGFONTW lf{};
    lf.lfHeight = -(pixels > 0 ? pixels : 1);
    lf.lfWeight = s.bold == 1 ? 700 : 400;
    lf.lfItalic = s.italic == 1;
    lf.lfUnderline = s.underline == 1;
    lf.lfStrikeOut = s.strikeOut == 1;
    lf.lfCharSet = s.charset == static_cast<BYTE>(-1) ? DEFAULT_CHARSET : s.charset;
    const size_t n = std::min<size_t>(face.size(), 31);
    std::memcpy(lf.lfFaceName, face.data(), n * sizeof(char16_t));
    Entry entry{CreateFontIndirectW(&lf), {}};
    HGDIOBJ old = ::SelectObject(dc->m_hDC, entry.font);
    TEXTMETRICW tm{};
    ::GetTextMetricsW(dc->m_hDC, &tm);
    SIZE blank{};
    ::GetTextExtentPoint32W(dc->m_hDC, u" ", 1, &blank);
    ::SelectObject(dc->m_hDC, old);
    StyledMetrics& m = entry.metrics;
    m.ascent = tm.tmAscent;
    m.descent = tm.tmDescent;
    m.fontHeight = tm.tmHeight;
    m.emHeight = pixels > 0 ? pixels : 1;
    m.overhang = tm.tmOverhang;
    m.blankWidth = blank.cx;
    m.spaceWidth = blank.cx - tm.tmOverhang;
    m.shift = shift;
    return fonts_.emplace(key, entry).first->second;
  }

  using Key = std::tuple<std::u16string, double, bool, bool, bool, bool, int, int>;
  std::map<Key, Entry> fonts_;
  const Entry* last_ = nullptr;  // map nodes stay where they are
  ViewTextStyle lastStyle_;
};

StyleFonts& Fonts() {
  static StyleFonts fonts;
  return fonts;
}

// A factor or percentage counts against the size the font was asked for
// (13px/1.45 is 19 pixels), as pages expect; the plain 100 % of the base
// style (line-height: normal) keeps the font's whole height, leading and all,
// so that glyphs never overlap.
int ResolvedLineHeight(const ViewTextStyle& s, const StyledMetrics& m) {
  if (s.lineHeight.kind == 1 && s.lineHeight.number == 100) return m.fontHeight;
  if (s.lineHeight.kind == 1 || s.lineHeight.kind == 3)
    return static_cast<int>(std::lround(m.emHeight * s.lineHeight.number / 100.0));
  if (s.lineHeight.kind == 4 && s.lineHeight.value > 0) return s.lineHeight.value;
  return m.fontHeight;
}

// Text transform into buf by the style's own rule (capitalize, upper,
// lower; small caps as upper), one code point at a time so that offsets
// keep their places.
const char16_t* Transformed(const ViewTextStyle& s, const char16_t* text, int count, std::u16string& buf) {
  const int t = s.smallCaps == 1 ? 2 : s.textTransform;
  if (t < 1 || t > 3) return text;
  buf.assign(static_cast<size_t>(count) + 1, u'\0');
  s.TransformText(text, count, buf.data());
  return buf.data();
}

}  // namespace

StyledMetrics SelectStyle(CDC32* dc, const ViewTextStyle& style) {
  const StyleFonts::Entry& entry = Fonts().For(dc, style);
  if (!dc->StyleEquals(style) || ::GetCurrentObject(dc->m_hDC, OBJ_FONT) != entry.font) {
    ::SelectObject(dc->m_hDC, entry.font);
    dc->RememberStyle(style);
  }
  StyledMetrics m = entry.metrics;
  m.lineHeight = ResolvedLineHeight(style, m);
  m.descentPart = m.descent + (m.lineHeight - m.fontHeight) / 2;
  return m;
}

int MeasureStyled(CDC32* dc, const ViewTextStyle& style, const char16_t* text, int count) {
  if (count <= 0) return 0;
  const StyledMetrics m = SelectStyle(dc, style);
  std::u16string buf;
  const char16_t* shown = Transformed(style, text, count, buf);
  SIZE size{};
  ::GetTextExtentPoint32W(dc->m_hDC, shown, count, &size);
  return size.cx - m.overhang;
}

void DrawStyled(CDC32* dc, const ViewTextStyle& style, int x, int baseline, const char16_t* text, int count) {
  if (count <= 0) return;
  const StyledMetrics m = SelectStyle(dc, style);
  std::u16string buf;
  const char16_t* shown = Transformed(style, text, count, buf);
  dc->SetTextColor(style.textColor & 0x00FFFFFF);
  dc->SetBkMode(TRANSPARENT);
  // Top-left alignment in device terms: the baseline less the ascent.
  dc->TextOutLinked(x, baseline + m.shift - m.ascent, shown, count, style.charset);
}
