/*
 * Writes one outline file for each font in the object store. WriteFontFiles lists the font ids,
 * opens a file named by each id and has WriteFontFile fill it, so opening and closing stay with
 * the caller. The characters come from the font's glyph table.
 */
#include "printer/driver/document/font_files.h"

#include <utility>
#include <vector>

#include "printer/driver/base/files.h"
#include "printer/driver/base/number_text.h"
#include "printer/driver/document/object_store.h"

using GrendakBase::SharedString;

SharedString FontFileName(std::uint32_t id) {
  SharedString name(u"f");
  name.Append(GrendakBase::FormatUnsigned(id));
  name.Append(u".oskf");
  return name;
}

bool WriteFontFile(const EmbeddedFont& font, FontXmlWriter& writer) {
  writer.WriteFontFileStart(font.Style(), font.FaceName(), font.Ascent(), font.Descent(), font.Leading());
  std::vector<std::pair<char16_t, std::int32_t>> table;
  font.GlyphTable(table);
  for (const auto& [unit, glyph] : table) {
    // The table pairs a character with an index into Glyphs(), which is used unchecked and must
    // lead to an existing outline.
    const GlyphOutline& outline = *font.Glyphs()[static_cast<std::size_t>(glyph)];
    writer.WriteGlyphStart(unit, static_cast<std::uint32_t>(outline.advance));
    writer.WritePath(outline.outline, false);
    writer.WriteGlyphEnd();
  }
  writer.WriteFontFileEnd();
  return true;
}

void WriteFontFiles(const ObjectStore& store, const SharedString& jobFolder) {
  const std::vector<std::uint32_t> ids = ListFontIds(store);
  if (ids.empty()) return;
  FontXmlWriter writer;
  for (const std::uint32_t id : ids) {
    const EmbeddedFont* font = store.Object(id)->AsFont();
    SharedString path(jobFolder);
    path.Append(FontFileName(id));
    GrendakBase::DeleteIfExists(path);
    // One writer serves all the files, so each must start again at depth 0.
    writer.SetDepth(0);
    writer.Open(path);
    WriteFontFile(*font, writer);
    writer.Close();
  }
}
