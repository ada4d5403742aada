// A font of a print job: the installed font it stands for, and the glyphs
// the job has used so far, numbered in the order they were first asked for.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "printer/driver/base/shared_string.h"
#include "printer/driver/fonts/system_font.h"
#include "printer/driver/geometry/path_shape.h"
#include "printer/driver/geometry/vector_path.h"

struct GlyphOutline {
  std::int32_t advance;
  IntBox box;
  VectorPath outline;
};

class EmbeddedFont {
 public:
  explicit EmbeddedFont(const GrendakBase::SharedString& name) : name_(name) {}
  // Shares the glyph outlines and takes a reference on the system font.
  EmbeddedFont(const EmbeddedFont& other);
  EmbeddedFont& operator=(const EmbeddedFont&) = delete;
  ~EmbeddedFont();

  // Binds the system font and selects the face in it, collecting the space
  // first so that it is glyph 0. Throws SystemFontNotFoundException for a
  // missing font or a failed selection, leaving the font reset.
  void SelectSystemFont(SystemFont* font, const GrendakBase::SharedString& faceName, std::int32_t style);
  // With fallback, a character without an outline takes glyph 0.
  bool EnsureGlyph(char16_t unit, bool fallback, std::int32_t* advance = nullptr, IntBox* box = nullptr);
  // Every unit is asked for, even after one fails.
  bool EnsureGlyphs(const char16_t* text, bool fallback);
  // (code unit, glyph) per glyph in glyph order; a glyph several units map
  // to is listed with the highest of them.
  void GlyphTable(std::vector<std::pair<char16_t, std::int32_t>>& table) const;

  const GrendakBase::SharedString& Name() const { return name_; }
  const GrendakBase::SharedString& FaceName() const { return faceName_; }
  std::int32_t Style() const { return style_; }
  std::int32_t Ascent() const { return ascent_; }
  std::int32_t Descent() const { return descent_; }
  std::int32_t Leading() const { return leading_; }
  const std::vector<std::shared_ptr<const GlyphOutline>>& Glyphs() const { return glyphs_; }

 private:
  void Reset();

  GrendakBase::SharedString name_;
  GrendakBase::SharedString faceName_;
  std::int32_t style_ = 0;
  std::int32_t ascent_ = 0;
  std::int32_t descent_ = 0;  // kept positive
  std::int32_t leading_ = 0;
  std::vector<std::shared_ptr<const GlyphOutline>> glyphs_;
  std::map<char16_t, std::int32_t> characters_;
  SystemFont* systemFont_ = nullptr;
};
