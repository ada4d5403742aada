/*
 * Turns the engine's glyph runs into text elements of the page. DrvTextOut copies the run's
 * glyphs, recovers characters from glyph handles where the run's own units will not serve, and
 * trims outer spaces. ComputeTextTransform then splits the font's transform into a size, a matrix
 * and an inverse, and CollectGlyphOffsets uses that same inverse to lay the glyph positions along
 * the text's axes. The element goes to the device, inside a mask if the clip began one, and the
 * call is then mirrored to the engine.
 */
#include "printer/driver/hooks/text_output.h"

#include <cmath>
#include <exception>
#include <optional>

#include "printer/driver/fonts/style_name.h"
#include "printer/driver/hooks/clip_source.h"
#include "printer/driver/hooks/drawing_hooks.h"
#include "printer/driver/hooks/hook_support.h"

using GrendakBase::SharedString;

namespace {

// Glyphs this close to the baseline sit on it.
constexpr double kBaselineTolerance = 1.4142135623730951;
// CollectGlyphOffsets compares with this value exactly to recognise upright text, so each fallback
// that means "no rotation" assigns it.
constexpr InverseMatrix kIdentityInverse{1, 0, 0, 1};

// The name offsets in IFIMETRICS count bytes from the start of the structure, hence the byte
// pointer before adding. The result points into metrics and lives no longer than it does.
const char16_t* MetricsName(const IFIMETRICS* metrics, LONG_PTR offset) {
  return reinterpret_cast<const char16_t*>(reinterpret_cast<const BYTE*>(metrics) + offset);
}

// Compares the whole name, so "Bold Italic" matches neither "Bold" nor "bold"; a null name matches
// nothing.
bool EqualsWord(const char16_t* name, std::u16string_view a, std::u16string_view b) {
  return name && (std::u16string_view(name) == a || std::u16string_view(name) == b);
}

// Needs text[0] to text[i - 1] settled already, so callers must fill from the front. A failed
// lookup is stored as a space, which later repeats of that handle reuse without asking again.
char16_t LookUpOnce(const std::vector<GLYPHPOS>& glyphs, std::size_t i, const std::u16string& text,
                    const GlyphLookup& lookup) {
  for (std::size_t j = 0; j < i; ++j) {
    if (glyphs[j].hg == glyphs[i].hg) return text[j];
  }
  const char16_t found = lookup(glyphs[i].hg);
  return found != 0 ? found : u' ';
}

}  // namespace

// Once the engine simulates a style, the name adds a bit only when it is exactly that one word:
// "Italic" with simulated bold gives both bits, "Bold Italic" with simulated bold gives bold
// alone.
std::int32_t TextStyleBits(FLONG fontType, const char16_t* styleName) {
  if (!(fontType & (FO_SIM_BOLD | FO_SIM_ITALIC))) return styleName ? StyleFromName(styleName) : 0;
  std::int32_t bits = 0;
  if ((fontType & FO_SIM_BOLD) || EqualsWord(styleName, u"Bold", u"bold")) bits |= kStyleBold;
  if ((fontType & FO_SIM_ITALIC) || EqualsWord(styleName, u"Italic", u"italic")) bits |= kStyleItalic;
  return bits;
}

// Without a font or a readable transform it returns kNoFontTransformSize and leaves placement and
// inverse as they were, so the caller has to initialise them. It writes only the first four
// entries of placement; the position is the caller's.
double ComputeTextTransform(FONTOBJ* font, double unitsPerEm, ElementMatrix& placement, InverseMatrix& inverse) {
  XFORMOBJ* transform = font ? FONTOBJ_pxoGetXform(font) : nullptr;
  XFORML m{};
  const ULONG kind = transform ? XFORMOBJ_iGetXform(transform, &m) : 0xFFFFFFFF;
  if (kind == 0xFFFFFFFF) return kNoFontTransformSize;
  auto setIdentity = [&] {
    placement[0] = 1;
    placement[1] = 0;
    placement[2] = 0;
    placement[3] = 1;
    inverse = kIdentityInverse;
  };
  if (kind != GX_GENERAL) {
    setIdentity();
    return kind == GX_SCALE ? unitsPerEm * m.eM11 : unitsPerEm;
  }
  const double sx = m.eM12 == 0 ? std::abs(m.eM11) : std::hypot(m.eM11, m.eM12);
  const double sy = m.eM21 == 0 ? std::abs(m.eM22) : std::hypot(m.eM21, m.eM22);
  // An axis of no length cannot be normalised, so this avoids dividing by zero below.
  if (sx == 0 || sy == 0) {
    setIdentity();
    return unitsPerEm * sx;
  }
  // Dividing each row by its length takes the scale out of the matrix. The inverse is built from
  // these unit rows, so offsets passed through it stay in pixels.
  const double a = m.eM11 / sx, b = m.eM12 / sx, c = m.eM21 / sy, d = m.eM22 / sy;
  const double determinant = a * d - b * c;
  if (determinant == 0)
    inverse = kIdentityInverse;
  else
    inverse = {d / determinant, -b / determinant, -c / determinant, a / determinant};
  // The returned size carries only the x scale, so a differing y scale goes into the second row.
  // With eM11 = 2, eM22 = 3 and an em of 20, the size is 40 and d becomes 1.5, which gives a
  // height of 60.
  const double stretch = sx != sy ? sy / sx : 1;
  placement[0] = a;
  placement[1] = b;
  placement[2] = c * stretch;
  placement[3] = d * stretch;
  return unitsPerEm * sx;
}

bool EnumerateGlyphs(STROBJ* text, std::vector<GLYPHPOS>& glyphs) {
  glyphs.clear();
  if (!text) return false;
  STROBJ_vEnumStart(text);
  for (bool more = true; more;) {
    ULONG count = 0;
    GLYPHPOS* batch = nullptr;
    more = STROBJ_bEnum(text, &count, &batch) != FALSE;
    // The last batch arrives together with the answer that no more follow, so it is stored before
    // the loop ends. Glyphs are copied because the batch memory belongs to the engine.
    if (count > 0 && !batch) return false;
    glyphs.insert(glyphs.end(), batch, batch + count);
  }
  // DrvTextOut pairs characters with glyphs by index, so fewer glyphs than announced counts as
  // failure.
  return glyphs.size() >= text->cGlyphs;
}

bool CollectGlyphOffsets(std::vector<CharOffset>& offsets, const std::vector<GLYPHPOS>& glyphs, std::size_t first,
                         const InverseMatrix& inverse, double& originX, double& originY) {
  offsets.clear();
  if (first >= glyphs.size()) return false;
  originX = glyphs[first].ptl.x;
  originY = glyphs[first].ptl.y;
  const bool identity = inverse == kIdentityInverse;
  for (std::size_t i = first; i < glyphs.size(); ++i) {
    const double dx = glyphs[i].ptl.x - originX, dy = glyphs[i].ptl.y - originY;
    if (identity) {
      offsets.push_back({dx, dy});
      continue;
    }
    CharOffset along{dx * inverse[0] + dy * inverse[2], dx * inverse[1] + dy * inverse[3]};
    // Positions are whole pixels, so a slanted baseline leaves small y remainders that are
    // rounding and not a shift. Upright text skips this step and keeps even a one-pixel rise.
    if (std::abs(along.y) < kBaselineTolerance) along.y = 0;
    offsets.push_back(along);
  }
  return true;
}

FontEntry* EnsureGlyphSet(DeviceClass& device, FONTOBJ* font, const SharedString& family, std::int32_t style) {
  const FontKey key{static_cast<std::uint32_t>(font->iUniq), family, style};
  if (FontEntry* known = device.FindFontEntry(key)) return known;
  // Fetched before the entry is added, so a font without a glyph set leaves nothing behind and is
  // asked again next time.
  FD_GLYPHSET* set = FONTOBJ_pfdg(font);
  if (!set) return nullptr;
  FontEntry& entry = device.AddFontEntry(key, family);
  const bool shortHandles = (set->flAccel & GS_16BIT_HANDLES) != 0;
  for (ULONG r = 0; r < set->cRuns; ++r) {
    const WCRUN& run = set->awcrun[r];
    std::vector<std::uint32_t> handles;
    for (USHORT i = 0; i < run.cGlyphs && run.phg; ++i)
      handles.push_back(shortHandles ? (run.phg[i] & 0xFFFF) : run.phg[i]);
    // A run without handles is passed on as null with its count intact, not as an empty list.
    device.AddGlyphRun(entry, run.wcLow, run.cGlyphs, run.phg ? handles.data() : nullptr);
  }
  return &entry;
}

void CharactersFromGlyphIndices(const std::vector<GLYPHPOS>& glyphs, const GlyphLookup& lookup, std::u16string& text) {
  text.assign(glyphs.size(), u' ');
  for (std::size_t i = 0; i < glyphs.size(); ++i) text[i] = LookUpOnce(glyphs, i, text, lookup);
}

void CharactersForDoubleByteFont(const std::vector<GLYPHPOS>& glyphs, const std::function<bool(char16_t)>& known,
                                 const GlyphLookup& lookup, std::u16string& text) {
  // Bounded by both lengths, as the text comes from the caller and may differ in length from the
  // glyphs.
  for (std::size_t i = 0; i < glyphs.size() && i < text.size(); ++i) {
    if (!known(text[i])) text[i] = LookUpOnce(glyphs, i, text, lookup);
  }
}

BOOL DrvTextOut(SURFOBJ* pso, STROBJ* pstro, FONTOBJ* pfo, CLIPOBJ* pco, RECTL* prclExtra, RECTL* prclOpaque,
                BRUSHOBJ* pboFore, BRUSHOBJ* pboOpaque, POINTL* pptlOrg, MIX mix) {
  PrinterDevice* device = DeviceOfSurface(pso);
  if (!device) return FALSE;
  auto engine = [&] {
    return EngTextOut(pso, pstro, pfo, pco, prclExtra, prclOpaque, pboFore, pboOpaque, pptlOrg, mix);
  };
  // Calls arriving while engineDepth is nonzero go straight to the engine and write no text
  // element.
  if (device->engineDepth != 0) return CallEngine(*device, engine);
  try {
    device->SetPendingMode(kPendingText);
    if (!pstro || pstro->cGlyphs == 0 || !pstro->pwszOrg) return MirrorToEngine(*device, engine);
    std::uint32_t colour = 0, opaqueColour = 0;
    if (!BrushColour(pboFore, colour)) return FALSE;
    if (prclOpaque && !BrushColour(pboOpaque, opaqueColour)) return FALSE;
    // Only the low byte of the mix, the foreground mode, is used.
    const std::uint8_t rop = MixToRop3(mix & 0xFF);
    if (rop == kRopLeaveDestination) return MirrorToEngine(*device, engine);
    if (!DeviceClass::IsSolidRop(rop)) return FALSE;
    colour = AdjustRopColour(rop, colour);
    const IFIMETRICS* metrics = pfo ? FONTOBJ_pifi(pfo) : nullptr;
    if (!metrics) return CallEngine(*device, engine);
    const SharedString family(MetricsName(metrics, metrics->dpwszFamilyName));
    const char16_t* styleName = MetricsName(metrics, metrics->dpwszStyleName);
    const std::int32_t style = TextStyleBits(pfo->flFontType, styleName);

    std::vector<GLYPHPOS> glyphs;
    if (!EnumerateGlyphs(pstro, glyphs)) return MirrorToEngine(*device, engine, FALSE);
    std::u16string text(pstro->pwszOrg, pstro->pwszOrg + pstro->cGlyphs);
    const bool glyphIndices = (pstro->flAccel & SO_GLYPHINDEX_TEXTOUT) != 0;
    bool wide = false;
    // Units up to 126 are taken as they stand, so a double-byte font with a plain run needs no
    // glyph set.
    for (char16_t unit : text) wide = wide || unit > 126;
    if (glyphIndices || ((pfo->flFontType & FO_DBCS_FONT) && wide)) {
      const FontEntry* entry = EnsureGlyphSet(*device, pfo, family, style);
      if (!entry) return CallEngine(*device, engine);
      const GlyphLookup lookup = [&](HGLYPH glyph) { return device->CharFromGlyph(*entry, glyph); };
      if (glyphIndices)
        CharactersFromGlyphIndices(glyphs, lookup, text);
      else
        CharactersForDoubleByteFont(
            glyphs, [&](char16_t unit) { return device->IsCharInFont(*entry, unit); }, lookup, text);
    }

    // Trimming follows the lookup because glyphs without a character have become spaces by now. "
    // Hello  " gives end = 7 and first = 2.
    std::size_t end = text.size();
    while (end > 0 && text[end - 1] == u' ') --end;
    std::size_t first = 0;
    while (first < end && text[first] == u' ') ++first;
    if (first == end) return MirrorToEngine(*device, engine);
    // Only ever shrinks, since the text is no longer than the glyphs. The leading glyphs stay, so
    // that first still indexes both.
    glyphs.resize(end);

    ElementMatrix placement{1, 0, 0, 1, 0, 0};
    InverseMatrix inverse = kIdentityInverse;
    const double size = ComputeTextTransform(pfo, metrics->fwdUnitsPerEm, placement, inverse);
    std::vector<CharOffset> offsets;
    double originX = 0, originY = 0;
    if (!CollectGlyphOffsets(offsets, glyphs, first, inverse, originX, originY))
      return MirrorToEngine(*device, engine, FALSE);
    // The same band offset goes into the text origin, the clip and the opaque rectangle, which
    // keeps the three aligned.
    const double band = BandOffset(*device);
    placement[4] = originX;
    placement[5] = originY + band;
    const std::uint32_t fontId = device->GetFontId(pfo->iUniq, family, style);
    const EngineClipSource clip(pco, -0.5, band - 0.5);
    const bool masked = device->BeginMask(clip, false, 0);
    // EdgeRect is filled as left, right, top, bottom, not in RECTL's order. The optional keeps it
    // alive for the pointer given to OutputText.
    std::optional<EdgeRect> opaque;
    if (prclOpaque)
      opaque = EdgeRect{double(prclOpaque->left), double(prclOpaque->right), prclOpaque->top + band,
                        prclOpaque->bottom + band};
    const SharedString run(text.substr(first, end - first).c_str());
    device->OutputText(fontId, placement, size, run, offsets.data(), static_cast<std::uint32_t>(offsets.size()), colour,
                       opaque ? &*opaque : nullptr, prclOpaque ? opaqueColour : 0);
    if (masked) device->EndMask();
    return MirrorToEngine(*device, engine);
  } catch (const std::exception&) {
    // The engine calls this hook through a C interface, so failures are reported as FALSE instead
    // of being thrown.
    return FALSE;
  }
}
