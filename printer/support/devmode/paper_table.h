// The paper sizes the document printer knows, by the system's paper ids,
// in thousandths of a millimetre.
#pragma once

#include <cstdint>

struct PaperEntry {
  std::int16_t id;
  std::uint32_t width;
  std::uint32_t height;
};

inline constexpr std::int16_t kCustomPaperId = 256;
inline constexpr int kStandardPaperCount = 10;

const PaperEntry* FindPaper(std::int32_t id);
// The id of one of the papers offered to the user, its size in portrait
// form in the optional outputs; 256 and nothing written for an index out
// of range.
std::int32_t GetStandardPaper(int index, std::uint32_t* width, std::uint32_t* height);
// Puts the pair in portrait order (first <= second) or, without the flag,
// in landscape order (first > second); answers whether it exchanged them.
bool OrderPair(std::uint32_t& first, std::uint32_t& second, bool portrait);
