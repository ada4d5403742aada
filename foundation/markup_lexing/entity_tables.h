// The built-in named character references and the per-code-page-family
// tables an EntityEncoder works from.
#pragma once

#include <string_view>

// One named reference. Tables are sorted by name (ordinal UTF-16 order) and
// end with an entry whose code is -1.
struct EntityEntry {
  int code;
  const char16_t* name;
};

// Code page families: the tables differ only in which characters a writer
// names (the 1252 family names Latin-1; the 65001 family only the markup
// characters and the no-break space). Both families decode every name.
constexpr int kEntityFamily1252 = 1252;
constexpr int kEntityFamily65001 = 65001;

// One family's tables; a table set is an array of these ended by family -1.
struct EntityTableSet {
  int family;
  const EntityEntry* decode;  // every name read in markup
  const EntityEntry* encode;  // the names EncodeChar writes
};

// The 252 HTML 4 names plus "apos".
const EntityEntry* HtmlEntityTable();
constexpr int kHtmlEntityCount = 253;

// Families 1252 and 65001 over the HTML tables.
const EntityTableSet* DefaultEntityTableSet();

// The entry named name (a final ";" of name is ignored). With count -1 the
// table is read from the start until its end mark or a greater name;
// otherwise count entries are bisected and the last of equal entries wins.
const EntityEntry* FindEntityByName(const EntityEntry* table, std::u16string_view name, int count);

// The characters that code points 0x80-0x9F stand for in code page 1252
// (pages written there use them in numeric references); 0 where 1252 has none.
char16_t Windows1252Char(unsigned byte);

// Whether code page 1252 holds the character.
bool IsWindows1252Char(char32_t ch);
