// What a save would change of a page's bytes, named for the question asked
// before it: the characters the code page has no form for, and where bytes
// of the file that did not decode are.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "platform/base/strings/cstring.h"

struct UnwritableCharacter {
  char32_t ch = 0;
  int line = 0;  // 1-based, where it first stands
};

// The distinct characters of text that the code page cannot write, in the
// order they first stand, at most limit of them; count gets how many there
// are in all.
std::vector<UnwritableCharacter> FindUnwritableCharacters(std::u16string_view text, int codePage, size_t limit,
                                                          size_t& count);

// One line for each change: the characters text cannot be written with when
// lost is set, then the file's bytes at changedLine (0: no line known) when
// changedBytes is not empty.
CString DescribeSaveChanges(std::u16string_view text, int codePage, bool lost, int changedLine,
                            std::string_view changedBytes);
