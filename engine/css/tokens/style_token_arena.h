// The ranges that all style tokens and the texts of edits live in. Each is
// one piece of address space reserved once, so that a 32-bit index names a
// token or a character wherever it is: a token takes 16 bytes, and tokens of
// different lists can still be linked together. The text a list is made from
// stays where its caller put it: each group of kTokensPerText tokens has the
// address of the text its tokens may point into. Freed pieces are kept by
// size for the next parse, and memory is put behind a range only as far as it
// has been used, so a first parse faults in few pages.
#pragma once

#include <cstddef>
#include <cstdint>

struct StyleToken;

namespace style_arena {

// Where the ranges start; set before the first token exists. Index 0 of
// either range is never handed out: as a token index it means "none".
inline StyleToken* tokenBase = nullptr;
inline char16_t* textBase = nullptr;
inline const char16_t** ownTexts = nullptr;  // by token index / kTokensPerText

// Tokens are taken in multiples of this many, aligned to it.
constexpr std::uint32_t kTokensPerText = 8;
// Text indexes stay below this: the top bit of a token's text index tells
// its own text from the text range.
constexpr std::uint32_t kTextIndexLimit = std::uint32_t{1} << 31;

// Room for count tokens or characters (uninitialised); throws
// std::bad_alloc when the range is full. The tokens may point into ownText.
std::uint32_t TakeTokens(std::uint32_t count, const char16_t* ownText);
void GiveTokens(std::uint32_t first, std::uint32_t count);
std::uint32_t TakeText(std::uint32_t count);
void GiveText(std::uint32_t first, std::uint32_t count);

// Lengths that do not fit a token's length field, by token index.
std::uint32_t LongLength(std::uint32_t token);
void SetLongLength(std::uint32_t token, std::uint32_t length);

// Gives the memory of both ranges back to the system when no piece is in
// use; false (and nothing freed) while some are.
bool ReleaseUnused();

}  // namespace style_arena
