// An installed font chosen by face name and style, read at 1024 units to
// the em: its metrics and the outline of each character's glyph.
#pragma once

#include <cstdint>

#include "printer/driver/base/shared_string.h"
#include "printer/driver/geometry/vector_path.h"

struct FontMetrics {
  std::int32_t ascent;
  std::int32_t descent;
  std::int32_t leading;  // the leading inside the cell
};

// Reference-counted; made with a count of 1.
class SystemFont {
 public:
  SystemFont() = default;
  SystemFont(const SystemFont&) = delete;
  SystemFont& operator=(const SystemFont&) = delete;

  virtual void AddRef();
  // Destroys the font when the count reaches 0.
  virtual void Release();
  // A face that is not installed is substituted.
  virtual bool Select(const GrendakBase::SharedString& faceName, std::int32_t style, FontMetrics& metrics) = 0;
  // Fills sink (cleared first) with the character's outline, y downwards.
  virtual bool GetGlyph(char16_t unit, PathSink& sink, std::int32_t& advance) = 0;

 protected:
  virtual ~SystemFont() = default;

 private:
  std::int32_t references_ = 1;
};

// Whether cubic outlines (from fonts of compact outlines) fail as the
// system's native outlines did, rather than giving curvetos.
constexpr bool kRefuseCubicOutlines = false;

class InstalledSystemFont : public SystemFont {
 public:
  bool Select(const GrendakBase::SharedString& faceName, std::int32_t style, FontMetrics& metrics) override;
  // False for a character the font lacks; a missing space gives only the
  // first moveto of the font's default glyph.
  bool GetGlyph(char16_t unit, PathSink& sink, std::int32_t& advance) override;

 protected:
  ~InstalledSystemFont() override;

 private:
  void Drop();

  void* library_ = nullptr;  // the FreeType library, the font's context
  void* face_ = nullptr;     // the FreeType face of the selected font
  GrendakBase::SharedString faceName_;
};
