/*
 * Answers questions about words from two stores, hunspell dictionaries and the user's word lists,
 * each lexicon kept in a map under its id. The open calls build a lexicon before Keep gives it an
 * id, so a failed open leaves the kit as it was. Check lets the word lists overrule the
 * dictionaries, while Suggest asks the dictionaries alone and scores their offers with
 * WordSimilarity. Words are converted to a dictionary's encoding on the way in and back on the way
 * out.
 */
#include "engine/view/spelling/spelling_kit.h"

#include <hunspell/hunspell.hxx>

#include <algorithm>
#include <filesystem>

#include "engine/view/spelling/hunspell_dictionaries.h"
#include "platform/base/strings/utf.h"

namespace {

bool FindDictionaryPair(const std::filesystem::path& folder, const std::string& stem, std::string& aff,
                        std::string& dic) {
  const std::filesystem::path affPath = folder / (stem + ".aff");
  const std::filesystem::path dicPath = folder / (stem + ".dic");
  std::error_code error;
  // With the error code passed in, a path that cannot be examined counts as not found instead of
  // throwing.
  if (!std::filesystem::is_regular_file(affPath, error) || !std::filesystem::is_regular_file(dicPath, error))
    return false;
  aff = affPath.string();
  dic = dicPath.string();
  return true;
}

// Words reach a dictionary in its own encoding: UTF-8, or one byte a
// character for the Latin-1 ones; a word the encoding cannot hold is empty.
std::string ToDictionaryText(Hunspell& dictionary, const std::u16string& word) {
  if (dictionary.get_dict_encoding() == "UTF-8") return pl::ToUtf8(word);
  std::string bytes;
  for (const char16_t unit : word) {
    // One unit above 0xff empties the whole word, and Check and Suggest then pass over this
    // dictionary. So U+00E9 goes in as the byte E9, but a word with U+0153 is not looked up at
    // all.
    if (unit > 0xff) return std::string();
    bytes.push_back(static_cast<char>(unit));
  }
  return bytes;
}

std::u16string FromDictionaryText(Hunspell& dictionary, const std::string& text) {
  if (dictionary.get_dict_encoding() == "UTF-8") return pl::FromUtf8(text);
  std::u16string word;
  // The cast keeps bytes from 0x80 up positive; where char is signed, E9 would otherwise widen to
  // FFE9 instead of 00E9.
  for (const char byte : text) word.push_back(static_cast<unsigned char>(byte));
  return word;
}

}  // namespace

// Defined here, where Hunspell is a complete type, because the map's unique_ptr members need that
// to delete their dictionaries.
SpellingKit::SpellingKit() = default;
SpellingKit::~SpellingKit() = default;

int SpellingKit::Keep(std::unique_ptr<Hunspell> dictionary, std::unique_ptr<SpellingWordList> list) {
  // Both maps draw on one counter, so an id names either a dictionary or a word list and
  // CloseLexicon can erase it from both without looking. A closed lexicon's id is not given out
  // again.
  const int id = nextId_++;
  if (dictionary) dictionaries_[id] = std::move(dictionary);
  if (list) wordLists_[id] = std::move(list);
  return id;
}

int SpellingKit::OpenDictionary(const std::string& nativePath) {
  const std::filesystem::path path(nativePath);
  const std::string stem = path.stem().string();
  std::string aff;
  std::string dic;
  HunspellDictionary installed;
  if (!FindDictionaryPair(path.parent_path(), stem, aff, dic)) {
    if (!FindHunspellDictionary(stem, installed)) return kKitNoLexicon;
    aff = installed.aff;
    dic = installed.dic;
  }
  return Keep(std::make_unique<Hunspell>(aff.c_str(), dic.c_str()), nullptr);
}

int SpellingKit::OpenWordList(const std::string& nativePath) {
  auto list = std::make_unique<SpellingWordList>();
  if (!list->Load(nativePath)) return kKitFileError;
  return Keep(nullptr, std::move(list));
}

int SpellingKit::CreateWordList(const std::string& nativePath) {
  auto list = std::make_unique<SpellingWordList>();
  if (!list->Create(nativePath)) return kKitFileError;
  return Keep(nullptr, std::move(list));
}

void SpellingKit::CloseLexicon(int id) {
  dictionaries_.erase(id);
  wordLists_.erase(id);
}

int SpellingKit::Check(const std::u16string& word, std::u16string* replacement, int dictionaryId) const {
  for (const auto& [id, list] : wordLists_) {
    const SpellingWordEntry* entry = list->Find(word);
    if (!entry) continue;
    // The first list holding the word decides. Any action other than a change accepts the word,
    // even one no dictionary knows.
    if (entry->action != kChangeAction) return 0;
    *replacement = entry->other;
    return kKitAutoChange;
  }
  // One dictionary that accepts the word is enough. With none open, or an id that matches none, a
  // word the lists do not hold comes back as misspelled.
  for (const auto& [id, dictionary] : dictionaries_) {
    if (dictionaryId != kKitAnyDictionary && id != dictionaryId) continue;
    const std::string text = ToDictionaryText(*dictionary, word);
    if (!text.empty() && dictionary->spell(text)) return 0;
  }
  return kKitMisspelled;
}

std::vector<SpellingSuggestion> SpellingKit::Suggest(const std::u16string& word, int count, int dictionaryId) const {
  std::vector<SpellingSuggestion> found;
  for (const auto& [id, dictionary] : dictionaries_) {
    if (dictionaryId != kKitAnyDictionary && id != dictionaryId) continue;
    const std::string text = ToDictionaryText(*dictionary, word);
    if (text.empty()) continue;
    for (const std::string& suggestion : dictionary->suggest(text)) {
      if (static_cast<int>(found.size()) == count) return found;
      const std::u16string other = FromDictionaryText(*dictionary, suggestion);
      found.push_back({other, WordSimilarity(word, other)});
    }
  }
  return found;
}

int SpellingKit::AddWord(int id, const std::u16string& word, char16_t action, const std::u16string& other) {
  const auto list = wordLists_.find(id);
  if (list == wordLists_.end()) return kKitNoLexicon;
  return list->second->Add(word, SpellingWordEntry{action, other}) ? 0 : kKitFileError;
}

int WordSimilarity(const std::u16string& a, const std::u16string& b) {
  const size_t longer = std::max(a.size(), b.size());
  if (longer == 0) return 100;
  // The edit distance is kept in one row: diagonal holds the value from the previous row that the
  // row has just overwritten.
  std::vector<size_t> row(b.size() + 1);
  for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    size_t diagonal = row[0];
    row[0] = i;
    for (size_t j = 1; j <= b.size(); ++j) {
      const size_t above = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diagonal = above;
    }
  }
  // The distance is at most the longer length, so the unsigned subtraction cannot wrap. For
  // "recieve" and "receive" it is 2 over 7 letters: 200 / 7 gives 28, and the score is 72.
  return static_cast<int>(100 - 100 * row[b.size()] / longer);
}
