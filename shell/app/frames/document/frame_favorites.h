// The Favorites menu's items as a document frame meets them. The script
// layer, which builds that menu, installs the hooks at start-up; without
// them no command is a favorite.
#pragma once

#include "platform/base/strings/cstring.h"
#include "platform/base/system/windef.h"

inline constexpr UINT kFirstFavoriteCommand = 40000;
inline constexpr UINT kLastFavoriteCommand = 42999;

struct FrameFavoritesHooks {
  // The file of the favorite the menu shows under the command; empty for a
  // command that is no favorite.
  CString (*favoriteFile)(UINT commandId) = nullptr;
  // The address an Internet shortcut file holds; empty when it holds none.
  CString (*internetShortcutAddress)(const CString& path) = nullptr;
};

FrameFavoritesHooks& GetFrameFavoritesHooks();

// Whether the command is one of the menu's favorites.
bool IsFavoriteCommand(UINT commandId);
// Where the favorite leads: a ".url" file's address, a ".lnk" file's target;
// empty for any other file.
CString FavoriteAddress(UINT commandId);
