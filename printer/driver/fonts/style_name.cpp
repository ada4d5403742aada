/*
 * Derives style bits by searching a lowercased style name for words from two lists. Bold and
 * italic are sought independently, so one name can set both.
 */
#include "printer/driver/fonts/style_name.h"

#include "printer/driver/base/shared_string.h"

namespace {

// Entries are matched as substrings, so short stems cover longer forms: "kurs" finds "Kursiv". A
// very short entry can also hit inside unrelated words.
constexpr const char16_t* kBoldWords[] = {
    u"bold",   u"fett", u"gras",       u"negr",  u"fed",   u"lihavoitu", u"nero",   u"vet",      u"fet",  u"pogrubiona",
    u"krepko", u"lodi", u"Полужирный", u"Tučná", u"Kalın", u"nghiêng",   u"Έντονα", u"Félkövér", u"tučné"};
constexpr const char16_t* kItalicWords[] = {u"itali",   u"kurs",   u"cursi",  u"corsivo", u"itálico",
                                            u"poaevno", u"etzana", u"Курсив", u"kurzíva", u"İtalik",
                                            u"đậm",     u"Πλάγια", u"dőlt",   u"slanted"};

template <std::size_t N>
bool ContainsAny(const GrendakBase::SharedString& lowerName, const char16_t* const (&words)[N]) {
  for (const char16_t* word : words) {
    GrendakBase::SharedString lowerWord(word);
    // Entries may hold capitals, so they go through the same ToLower as the name; otherwise
    // "Полужирный" could not match.
    lowerWord.ToLower();
    if (lowerName.Find(lowerWord.Text(), 0) >= 0) return true;
  }
  return false;
}

}  // namespace

std::int32_t StyleFromName(const char16_t* styleName) {
  GrendakBase::SharedString name(styleName);
  if (name.Length() == 0) return 0;
  name.ToLower();
  // Checked before the lists, so "Regular Bold" gives 0.
  if (name.Find(u"regular", 0) >= 0) return 0;
  std::int32_t style = 0;
  if (ContainsAny(name, kBoldWords)) style |= kStyleBold;
  if (ContainsAny(name, kItalicWords)) style |= kStyleItalic;
  return style;
}
