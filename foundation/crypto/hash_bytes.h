// Byte hashing and the small arithmetic and memory helpers of the containers.
#pragma once

#include <cstddef>
#include <cstdint>

// Mode with a non-zero low byte: shift-and-add; mode 0: a multiplicative hash
// kept below 516595003.
std::uint32_t HashBytes(const void* bytes, std::uint32_t length, int mode);

// The smallest r >= 0 with 2^r >= x (0 for x <= 1).
int CeilLog2(std::uint32_t x);

// The system tick count in sixtieths of a second; seeds the program's
// random-number generator.
std::uint32_t TickCount60();

inline int MinInt(int a, int b) { return a < b ? a : b; }
inline int MaxInt(int a, int b) { return a > b ? a : b; }
// -1, 0 or 1; 0 for length 0.
int CompareBytes(const void* a, const void* b, std::size_t length);
// Both do nothing for length 0 (null pointers are then allowed).
void MoveBytes(void* to, const void* from, std::size_t length);
void FillBytes(void* to, int value, std::size_t length);
// A new general-heap copy of the bytes, freed with std::free.
void* DuplicateBytes(const void* bytes, std::size_t length);
