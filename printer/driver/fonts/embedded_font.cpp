/*
 * Keeps a print job's growing list of used glyphs on top of a reference-counted system font.
 * Selecting a font wipes the earlier state, takes a reference, reads the metrics and fetches the
 * space; later lookups append outlines, and the glyph table inverts the map from code unit to
 * glyph number. A number is an index into glyphs_, so both containers are cleared together and no
 * glyph is removed singly.
 */
#include "printer/driver/fonts/embedded_font.h"

#include <cstdlib>

#include "printer/driver/base/exceptions.h"

EmbeddedFont::EmbeddedFont(const EmbeddedFont& other)
    : name_(other.name_),
      faceName_(other.faceName_),
      style_(other.style_),
      ascent_(other.ascent_),
      descent_(other.descent_),
      leading_(other.leading_),
      glyphs_(other.glyphs_),
      characters_(other.characters_),
      systemFont_(other.systemFont_) {
  if (systemFont_) systemFont_->AddRef();
}

EmbeddedFont::~EmbeddedFont() { Reset(); }

void EmbeddedFont::Reset() {
  style_ = 0;
  glyphs_.clear();
  characters_.clear();
  faceName_.Clear();
  if (systemFont_) systemFont_->Release();
  systemFont_ = nullptr;
}

void EmbeddedFont::SelectSystemFont(SystemFont* font, const GrendakBase::SharedString& faceName, std::int32_t style) {
  // The old reference goes before the new one is taken, so the caller must hold its own on font
  // during the call, above all when passing the font already bound.
  Reset();
  if (!font) throw SystemFontNotFoundException();
  font->AddRef();
  systemFont_ = font;
  FontMetrics metrics{};
  if (!font->Select(faceName, style, metrics)) {
    Reset();
    throw SystemFontNotFoundException();
  }
  faceName_ = faceName;
  style_ = style;
  ascent_ = metrics.ascent;
  descent_ = std::abs(metrics.descent);
  leading_ = metrics.leading;
  EnsureGlyph(u' ', false);
}

bool EmbeddedFont::EnsureGlyph(char16_t unit, bool fallback, std::int32_t* advance, IntBox* box) {
  std::int32_t glyph = -1;
  if (const auto known = characters_.find(unit); known != characters_.end()) {
    glyph = known->second;
  } else if (auto outline = std::make_shared<GlyphOutline>();
             systemFont_ && systemFont_->GetGlyph(unit, outline->outline, outline->advance)) {
    outline->box = PathBounds(outline->outline);
    glyph = static_cast<std::int32_t>(glyphs_.size());
    glyphs_.push_back(std::move(outline));
    characters_[unit] = glyph;
  } else if (fallback && !glyphs_.empty()) {
    glyph = 0;
    // Once the fallback is recorded, later calls for this unit succeed even with fallback false.
    characters_[unit] = glyph;
  } else {
    return false;
  }
  if (advance) *advance = glyphs_[glyph]->advance;
  if (box) *box = glyphs_[glyph]->box;
  return true;
}

bool EmbeddedFont::EnsureGlyphs(const char16_t* text, bool fallback) {
  bool all = true;
  // The call stands left of &&, so a failure does not cut off the units after it. Null or empty
  // text gives true.
  for (const char16_t* at = text; at && *at; ++at) all = EnsureGlyph(*at, fallback) && all;
  return all;
}

void EmbeddedFont::GlyphTable(std::vector<std::pair<char16_t, std::int32_t>>& table) const {
  table.clear();
  std::vector<char16_t> units(glyphs_.size(), 0);
  // The map runs in ascending unit order and the last write stays: with the space and 0x4E2D both
  // on glyph 0, 0x4E2D is listed.
  for (const auto& [unit, glyph] : characters_) units[glyph] = unit;
  for (std::size_t glyph = 0; glyph < units.size(); ++glyph) {
    table.emplace_back(units[glyph], static_cast<std::int32_t>(glyph));
  }
}
