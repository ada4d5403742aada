/*
 * Keeps the table of message kinds, which registration fills and lookups search from the front.
 * Nothing here removes an entry, and registering a kind a second time leaves the first creator in
 * force.
 */
#include "workflow/messaging/message_types.h"

#include <vector>

namespace {

struct MessageTypeEntry {
  CString type;
  int version;
  MessageCreator creator;
};

// A function-local table: kinds register from static initialisers of
// other files, in whatever order the program loads them.
std::vector<MessageTypeEntry>& MessageTypeRegistry() {
  static std::vector<MessageTypeEntry> entries;
  return entries;
}

}  // namespace

bool RegisterMessageType(const CString& type, int version, MessageCreator creator) {
  std::vector<MessageTypeEntry>& entries = MessageTypeRegistry();
  for (const MessageTypeEntry& entry : entries)
    if (entry.version == version && entry.type.CompareNoCase(type) == 0) return true;
  entries.push_back({type, version, creator});
  return true;
}

MessageTypeMatch FindMessageType(const CString& type, int version, MessageCreator& creator) {
  // Seeing the type text with another version raises the answer to kUnknownVersion, but the search
  // goes on, as a later entry may have the wanted version. The creator is set only on kFound.
  MessageTypeMatch match = MessageTypeMatch::kUnknownType;
  for (const MessageTypeEntry& entry : MessageTypeRegistry()) {
    if (entry.type.CompareNoCase(type) != 0) continue;
    if (entry.version == version) {
      creator = entry.creator;
      return MessageTypeMatch::kFound;
    }
    match = MessageTypeMatch::kUnknownVersion;
  }
  return match;
}
