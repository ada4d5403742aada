// What a save would change of a page's bytes, named for the question asked
// before it: the characters the code page has no form for, and where bytes
// of the file that did not decode are.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/strings/cstring.h"

// Where a save of a page's text first gives other bytes than its file's,
// with the unchanged bytes around them, by which the save's own bytes show
// what they become.
struct PageByteChange {
  int line = 0;        // 1-based; 0 when the code page's units are not bytes
  size_t offset = 0;   // of the bytes in the file's text, after any byte-order mark
  std::string bytes;   // the file's bytes there (a few)
  std::string before;  // the file's bytes just before them, and just after
  std::string after;
};

// Every place a save changes the bytes of: the first few, by which the
// question names them, and how many there are in all (0: none).
struct PageByteChanges {
  std::vector<PageByteChange> first;
  size_t count = 0;
};

struct UnwritableCharacter {
  char32_t ch = 0;
  int line = 0;  // 1-based, where it first stands
};

// The distinct characters of text that the code page cannot write, in the
// order they first stand, at most limit of them; count gets how many there
// are in all.
std::vector<UnwritableCharacter> FindUnwritableCharacters(std::u16string_view text, int codePage, size_t limit,
                                                          size_t& count);

// What written (the bytes a save writes) holds in place of the change's
// bytes, looked for from the offset from on (an earlier change's form ends
// there); at receives where it starts. False when its surroundings are not
// there as they were.
bool FindWrittenForm(const PageByteChange& change, std::string_view written, size_t from, std::string& form,
                     size_t& at);

// One line for each change: the characters text cannot be written with when
// lost is set, then the file's bytes of each of changes (those not empty)
// and, where written shows it, what they become, the places past the first
// few counted. When they become what U+FFFD does, the U+FFFD they decoded to
// is not named again as a character.
CString DescribeSaveChanges(std::u16string_view text, int codePage, bool lost, const PageByteChanges& changes,
                            std::string_view written);
