// The spelling kit of a session: language dictionaries on hunspell and the
// user's word lists, behind the calls the spelling session makes (open and
// close lexicons, check a word, suggest, add a word with an action).
// Lexicon ids are small non-negative numbers; failures are negative.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/view/spelling/spelling_word_list.h"

class Hunspell;

// Check results: misspelled (suggestions wanted), or to be changed into the
// replacement without asking.
inline constexpr int kKitMisspelled = 0x01;
inline constexpr int kKitAutoChange = 0x02;
// Failures.
inline constexpr int kKitNoSession = -1;
inline constexpr int kKitFileError = -4;
inline constexpr int kKitNoLexicon = -24;
// Check and suggest with every dictionary open.
inline constexpr int kKitAnyDictionary = -1;

struct SpellingSuggestion {
  std::u16string word;
  int score;  // 0 to 100: how close the word is to the one checked
};

class SpellingKit {
 public:
  SpellingKit();
  ~SpellingKit();
  SpellingKit(const SpellingKit&) = delete;
  SpellingKit& operator=(const SpellingKit&) = delete;

  // A language dictionary named as a lexicon file ("en_US.lex" stands for
  // the hunspell pair "en_US.aff" and "en_US.dic"), found beside the given
  // path or, failing that, among the installed hunspell dictionaries.
  int OpenDictionary(const std::string& nativePath);
  // A word list that exists, or one made afresh (replacing any file).
  int OpenWordList(const std::string& nativePath);
  int CreateWordList(const std::string& nativePath);
  void CloseLexicon(int id);

  // 0 for a correct word, else the result bits; with kKitAutoChange the
  // replacement is set. The word lists are asked, and the one dictionary
  // given or else every dictionary.
  int Check(const std::u16string& word, std::u16string* replacement, int dictionaryId = kKitAnyDictionary) const;
  // The dictionaries' suggestions (the one given or all), best first, at
  // most count.
  std::vector<SpellingSuggestion> Suggest(const std::u16string& word, int count,
                                          int dictionaryId = kKitAnyDictionary) const;
  // Adds the word to a word list with the action (and the other word of a
  // change); 0, or a failure.
  int AddWord(int id, const std::u16string& word, char16_t action, const std::u16string& other);

 private:
  int Keep(std::unique_ptr<Hunspell> dictionary, std::unique_ptr<SpellingWordList> list);

  std::map<int, std::unique_ptr<Hunspell>> dictionaries_;
  std::map<int, std::unique_ptr<SpellingWordList>> wordLists_;
  int nextId_ = 0;
};

// How close two words are, 0 to 100, by their edit distance.
int WordSimilarity(const std::u16string& a, const std::u16string& b);
