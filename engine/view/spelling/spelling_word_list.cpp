/*
 * Keeps the user's word list in memory as a sorted map and mirrors it to one file. Load decodes
 * the bytes and parses them line by line; Create and Add change the map and then rewrite the whole
 * file through Save. The path is remembered by Load or Create, so one of them has to succeed in
 * setting it before Add can write anywhere useful.
 */
#include "engine/view/spelling/spelling_word_list.h"

#include <cwctype>
#include <fstream>
#include <iterator>

namespace {

bool ReadBytes(const std::string& path, std::string& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

}  // namespace

// Each code unit gives its high byte first, so U+00E9 becomes 00 E9; a surrogate pair passes
// through as two units. No byte-order mark is written.
std::string ToUtf16BigEndian(const std::u16string& text) {
  std::string bytes;
  bytes.reserve(text.size() * 2);
  for (const char16_t unit : text) {
    bytes.push_back(static_cast<char>(unit >> 8));
    bytes.push_back(static_cast<char>(unit & 0xff));
  }
  return bytes;
}

std::u16string FromUtf16BigEndian(const std::string& bytes) {
  std::u16string text;
  text.reserve(bytes.size() / 2);
  // Stops before an odd last byte, which is dropped. The casts to unsigned char keep bytes from
  // 0x80 up from being sign-extended into the other half of the unit.
  for (size_t i = 0; i + 1 < bytes.size(); i += 2)
    text.push_back(
        static_cast<char16_t>((static_cast<unsigned char>(bytes[i]) << 8) | static_cast<unsigned char>(bytes[i + 1])));
  if (!text.empty() && text.front() == u'\xfeff') text.erase(0, 1);
  return text;
}

bool SpellingWordList::Load(const std::string& nativePath) {
  std::string bytes;
  // A failed read returns before anything is changed, so the former path and entries stay in use.
  if (!ReadBytes(nativePath, bytes)) return false;
  path_ = nativePath;
  entries_.clear();
  const std::u16string text = FromUtf16BigEndian(bytes);
  size_t lineStart = 0;
  while (lineStart < text.size()) {
    size_t lineEnd = text.find(u'\n', lineStart);
    if (lineEnd == std::u16string::npos) lineEnd = text.size();
    std::u16string line = text.substr(lineStart, lineEnd - lineStart);
    lineStart = lineEnd + 1;
    if (!line.empty() && line.back() == u'\r') line.pop_back();
    const size_t tab = line.find(u'\t');
    // Without a tab the position is npos and the whole line is the word, which then keeps the
    // default ignore action.
    const std::u16string word = line.substr(0, tab);
    if (word.empty()) continue;
    SpellingWordEntry entry;
    if (tab != std::u16string::npos && tab + 1 < line.size()) entry.action = line[tab + 1];
    if (entry.action == kChangeAction) {
      // "teh", tab, "A", tab, "the" stores "the" as the other word; a change line without the
      // second tab is skipped.
      const size_t otherTab = line.find(u'\t', tab + 1);
      if (otherTab == std::u16string::npos) continue;
      entry.other = line.substr(otherTab + 1);
    }
    entries_[word] = entry;
  }
  return true;
}

bool SpellingWordList::Create(const std::string& nativePath) {
  path_ = nativePath;
  entries_.clear();
  return Save();
}

// The exact spelling wins over the lowered one. Only the first letter is lowered, so "Hello" finds
// "hello" but "HELLO" looks for "hELLO". The pointer refers into the map: it survives later
// additions, but not Load or Create, which clear the entries.
const SpellingWordEntry* SpellingWordList::Find(const std::u16string& word) const {
  auto found = entries_.find(word);
  if (found == entries_.end() && !word.empty() && std::iswupper(word[0])) {
    std::u16string lowered = word;
    lowered[0] = static_cast<char16_t>(std::towlower(word[0]));
    found = entries_.find(lowered);
  }
  return found == entries_.end() ? nullptr : &found->second;
}

bool SpellingWordList::Add(const std::u16string& word, const SpellingWordEntry& entry) {
  entries_[word] = entry;
  return Save();
}

bool SpellingWordList::Save() const {
  std::u16string text;
  for (const auto& [word, entry] : entries_) {
    text += word + u'\t' + entry.action;
    if (entry.action == kChangeAction) text += u'\t' + entry.other;
    text += u'\n';
  }
  std::ofstream out(path_, std::ios::binary | std::ios::trunc);
  out << ToUtf16BigEndian(text);
  // A failed open or write leaves the stream in a failed state, so the flush reports either one.
  return static_cast<bool>(out.flush());
}
