/*
 * Holds the start delimiters in a trie whose nodes sit in one vector and refer to each other, and
 * to the entries in a second vector, by index. Register fills both, along with the first-character
 * tables that the header's inline tests read, and Match walks the trie from the root.
 */
#include "foundation/markup_lexing/server_markup_delimiters.h"

#include <algorithm>

#include "platform/base/strings/ascii_case.h"

ServerMarkupDelimiterTrie::ServerMarkupDelimiterTrie() : nodes_(1) {}

bool ServerMarkupDelimiterTrie::Register(const ServerMarkupDelimiter& entry) {
  const std::u16string_view start = entry.start.View();
  if (start.empty() || std::any_of(start.begin(), start.end(), [](char16_t ch) { return ch >= 128; })) return false;
  int node = kRoot;
  for (char16_t ch : start) {
    const char16_t key = FoldAscii(ch);
    int next = Child(node, key);
    if (next < 0) {
      next = static_cast<int>(nodes_.size());
      // Nodes are reached by index each time because emplace_back may move the vector; a reference
      // held across it would dangle.
      nodes_[node].children.emplace_back(key, next);
      nodes_.emplace_back();
    }
    node = next;
  }
  // A start entered again, in either letter case, ends at the same node and overwrites the old
  // entry, whatever its kind.
  if (nodes_[node].entry >= 0) {
    entries_[nodes_[node].entry] = entry;
  } else {
    nodes_[node].entry = static_cast<int>(entries_.size());
    entries_.push_back(entry);
  }
  StartFollowers& followers = followers_[FoldAscii(start[0])];
  if (start.size() > 1) {
    const char16_t next = FoldAscii(start[1]);
    // One bit per second character, 64 to a word: for "<%" the "%" is 37, so bit 37 of word 0 is
    // set under "<".
    followers.next[next >> 6] |= std::uint64_t{1} << (next & 63);
  } else {
    followers.any = true;
  }
  startChars_[start[0]] = true;
  startChars_[FoldAscii(start[0])] = true;
  if (start[0] >= u'a' && start[0] <= u'z') startChars_[start[0] - 32] = true;
  ++generation_;
  return true;
}

void ServerMarkupDelimiterTrie::Clear() {
  nodes_.assign(1, Node());
  entries_.clear();
  std::fill(std::begin(startChars_), std::end(startChars_), false);
  std::fill(std::begin(followers_), std::end(followers_), StartFollowers());
  ++generation_;
}

int ServerMarkupDelimiterTrie::Child(int node, char16_t ch) const {
  if (node < 0 || node >= static_cast<int>(nodes_.size()) || ch >= 128) return -1;
  const char16_t key = FoldAscii(ch);
  for (const auto& [c, next] : nodes_[node].children) {
    if (c == key) return next;
  }
  return -1;
}

const ServerMarkupDelimiter* ServerMarkupDelimiterTrie::EntryOf(int node) const {
  if (node < 0 || node >= static_cast<int>(nodes_.size()) || nodes_[node].entry < 0) return nullptr;
  return &entries_[nodes_[node].entry];
}

// Entries of another kind are passed over without ending the walk. With "<%" and "<%=" both of the
// wanted kind, "<%=x" answers "<%=" and "<%x" answers "<%".
const ServerMarkupDelimiter* ServerMarkupDelimiterTrie::Match(std::u16string_view text, size_t pos, int kind) const {
  const ServerMarkupDelimiter* found = nullptr;
  for (int node = kRoot; pos < text.size();) {
    node = Child(node, text[pos++]);
    if (node < 0) break;
    const ServerMarkupDelimiter* entry = EntryOf(node);
    if (entry && entry->kind == kind) found = entry;
  }
  return found;
}

void RegisterBuiltInServerDelimiters(ServerMarkupDelimiterTrie& trie, int aspType, int phpType) {
  trie.Register({1, u"<%", u"%>", aspType});
  trie.Register({1, u"<?php", u"?>", phpType});
  trie.Register({1, u"<?=", u"?>", phpType});
}

ServerMarkupDelimiterTrie& ServerMarkupDelimiters() {
  static ServerMarkupDelimiterTrie trie = [] {
    ServerMarkupDelimiterTrie builtIn;
    RegisterBuiltInServerDelimiters(builtIn, 0, 0);
    return builtIn;
  }();
  return trie;
}

bool DelimiterMatchesAt(std::u16string_view text, size_t pos, std::u16string_view delimiter) {
  // The test of pos comes first, as the unsigned subtraction would wrap round for a pos past the
  // end.
  if (pos > text.size() || text.size() - pos < delimiter.size()) return false;
  for (size_t i = 0; i < delimiter.size(); ++i) {
    if (FoldAscii(text[pos + i]) != FoldAscii(delimiter[i])) return false;
  }
  return true;
}
