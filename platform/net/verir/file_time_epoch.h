// Channels give file times in 100-ns units since 1601, as the system does.
#pragma once

#include <cstdint>

namespace QVVerIR {

inline constexpr int64_t kSecondsFrom1601To1970 = 11644473600LL;

}  // namespace QVVerIR
