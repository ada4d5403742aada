/*
 * Keeps a process-wide table of tag names, each with a flag for whether its content is parsed.
 * Lookup answers the fixed name patterns first, without a lock, then reads the table under a
 * shared lock; registering and clearing lock it exclusively. Registration and lookup fold names to
 * the same key before they touch the map.
 */
#include "foundation/markup_lexing/custom_tags.h"

#include <mutex>
#include <shared_mutex>
#include <string>
#include <unordered_map>

#include "platform/base/strings/ascii_case.h"

namespace {

std::u16string Folded(std::u16string_view name) {
  std::u16string key(name);
  for (char16_t& ch : key) ch = FoldAscii(ch);
  return key;
}

struct Table {
  std::shared_mutex mutex;
  std::unordered_map<std::u16string, bool> contentParsed;
};

Table& Tags() {
  static Table table;
  return table;
}

}  // namespace

bool IsKnownCustomTag(std::u16string_view name, bool& contentParsed) {
  const bool appServerTag = name.size() >= 3 && FoldAscii(name[0]) == u'b' && FoldAscii(name[1]) == u'q';
  if ((!name.empty() && name[0] == u'@') || appServerTag) {
    contentParsed = true;
    return true;
  }
  Table& table = Tags();
  std::shared_lock lock(table.mutex);
  const auto it = table.contentParsed.find(Folded(name));
  // An unknown name leaves contentParsed as the caller set it.
  if (it == table.contentParsed.end()) return false;
  contentParsed = it->second;
  return true;
}

void RegisterCustomTag(std::u16string_view name, bool contentParsed) {
  Table& table = Tags();
  std::unique_lock lock(table.mutex);
  // Registering a name again replaces its flag.
  table.contentParsed[Folded(name)] = contentParsed;
}

void ClearCustomTags() {
  Table& table = Tags();
  std::unique_lock lock(table.mutex);
  table.contentParsed.clear();
}
