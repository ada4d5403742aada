// Whether a large load fits: the memory still available and the free swap
// together must hold it.
#pragma once

#include <cstdint>

// False, after calling warnLowMemory (when given), when they do not.
bool HasEnoughMemory(std::uint64_t bytes, void (*warnLowMemory)());
