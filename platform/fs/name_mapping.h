// File names cross the operating-system boundary here. Windows forbids
// \ : * ? " < > | in names while POSIX allows them, so a native name holding
// one of them is shown to the program with the character moved to the
// private-use area (U+F000 + c), and moved back on the way out.
#pragma once

#include <string>
#include <string_view>

namespace pl {

constexpr char16_t kPrivateNameBase = 0xF000;

// One native (UTF-8) name component to its Windows form.
std::u16string NativeNameToWindows(std::string_view native);
// One Windows-form name component to its native (UTF-8) form.
std::string WindowsNameToNative(std::u16string_view name);

// Name comparison as a Windows file system does it: simple upper-case
// mapping per code point, no normalisation.
bool NamesEqualNoCase(std::u16string_view a, std::u16string_view b);
// Negative, zero or positive, ordering by the same upper-case mapping.
int CompareNamesNoCase(std::u16string_view a, std::u16string_view b);
// Whether a native name, in its Windows form, equals the name ignoring case.
bool NativeNameEqualsNoCase(std::string_view native, std::u16string_view name);

}  // namespace pl
