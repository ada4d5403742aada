// The desktop's own shell items in the order the shell lists them: the
// computer (the drives folder) and the network (the shares mounted into the
// path space), each with its item identifier, display name and attributes.
#pragma once

#include <string>
#include <vector>

#include "platform/shell/shell_folders.h"

constexpr DWORD SFGAO_FOLDER = 0x20000000;
constexpr DWORD SFGAO_HASSUBFOLDER = 0x80000000;

namespace pl {

struct DesktopItem {
  DesktopItem() = default;
  ~DesktopItem();
  DesktopItem(DesktopItem&& other) noexcept;
  DesktopItem& operator=(DesktopItem&&) = delete;
  DesktopItem(const DesktopItem&) = delete;
  DesktopItem& operator=(const DesktopItem&) = delete;

  LPITEMIDLIST id = nullptr;  // owned
  std::u16string displayName;
  DWORD attributes = 0;
};

// The network item has subfolders only while a share or a remote file
// system is mounted.
std::vector<DesktopItem> ListDesktopItems();

}  // namespace pl
