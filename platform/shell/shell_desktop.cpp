/*
 * Builds the computer and network items, each owning the identifier the shell folder call hands
 * out. Items are moved into the list, so every identifier has one owner that frees it.
 */
#include "platform/shell/shell_desktop.h"

#include "platform/fs/native_path.h"
#include "platform/shell/network_mounts.h"

namespace pl {

DesktopItem::~DesktopItem() { ILFree(id); }

DesktopItem::DesktopItem(DesktopItem&& other) noexcept
    : id(other.id), displayName(std::move(other.displayName)), attributes(other.attributes) {
  // Without this both destructors would free the same identifier.
  other.id = nullptr;
}

std::vector<DesktopItem> ListDesktopItems() {
  struct Known {
    int csidl;
    const char16_t* name;
  };
  constexpr Known kDesktopChildren[] = {{CSIDL_DRIVES, u"Computer"}, {CSIDL_NETWORK, u"Network"}};
  std::vector<DesktopItem> items;
  for (const Known& known : kDesktopChildren) {
    DesktopItem item;
    if (SHGetSpecialFolderLocation(nullptr, known.csidl, &item.id) != S_OK) continue;
    item.displayName = known.name;
    // The mount table is read only for the network item, and only when no share is mounted.
    const bool hasSubfolders = known.csidl == CSIDL_DRIVES || HasShareMounts() || !ListNetworkMounts().empty();
    item.attributes = SFGAO_FOLDER | (hasSubfolders ? SFGAO_HASSUBFOLDER : 0);
    items.push_back(std::move(item));
  }
  return items;
}

}  // namespace pl
