// The ranges that all style tokens and the texts of edits live in. Each is
// one piece of address space reserved once, so that a 32-bit index names a
// token or a character wherever it is: a token takes 8 bytes, and tokens of
// different lists can still be linked together. A token's neighbours are the
// tokens beside it in the range unless it is relinked: the links of the few
// relinked tokens (list ends, edits) are kept aside by index. The text a list
// is made from stays where its caller put it: each group of kTokensPerText
// tokens has the address of the text its tokens may point into. Freed pieces
// are kept by size for the next parse, and memory is put behind a range only
// as far as it has been used, so a first parse faults in few pages.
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
constexpr std::uint32_t kTokensPerText = 16;
// Text indexes stay below this: the top bit of a token's text index tells
// its own text from the text range.
constexpr std::uint32_t kTextIndexLimit = std::uint32_t{1} << 31;

// Room for count tokens or characters (uninitialised); throws
// std::bad_alloc when the range is full. Room for tokens is usually taken for
// the most a text can have (one a character): what stays unused is never
// touched, and so never faulted in.
std::uint32_t TakeTokens(std::uint32_t count);
// Gives the room back, forgetting the links of its relinked tokens.
void GiveTokens(std::uint32_t first, std::uint32_t count);
// The tokens of the group of token may point into ownText.
inline void NoteOwnText(std::uint32_t token, const char16_t* ownText) { ownTexts[token / kTokensPerText] = ownText; }
std::uint32_t TakeText(std::uint32_t count);
void GiveText(std::uint32_t first, std::uint32_t count);

// The neighbours of a relinked token (0: none).
struct TokenLinks {
  std::uint32_t prev;
  std::uint32_t next;
};
TokenLinks LinksOf(std::uint32_t token);
// Keeps the links of token aside; false (and nothing kept) when they are its
// neighbours in the range.
bool SetLinks(std::uint32_t token, TokenLinks links);

// Lengths that do not fit a token's length field, by token index.
std::uint32_t LongLength(std::uint32_t token);
void SetLongLength(std::uint32_t token, std::uint32_t length);

// Gives the memory of both ranges back to the system when no piece is in
// use; false (and nothing freed) while some are.
bool ReleaseUnused();

}  // namespace style_arena
