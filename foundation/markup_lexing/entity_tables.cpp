/*
 * Holds the constant tables of names and codes and the searches over them. Both families share one
 * decode table and differ in what they encode; an encoder picks its family from the set and passes
 * the decode table back to the name search here. The entry and set arrays end in a mark, which
 * loops without a count stop at. A separate array of 32 characters answers what code page 1252
 * holds beyond ASCII and Latin-1.
 */
#include "foundation/markup_lexing/entity_tables.h"

#include <algorithm>

namespace {

// Ordinal order puts capitals before lower case and digits before letters, so dArr precedes dagger
// and sup1 precedes supe. Both ways of searching rely on it, so a new name must go in at its
// place. apos is read but absent from the encode tables, so a writer leaves an apostrophe as it
// is.
constexpr EntityEntry kHtmlEntities[] = {
    {198, u"AElig"},   {193, u"Aacute"},  {194, u"Acirc"},    {192, u"Agrave"},  {913, u"Alpha"},    {197, u"Aring"},
    {195, u"Atilde"},  {196, u"Auml"},    {914, u"Beta"},     {199, u"Ccedil"},  {935, u"Chi"},      {8225, u"Dagger"},
    {916, u"Delta"},   {208, u"ETH"},     {201, u"Eacute"},   {202, u"Ecirc"},   {200, u"Egrave"},   {917, u"Epsilon"},
    {919, u"Eta"},     {203, u"Euml"},    {915, u"Gamma"},    {205, u"Iacute"},  {206, u"Icirc"},    {204, u"Igrave"},
    {921, u"Iota"},    {207, u"Iuml"},    {922, u"Kappa"},    {923, u"Lambda"},  {924, u"Mu"},       {209, u"Ntilde"},
    {925, u"Nu"},      {338, u"OElig"},   {211, u"Oacute"},   {212, u"Ocirc"},   {210, u"Ograve"},   {937, u"Omega"},
    {927, u"Omicron"}, {216, u"Oslash"},  {213, u"Otilde"},   {214, u"Ouml"},    {934, u"Phi"},      {928, u"Pi"},
    {8243, u"Prime"},  {936, u"Psi"},     {929, u"Rho"},      {352, u"Scaron"},  {931, u"Sigma"},    {222, u"THORN"},
    {932, u"Tau"},     {920, u"Theta"},   {218, u"Uacute"},   {219, u"Ucirc"},   {217, u"Ugrave"},   {933, u"Upsilon"},
    {220, u"Uuml"},    {926, u"Xi"},      {221, u"Yacute"},   {376, u"Yuml"},    {918, u"Zeta"},     {225, u"aacute"},
    {226, u"acirc"},   {180, u"acute"},   {230, u"aelig"},    {224, u"agrave"},  {8501, u"alefsym"}, {945, u"alpha"},
    {38, u"amp"},      {8743, u"and"},    {8736, u"ang"},     {39, u"apos"},     {229, u"aring"},    {8776, u"asymp"},
    {227, u"atilde"},  {228, u"auml"},    {8222, u"bdquo"},   {946, u"beta"},    {166, u"brvbar"},   {8226, u"bull"},
    {8745, u"cap"},    {231, u"ccedil"},  {184, u"cedil"},    {162, u"cent"},    {967, u"chi"},      {710, u"circ"},
    {9827, u"clubs"},  {8773, u"cong"},   {169, u"copy"},     {8629, u"crarr"},  {8746, u"cup"},     {164, u"curren"},
    {8659, u"dArr"},   {8224, u"dagger"}, {8595, u"darr"},    {176, u"deg"},     {948, u"delta"},    {9830, u"diams"},
    {247, u"divide"},  {233, u"eacute"},  {234, u"ecirc"},    {232, u"egrave"},  {8709, u"empty"},   {8195, u"emsp"},
    {8194, u"ensp"},   {949, u"epsilon"}, {8801, u"equiv"},   {951, u"eta"},     {240, u"eth"},      {235, u"euml"},
    {8364, u"euro"},   {8707, u"exist"},  {402, u"fnof"},     {8704, u"forall"}, {189, u"frac12"},   {188, u"frac14"},
    {190, u"frac34"},  {8260, u"frasl"},  {947, u"gamma"},    {8805, u"ge"},     {62, u"gt"},        {8660, u"hArr"},
    {8596, u"harr"},   {9829, u"hearts"}, {8230, u"hellip"},  {237, u"iacute"},  {238, u"icirc"},    {161, u"iexcl"},
    {236, u"igrave"},  {8465, u"image"},  {8734, u"infin"},   {8747, u"int"},    {953, u"iota"},     {191, u"iquest"},
    {8712, u"isin"},   {239, u"iuml"},    {954, u"kappa"},    {8656, u"lArr"},   {955, u"lambda"},   {9001, u"lang"},
    {171, u"laquo"},   {8592, u"larr"},   {8968, u"lceil"},   {8220, u"ldquo"},  {8804, u"le"},      {8970, u"lfloor"},
    {8727, u"lowast"}, {9674, u"loz"},    {8206, u"lrm"},     {8249, u"lsaquo"}, {8216, u"lsquo"},   {60, u"lt"},
    {175, u"macr"},    {8212, u"mdash"},  {181, u"micro"},    {183, u"middot"},  {8722, u"minus"},   {956, u"mu"},
    {8711, u"nabla"},  {160, u"nbsp"},    {8211, u"ndash"},   {8800, u"ne"},     {8715, u"ni"},      {172, u"not"},
    {8713, u"notin"},  {8836, u"nsub"},   {241, u"ntilde"},   {957, u"nu"},      {243, u"oacute"},   {244, u"ocirc"},
    {339, u"oelig"},   {242, u"ograve"},  {8254, u"oline"},   {969, u"omega"},   {959, u"omicron"},  {8853, u"oplus"},
    {8744, u"or"},     {170, u"ordf"},    {186, u"ordm"},     {248, u"oslash"},  {245, u"otilde"},   {8855, u"otimes"},
    {246, u"ouml"},    {182, u"para"},    {8706, u"part"},    {8240, u"permil"}, {8869, u"perp"},    {966, u"phi"},
    {960, u"pi"},      {982, u"piv"},     {177, u"plusmn"},   {163, u"pound"},   {8242, u"prime"},   {8719, u"prod"},
    {8733, u"prop"},   {968, u"psi"},     {34, u"quot"},      {8658, u"rArr"},   {8730, u"radic"},   {9002, u"rang"},
    {187, u"raquo"},   {8594, u"rarr"},   {8969, u"rceil"},   {8221, u"rdquo"},  {8476, u"real"},    {174, u"reg"},
    {8971, u"rfloor"}, {961, u"rho"},     {8207, u"rlm"},     {8250, u"rsaquo"}, {8217, u"rsquo"},   {8218, u"sbquo"},
    {353, u"scaron"},  {8901, u"sdot"},   {167, u"sect"},     {173, u"shy"},     {963, u"sigma"},    {962, u"sigmaf"},
    {8764, u"sim"},    {9824, u"spades"}, {8834, u"sub"},     {8838, u"sube"},   {8721, u"sum"},     {8835, u"sup"},
    {185, u"sup1"},    {178, u"sup2"},    {179, u"sup3"},     {8839, u"supe"},   {223, u"szlig"},    {964, u"tau"},
    {8756, u"there4"}, {952, u"theta"},   {977, u"thetasym"}, {8201, u"thinsp"}, {254, u"thorn"},    {732, u"tilde"},
    {215, u"times"},   {8482, u"trade"},  {8657, u"uArr"},    {250, u"uacute"},  {8593, u"uarr"},    {251, u"ucirc"},
    {249, u"ugrave"},  {168, u"uml"},     {978, u"upsih"},    {965, u"upsilon"}, {252, u"uuml"},     {8472, u"weierp"},
    {958, u"xi"},      {253, u"yacute"},  {165, u"yen"},      {255, u"yuml"},    {950, u"zeta"},     {8205, u"zwj"},
    {8204, u"zwnj"},   {-1, nullptr},
};
// The constant leaves out the end mark: 253 names and one mark make 254 elements. A name added
// without raising it fails to compile here instead of falling outside the bisection.
static_assert(std::size(kHtmlEntities) == kHtmlEntityCount + 1);

// Markup characters and Latin-1.
constexpr EntityEntry kEncode1252[] = {
    {198, u"AElig"},  {193, u"Aacute"}, {194, u"Acirc"},  {192, u"Agrave"}, {197, u"Aring"},  {195, u"Atilde"},
    {196, u"Auml"},   {199, u"Ccedil"}, {208, u"ETH"},    {201, u"Eacute"}, {202, u"Ecirc"},  {200, u"Egrave"},
    {203, u"Euml"},   {205, u"Iacute"}, {206, u"Icirc"},  {204, u"Igrave"}, {207, u"Iuml"},   {209, u"Ntilde"},
    {211, u"Oacute"}, {212, u"Ocirc"},  {210, u"Ograve"}, {216, u"Oslash"}, {213, u"Otilde"}, {214, u"Ouml"},
    {222, u"THORN"},  {218, u"Uacute"}, {219, u"Ucirc"},  {217, u"Ugrave"}, {220, u"Uuml"},   {221, u"Yacute"},
    {225, u"aacute"}, {226, u"acirc"},  {180, u"acute"},  {230, u"aelig"},  {224, u"agrave"}, {38, u"amp"},
    {229, u"aring"},  {227, u"atilde"}, {228, u"auml"},   {166, u"brvbar"}, {231, u"ccedil"}, {184, u"cedil"},
    {162, u"cent"},   {169, u"copy"},   {164, u"curren"}, {176, u"deg"},    {247, u"divide"}, {233, u"eacute"},
    {234, u"ecirc"},  {232, u"egrave"}, {240, u"eth"},    {235, u"euml"},   {189, u"frac12"}, {188, u"frac14"},
    {190, u"frac34"}, {62, u"gt"},      {237, u"iacute"}, {238, u"icirc"},  {161, u"iexcl"},  {236, u"igrave"},
    {191, u"iquest"}, {239, u"iuml"},   {171, u"laquo"},  {60, u"lt"},      {175, u"macr"},   {181, u"micro"},
    {183, u"middot"}, {160, u"nbsp"},   {172, u"not"},    {241, u"ntilde"}, {243, u"oacute"}, {244, u"ocirc"},
    {242, u"ograve"}, {170, u"ordf"},   {186, u"ordm"},   {248, u"oslash"}, {245, u"otilde"}, {246, u"ouml"},
    {182, u"para"},   {177, u"plusmn"}, {163, u"pound"},  {34, u"quot"},    {187, u"raquo"},  {174, u"reg"},
    {167, u"sect"},   {173, u"shy"},    {185, u"sup1"},   {178, u"sup2"},   {179, u"sup3"},   {223, u"szlig"},
    {254, u"thorn"},  {215, u"times"},  {250, u"uacute"}, {251, u"ucirc"},  {249, u"ugrave"}, {168, u"uml"},
    {252, u"uuml"},   {253, u"yacute"}, {165, u"yen"},    {255, u"yuml"},   {-1, nullptr},
};

// The encoder finds these entries by code through an index it sorts itself, so it needs the end
// mark but not the name order. Characters absent here, such as U+00E9, are written as themselves
// in this family.
constexpr EntityEntry kEncode65001[] = {
    {38, u"amp"}, {62, u"gt"}, {60, u"lt"}, {160, u"nbsp"}, {34, u"quot"}, {-1, nullptr},
};

// Both families point at the same decode table, so the encoder's index, keyed by table address, is
// built once for the two.
constexpr EntityTableSet kDefaultTableSet[] = {
    {kEntityFamily1252, kHtmlEntities, kEncode1252},
    {kEntityFamily65001, kHtmlEntities, kEncode65001},
    {-1, nullptr, nullptr},
};

// 0x80-0x9F of code page 1252; 0 marks the five unassigned bytes.
constexpr char16_t k1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

// Ordinal order of a key and a terminated name, without measuring the name.
int CompareName(std::u16string_view key, const char16_t* name) {
  size_t i = 0;
  for (; i < key.size() && name[i]; ++i) {
    if (key[i] != name[i]) return key[i] < name[i] ? -1 : 1;
  }
  // All units compared so far are equal, so length decides: ampx against amp answers 1, am against
  // amp answers -1.
  if (i < key.size()) return 1;
  return name[i] ? -1 : 0;
}

std::u16string_view NameWithoutSemicolon(std::u16string_view name) {
  // The empty check comes first because back and remove_suffix need a character. Just one
  // semicolon goes, so a name ending in two of them still ends in one and matches no built-in
  // name.
  if (!name.empty() && name.back() == u';') name.remove_suffix(1);
  return name;
}

}  // namespace

const EntityEntry* HtmlEntityTable() { return kHtmlEntities; }

const EntityTableSet* DefaultEntityTableSet() { return kDefaultTableSet; }

// A count must stop short of the end mark, whose null name the comparison would read; the scan
// tests the code first and so never compares that entry. The result points into table and lives as
// long as it does.
const EntityEntry* FindEntityByName(const EntityEntry* table, std::u16string_view name, int count) {
  if (!table) return nullptr;
  name = NameWithoutSemicolon(name);
  // Any negative count selects the scan. Looking for ampx, it passes amp, then meets and, where m
  // is less than n, and gives up there.
  if (count < 0) {
    for (const EntityEntry* e = table; e->code != -1; ++e) {
      const int order = CompareName(name, e->name);
      if (order == 0) return e;
      if (order < 0) return nullptr;
    }
    return nullptr;
  }
  // Past the last entry not greater than name; its predecessor is the last
  // of the equal entries when there are any.
  const EntityEntry* last =
      std::upper_bound(table, table + count, name,
                       [](std::u16string_view key, const EntityEntry& e) { return CompareName(key, e.name) < 0; });
  // The first test covers an empty range and a name smaller than every entry, where there is no
  // predecessor to read. For b over a, b, b, c the bound is index 3, so index 2 is compared and
  // answered.
  if (last == table || CompareName(name, (last - 1)->name) != 0) return nullptr;
  return last - 1;
}

// 0x96 reads element 22, which is 0x2013. A value outside the range answers 0 just as an
// unassigned byte does, so a caller cannot tell the two apart.
char16_t Windows1252Char(unsigned byte) { return byte >= 0x80 && byte <= 0x9F ? k1252High[byte - 0x80] : 0; }

bool IsWindows1252Char(char32_t ch) {
  // The gap from 0x80 to 0x9F falls through and is refused by the next line: as Unicode code
  // points these are controls, not the characters the page keeps at those bytes.
  if (ch < 0x80 || (ch >= 0xA0 && ch <= 0xFF)) return true;
  // These bounds are the smallest and largest assigned values of the array. They must be checked
  // before the cast to 16 bits: U+120AC would be cut to 0x20AC and match, and U+10000 would be cut
  // to 0 and match an unassigned mark.
  if (ch < 0x152 || ch > 0x2122) return false;
  return std::find(std::begin(k1252High), std::end(k1252High), static_cast<char16_t>(ch)) != std::end(k1252High);
}
