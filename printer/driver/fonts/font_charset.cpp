/*
 * Looks a face up in fontconfig's list of installed fonts and reports its character set and full
 * name. The family is listed once, then walked in up to two passes, first for the exact style and
 * then for any. Results are copied out before the font set is destroyed, and on failure the output
 * arguments stay as the caller left them.
 */
#include "printer/driver/fonts/font_charset.h"

#include <string>

#include "platform/base/strings/utf.h"
#include "printer/driver/base/wide_text.h"
#include "printer/driver/fonts/style_name.h"

namespace {

constexpr std::uint32_t kMaxFaceUnits = 31;

std::string Property(FcPattern* font, const char* object) {
  // The string belongs to the pattern, so a copy is returned; a missing property reads as empty.
  FcChar8* value = nullptr;
  return FcPatternGetString(font, object, 0, &value) == FcResultMatch ? reinterpret_cast<const char*>(value) : "";
}

// The set a font is listed with first: Latin when it has Latin letters,
// else Chinese when it has the ideographs, else symbols.
std::uint8_t CharsetOf(FcPattern* font) {
  FcCharSet* characters = nullptr;
  // A font that states no coverage counts as ANSI.
  if (FcPatternGetCharSet(font, FC_CHARSET, 0, &characters) != FcResultMatch) return kAnsiCharset;
  if (FcCharSetHasChar(characters, 'A')) return kAnsiCharset;
  if (FcCharSetHasChar(characters, 0x4E00)) return kGb2312Charset;
  return kSymbolCharset;
}

std::int32_t StyleBitsOf(const std::u16string& styleName) {
  std::int32_t bits = 0;
  if (GrendakBase::FindNoCase(styleName.c_str(), u"bold")) bits |= kStyleBold;
  if (GrendakBase::FindNoCase(styleName.c_str(), u"italic") || GrendakBase::FindNoCase(styleName.c_str(), u"slanted"))
    bits |= kStyleItalic;
  return bits;
}

}  // namespace

bool FindFontCharset(std::int32_t wantedStyle, FcConfig* config, const GrendakBase::SharedString& faceName,
                     std::uint8_t& charset, GrendakBase::SharedString& fullName, bool trueTypeOnly, bool noSecondPass) {
  const std::u16string_view face = faceName.View().substr(0, kMaxFaceUnits);
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(pl::ToUtf8(face).c_str()));
  // Listed patterns carry just these properties, so one that Property or CharsetOf is to read must
  // be named here.
  FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, FC_STYLE, FC_FULLNAME, FC_FONTFORMAT, FC_CHARSET, nullptr);
  FcFontSet* fonts = FcFontList(config, pattern, objects);
  FcObjectSetDestroy(objects);
  FcPatternDestroy(pattern);
  if (!fonts) return false;
  FcPattern* found = nullptr;
  for (int pass = 0; pass < (noSecondPass ? 1 : 2) && !found; ++pass) {
    for (int i = 0; i < fonts->nfont && !found; ++i) {
      FcPattern* font = fonts->fonts[i];
      if (trueTypeOnly && Property(font, FC_FONTFORMAT) != "TrueType") continue;
      // The bits must be equal, not merely included: for wanted bold (1), a "Bold Italic" face (3)
      // fails here and is left to the second pass.
      if (pass == 0 && StyleBitsOf(pl::FromUtf8(Property(font, FC_STYLE))) != wantedStyle) continue;
      found = font;
    }
  }
  if (found) {
    charset = CharsetOf(found);
    std::string name = Property(found, FC_FULLNAME);
    // Without a full name, one is put together from the first family and style, such as "Foo
    // Bold".
    if (name.empty()) name = Property(found, FC_FAMILY) + " " + Property(found, FC_STYLE);
    fullName.Assign(pl::FromUtf8(name).c_str());
  }
  FcFontSetDestroy(fonts);
  return found != nullptr;
}
