/*
 * Tells whether a menu built from a list of strings is out of date, by comparing a stored checksum
 * with a fresh one. NotifyMenuUpdated stores the list type and its checksum under the menu's name,
 * and GetMenuNeedsUpdating recomputes for that stored type. Both read the strings through the
 * source given to SetListSource, which therefore has to be set first.
 */
#include <cstdint>
#include <map>
#include <string>

#include "script/menus/js_menu_manager.h"

namespace {

struct ChecksumRecord {
  int type = 0;
  int checksum = 0;
};

menu_lists::ListSource g_source = nullptr;

std::map<std::u16string, ChecksumRecord>& Records() {
  static std::map<std::u16string, ChecksumRecord> records;
  return records;
}

bool IsListType(int type) { return type == 0 || type == 1 || type == 3 || type == 5 || type == 9; }

}  // namespace

namespace menu_lists {

void SetListSource(ListSource source) { g_source = source; }

int ChecksumOfStrings(const CStringArray& strings) {
  uint32_t h = 0;
  for (INT_PTR i = 0; i < strings.GetSize(); ++i) {
    const CString& text = strings[i];
    for (int k = 0; k < text.GetLength(); ++k) {
      // The top bit lost by doubling h is folded back into the lowest bit: h 0x80000000 and the
      // character 65 give carry 1 and 65 ^ 1 = 64.
      const uint32_t carry = static_cast<int32_t>(h) < 0 ? 1u : 0u;
      h = (static_cast<uint32_t>(text[k]) + 2u * h) ^ carry;
    }
  }
  return static_cast<int32_t>(h);
}

int CurrentChecksum(int type) {
  CStringArray strings;
  // A menu recorded with -1 counts as up to date for as long as its list still cannot be read.
  if (!IsListType(type) || !g_source || !g_source(type, strings)) return -1;
  if (type != 0) return ChecksumOfStrings(strings);
  // Fixed-width entries: each hashed over its first 400 characters, the
  // hashes summed.
  uint32_t sum = 0;
  for (INT_PTR i = 0; i < strings.GetSize(); ++i) {
    CStringArray one;
    one.Add(strings[i].Left(400));
    // Unsigned, so that the sum may wrap; adding makes the result independent of the entries'
    // order.
    sum += static_cast<uint32_t>(ChecksumOfStrings(one));
  }
  return static_cast<int32_t>(sum);
}

}  // namespace menu_lists

void NotifyMenuUpdated(const CString& menuName, int listType) {
  Records()[std::u16string(menuName.View())] = ChecksumRecord{listType, menu_lists::CurrentChecksum(listType)};
}

bool GetMenuNeedsUpdating(const CString& menuName) {
  const auto found = Records().find(std::u16string(menuName.View()));
  if (found == Records().end()) return true;
  return found->second.checksum != menu_lists::CurrentChecksum(found->second.type);
}
