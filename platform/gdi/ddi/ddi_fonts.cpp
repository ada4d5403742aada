// Font, string and transform objects: the DC's font as the metrics block and
// glyph set a driver reads, and a text run as glyphs at their positions.
// Glyph handles are the font's UTF-16 units, since the drawing layer draws
// text by character; the glyph set maps every unit that is not a surrogate.
#include <QString>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <numbers>

#include "platform/gdi/ddi/ddi_objects.h"

namespace ddi {
namespace {

std::u16string StyleName(const LOGFONTW& lf) {
  const bool bold = lf.lfWeight >= FW_BOLD, italic = lf.lfItalic != 0;
  if (bold && italic) return u"Bold Italic";
  if (bold) return u"Bold";
  if (italic) return u"Italic";
  return u"Regular";
}

// Appends NUL-terminated names after a fixed block, answering their offsets.
size_t AppendName(std::vector<BYTE>& bytes, const std::u16string& name) {
  const size_t at = bytes.size();
  const auto* p = reinterpret_cast<const BYTE*>(name.c_str());
  bytes.insert(bytes.end(), p, p + (name.size() + 1) * sizeof(char16_t));
  return at;
}

std::vector<ULONG_PTR> Aligned(const std::vector<BYTE>& bytes) {
  std::vector<ULONG_PTR> out((bytes.size() + sizeof(ULONG_PTR) - 1) / sizeof(ULONG_PTR));
  std::memcpy(out.data(), bytes.data(), bytes.size());
  return out;
}

}  // namespace

EngFont::EngFont(const LOGFONTW& lf, ULONG uniq) : FONTOBJ{}, logFont(lf), engine(gdi::MakeFontEngine(lf)) {
  iUniq = uniq;
  flFontType = FO_TYPE_TRUETYPE;
  sizLogResPpi = {96, 96};
  const TEXTMETRICW& tm = engine->Metrics();
  cxMax = static_cast<ULONG>(tm.tmMaxCharWidth);
  ulStyleSize = static_cast<ULONG>(tm.tmHeight - tm.tmInternalLeading);
  // A font turned by its escapement turns its glyphs with the baseline:
  // counter-clockwise on the page, whose y axis runs down.
  if (lf.lfEscapement % 3600 != 0) {
    const double angle = lf.lfEscapement * std::numbers::pi / 1800;
    const auto c = static_cast<FLOATL>(std::cos(angle)), s = static_cast<FLOATL>(std::sin(angle));
    xform.m = {c, -s, s, c, 0, 0};
    xform.kind = GX_GENERAL;
  }

  // Metrics: the design grid is the em in pixels, so that the transform is
  // the identity and the em size reads straight from the metrics.
  std::vector<BYTE> bytes(sizeof(IFIMETRICS));
  IFIMETRICS ifi{};
  const std::u16string family = engine->ResolvedFamily().toStdU16String();
  const std::u16string face(lf.lfFaceName);
  const std::u16string style = StyleName(lf);
  ifi.dpwszFamilyName = static_cast<LONG_PTR>(AppendName(bytes, family));
  ifi.dpwszStyleName = static_cast<LONG_PTR>(AppendName(bytes, style));
  ifi.dpwszFaceName = static_cast<LONG_PTR>(AppendName(bytes, face.empty() ? family : face));
  ifi.dpwszUniqueName = static_cast<LONG_PTR>(AppendName(bytes, family + u" " + style));
  ifi.cjThis = static_cast<ULONG>(bytes.size());
  ifi.jWinCharSet = lf.lfCharSet;
  ifi.jWinPitchAndFamily = tm.tmPitchAndFamily;
  ifi.usWinWeight = static_cast<USHORT>(tm.tmWeight);
  ifi.fwdUnitsPerEm = static_cast<SHORT>(tm.tmHeight - tm.tmInternalLeading);
  ifi.fwdWinAscender = static_cast<SHORT>(tm.tmAscent);
  ifi.fwdWinDescender = static_cast<SHORT>(tm.tmDescent);
  ifi.fwdAveCharWidth = static_cast<SHORT>(tm.tmAveCharWidth);
  ifi.fwdMaxCharInc = static_cast<SHORT>(tm.tmMaxCharWidth);
  std::memcpy(bytes.data(), &ifi, sizeof ifi);
  ifiBlock = Aligned(bytes);

  // Glyph set: two runs, below and above the surrogates.
  handles.resize(0xD800 + 0x2000);
  for (ULONG c = 0; c < 0xD800; ++c) handles[c] = c;
  for (ULONG c = 0; c < 0x2000; ++c) handles[0xD800 + c] = 0xE000 + c;
  std::vector<BYTE> set(sizeof(FD_GLYPHSET) + sizeof(WCRUN));
  FD_GLYPHSET gs{};
  gs.flAccel = 0;
  gs.cGlyphsSupported = static_cast<ULONG>(handles.size());
  gs.cRuns = 2;
  gs.cjThis = static_cast<ULONG>(set.size());
  WCRUN runs[2] = {{0, 0xD800, handles.data()}, {0xE000, 0x2000, handles.data() + 0xD800}};
  std::memcpy(set.data(), &gs, offsetof(FD_GLYPHSET, awcrun));
  std::memcpy(set.data() + offsetof(FD_GLYPHSET, awcrun), runs, sizeof runs);
  glyphBlock = Aligned(set);
}

EngString::EngString(std::u16string t, std::vector<POINTL> positions) : STROBJ{}, text(std::move(t)) {
  cGlyphs = static_cast<ULONG>(text.size());
  for (size_t i = 0; i < text.size(); ++i)
    glyphs.push_back(GLYPHPOS{text[i], nullptr, i < positions.size() ? positions[i] : POINTL{0, 0}});
  pgp = glyphs.data();
  pwszOrg = text.data();
  if (!glyphs.empty()) {
    rclBkGround = {glyphs.front().ptl.x, glyphs.front().ptl.y, glyphs.back().ptl.x, glyphs.back().ptl.y};
  }
}

EngBrush::EngBrush(HBRUSH h) : BRUSHOBJ{}, handle(h) {
  const gdi::Brush* b = gdi::AsBrush(h);
  const bool solid = !b || (b->style == BS_SOLID && !b->dcBrush);
  iSolidColor = !b ? 0 : solid ? gdi::PlainColor(b->color) : 0xFFFFFFFF;
  // COLORREF is 0x00BBGGRR; the device's colours are 0x00RRGGBB.
  if (iSolidColor != 0xFFFFFFFF)
    iSolidColor = (GetRValue(iSolidColor) << 16) | (GetGValue(iSolidColor) << 8) | GetBValue(iSolidColor);
}

EngXlate::EngXlate(std::vector<ULONG> palette) : XLATEOBJ{}, source(std::move(palette)) {
  static std::atomic<ULONG> uniq{0};
  iUniq = ++uniq;
  flXlate = source.empty() ? XO_TRIVIAL : XO_TABLE;
  iSrcType = static_cast<USHORT>(source.empty() ? PAL_BGR : PAL_INDEXED);
  iDstType = static_cast<USHORT>(PAL_BGR);
  cEntries = static_cast<ULONG>(source.size());
  pulXlate = source.empty() ? nullptr : source.data();
}

}  // namespace ddi

using namespace ddi;

IFIMETRICS* FONTOBJ_pifi(FONTOBJ* pfo) {
  return pfo ? reinterpret_cast<IFIMETRICS*>(static_cast<EngFont*>(pfo)->ifiBlock.data()) : nullptr;
}

FD_GLYPHSET* FONTOBJ_pfdg(FONTOBJ* pfo) {
  return pfo ? reinterpret_cast<FD_GLYPHSET*>(static_cast<EngFont*>(pfo)->glyphBlock.data()) : nullptr;
}

XFORMOBJ* FONTOBJ_pxoGetXform(FONTOBJ* pfo) { return pfo ? &static_cast<EngFont*>(pfo)->xform : nullptr; }

ULONG XFORMOBJ_iGetXform(XFORMOBJ* pxo, XFORML* pxform) {
  if (!pxo) return 0xFFFFFFFF;
  auto* xform = static_cast<EngXform*>(pxo);
  if (pxform) *pxform = xform->m;
  return xform->kind;
}

void STROBJ_vEnumStart(STROBJ* pstro) {
  if (pstro) static_cast<EngString*>(pstro)->enumerated = false;
}

BOOL STROBJ_bEnum(STROBJ* pstro, ULONG* pc, GLYPHPOS** ppgpos) {
  if (!pstro || !pc || !ppgpos) return FALSE;
  auto* s = static_cast<EngString*>(pstro);
  // Every glyph comes in one batch: positions are always given.
  *pc = s->enumerated ? 0 : s->cGlyphs;
  *ppgpos = s->glyphs.data();
  s->enumerated = true;
  return FALSE;
}

ULONG XLATEOBJ_cGetPalette(XLATEOBJ* pxlo, ULONG iPal, ULONG cPal, ULONG* pPal) {
  if (!pxlo) return 0;
  auto* x = static_cast<EngXlate*>(pxlo);
  if (iPal != XO_SRCPALETTE && iPal != XO_DESTPALETTE) return 0;
  // The destination is true colour: its palette is the translated source's.
  const std::vector<ULONG>& entries = x->source;
  if (!pPal) return static_cast<ULONG>(entries.size());
  const ULONG n = std::min<ULONG>(cPal, static_cast<ULONG>(entries.size()));
  for (ULONG i = 0; i < n; ++i) pPal[i] = entries[i];
  return n;
}

ULONG XLATEOBJ_iXlate(XLATEOBJ* pxlo, ULONG iColor) {
  if (!pxlo) return iColor;
  auto* x = static_cast<EngXlate*>(pxlo);
  if (x->source.empty()) return iColor;
  return iColor < x->source.size() ? x->source[iColor] : 0;
}
