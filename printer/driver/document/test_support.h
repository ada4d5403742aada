// What the writer tests share: a system font of fixed metrics and outlines,
// so that font files and stores do not depend on the machine's fonts.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "platform/base/strings/utf.h"
#include "platform/fs/test_files.h"
#include "printer/driver/document/object_store.h"
#include "printer/driver/fonts/system_font.h"

namespace document_test {

struct TestGlyph {
  std::int32_t advance;
  std::function<void(PathSink&)> draw;
};

class TestSystemFont : public SystemFont {
 public:
  TestSystemFont(FontMetrics metrics, std::map<char16_t, TestGlyph> glyphs, bool selects = true)
      : metrics_(metrics), glyphs_(std::move(glyphs)), selects_(selects) {}

  bool Select(const GrendakBase::SharedString&, std::int32_t, FontMetrics& metrics) override {
    metrics = metrics_;
    return selects_;
  }
  bool GetGlyph(char16_t unit, PathSink& sink, std::int32_t& advance) override {
    const auto glyph = glyphs_.find(unit);
    if (glyph == glyphs_.end()) return false;
    sink.Clear();
    if (glyph->second.draw) glyph->second.draw(sink);
    advance = glyph->second.advance;
    return true;
  }

 private:
  FontMetrics metrics_;
  std::map<char16_t, TestGlyph> glyphs_;
  bool selects_;
};

// The face of the font file example: a space and a bar "I".
inline TestSystemFont* NewSansFont() {
  return new TestSystemFont({905, 212, 33}, {{u' ', {285, nullptr}}, {u'I', {285, [](PathSink& sink) {
                                                                               sink.moveto(94, 0);
                                                                               sink.lineto(94, -733);
                                                                               sink.lineto(193, -733);
                                                                               sink.lineto(193, 0);
                                                                               sink.lineto(94, 0);
                                                                             }}}});
}

// Stores a font of the test face; the store's font keeps its own reference.
inline std::uint32_t AddTestFont(ObjectStore& store, const char16_t* name, const char16_t* face = u"Sans",
                                 std::int32_t style = 0) {
  SystemFont* system = NewSansFont();
  const std::uint32_t id =
      CreateFontObject(store, GrendakBase::SharedString(name), GrendakBase::SharedString(face), style, system);
  system->Release();
  return id;
}

inline GrendakBase::SharedString WidePath(const std::string& native) {
  return GrendakBase::SharedString(pl::FromUtf8(native).c_str());
}

// An expected output kept beside the tests.
inline std::string Golden(const std::string& name) {
  return pl::ReadFileBytes(pl::SourceDir() + "/printer/driver/document/testdata/" + name);
}

}  // namespace document_test
