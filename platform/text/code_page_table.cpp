/*
 * Answers which converter, family and character set belong to a code page, and which code page a
 * charset name means. Both questions rest on constant tables, so there is nothing to set up and no
 * order of calls to keep. Lookups by number first turn the pseudo code pages into concrete ones
 * and then search kEntries. Lookups by name try the entries' own names, then the aliases, and last
 * ICU's alias data, whose answer counts only if kEntries has that code page.
 */
#include "platform/text/code_page_table.h"

#include <unicode/ucnv.h>

#include <algorithm>
#include <charconv>
#include <string>

namespace pl {
namespace {

// Ordered by code page, for the binary search below.
constexpr CodePageEntry kEntries[] = {
    {437, "ibm-437_P100-1995", "ibm437", 1252, 255},
    {720, "ibm-720_P100-1997", "dos-720", 1256, 178},
    {737, "ibm-737_P100-1997", "ibm737", 1253, 161},
    {775, "ibm-775_P100-1996", "ibm775", 1257, 186},
    {850, "ibm-850_P100-1995", "ibm850", 1252, 0},
    {852, "ibm-852_P100-1995", "ibm852", 1250, 238},
    {855, "ibm-855_P100-1995", "ibm855", 1251, 204},
    {857, "ibm-857_P100-1995", "ibm857", 1254, 162},
    {858, "ibm-858_P100-1997", "ibm00858", 1252, 0},
    {862, "ibm-862_P100-1995", "dos-862", 1255, 177},
    {866, "ibm-866_P100-1995", "cp866", 1251, 204},
    {874, "windows-874-2000", "windows-874", 874, 222},
    {932, "ibm-943_P15A-2003", "shift_jis", 932, 128},
    {936, "windows-936-2000", "gb2312", 936, 134},
    {949, "windows-949-2000", "ks_c_5601-1987", 949, 129},
    {950, "windows-950-2000", "big5", 950, 136},
    {1200, "UTF-16LE", "utf-16", 1200, 1},
    {1201, "UTF-16BE", "unicodefffe", 1200, 1},
    {1250, "ibm-5346_P100-1998", "windows-1250", 1250, 238},
    {1251, "ibm-5347_P100-1998", "windows-1251", 1251, 204},
    {1252, "ibm-5348_P100-1997", "windows-1252", 1252, 0},
    {1253, "ibm-5349_P100-1998", "windows-1253", 1253, 161},
    {1254, "ibm-5350_P100-1998", "windows-1254", 1254, 162},
    {1255, "ibm-9447_P100-2002", "windows-1255", 1255, 177},
    {1256, "ibm-9448_X100-2005", "windows-1256", 1256, 178},
    {1257, "ibm-9449_P100-2002", "windows-1257", 1257, 186},
    {1258, "ibm-5354_P100-1998", "windows-1258", 1258, 163},
    {10000, "macos-0_2-10.2", "macintosh", 1252, 77},
    {10006, "macos-6_2-10.4", "x-mac-greek", 1253, 77},
    {10007, "macos-7_3-10.2", "x-mac-cyrillic", 1251, 77},
    {10029, "macos-29-10.2", "x-mac-ce", 1250, 77},
    {10081, "macos-35-10.2", "x-mac-turkish", 1254, 77},
    {12000, "UTF-32LE", "utf-32", 1200, 1},
    {12001, "UTF-32BE", "utf-32be", 1200, 1},
    {20127, "US-ASCII", "us-ascii", 1252, 0},
    {20866, "ibm-878_P100-1996", "koi8-r", 1251, 204},
    {21866, "ibm-1168_P100-2002", "koi8-u", 1251, 204},
    {28591, "ISO-8859-1", "iso-8859-1", 1252, 0},
    {28592, "ibm-912_P100-1995", "iso-8859-2", 1250, 238},
    {28593, "ibm-913_P100-2000", "iso-8859-3", 1254, 162},
    {28594, "ibm-914_P100-1995", "iso-8859-4", 1257, 186},
    {28595, "ibm-915_P100-1995", "iso-8859-5", 1251, 204},
    {28596, "ibm-1089_P100-1995", "iso-8859-6", 1256, 178},
    {28597, "ibm-9005_X110-2007", "iso-8859-7", 1253, 161},
    {28598, "ibm-5012_P100-1999", "iso-8859-8", 1255, 177},
    {28599, "ibm-920_P100-1995", "iso-8859-9", 1254, 162},
    {28603, "ibm-921_P100-1995", "iso-8859-13", 1257, 186},
    {28605, "ibm-923_P100-1998", "iso-8859-15", 1252, 0},
    {38598, "ibm-5012_P100-1999", "iso-8859-8-i", 1255, 177},
    {50220, "ISO_2022,locale=ja,version=0", "iso-2022-jp", 932, 128},
    {50225, "ISO_2022,locale=ko,version=0", "iso-2022-kr", 949, 129},
    {51932, "euc-jp-2007", "euc-jp", 932, 128},
    {51936, "ibm-1383_P110-1999", "euc-cn", 936, 134},
    {51949, "ibm-970_P110_P110-2006_U2", "euc-kr", 949, 129},
    {52936, "HZ", "hz-gb-2312", 936, 134},
    {54936, "gb18030", "gb18030", 936, 134},
    {65000, "UTF-7", "utf-7", 1200, 1},
    {65001, "UTF-8", "utf-8", 1200, 1},
};

// One further name for a code page. The lookup returns the number without checking it against
// kEntries, so a new alias must point to a code page listed there, and its name must be in lower
// case to be found at all.
struct CharsetAlias {
  const char* name;
  int codePage;
};

// Names in use on the web beside each entry's own charset name.
constexpr CharsetAlias kAliases[] = {
    {"ansi_x3.4-1968", 20127},
    {"ascii", 20127},
    {"big5-hkscs", 950},
    {"chinese", 936},
    {"cn-big5", 950},
    {"cp1252", 1252},
    {"cp367", 20127},
    {"cp819", 28591},
    {"cp932", 932},
    {"cp936", 936},
    {"cp949", 949},
    {"cp950", 950},
    {"csbig5", 950},
    {"cseuckr", 51949},
    {"cseucpkdfmtjapanese", 51932},
    {"csgb2312", 936},
    {"csiso2022jp", 50220},
    {"csiso2022kr", 50225},
    {"csisolatin1", 28591},
    {"csisolatin2", 28592},
    {"csisolatin9", 28605},
    {"csisolatincyrillic", 28595},
    {"csisolatingreek", 28597},
    {"csisolatinhebrew", 28598},
    {"cskoi8r", 20866},
    {"csksc56011987", 949},
    {"csshiftjis", 932},
    {"cswindows31j", 932},
    {"gb_2312-80", 936},
    {"gbk", 936},
    {"greek", 28597},
    {"hebrew", 28598},
    {"ibm819", 28591},
    {"iso-ir-100", 28591},
    {"iso-ir-149", 949},
    {"iso-ir-58", 936},
    {"iso8859-1", 28591},
    {"iso_8859-1", 28591},
    {"iso_8859-2", 28592},
    {"iso_8859-15", 28605},
    {"jis", 50220},
    {"koi", 20866},
    {"koi8", 20866},
    {"koi8r", 20866},
    {"korean", 949},
    {"ks_c_5601", 949},
    {"ks_c_5601-1989", 949},
    {"ks_c_5601_1987", 949},
    {"ksc5601", 949},
    {"ksc_5601", 949},
    {"l1", 28591},
    {"l2", 28592},
    {"l9", 28605},
    {"latin-9", 28605},
    {"latin1", 28591},
    {"latin2", 28592},
    {"logical", 38598},
    {"ms_kanji", 932},
    {"sjis", 932},
    {"shift-jis", 932},
    {"tis-620", 874},
    {"ucs-2", 1200},
    {"unicode", 1200},
    {"unicode-1-1-utf-7", 65000},
    {"unicode-1-1-utf-8", 65001},
    {"unicode-2-0-utf-8", 65001},
    {"us", 20127},
    {"utf-16be", 1201},
    {"utf-16le", 1200},
    {"utf-32le", 12000},
    {"utf8", 65001},
    {"visual", 28598},
    {"windows-31j", 932},
    {"x-ansi", 1252},
    {"x-euc", 51932},
    {"x-euc-cn", 51936},
    {"x-euc-jp", 51932},
    {"x-mac-roman", 10000},
    {"x-ms-cp932", 932},
    {"x-sjis", 932},
    {"x-unicode20utf8", 65001},
    {"x-x-big5", 950},
};

// Changes only A to Z and leaves other bytes alone, so the result does not depend on the C locale,
// as tolower would.
std::string LowerAscii(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lower;
}

}  // namespace

// The span views the constant table itself, so it stays valid for the whole run and the caller has
// nothing to free.
std::span<const CodePageEntry> CodePageEntries() { return kEntries; }

// The concrete values are fixed and do not follow the user's locale: 0 and 3 give 1252, 1 gives
// 437 and 2 gives 10000. The result need not exist in the table; FindCodePageEntry checks that.
int ResolveCodePage(UINT codePage) {
  switch (codePage) {
    case 0:  // CP_ACP
    case 3:  // CP_THREAD_ACP
      return 1252;
    case 1:  // CP_OEMCP
      return 437;
    case 2:  // CP_MACCP
      return 10000;
    // A number too large for int turns negative here and so matches no entry.
    default: return static_cast<int>(codePage);
  }
}

// Returns a pointer into the constant table, which callers may keep. Asking for 0 gives the entry
// for 1252, so the entry's codePage can differ from the number asked for.
const CodePageEntry* FindCodePageEntry(UINT codePage) {
  const int resolved = ResolveCodePage(codePage);
  // The search finds the first entry not below the number, which works only while kEntries stays
  // sorted; an entry out of place could make itself or others impossible to find.
  const auto* it = std::lower_bound(std::begin(kEntries), std::end(kEntries), resolved,
                                    [](const CodePageEntry& e, int cp) { return e.codePage < cp; });
  // The entry found may be a larger one: 1300 lands on 10000, and the comparison turns that into
  // null. The end test must come first, since a number above 65001 lands past the last entry.
  return it != std::end(kEntries) && it->codePage == resolved ? it : nullptr;
}

// The order of the three steps decides which wins: a name in kEntries beats the same name among
// the aliases, and both beat ICU. That lets the tables settle a name differently from ICU.
int CodePageOfCharsetName(std::string_view name) {
  if (name.empty()) return -1;
  // The names in both tables are written in lower case, so lowering the input once allows plain
  // comparisons below.
  const std::string lower = LowerAscii(name);
  for (const CodePageEntry& e : kEntries) {
    if (lower == e.charset) return e.codePage;
  }
  for (const CharsetAlias& a : kAliases) {
    if (lower == a.name) return a.codePage;
  }
  // Any other alias ICU knows that names one of our code pages.
  UErrorCode error = U_ZERO_ERROR;
  // Asks ICU for the name that its WINDOWS standard gives the converter behind this alias. A name
  // ICU does not know yields null, or an error, and ends as -1.
  const char* windowsName = ucnv_getStandardName(lower.c_str(), "WINDOWS", &error);
  if (U_FAILURE(error) || !windowsName) return -1;
  std::string_view number(windowsName);
  if (!number.starts_with("windows-")) return -1;
  // Drops the 8 characters of "windows-", so that "windows-1252" leaves "1252".
  number.remove_prefix(8);
  int codePage = 0;
  const auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), codePage);
  // The rest must be a number to its end; a form such as "windows-936-2000" would leave "-2000"
  // over and is refused.
  if (ec != std::errc() || end != number.data() + number.size()) return -1;
  // ICU may know Windows code pages that the table lacks; those count as unknown, so a caller can
  // look up the entry of the page returned here.
  return FindCodePageEntry(static_cast<UINT>(codePage)) ? codePage : -1;
}

}  // namespace pl
