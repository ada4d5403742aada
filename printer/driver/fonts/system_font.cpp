/*
 * Finds an installed font file through fontconfig, opens it with FreeType and delivers metrics and
 * outlines on a 1024-unit em. Select must succeed before glyphs are asked for: it picks the file
 * from face, style and character set and keeps the open face for GetGlyph. Each glyph is loaded in
 * font units, scaled to 16.16, decomposed into native records and passed on to EmitNativeOutline.
 * The object lives by its reference count and deletes itself at the last Release.
 */
#include "printer/driver/fonts/system_font.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>

#include "platform/base/strings/utf.h"
#include "printer/driver/fonts/font_charset.h"
#include "printer/driver/fonts/font_config.h"
#include "printer/driver/fonts/native_outline.h"
#include "printer/driver/fonts/style_name.h"

namespace {

constexpr double kEm = 1024;

// The font file matched to the face, style and character set, as
// fontconfig substitutes; empty when nothing matches.
std::string MatchFontFile(const GrendakBase::SharedString& faceName, std::int32_t style, std::uint8_t charset,
                          int& index) {
  FcConfig* config = DriverFontConfig();
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(pl::ToUtf8(faceName.View()).c_str()));
  FcPatternAddInteger(pattern, FC_WEIGHT, (style & kStyleBold) ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern, FC_SLANT, (style & kStyleItalic) ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  if (charset == kGb2312Charset) FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>("zh-cn"));
  // Both substitutions come before the match: the first applies the configuration's rules, such as
  // face bindings, and the second fills in properties still unset.
  FcConfigSubstitute(config, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result;
  FcPattern* match = FcFontMatch(config, pattern, &result);
  FcPatternDestroy(pattern);
  std::string file;
  FcChar8* path = nullptr;
  if (match && FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch) {
    // The path belongs to the match, so it is copied before the match is destroyed.
    file = reinterpret_cast<const char*>(path);
    if (FcPatternGetInteger(match, FC_INDEX, 0, &index) != FcResultMatch) index = 0;
  }
  if (match) FcPatternDestroy(match);
  return file;
}

FontMetrics ReadMetrics(FT_Face face) {
  const double scale = kEm / face->units_per_EM;
  double ascent = face->ascender;
  double descent = -face->descender;
  // The Windows ascent and descent of the OS/2 table replace the face's own values. FreeType marks
  // a missing table with version 0xFFFF.
  if (const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
      os2 && os2->version != 0xFFFF) {
    ascent = os2->usWinAscent;
    descent = os2->usWinDescent;
  }
  const auto a = static_cast<std::int32_t>(std::lround(ascent * scale));
  const auto d = static_cast<std::int32_t>(std::lround(descent * scale));
  // Leading is how far the rounded height exceeds the em, and goes negative for a shorter font:
  // 800 and 200 give -24.
  return {a, d, a + d - static_cast<std::int32_t>(kEm)};
}

struct OutlineBuilder {
  std::vector<NativeContour> contours;

  NativeRecord& Record(NativeRecordType type) {
    std::vector<NativeRecord>& records = contours.back().records;
    // Neighbouring line segments share one record, while a curve starts a new one. A contour must
    // already exist, which holds because FreeType calls MoveTo first.
    if (type == kLineRecord && !records.empty() && records.back().type == kLineRecord) return records.back();
    return records.emplace_back(NativeRecord{type, {}});
  }
};

// A font's coordinates beyond the 16.16 range are clamped, not wrapped.
std::int32_t Clamped(FT_Pos value) {
  return static_cast<std::int32_t>(std::clamp<FT_Pos>(value, INT32_MIN, INT32_MAX));
}

FixedPoint Fixed(const FT_Vector* v) { return {Clamped(v->x), Clamped(v->y)}; }

int MoveTo(const FT_Vector* to, void* user) {
  static_cast<OutlineBuilder*>(user)->contours.push_back({Fixed(to), {}});
  return 0;
}

int LineTo(const FT_Vector* to, void* user) {
  static_cast<OutlineBuilder*>(user)->Record(kLineRecord).points.push_back(Fixed(to));
  return 0;
}

int ConicTo(const FT_Vector* control, const FT_Vector* to, void* user) {
  // FreeType has already worked out the implied points, so each record has one control point and
  // one end and yields a single quadto.
  static_cast<OutlineBuilder*>(user)->Record(kQuadraticRecord).points = {Fixed(control), Fixed(to)};
  return 0;
}

int CubicTo(const FT_Vector* control1, const FT_Vector* control2, const FT_Vector* to, void* user) {
  static_cast<OutlineBuilder*>(user)->Record(kCubicRecord).points = {Fixed(control1), Fixed(control2), Fixed(to)};
  return 0;
}

// The outline of the loaded glyph in native form, scaled from font units to
// 16.16 values of a 1024-unit em.
bool ReadNativeOutline(FT_Face face, std::vector<NativeContour>& contours) {
  FT_Outline& outline = face->glyph->outline;
  // For a 2048-unit font the scale is 32768, so coordinate 100 becomes 3276800, which is 50.0 in
  // 16.16.
  const double scale = kEm * 65536 / face->units_per_EM;
  for (int i = 0; i < outline.n_points; ++i) {
    // Scales the points inside the glyph slot itself, so a glyph must be loaded afresh before it
    // is read again.
    outline.points[i].x = static_cast<FT_Pos>(std::llround(outline.points[i].x * scale));
    outline.points[i].y = static_cast<FT_Pos>(std::llround(outline.points[i].y * scale));
  }
  const FT_Outline_Funcs funcs{MoveTo, LineTo, ConicTo, CubicTo, 0, 0};
  OutlineBuilder builder;
  if (FT_Outline_Decompose(&outline, &funcs, &builder) != 0) return false;
  // The native form closes each contour implicitly: no line back to the start.
  for (NativeContour& contour : builder.contours) {
    if (contour.records.empty() || contour.records.back().type != kLineRecord) continue;
    std::vector<FixedPoint>& points = contour.records.back().points;
    // FreeType draws the closing line explicitly; left in, it would double the lineto that
    // EmitNativeOutline adds.
    if (points.back() == contour.start) points.pop_back();
    // Happens when the closing line was the only one after a curve, or in the whole contour.
    if (points.empty()) contour.records.pop_back();
  }
  contours = std::move(builder.contours);
  return true;
}

}  // namespace

void SystemFont::AddRef() { ++references_; }

void SystemFont::Release() {
  // The object may be gone after this, so the caller must not use its pointer again.
  if (--references_ == 0) delete this;
}

InstalledSystemFont::~InstalledSystemFont() { Drop(); }

void InstalledSystemFont::Drop() {
  // The face goes first, because closing the library also frees the faces still open in it.
  // Clearing both pointers lets Drop run again, as it does from Select and the destructor.
  if (face_) FT_Done_Face(static_cast<FT_Face>(face_));
  if (library_) FT_Done_FreeType(static_cast<FT_Library>(library_));
  face_ = nullptr;
  library_ = nullptr;
}

bool InstalledSystemFont::Select(const GrendakBase::SharedString& faceName, std::int32_t style, FontMetrics& metrics) {
  Drop();
  faceName_ = faceName;
  FT_Library library = nullptr;
  if (FT_Init_FreeType(&library) != 0) return false;
  // Stored at once so that Drop frees the library even if a later step fails.
  library_ = library;
  std::uint8_t charset = kAnsiCharset;
  GrendakBase::SharedString fullName;
  // The character set only steers the match: GB2312 adds a Chinese language hint. A face that is
  // not listed is therefore no failure here.
  if (!FindFontCharset(style, DriverFontConfig(), faceName, charset, fullName, true, false)) charset = kAnsiCharset;
  int index = 0;
  const std::string file = MatchFontFile(faceName, style, charset, index);
  FT_Face face = nullptr;
  if (file.empty() || FT_New_Face(library, file.c_str(), index, &face) != 0) return false;
  face_ = face;
  if (!FT_IS_SCALABLE(face) || face->units_per_EM == 0) return false;
  metrics = ReadMetrics(face);
  return true;
}

bool InstalledSystemFont::GetGlyph(char16_t unit, PathSink& sink, std::int32_t& advance) {
  auto* face = static_cast<FT_Face>(face_);
  if (!face) return false;
  sink.Clear();
  const FT_UInt glyph = FT_Get_Char_Index(face, unit);
  // A font lacking a space still gives one: glyph 0 is loaded for its advance, and of its outline
  // just the first moveto is kept. Other characters without a glyph fail, which leaves the
  // fallback to EmbeddedFont.
  const bool spaceWithoutGlyph = unit == u' ' && glyph == 0;
  if (glyph == 0 && !spaceWithoutGlyph) return false;
  if (FT_Load_Glyph(face, glyph, FT_LOAD_NO_SCALE) != 0 || face->glyph->format != FT_GLYPH_FORMAT_OUTLINE) return false;
  // Without scaling the advance is in font units: 1000 in a 2048-unit font becomes 500.
  advance = static_cast<std::int32_t>(std::lround(face->glyph->advance.x * kEm / face->units_per_EM));
  std::vector<NativeContour> contours;
  if (!ReadNativeOutline(face, contours)) return false;
  return EmitNativeOutline(contours, sink, spaceWithoutGlyph, kRefuseCubicOutlines);
}
