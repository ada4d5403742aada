// Zero-terminated UTF-16 text compared as the system lower-cases it, one
// code unit at a time.
#pragma once

namespace GrendakBase {

char16_t LowerUnit(char16_t unit);

// The first occurrence; null for an empty sought text or none.
const char16_t* FindNoCase(const char16_t* text, const char16_t* sought);
bool EqualsNoCase(const char16_t* a, const char16_t* b);
// The last occurrence of unit, or null.
const char16_t* FindLastChar(const char16_t* text, char16_t unit);

}  // namespace GrendakBase
