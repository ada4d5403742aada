/*
 * Derives language ids from the environment and code pages from language ids. LanguageOfCategory
 * reads the locale variables and maps the setting to an id; the interface language and the
 * keyboard layout differ only in which variables they pass. GetLocaleInfoW works apart from that,
 * on the locale its caller gives, and takes the code pages from CodePagesOf. The environment is
 * read anew on each call and nothing is cached.
 */
#include "platform/text/locale.h"

#include <cstdlib>
#include <initializer_list>
#include <string>
#include <string_view>

namespace {

// The ANSI and OEM code pages of a language. The key is the primary language alone, the low ten
// bits of a LANGID, so one row serves all its territories.
struct LanguageCodePages {
  WORD primary;
  UINT ansi;
  UINT oem;
};

// By primary language; Chinese and Serbian depend on the sub-language and
// are answered in AnsiCodePage.
constexpr LanguageCodePages kCodePages[] = {
    {0x01, 1256, 720},   // Arabic
    {0x02, 1251, 866},   // Bulgarian
    {0x05, 1250, 852},   // Czech
    {0x08, 1253, 737},   // Greek
    {0x0D, 1255, 862},   // Hebrew
    {0x0E, 1250, 852},   // Hungarian
    {0x11, 932, 932},    // Japanese
    {0x12, 949, 949},    // Korean
    {0x15, 1250, 852},   // Polish
    {0x18, 1250, 852},   // Romanian
    {0x19, 1251, 866},   // Russian
    {0x1B, 1250, 852},   // Slovak
    {0x1C, 1250, 852},   // Albanian
    {0x1E, 874, 874},    // Thai
    {0x1F, 1254, 857},   // Turkish
    {0x20, 1256, 720},   // Urdu
    {0x22, 1251, 866},   // Ukrainian
    {0x23, 1251, 866},   // Belarusian
    {0x24, 1250, 852},   // Slovenian
    {0x25, 1257, 775},   // Estonian
    {0x26, 1257, 775},   // Latvian
    {0x27, 1257, 775},   // Lithuanian
    {0x29, 1256, 720},   // Farsi
    {0x2A, 1258, 1258},  // Vietnamese
    {0x2F, 1251, 866},   // Macedonian
    {0x3F, 1251, 866},   // Kazakh
};

// Handles the languages whose code pages depend on the sub-language first, then searches the
// table. It always gives a usable pair, never a failure.
LanguageCodePages CodePagesOf(LANGID language) {
  const WORD primary = PRIMARYLANGID(language);
  if (primary == 0x04) {  // Chinese: simplified in the PRC and Singapore
    const WORD sub = SUBLANGID(language);
    // 0x0804 splits into primary 0x04 and sub 2, and so gives 936; 0x0404 has sub 1 and gives 950,
    // as does any other sub-language.
    const UINT page = sub == 2 || sub == 4 ? 936 : 950;
    return {primary, page, page};
  }
  if (primary == 0x1A) {  // Croatian, Serbian Latin, Serbian Cyrillic
    const WORD sub = SUBLANGID(language);
    // 0x0C1A has sub 3 and gets the Cyrillic pages 1251 and 855, while 0x041A has sub 1 and gets
    // 1250 and 852.
    return sub == 3 ? LanguageCodePages{primary, 1251, 855} : LanguageCodePages{primary, 1250, 852};
  }
  for (const LanguageCodePages& entry : kCodePages) {
    if (entry.primary == primary) return entry;
  }
  // Languages without a row get the Western pages; German (0x0407) and English (0x0409) are
  // answered here.
  return {primary, 1252, 850};
}

// Maps the start of a locale setting to a language id. The first match wins, so "zh_TW" has to
// stand before "zh", which would otherwise take it.
struct LocaleName {
  const char* name;  // language, or language_TERRITORY
  LANGID language;
};

// More specific names first.
constexpr LocaleName kLocaleNames[] = {
    {"zh_TW", 0x0404}, {"zh_HK", 0x0C04}, {"zh_MO", 0x1404}, {"zh_SG", 0x1004}, {"zh", 0x0804}, {"en_GB", 0x0809},
    {"pt_PT", 0x0816}, {"sr_RS", 0x0C1A}, {"ar", 0x0401},    {"bg", 0x0402},    {"cs", 0x0405}, {"da", 0x0406},
    {"de", 0x0407},    {"el", 0x0408},    {"en", 0x0409},    {"es", 0x0C0A},    {"fi", 0x040B}, {"fr", 0x040C},
    {"he", 0x040D},    {"hu", 0x040E},    {"it", 0x0410},    {"ja", 0x0411},    {"ko", 0x0412}, {"nl", 0x0413},
    {"nb", 0x0414},    {"pl", 0x0415},    {"pt", 0x0416},    {"ro", 0x0418},    {"ru", 0x0419}, {"hr", 0x041A},
    {"sk", 0x041B},    {"sq", 0x041C},    {"sv", 0x041D},    {"th", 0x041E},    {"tr", 0x041F}, {"ur", 0x0420},
    {"uk", 0x0422},    {"be", 0x0423},    {"sl", 0x0424},    {"et", 0x0425},    {"lv", 0x0426}, {"lt", 0x0427},
    {"fa", 0x0429},    {"vi", 0x042A},    {"mk", 0x042F},    {"kk", 0x043F},
};

// The language of the first setting given among the variables, in the order
// the C library reads them for one category.
LANGID LanguageOfCategory(std::initializer_list<const char*> variables) {
  const char* setting = nullptr;
  for (const char* name : variables) {
    setting = std::getenv(name);
    // An empty variable counts as unset. The first one with text decides, even when its language
    // is unknown: with LC_ALL=C, LANG is not consulted.
    if (setting && *setting) break;
  }
  // Tested again because the loop may also end with the last variable missing or empty.
  if (!setting || !*setting) return 0x0409;
  const std::string_view value(setting);
  for (const LocaleName& entry : kLocaleNames) {
    const std::string_view name(entry.name);
    // The name must end where a part of the setting ends. "de_AT.UTF-8" matches "de" because "_"
    // follows, whereas "csb_PL" does not match "cs". The size test guards the index into the
    // setting.
    if (value.starts_with(name) && (value.size() == name.size() || value[name.size()] == '_' ||
                                    value[name.size()] == '.' || value[name.size()] == '@')) {
      return entry.language;
    }
  }
  return 0x0409;
}

LANGID UserLanguage() { return LanguageOfCategory({"LC_ALL", "LC_CTYPE", "LANG"}); }

}  // namespace

LANGID GetUserDefaultUILanguage() { return LanguageOfCategory({"LC_ALL", "LC_MESSAGES", "LANG"}); }

int GetLocaleInfoW(LCID locale, LCTYPE type, LPWSTR data, int capacity) {
  if (capacity < 0 || (capacity > 0 && !data)) return 0;
  // Only the low word of the locale counts; the sort id above it is dropped.
  const LanguageCodePages pages = CodePagesOf(LANGIDFROMLCID(locale));
  UINT value;
  if (type == LOCALE_IDEFAULTANSICODEPAGE) {
    value = pages.ansi;
  } else if (type == LOCALE_IDEFAULTCODEPAGE) {
    value = pages.oem;
  } else {
    return 0;
  }
  const std::string digits = std::to_string(value);
  // The NUL is counted: "1252" needs 5 characters and "932" needs 4.
  const int needed = static_cast<int>(digits.size()) + 1;
  if (capacity == 0) return needed;
  // Nothing is written when the text does not fit, so the buffer never holds a shortened number.
  if (capacity < needed) return 0;
  for (size_t i = 0; i < digits.size(); ++i) data[i] = static_cast<char16_t>(digits[i]);
  data[digits.size()] = 0;
  return needed;
}

HKL GetKeyboardLayout(DWORD) {
  const LANGID language = UserLanguage();
  // The id goes into both words, so 0x0407 gives 0x04070407. The handle is just this number in a
  // pointer type and must not be dereferenced.
  return reinterpret_cast<HKL>(static_cast<ULONG_PTR>((static_cast<DWORD>(language) << 16) | language));
}
