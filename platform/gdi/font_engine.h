// What a font handle measures and draws with. The Qt engine wraps a QFont with
// full hinting, kerning off and a per-character table of whole-pixel advances,
// so that measuring, drawing and hit testing agree. The test engine answers
// fixed metrics and draws boxes, so that layout tests never depend on the
// fonts installed.
#pragma once

#include <QString>
#include <memory>

#include "platform/gdi/wingdi.h"

class QPainter;

namespace gdi {

class FontEngine {
 public:
  virtual ~FontEngine() = default;
  // The advance of one character (a code point) in whole pixels.
  virtual int Advance(char32_t ch) = 0;
  virtual const TEXTMETRICW& Metrics() const = 0;
  // How far apart the lines of a text in the font are laid out.
  virtual int LineHeight() const = 0;
  // The family that answers for the face asked, after the font mapping.
  virtual QString ResolvedFamily() const = 0;
  // Draws text with its baseline at y; x advances by dx[i] per character when
  // dx is given (one entry per UTF-16 unit), else by the engine's advances.
  virtual void Draw(QPainter& painter, int x, int y, const char16_t* text, int count, const int* dx) = 0;
  // The extent of text: the sum of the characters' advances.
  virtual int Extent(const char16_t* text, int count) = 0;
};

// Makes the engine for a font description; never null.
std::shared_ptr<FontEngine> MakeFontEngine(const LOGFONTW& lf);

// Decodes one code point at text[i], advancing i past it.
inline char32_t NextCodePoint(const char16_t* text, int count, int& i) {
  char16_t c = text[i++];
  if (c >= 0xD800 && c < 0xDC00 && i < count && text[i] >= 0xDC00 && text[i] < 0xE000)
    return 0x10000 + ((static_cast<char32_t>(c) - 0xD800) << 10) + (text[i++] - 0xDC00);
  return c;
}

// An engine's Extent: layout measures every word, so a final engine's own
// Advance is bound here rather than called through the table of virtuals.
template <typename Engine>
int SumOfAdvances(Engine& engine, const char16_t* text, int count) {
  int total = 0;
  for (int i = 0; i < count;) total += engine.Engine::Advance(NextCodePoint(text, count, i));
  return total;
}

}  // namespace gdi
