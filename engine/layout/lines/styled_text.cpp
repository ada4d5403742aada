#include "engine/layout/lines/styled_text.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <tuple>

#include "foundation/drawing/dc32.h"
#include "platform/gdi/gdi_counters.h"

namespace {

// The size of text whose style names none.
constexpr double kUnsizedTextPoints = 12;
constexpr int kAbsoluteLineHeight = 4;

// A factor or percentage from a style sheet; the plain 100 % of the base
// style (line-height: normal) keeps the font's whole height, leading and
// all, so that glyphs never overlap.
bool IsCssRelativeLineHeight(const LengthSpec& line) {
  return (line.kind == 1 || line.kind == 3) && !(line.kind == 1 && line.number == 100);
}

// The text style's own font and metrics (ViewTextStyle::MakeFont), kept per
// distinct face, size and decoration: a page uses a handful of them, and
// reading metrics for every word would cost more than the words.
class StyleFonts {
 public:
  struct Entry {
    HFONT font;  // the UI font table's, kept for the program
    StyledMetrics metrics;
    // The advances of the first characters, each asked of the font when a
    // word first holds it (-1 until then): a word's width is then their
    // sum, as the font's text extent is.
    static constexpr char16_t kTabled = KeptAdvances::kTabled;
    mutable std::array<int, kTabled> advances;
  };
  const Entry& For(CDC32* dc, const ViewTextStyle& s) {
    // A line's items take turns among a few fonts (a link's, a list
    // marker's): the fonts asked last are answered before the map, by the
    // fields that choose them alone.
    // They stay in their places, stamped with their last use: fonts taking
    // turns would otherwise trade places at every turn.
    const FontFields fields = FontFields::Of(s);
    size_t oldest = 0;
    for (size_t i = 0; i < recent_.size(); ++i) {
      Recent& recent = recent_[i];
      if (recent.entry && fields == recent.fields) {
        recent.used = ++uses_;
        return *recent.entry;
      }
      if (recent.used < recent_[oldest].used) oldest = i;
    }
    const Entry& entry = Find(dc, s);
    recent_[oldest] = Recent{fields, &entry, ++uses_};
    return entry;
  }

 private:
  // What Find's key is made of, the face by its address: one address is
  // one face, and a face at another address merely goes to the map.
  struct FontFields {
    const char16_t* face;
    double pointSize;
    int bold, italic, underline, strikeOut, scriptShift;
    BYTE charset;
    static FontFields Of(const ViewTextStyle& s) {
      return {s.faceName, s.pointSize, s.bold, s.italic, s.underline, s.strikeOut, s.scriptShift, s.charset};
    }
    bool operator==(const FontFields&) const = default;
  };

  const Entry& Find(CDC32* dc, const ViewTextStyle& s) {
    const std::u16string face = s.faceName && s.faceName != reinterpret_cast<const char16_t*>(-1) ? s.faceName : u"";
    // Only kind 1 underlines the font: the composition kind (2) gets a line
    // of its own from the text item, grey or black, and none at all under
    // some input methods.
    Key key{face,          s.pointSize, s.bold != 0, s.italic == 1, s.underline == 1, s.strikeOut != 0,
            s.scriptShift, s.charset};
    auto found = fonts_.find(key);
    if (found != fonts_.end()) return found->second;
    // Line height and letter spacing belong to each style, not the font.
    ViewTextStyle made = s;
    // What a style leaves unset takes the defaults.
    if (!(made.pointSize > 0)) made.pointSize = kUnsizedTextPoints;
    if (made.charset == static_cast<BYTE>(-1)) made.charset = DEFAULT_CHARSET;
    made.lineHeight = LengthSpec{0, 0, 0};
    made.letterSpacing = LengthSpec{0, 0, 0};
    HGDIOBJ old = ::GetCurrentObject(dc->m_hDC, OBJ_FONT);
    const int extra = ::GetTextCharacterExtra(dc->m_hDC);
    made.MakeFont(*dc);
    Entry entry{static_cast<HFONT>(::GetCurrentObject(dc->m_hDC, OBJ_FONT)), {}, {}};
    entry.advances.fill(-1);
    TEXTMETRICW tm{};
    ::GetTextMetricsW(dc->m_hDC, &tm);
    LOGFONTW asked{};
    ::GetObjectW(entry.font, sizeof asked, &asked);
    ::SelectObject(dc->m_hDC, old);
    ::SetTextCharacterExtra(dc->m_hDC, extra);
    StyledMetrics& m = entry.metrics;
    m.ascent = tm.tmAscent;
    m.descent = tm.tmDescent;
    m.fontHeight = tm.tmHeight;
    m.emHeight = asked.lfHeight < 0 ? -asked.lfHeight : asked.lfHeight;
    m.overhang = made.overhang;
    m.spaceWidth = made.spaceWidth;
    m.blankWidth = made.spaceWidth + made.overhang;
    m.shift = made.scriptShift;
    return fonts_.emplace(key, entry).first->second;
  }

  using Key = std::tuple<std::u16string, double, bool, bool, bool, bool, int, int>;
  struct Recent {
    FontFields fields;
    const Entry* entry = nullptr;  // map nodes stay where they are
    std::uint64_t used = 0;
  };
  std::map<Key, Entry> fonts_;
  std::array<Recent, 4> recent_;
  std::uint64_t uses_ = 0;
};

StyleFonts& Fonts() {
  static StyleFonts fonts;
  return fonts;
}

// Whether the style changes the case of its text (capitalize, upper,
// lower; small caps as upper).
bool Transforms(const ViewTextStyle& s) {
  const int t = s.smallCaps == 1 ? 2 : s.textTransform;
  return t >= 1 && t <= 3;
}

// Text transform into buf by the style's own rule, one code point at a time
// so that offsets keep their places.
const char16_t* Transformed(const ViewTextStyle& s, const char16_t* text, int count, std::u16string& buf) {
  if (!Transforms(s)) return text;
  buf.assign(static_cast<size_t>(count) + 1, u'\0');
  s.TransformText(text, count, buf.data());
  return buf.data();
}

// What SelectFont left in a DC for a style: its font, its resolved letter
// spacing and, once the DC holds the font, the DC's character extra, at the
// DC's style stamp and the text-state count of then. While both stand the
// DC holds all of it still, so a style equal to the one the DC remembers,
// as word after word of a line is, needs neither a font lookup nor a
// question to the DC.
struct Selection {
  const CDC32* dc = nullptr;
  HDC hdc = nullptr;
  std::uint64_t stamp = 0;
  std::uint64_t textState = 0;
  const StyleFonts::Entry* entry = nullptr;
  LengthSpec spacing{};
  std::optional<int> extra;
  // SelectStyle's answer, once asked: the style equal to the DC's has the
  // same line height too.
  std::optional<StyledMetrics> metrics;
};

// What GetTextCharacterExtra answers for a handle that is no DC.
constexpr int kNotADcExtra = static_cast<int>(0x80000000);

// The character extra of a DC that holds the font, as measuring spaces it.
std::optional<int> ExtraOf(CDC32* dc, bool holdsFont) {
  if (!holdsFont) return std::nullopt;
  const int extra = ::GetTextCharacterExtra(dc->m_hDC);
  if (extra == kNotADcExtra) return std::nullopt;
  return extra;
}

// ExtraOf just after the letter spacing was selected into the DC: the DC
// that holds the font, its own attribute DC, was given the spacing itself.
std::optional<int> SpacedExtra(CDC32* dc, bool holdsFont, const LengthSpec& spacing) {
  if (holdsFont && dc->m_hAttribDC == dc->m_hDC && spacing.value != kNotADcExtra) return spacing.value;
  return ExtraOf(dc, holdsFont);
}

// The selection SelectFont made last, whichever DC it was for.
Selection left;

// The character extra the last selection left in the DC, where nothing has
// changed the DC's text state since: it is the DC's still, as the attribute
// DC's that spacing letters asks about.
std::optional<int> ExtraLeft(const CDC32* dc) {
  if (left.dc != dc || left.hdc != dc->m_hDC || dc->m_hAttribDC != dc->m_hDC) return std::nullopt;
  return left.textState == gdi::TextStateChanges() ? left.extra : std::nullopt;
}

// Whether the DC still holds all that SelectFont left at the given stamp.
bool HoldsLeft(const CDC32* dc, std::uint64_t stamp) {
  return left.dc == dc && left.hdc == dc->m_hDC && left.stamp == stamp && stamp == dc->StyleStamp() &&
         left.textState == gdi::TextStateChanges();
}

// The style's font and letter spacing into the DC, unless it holds them.
Selection& SelectFont(CDC32* dc, const ViewTextStyle& style) {
  const bool holdsStyle = dc->StyleEquals(style);
  if (holdsStyle && HoldsLeft(dc, dc->StyleStamp())) return left;
  const HGDIOBJ font = holdsStyle ? ::GetCurrentObject(dc->m_hDC, OBJ_FONT) : nullptr;
  const StyleFonts::Entry& entry = Fonts().For(dc, style);
  LengthSpec spacing = style.letterSpacing;
  std::optional<int> extra;
  if (holdsStyle && font == entry.font) {
    ViewTextStyle::ResolveLength(spacing, 0, 0);
    extra = ExtraOf(dc, true);
  } else {
    const std::optional<int> had = ExtraLeft(dc);
    const bool holdsFont = ::SelectObject(dc->m_hDC, entry.font) != nullptr;
    ViewTextStyle::ResolveLength(spacing, 0, 0);
    if (!had || *had != spacing.value) ViewTextStyle::SelectLetterSpacing(*dc, spacing);
    dc->RememberStyle(style);
    extra = SpacedExtra(dc, holdsFont, spacing);
  }
  left = Selection{dc, dc->m_hDC, dc->StyleStamp(), gdi::TextStateChanges(), &entry, spacing, extra, std::nullopt};
  return left;
}

// The sum of the kept advances of text in the selected font, each spaced by
// the DC's character extra, as the DC measures text; false for text with a
// character beyond the table.
bool SumKeptAdvances(CDC32* dc, const Selection& selected, int extra, const char16_t* text, int count, int& width) {
  width = 0;
  for (int i = 0; i < count; ++i) {
    const char16_t c = text[i];
    if (c >= StyleFonts::Entry::kTabled) return false;
    int& advance = selected.entry->advances[c];
    if (advance < 0 && !::GetCharWidth32W(dc->m_hDC, c, c, &advance)) {
      advance = -1;
      return false;
    }
    width += advance + extra;
  }
  return true;
}

// The advance of one code point in the selected font, from the kept table
// where it is tabled; false when the DC cannot answer.
bool AdvanceOf(CDC32* dc, const Selection& selected, char32_t c, int& advance) {
  if (c >= StyleFonts::Entry::kTabled) return ::GetCharWidth32W(dc->m_hDC, c, c, &advance) != FALSE;
  int& kept = selected.entry->advances[c];
  if (kept < 0 && !::GetCharWidth32W(dc->m_hDC, c, c, &kept)) {
    kept = -1;
    return false;
  }
  advance = kept;
  return true;
}

// The DC's extent of each prefix of text (its font's advances by code
// point, each UTF-16 unit spaced by the extra), as TextExtent answers it
// prefix by prefix; false when the DC cannot answer.
bool PrefixExtents(CDC32* dc, const Selection& selected, int extra, const char16_t* text, int count,
                   std::vector<int>& widths) {
  int sum = 0;  // the advances of the code points before i
  for (int i = 0; i < count;) {
    const int start = i;
    const char16_t c = text[i++];
    char32_t point = c;
    if (c >= 0xD800 && c < 0xDC00 && i < count && text[i] >= 0xDC00 && text[i] < 0xE000) {
      // Cut after its first half, the pair measures that half alone.
      int half = 0;
      if (!AdvanceOf(dc, selected, c, half)) return false;
      widths[static_cast<size_t>(start)] = sum + half + extra * (start + 1);
      point = 0x10000 + ((static_cast<char32_t>(c) - 0xD800) << 10) + (text[i++] - 0xDC00);
    }
    int advance = 0;
    if (!AdvanceOf(dc, selected, point, advance)) return false;
    sum += advance;
    widths[static_cast<size_t>(i - 1)] = sum + extra * i;
  }
  return true;
}

int TextExtent(CDC32* dc, const Selection& selected, const char16_t* text, int count) {
  int width = 0;
  if (selected.extra && SumKeptAdvances(dc, selected, *selected.extra, text, count, width)) return width;
  SIZE size{};
  ::GetTextExtentPoint32W(dc->m_hDC, text, count, &size);
  return size.cx;
}

// The font's metrics with the style's letter spacing and line height.
StyledMetrics LineMetrics(const Selection& selected, const ViewTextStyle& style) {
  StyledMetrics m = selected.entry->metrics;
  // A blank is spaced like every other character.
  m.spaceWidth += selected.spacing.value;
  m.blankWidth += selected.spacing.value;
  LengthSpec line = style.lineHeight;
  if (IsCssRelativeLineHeight(line)) {
    // A page's factor or percentage counts against its font size (13px/1.45
    // is 19 pixels), as browsers show it, not against the font's full
    // height: the line then holds as given, like a height in pixels.
    line.value = static_cast<int>(std::lround(m.emHeight * line.number / 100.0));
    line.kind = kAbsoluteLineHeight;
  }
  m.descentPart = ViewTextStyle::ResolveLineHeight(line, m.fontHeight, m.descent, m.shift);
  m.lineHeight = line.value;
  return m;
}

// What measuring in the selection keeps: the font's advances, where the
// style's words are their sums.
KeptAdvances KeptOf(const Selection& selected, const ViewTextStyle& style) {
  if (Transforms(style) || !selected.extra) return {};
  return {selected.entry->advances.data(), *selected.extra, selected.entry->metrics.overhang};
}

StyledMetrics MetricsOf(Selection& selected, const ViewTextStyle& style) {
  if (!selected.metrics) selected.metrics = LineMetrics(selected, style);
  return *selected.metrics;
}

}  // namespace

StyledMetrics SelectStyle(CDC32* dc, const ViewTextStyle& style) { return MetricsOf(SelectFont(dc, style), style); }

int MeasureStyled(CDC32* dc, const ViewTextStyle& style, const char16_t* text, int count) {
  // Measuring needs the font alone, not the line's metrics.
  return StyledMeasure().Measure(dc, style, text, count);
}

int StyledMeasure::Measure(CDC32* dc, const ViewTextStyle& style, const char16_t* text, int count) {
  if (count <= 0) return 0;
  // Selecting left the DC remembering this style: while its stamp stands,
  // it remembers it still.
  const Selection& selected = selectedStamp_ && HoldsLeft(dc, *selectedStamp_) ? left : SelectFont(dc, style);
  selectedStamp_ = selected.stamp;
  kept_ = KeptOf(selected, style);
  std::u16string buf;
  const char16_t* shown = Transformed(style, text, count, buf);
  return TextExtent(dc, selected, shown, count) - selected.entry->metrics.overhang;
}

void StyledMeasure::MeasurePrefixes(CDC32* dc, const ViewTextStyle& style, const char16_t* text, int count,
                                    std::vector<int>& widths) {
  widths.assign(static_cast<size_t>(std::max(count, 0)), 0);
  if (count <= 0) return;
  const Selection& selected = selectedStamp_ && HoldsLeft(dc, *selectedStamp_) ? left : SelectFont(dc, style);
  selectedStamp_ = selected.stamp;
  kept_ = KeptOf(selected, style);
  std::u16string buf;
  const char16_t* shown = Transformed(style, text, count, buf);
  if (!selected.extra || !PrefixExtents(dc, selected, *selected.extra, shown, count, widths)) {
    for (int n = 1; n <= count; ++n) widths[static_cast<size_t>(n - 1)] = TextExtent(dc, selected, shown, n);
  }
  for (int& width : widths) width -= selected.entry->metrics.overhang;
}

StyledMetrics StyledMeasure::Select(CDC32* dc, const ViewTextStyle& style) {
  Selection& selected = SelectFont(dc, style);
  selectedStamp_ = selected.stamp;
  kept_ = KeptOf(selected, style);
  return MetricsOf(selected, style);
}

const KeptAdvances* StyledMeasure::Kept(const CDC32* dc) const {
  if (!kept_.advances || !selectedStamp_ || !HoldsLeft(dc, *selectedStamp_)) return nullptr;
  // Selecting again at the stamp (after others spaced the letters) may
  // have found another character extra.
  return left.extra == kept_.extra ? &kept_ : nullptr;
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
