// The fonts of the drawing sink: job fonts by face and style, the text
// element, and the device fonts' character runs that the text hook keeps.
#include "printer/driver/base/exceptions.h"
#include "printer/driver/base/wide_text.h"
#include "printer/driver/document/device_class.h"
#include "printer/driver/document/font_files.h"
#include "printer/driver/fonts/system_font.h"

using GrendakBase::SharedString;

namespace {

// Ends the store change on each way out of the scope, including an exception, so BeginChange and
// EndChange stay paired.
class ChangeGuard {
 public:
  explicit ChangeGuard(ObjectStore& store) : store_(store) { store_.BeginChange(u"DeviceClass::OutputText"); }
  ChangeGuard(const ChangeGuard&) = delete;
  ChangeGuard& operator=(const ChangeGuard&) = delete;
  ~ChangeGuard() { store_.EndChange(); }

 private:
  ObjectStore& store_;
};

// Checks the object in again when the scope ends. It is set up before the checkout, so its
// destructor also runs when the checkout throws or the object turns out not to be a font.
class CheckinGuard {
 public:
  CheckinGuard(ObjectStore& store, std::uint32_t id) : store_(store), id_(id) {}
  CheckinGuard(const CheckinGuard&) = delete;
  CheckinGuard& operator=(const CheckinGuard&) = delete;
  ~CheckinGuard() { store_.TryCheckinObjectByID(id_); }

 private:
  ObjectStore& store_;
  std::uint32_t id_;
};

}  // namespace

// Writes one text element and then records the glyphs its characters need. An exception from any
// step becomes false, so none leaves this method.
bool DeviceClass::OutputText(std::uint32_t fontId, const ElementMatrix& matrix, double size, const SharedString& text,
                             const CharOffset* offsets, std::uint32_t count, std::uint32_t colour, const EdgeRect*,
                             std::uint32_t) {
  try {
    const ChangeGuard change(store_);
    // Declared after the change guard and so destroyed before it: the checkin still happens inside
    // the open change.
    const CheckinGuard checkin(store_, fontId);
    EmbeddedFont* font = store_.CheckoutObjectByID(fontId)->AsFontForChange();
    if (!font) throw ObjectWrongTypeException();
    // The cast drops the fraction of the size: 11.9 is written as 11.
    pageWriter_.WriteTextElement(font->Name(), matrix, static_cast<std::int32_t>(size), text, offsets, count, colour);
    font->EnsureGlyphs(text.Text(), false);
    return true;
  } catch (...) {
    return false;
  }
}

// Looks in three places, cheapest first: the key map, the store's fonts by style and face without
// regard to case, then a new font. A known key returns its id without comparing face or style. Key
// 0 is never stored, so such calls scan the store each time.
std::uint32_t DeviceClass::GetFontId(std::uint32_t key, const SharedString& face, std::int32_t style) {
  if (key != 0) {
    const auto known = fontKeys_.find(key);
    if (known != fontKeys_.end()) return known->second;
  }
  for (const std::uint32_t id : ListFontIds(store_)) {
    const EmbeddedFont* font = store_.Object(id)->AsFont();
    if (font->Style() == style && GrendakBase::EqualsNoCase(font->FaceName().Text(), face.Text())) {
      if (key != 0) fontKeys_[key] = id;
      return id;
    }
  }
  const SharedString name = NextId(u"font");
  SystemFont* system = makeSystemFont_();
  std::uint32_t id = 0;
  try {
    id = CreateFontObject(store_, name, face, style, system);
  } catch (...) {
    // The system font is released on both paths, here before the exception goes on and below after
    // success.
    if (system) system->Release();
    throw;
  }
  if (system) system->Release();
  // Recorded only once the font exists, so a failed creation leaves no key pointing at a missing
  // object.
  if (key != 0) fontKeys_[key] = id;
  // Reached only for a new font, so later requests that find it add no second declaration. The
  // file name comes from the object id, as it does in WriteFontFiles.
  pageWriter_.WriteFontDeclaration(name, FontFileName(id));
  return id;
}

// Null means that neither the key nor the face and style are known. A match found by scanning is
// remembered under its key for the next call.
FontEntry* DeviceClass::FindFontEntry(const FontKey& key) {
  if (key.id != 0) {
    const auto known = fontEntryKeys_.find(key.id);
    if (known != fontEntryKeys_.end()) return &fontEntries_[known->second];
  }
  for (std::size_t i = 0; i < fontEntries_.size(); ++i) {
    FontEntry& entry = fontEntries_[i];
    if (entry.style == key.style && GrendakBase::EqualsNoCase(entry.face.Text(), key.face.Text())) {
      // The map holds an index rather than an address, which stays right while entries are
      // appended.
      if (key.id != 0) fontEntryKeys_[key.id] = i;
      return &entry;
    }
  }
  return nullptr;
}

// Appends without looking for an equal entry, so callers need FindFontEntry first. The new entry
// starts with no runs.
FontEntry& DeviceClass::AddFontEntry(const FontKey& key, const SharedString& face) {
  fontEntries_.push_back({key.style, 0, 0, face});
  if (key.id != 0) fontEntryKeys_[key.id] = fontEntries_.size() - 1;
  return fontEntries_.back();
}

// An entry knows its runs only as a start and a count, so all runs of one entry must be added
// before those of another. They must also come in ascending character order, which IsCharInFont
// relies on. Without a glyph array the glyphs equal the characters: first 32 and count 3 give 32,
// 33, 34.
void DeviceClass::AddGlyphRun(FontEntry& entry, char16_t first, std::uint32_t count, const std::uint32_t* glyphs) {
  if (entry.runCount == 0) entry.firstRun = static_cast<std::uint32_t>(glyphRuns_.size());
  GlyphRun run{first, {}};
  run.glyphs.reserve(count);
  for (std::uint32_t i = 0; i < count; ++i) run.glyphs.push_back(glyphs ? glyphs[i] : first + i);
  glyphRuns_.push_back(std::move(run));
  ++entry.runCount;
}

// With runs 32 to 126 and 160 to 255, character 130 passes the first run and ends the search at
// the second, as 130 is below 160.
bool DeviceClass::IsCharInFont(const FontEntry& entry, char16_t unit) const {
  for (std::uint32_t i = 0; i < entry.runCount && entry.firstRun + i < glyphRuns_.size(); ++i) {
    const GlyphRun& run = glyphRuns_[entry.firstRun + i];
    if (unit < run.first) return false;
    if (unit < run.first + run.glyphs.size()) return true;
  }
  return false;
}

// The reverse of the run table: in a run from 65 with glyphs 36, 37, 38, glyph 37 gives 66. When
// several characters share a glyph the first one found wins, and 0 means no match.
char16_t DeviceClass::CharFromGlyph(const FontEntry& entry, std::uint32_t glyph) const {
  for (std::uint32_t i = 0; i < entry.runCount && entry.firstRun + i < glyphRuns_.size(); ++i) {
    const GlyphRun& run = glyphRuns_[entry.firstRun + i];
    for (std::size_t n = 0; n < run.glyphs.size(); ++n) {
      if (run.glyphs[n] == glyph) return static_cast<char16_t>(run.first + n);
    }
  }
  return 0;
}
