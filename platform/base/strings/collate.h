// Linguistic comparison in the user's locale (ICU's default locale), for
// sorting text shown to the user: -1, 0 or 1.
#pragma once

#include <string_view>

namespace pl {

int Collate(std::u16string_view a, std::u16string_view b, bool ignore_case);
int CollateUtf8(std::string_view a, std::string_view b, bool ignore_case);

}  // namespace pl
