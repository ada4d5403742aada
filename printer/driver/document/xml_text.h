// The text forms of the page description and font files.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Markup characters as entities; every code unit outside printable ASCII,
// each half of a surrogate pair included, as a hexadecimal reference.
void AppendEscapedXml(std::u16string& out, std::u16string_view text);
// Eight upper-case hexadecimal digits, most significant first.
void AppendHexColor(std::u16string& out, std::uint32_t colour);
