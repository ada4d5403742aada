/*
 * Writes a new OpenType font with CFF outlines from chosen glyphs of a font that FreeType can
 * read. OutlineOpenType goes through the wanted characters and has ReadGlyph turn each new source
 * glyph into a charstring, by way of the Outline callbacks and CharstringBuilder. The resulting
 * list fixes the glyph numbers: charstrings, charset, cmap, hmtx and the counts all go by its
 * order, so it must not be reordered once cmap is filled. CffTable packs the outlines, and the
 * sfnt helpers make the remaining tables and the file.
 */
#include "printer/ipp/outline_font.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>
#include <optional>
#include <vector>

#include "printer/ipp/sfnt_tables.h"

namespace skellion_ipp {
namespace {

using sfnt::PutU16;
using sfnt::PutU32;

// The em of the written face, the CFF table's default.
constexpr double kOutlineEm = 1000;
// The first string number past the standard strings of CFF.
constexpr int kCffFirstCustomString = 391;

// A number as a charstring or DICT operand.
void PutCffNumber(std::string& out, int v) {
  // Small numbers take one byte, those up to 1131 either way two, and others a marker and 16 bits.
  // So 500 leaves 392 after taking off 108 and is written as 248, 136; -500 is written as 252,
  // 136. Values beyond 16 bits are clamped.
  if (v >= -107 && v <= 107) {
    out += static_cast<char>(v + 139);
  } else if (v >= 108 && v <= 1131) {
    out += static_cast<char>(((v - 108) >> 8) + 247);
    out += static_cast<char>((v - 108) & 0xFF);
  } else if (v >= -1131 && v <= -108) {
    out += static_cast<char>(((-v - 108) >> 8) + 251);
    out += static_cast<char>((-v - 108) & 0xFF);
  } else {
    v = std::clamp(v, -32768, 32767);
    out += static_cast<char>(28);
    PutU16(out, static_cast<std::uint32_t>(v) & 0xFFFF);
  }
}

// A DICT integer of a fixed five bytes, so that offsets can be laid out
// before they are known.
void PutCffLong(std::string& out, std::int32_t v) {
  // The marker 29 is a number in a DICT only; in a charstring it is an operator, so glyph code
  // must use PutCffNumber.
  out += static_cast<char>(29);
  PutU32(out, static_cast<std::uint32_t>(v));
}

// A CFF INDEX has one offset more than items, counted from the byte before the data, so the first
// is 1. The items "ab" and "c" give 1, 3, 4. An empty INDEX is its zero count alone.
std::string CffIndex(const std::vector<std::string>& items) {
  std::string out;
  PutU16(out, static_cast<std::uint32_t>(items.size()));
  if (items.empty()) return out;
  out += static_cast<char>(4);  // offsets of four bytes
  std::uint32_t offset = 1;
  PutU32(out, offset);
  for (const std::string& item : items) {
    offset += static_cast<std::uint32_t>(item.size());
    PutU32(out, offset);
  }
  for (const std::string& item : items) out += item;
  return out;
}

// A glyph's outline as a Type 2 charstring in the written em, each point
// given from the last as the format wants.
struct CharstringBuilder {
  std::string code;
  double scale = 1;
  int x = 0, y = 0;  // the last point written, in the written em
  FT_Vector at{};    // the same point in the font's units

  void Point(const FT_Vector* p) {
    // The position is rounded and then the step taken, so errors do not add up along a contour. At
    // scale 0.488, points at 1, 2 and 3 land on 0, 1 and 1; rounding each step by itself would
    // never leave 0.
    const int nx = static_cast<int>(std::lround(p->x * scale)), ny = static_cast<int>(std::lround(p->y * scale));
    PutCffNumber(code, nx - x);
    PutCffNumber(code, ny - y);
    x = nx;
    y = ny;
  }
  void Curve(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to) {
    Point(c1);
    Point(c2);
    Point(to);
    code += static_cast<char>(8);  // rrcurveto
    // Kept unrounded in font units, since a following quadratic piece computes its control points
    // from it.
    at = *to;
  }
};

CharstringBuilder& Builder(void* user) { return *static_cast<CharstringBuilder*>(user); }

// The callbacks return 0 because FreeType takes any other value as an error and stops the walk.
int OutlineMoveTo(const FT_Vector* to, void* user) {
  Builder(user).Point(to);
  Builder(user).code += static_cast<char>(21);  // rmoveto
  Builder(user).at = *to;
  return 0;
}

int OutlineLineTo(const FT_Vector* to, void* user) {
  Builder(user).Point(to);
  Builder(user).code += static_cast<char>(5);  // rlineto
  Builder(user).at = *to;
  return 0;
}

// A quadratic piece as the cubic that draws it exactly.
int OutlineConicTo(const FT_Vector* control, const FT_Vector* to, void* user) {
  const FT_Vector from = Builder(user).at;
  // Each cubic control point lies two thirds of the way from its end to the quadratic one. From 0
  // over 300 to 600, they are 200 and 400.
  const FT_Vector c1{from.x + (control->x - from.x) * 2 / 3, from.y + (control->y - from.y) * 2 / 3};
  const FT_Vector c2{to->x + (control->x - to->x) * 2 / 3, to->y + (control->y - to->y) * 2 / 3};
  Builder(user).Curve(&c1, &c2, to);
  return 0;
}

int OutlineCubicTo(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user) {
  Builder(user).Curve(c1, c2, to);
  return 0;
}

struct WrittenGlyph {
  std::string charstring;
  int advance = 0;
  FT_BBox box{};  // in the written em; empty for a blank glyph
};

// The glyph's outline and metrics, None when the font has no such glyph.
std::optional<WrittenGlyph> ReadGlyph(FT_Face face, const SourceGlyph& source, double scale) {
  FT_UInt index = source.id;
  // A name takes precedence over the id. FreeType returns 0 for an unknown name, so glyph 0 can be
  // asked for by id only.
  if (!source.name.empty()) {
    if (!FT_HAS_GLYPH_NAMES(face)) return std::nullopt;
    index = FT_Get_Name_Index(face, source.name.c_str());
    if (index == 0) return std::nullopt;
  }
  // Unscaled loading gives points and advance in font units, without hinting, so one scale serves
  // for both. Glyphs that are not outlines, such as bitmaps, are refused.
  if (FT_Load_Glyph(face, index, FT_LOAD_NO_SCALE) != 0 || face->glyph->format != FT_GLYPH_FORMAT_OUTLINE)
    return std::nullopt;
  CharstringBuilder builder;
  builder.scale = scale;
  const FT_Outline_Funcs funcs{OutlineMoveTo, OutlineLineTo, OutlineConicTo, OutlineCubicTo, 0, 0};
  if (FT_Outline_Decompose(&face->glyph->outline, &funcs, &builder) != 0) return std::nullopt;
  builder.code += static_cast<char>(14);  // endchar
  WrittenGlyph glyph{std::move(builder.code), static_cast<int>(std::lround(face->glyph->advance.x * scale)), {}};
  if (face->glyph->outline.n_points > 0) {
    FT_BBox box;
    FT_Outline_Get_CBox(&face->glyph->outline, &box);
    // Rounded outwards so that the box still encloses the scaled outline. The control box also
    // counts points off the curve, so it may be larger than the ink.
    glyph.box = {static_cast<FT_Pos>(std::floor(box.xMin * scale)), static_cast<FT_Pos>(std::floor(box.yMin * scale)),
                 static_cast<FT_Pos>(std::ceil(box.xMax * scale)), static_cast<FT_Pos>(std::ceil(box.yMax * scale))};
  }
  return glyph;
}

std::string CffTable(const std::string& family, const std::vector<WrittenGlyph>& glyphs) {
  // The CFF name is a PostScript name, which may hold no spaces.
  std::string psName;
  for (char c : family)
    if (c != ' ') psName += c;
  std::vector<std::string> names, charstrings;
  std::string charset(1, '\0');  // format 0: a string for each glyph after .notdef
  for (std::size_t gid = 0; gid < glyphs.size(); ++gid) {
    charstrings.push_back(glyphs[gid].charstring);
    if (gid == 0) continue;
    // The number is taken before the name is added, so glyph 1 gets string 391, "g1", and glyph 2
    // gets 392, "g2".
    PutU16(charset, static_cast<std::uint32_t>(kCffFirstCustomString + names.size()));
    names.push_back("g" + std::to_string(gid));
  }
  const std::string header("\x01\x00\x04\x04", 4);
  const std::string nameIndex = CffIndex({psName});
  const std::string stringIndex = CffIndex(names);
  const std::string globalSubrs = CffIndex({});
  const std::string charStrings = CffIndex(charstrings);
  // The charstrings state no width of their own; the advances are written to hmtx.
  const std::string privateDict("\x8B\x14\x8B\x15", 4);  // defaultWidthX 0, nominalWidthX 0
  // In a DICT the operands come before their operator: 15 is the charset, 17 the charstrings, and
  // 18 the private DICT with its size and offset.
  auto topDict = [&](std::int32_t charsetAt, std::int32_t charStringsAt, std::int32_t privateAt) {
    std::string dict;
    PutCffLong(dict, charsetAt);
    dict += static_cast<char>(15);
    PutCffLong(dict, charStringsAt);
    dict += static_cast<char>(17);
    PutCffLong(dict, static_cast<std::int32_t>(privateDict.size()));
    PutCffLong(dict, privateAt);
    dict += static_cast<char>(18);
    return dict;
  };
  // The offsets depend on the size of the DICT that holds them. As its numbers have a fixed
  // length, a trial with zeros has the final size: 23 bytes, or 34 as an INDEX.
  const std::size_t topSize = CffIndex({topDict(0, 0, 0)}).size();
  // Offsets count from the table's start and must follow the order in which the parts are joined
  // below.
  const auto charsetAt =
      static_cast<std::int32_t>(header.size() + nameIndex.size() + topSize + stringIndex.size() + globalSubrs.size());
  const auto charStringsAt = static_cast<std::int32_t>(charsetAt + charset.size());
  const auto privateAt = static_cast<std::int32_t>(charStringsAt + charStrings.size());
  return header + nameIndex + CffIndex({topDict(charsetAt, charStringsAt, privateAt)}) + stringIndex + globalSubrs +
         charset + charStrings + privateDict;
}

// Clamps to a signed 16-bit value, written as two's complement.
void PutS16(std::string& out, FT_Pos v) {
  PutU16(out, static_cast<std::uint32_t>(std::clamp<FT_Pos>(v, -32768, 32767)) & 0xFFFF);
}

struct FreeTypeFace {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  ~FreeTypeFace() {
    // The face belongs to the library, so it has to go first.
    if (face) FT_Done_Face(face);
    if (library) FT_Done_FreeType(library);
  }
};

}  // namespace

std::optional<std::string> OutlineOpenType(const std::string& font, const std::string& family,
                                           const std::map<char16_t, SourceGlyph>& units) {
  // FreeType reads the font's bytes in place, so they must outlive the face; the caller's string
  // does.
  FreeTypeFace ft;
  if (FT_Init_FreeType(&ft.library) != 0 ||
      FT_New_Memory_Face(ft.library, reinterpret_cast<const FT_Byte*>(font.data()), static_cast<FT_Long>(font.size()),
                         0, &ft.face) != 0)
    return std::nullopt;
  FT_Face face = ft.face;
  if (!FT_IS_SCALABLE(face) || face->units_per_EM == 0) return std::nullopt;
  const double scale = kOutlineEm / face->units_per_EM;

  // Glyph 0 is the empty .notdef; each source glyph is written once.
  std::vector<WrittenGlyph> glyphs{WrittenGlyph{std::string(1, static_cast<char>(14)), 0, {}}};
  std::map<std::pair<std::string, std::uint32_t>, std::uint16_t> written;
  std::map<char16_t, std::uint16_t> cmap;
  for (const auto& [unit, source] : units) {
    // The id is zeroed when a name is given, so that one name with differing ids still counts as
    // one glyph.
    const auto key = std::make_pair(source.name, source.name.empty() ? source.id : 0u);
    auto found = written.find(key);
    if (found == written.end()) {
      std::optional<WrittenGlyph> glyph = ReadGlyph(face, source, scale);
      // A character whose glyph cannot be read is left out of the cmap and the others go on. The
      // list stops at 65535 glyphs, the most a 16-bit count can state.
      if (!glyph || glyphs.size() >= 0xFFFF) continue;
      found = written.emplace(key, static_cast<std::uint16_t>(glyphs.size())).first;
      glyphs.push_back(std::move(*glyph));
    }
    // Several characters may share a glyph, which is then written once and mapped from each.
    cmap[unit] = found->second;
  }
  if (cmap.empty()) return std::nullopt;

  // Starting from zeros keeps the origin inside the font's box, so blank glyphs do not change it.
  FT_BBox box{0, 0, 0, 0};
  int widest = 0;
  std::string hmtx;
  for (const WrittenGlyph& glyph : glyphs) {
    box = {std::min(box.xMin, glyph.box.xMin), std::min(box.yMin, glyph.box.yMin), std::max(box.xMax, glyph.box.xMax),
           std::max(box.yMax, glyph.box.yMax)};
    widest = std::max(widest, glyph.advance);
    // An entry is the advance and the left side bearing, which is the box's left edge.
    PutU16(hmtx, static_cast<std::uint32_t>(std::max(0, glyph.advance)));
    PutS16(hmtx, glyph.box.xMin);
  }
  const auto count = static_cast<std::uint32_t>(glyphs.size());
  // A font that states no ascent or descent gets the edge of the common box instead.
  const FT_Pos ascender = face->ascender > 0 ? std::lround(face->ascender * scale) : box.yMax;
  const FT_Pos descender = face->descender < 0 ? std::lround(face->descender * scale) : box.yMin;

  std::map<std::string, std::string> tables;
  tables["CFF "] = CffTable(family, glyphs);
  tables["cmap"] = sfnt::CmapTable(cmap);
  tables["name"] = sfnt::NameTable(family);
  tables["hmtx"] = hmtx;
  // References into a std::map stay valid while further tables are added.
  std::string& head = tables["head"];
  PutU32(head, 0x00010000);
  PutU32(head, 0x00010000);  // revision
  PutU32(head, 0);           // whole-file checksum, which readers do not check
  PutU32(head, 0x5F0F3CF5);
  PutU16(head, 3);
  PutU16(head, static_cast<std::uint32_t>(kOutlineEm));
  head.append(16, '\0');  // created, modified
  PutS16(head, box.xMin);
  PutS16(head, box.yMin);
  PutS16(head, box.xMax);
  PutS16(head, box.yMax);
  PutU16(head, 0);  // style
  PutU16(head, 8);  // smallest readable size
  PutU16(head, 2);  // direction hint
  PutU16(head, 0);  // short offsets (no glyph data table)
  PutU16(head, 0);
  std::string& hhea = tables["hhea"];
  PutU32(hhea, 0x00010000);
  PutS16(hhea, ascender);
  PutS16(hhea, descender);
  PutS16(hhea, 0);  // line gap
  PutU16(hhea, static_cast<std::uint32_t>(widest));
  PutS16(hhea, box.xMin);
  PutS16(hhea, 0);  // smallest right side bearing
  PutS16(hhea, box.xMax);
  PutU16(hhea, 1);  // upright caret
  PutU16(hhea, 0);
  PutU16(hhea, 0);
  hhea.append(10, '\0');  // reserved, metric data format
  // The number of full hmtx entries. It equals the glyph count, as each glyph has its own advance.
  PutU16(hhea, count);
  std::string& maxp = tables["maxp"];
  // Version 0.5, the form for CFF outlines, which holds nothing but the glyph count.
  PutU32(maxp, 0x00005000);
  PutU16(maxp, count);
  std::string& post = tables["post"];
  PutU32(post, 0x00030000);  // no glyph names
  PutU32(post, 0);           // upright
  PutS16(post, -100);        // underline position and thickness
  PutS16(post, 50);
  post.append(20, '\0');
  // This signature tells readers to look for outlines in the CFF table rather than in glyf.
  return sfnt::SfntFile(0x4F54544F, tables);  // "OTTO"
}

}  // namespace skellion_ipp
