// The product's own bookmark folder inside the user's Favorites folder,
// the names a bookmark or folder may take, and the folder trees the
// bookmark dialogs show.
#pragma once

#include "platform/base/strings/cstring.h"

class UserTreeList;

// Favorites folder + "\" + the folder's user-interface name + "\"; empty
// when the user has no data folder (made first when asked).
CString BookmarksFolderPath(bool createDataFolder = false);
// Makes the Favorites folder and the bookmarks folder when missing: 0 when
// the bookmarks folder was made now, 1 otherwise (it was there or could
// not be made).
int EnsureBookmarksFolder();
bool BookmarksFolderExists();
// Whether the name holds a character file names cannot (/ \ : * ? " < > |).
bool HasInvalidBookmarkCharacter(const CString& name);
// A path with one backslash at its end.
CString WithBackslash(const CString& path);

inline constexpr int kFolderClosedImage = 6203;
inline constexpr int kFolderOpenImage = 6174;
inline constexpr int kBookmarkImage = 6182;

// Opens or closes the tree's current folder row and shows its picture.
void ToggleFolderRow(UserTreeList& tree);
