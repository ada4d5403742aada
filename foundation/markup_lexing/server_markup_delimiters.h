// The registered delimiters of server markup ("<%" ... "%>", "<?php" ...
// "?>", the start and end strings of tag specifications): a trie over the
// ASCII characters of the start delimiters. Letters match in either case.
#pragma once

#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/base/strings/ascii_case.h"
#include "platform/base/strings/cstring.h"

struct ServerMarkupDelimiter {
  int kind = 1;  // 1: a block from start to end; 0: a tag
  CString start;
  CString end;
  int directiveType = 0;  // the directive type a block is reported with
};

class ServerMarkupDelimiterTrie {
 public:
  static constexpr int kRoot = 0;

  ServerMarkupDelimiterTrie();

  // Enters the entry under its start delimiter, replacing an entry already
  // there; false (nothing entered) when the start is empty or not ASCII.
  bool Register(const ServerMarkupDelimiter& entry);
  void Clear();

  // The node reached from node by ch, or -1.
  int Child(int node, char16_t ch) const;
  // The entry of a node, or null.
  const ServerMarkupDelimiter* EntryOf(int node) const;
  // The entry of the longest start delimiter of a kind at pos, or null.
  const ServerMarkupDelimiter* Match(std::u16string_view text, size_t pos, int kind) const;
  // Whether some start delimiter begins with ch.
  bool IsStartChar(char16_t ch) const { return ch < 128 && startChars_[ch]; }
  // Whether some start delimiter begins with first followed by next (next
  // negative: at the end of the text); settles most "<" at a glance.
  // Inline: asked at every "<" of a page.
  bool MayStartWith(int first, int next) const {
    if (first < 0 || first >= 128 || !startChars_[first]) return false;
    const StartFollowers& followers = followers_[FoldAscii(static_cast<char16_t>(first))];
    if (followers.any) return true;
    if (next < 0 || next >= 128) return false;
    const char16_t folded = FoldAscii(static_cast<char16_t>(next));
    return (followers.next[folded >> 6] >> (folded & 63) & 1) != 0;
  }
  // Changes with every registration, so readers know to rebuild their tables.
  unsigned Generation() const { return generation_; }

 private:
  struct Node {
    int entry = -1;
    std::vector<std::pair<char16_t, int>> children;
  };

  std::vector<Node> nodes_;
  std::vector<ServerMarkupDelimiter> entries_;
  bool startChars_[128] = {};
  // By folded first character of a start delimiter: the folded second
  // characters that follow it, a bit each, and whether a delimiter of that
  // one character stands alone (any character may follow).
  struct StartFollowers {
    std::uint64_t next[2] = {};
    bool any = false;
  };
  StartFollowers followers_[128];
  unsigned generation_ = 0;
};

// Enters "<%" ... "%>" (ASP) and "<?php" ... "?>", "<?=" ... "?>" (PHP)
// with the directive types their blocks are reported with.
void RegisterBuiltInServerDelimiters(ServerMarkupDelimiterTrie& trie, int aspType, int phpType);

// The program's delimiters. They start with the built-in languages' own,
// untyped, so that configuration readers see the blocks; the engine gives
// them their directive types, and tag specifications add theirs, at start-up
// before pages are read.
ServerMarkupDelimiterTrie& ServerMarkupDelimiters();

// Case-insensitive in ASCII letters, as delimiters are matched.
bool DelimiterMatchesAt(std::u16string_view text, size_t pos, std::u16string_view delimiter);
