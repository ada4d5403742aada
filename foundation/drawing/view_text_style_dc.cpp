/*
 * Applies a text style to a device context and measures and draws text with it. Selecting compares
 * the style with the one the DC remembers, updates alignment, text colour and background one by
 * one, and builds a font only when something else differs. Building the font also writes resolved
 * pixel values back into the style, so selection changes the style as well as the DC. Measuring
 * and drawing do not select anything: they use what the DC holds, so the style has to be selected
 * first.
 */
#include <cstdlib>
#include <cstring>
#include <memory>

#include "foundation/drawing/dc32.h"
#include "foundation/drawing/ui_font_table.h"
#include "foundation/drawing/view_text_style.h"

namespace {

// Shared by all styles; while it is null no highlight is applied.
LibraryLockHighlightSource libraryLockHighlight = nullptr;

// Counts the terminator, so the longest face name that is copied has 31 characters.
constexpr int kFaceNameLimit = 32;

// The unset style's face is the all-ones pointer, which names no text.
bool HasFaceName(const char16_t* face) {
  return face && face != reinterpret_cast<const char16_t*>(static_cast<intptr_t>(-1));
}

void CopyFaceName(const char16_t* face, LOGFONTW& lf) {
  if (!HasFaceName(face)) return;
  size_t length = 0;
  while (face[length] && length < kFaceNameLimit) ++length;
  // A face too long for the font mapper is no face at all, not a cut one.
  if (length >= kFaceNameLimit) return;
  // MakeFont passes a zeroed lf, so the terminator already stands after the copied characters.
  std::memcpy(lf.lfFaceName, face, length * sizeof(char16_t));
}

UINT VerticalAlignBits(int verticalAlign) {
  if (verticalAlign == 0) return TA_BASELINE;
  if (verticalAlign == 3 || verticalAlign == 4 || verticalAlign == 6) return TA_BOTTOM;
  return TA_TOP;
}

// These must be the same fields SelectIntoDC copies after updating the background; one missing
// there would make a background change rebuild the font.
bool BackgroundDiffers(const ViewTextStyle& a, const ViewTextStyle& b) {
  return a.backColor != b.backColor || a.opaqueBackground != b.opaqueBackground ||
         a.highlightDepth != b.highlightDepth || a.highlightable != b.highlightable ||
         a.highlightExempt != b.highlightExempt || a.hasBackground != b.hasBackground;
}

// Short runs transform on the stack; only runs of 64 characters and more
// allocate.
class TransformedRun {
 public:
  TransformedRun(const ViewTextStyle& style, const char16_t* text, int length) {
    char16_t* buffer = local_;
    // The terminator needs a place too: 63 characters still fit on the stack, 64 do not.
    if (length + 1 > kLocalCharacters) {
      heap_ = std::make_unique<char16_t[]>(static_cast<size_t>(length) + 1);
      buffer = heap_.get();
    }
    style.TransformText(text, length, buffer);
    text_ = buffer;
  }
  // May point into the object itself, so it holds only while the object lives and stays where it
  // was built.
  const char16_t* Text() const { return text_; }

 private:
  static constexpr int kLocalCharacters = 64;
  char16_t local_[kLocalCharacters];
  std::unique_ptr<char16_t[]> heap_;
  const char16_t* text_ = nullptr;
};

}  // namespace

void SetLibraryLockHighlightSource(LibraryLockHighlightSource source) { libraryLockHighlight = source; }

int CDC32::PointsToFontHeight(double points) const {
  // A negative height asks GDI for character height instead of cell height. 10 points at 96 dots
  // per inch give 13.33, cut to -13.
  return -static_cast<int>(GetDeviceCaps(LOGPIXELSY) * points / 72.0);
}

int ViewTextStyle::ResolveLineHeight(LengthSpec& lineHeight, int fontHeight, int fontDescent, int shift) {
  ResolveLength(lineHeight, fontHeight, fontHeight);
  // Half of the extra height goes below the text: a 16-pixel font with descent 3 in a 24-pixel
  // line gives 3 + 4 = 7.
  const int offset = fontDescent + (lineHeight.value - fontHeight) / 2;
  // Added after the offset is taken, so the shift enlarges the line without entering the offset;
  // kind 4 keeps its height.
  if (shift != 0 && lineHeight.kind != 4) lineHeight.value += std::abs(shift);
  return offset;
}

void ViewTextStyle::SelectLetterSpacing(CDC32& dc, LengthSpec& letterSpacing) {
  // With both bases 0 a percentage resolves to 0, which leaves only pixel spacing in effect.
  ResolveLength(letterSpacing, 0, 0);
  if (::GetTextCharacterExtra(dc.m_hAttribDC) != letterSpacing.value)
    ::SetTextCharacterExtra(dc.m_hDC, letterSpacing.value);
}

void ViewTextStyle::MakeFont(CDC32& dc) {
  LOGFONTW lf{};
  lf.lfHeight = dc.PointsToFontHeight(pointSize);
  if (scriptShift != 0) lf.lfHeight = lf.lfHeight * 4 / 5;
  lf.lfWeight = bold != 0 ? FW_BOLD : FW_NORMAL;
  lf.lfItalic = italic == 1;
  lf.lfUnderline = underline == 1;
  lf.lfStrikeOut = strikeOut != 0;
  lf.lfCharSet = charset;
  // Page text is smoothed, as the system and a browser show it: glyphs
  // drawn without smoothing take the advances of monochrome hinting, which
  // are 2 to 5 % narrower than the browser's at the same font.
  lf.lfQuality = ANTIALIASED_QUALITY;
  CopyFaceName(faceName, lf);
  // Without a font the DC keeps its old one, and the metrics below describe that.
  if (HFONT font = UIFontTable::Instance().GetCachedFont(lf)) dc.SelectObject(font);

  TEXTMETRICW tm{};
  dc.GetTextMetrics(&tm);
  SelectLetterSpacing(dc, letterSpacing);
  // Turns the direction into pixels of the reduced font and keeps the sign, so a repeated call
  // still reads the same direction.
  if (scriptShift != 0) scriptShift = scriptShift < 0 ? -(tm.tmHeight / 2) : tm.tmHeight / 2;
  baselineOffset = ResolveLineHeight(lineHeight, tm.tmHeight, tm.tmDescent, scriptShift);
  overhang = tm.tmOverhang;
  // Measured after the letter spacing is set, because GDI includes that spacing in the extent.
  SIZE blank{0, 0};
  ::GetTextExtentPoint32W(dc.m_hAttribDC, u" ", 1, &blank);
  spaceWidth = blank.cx - tm.tmOverhang;
}

void ViewTextStyle::SelectIntoDC(CDC32& dc, int drawFlags) {
  if (dc.StyleEquals(*this)) return;
  // What the DC holds already, brought up to date part by part; the DC
  // remembers the whole style at the end.
  ViewTextStyle remembered = dc.RememberedStyle();
  if (verticalAlign != remembered.verticalAlign) {
    // Only the horizontal bits are carried over; the old vertical bits and TA_UPDATECP are
    // dropped.
    const UINT horizontal = ::GetTextAlign(dc.m_hAttribDC) & (TA_LEFT | TA_CENTER | TA_RIGHT);
    dc.SetTextAlign(horizontal | VerticalAlignBits(verticalAlign));
    remembered.verticalAlign = verticalAlign;
  }
  if (textColor != remembered.textColor) {
    dc.SetTextColor(textColor);
    remembered.textColor = textColor;
  }
  if (BackgroundDiffers(*this, remembered)) {
    dc.SetBkColor(backColor);
    dc.SetBkMode(opaqueBackground != 0 ? OPAQUE : TRANSPARENT);
    COLORREF highlight = 0;
    if (hasBackground == 0 && (drawFlags & kDrawLibraryLockHighlight) != 0 && highlightable != 0 &&
        highlightDepth > 0 && highlightExempt == 0 && libraryLockHighlight && libraryLockHighlight(&highlight)) {
      dc.SetBkColor(highlight);
      dc.SetBkMode(OPAQUE);
    }
    // Holds the style's own colour even when the highlight was set, since later comparisons are
    // between styles.
    remembered.backColor = backColor;
    remembered.opaqueBackground = opaqueBackground;
    remembered.highlightDepth = highlightDepth;
    remembered.highlightable = highlightable;
    remembered.highlightExempt = highlightExempt;
    remembered.hasBackground = hasBackground;
  }
  // The parts handled above now match, so any difference left concerns the font or the layout
  // values.
  if (Differs(remembered)) MakeFont(dc);
  // Comes after MakeFont so that the DC remembers the resolved values now in this style.
  dc.RememberStyle(*this);
}

SIZE ViewTextStyle::MeasureText(CDC32& dc, const char16_t* text, int length, int textCharset) const {
  // The transformation keeps the number of code units, so length is valid for the copy too.
  const TransformedRun run(*this, text, length);
  return dc.GetTextExtentLinked(run.Text(), length, textCharset, nullptr);
}

BOOL ViewTextStyle::DrawText(CDC32& dc, int x, int y, const char16_t* text, int length, int textCharset) const {
  const TransformedRun run(*this, text, length);
  return dc.TextOutLinked(x, y, run.Text(), length, textCharset);
}
