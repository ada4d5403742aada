// A lexicon of the user's own: words to pass ('i') and words to change into
// another ('A'), kept as UTF-16 big-endian text, one entry a line: the word,
// a tab, the action, and for 'A' a tab and the other word.
#pragma once

#include <map>
#include <string>

inline constexpr char16_t kIgnoreAction = u'i';
inline constexpr char16_t kChangeAction = u'A';

struct SpellingWordEntry {
  char16_t action = kIgnoreAction;
  std::u16string other;
};

class SpellingWordList {
 public:
  // The list of the file at the native path; false when it cannot be read.
  bool Load(const std::string& nativePath);
  // An empty list, written at once; false when the file cannot be written.
  bool Create(const std::string& nativePath);
  // The entry of the word, or of the word with its first letter in lower
  // case (a capital at a sentence's start); null when there is none.
  const SpellingWordEntry* Find(const std::u16string& word) const;
  // Adds or replaces the word's entry and writes the file.
  bool Add(const std::u16string& word, const SpellingWordEntry& entry);

 private:
  bool Save() const;

  std::string path_;
  std::map<std::u16string, SpellingWordEntry> entries_;
};

// The text as UTF-16 big-endian bytes, and back (a leading byte-order mark
// dropped).
std::string ToUtf16BigEndian(const std::u16string& text);
std::u16string FromUtf16BigEndian(const std::string& bytes);
