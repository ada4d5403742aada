// The answers the link code and the file and URL chooser ask the program
// for: the user's link preference, the preferred start folder of file
// dialogs and the site a root folder belongs to.
#pragma once

// The preferences, in "General Preferences".
inline constexpr const char16_t* kLinkModeEntry = u"Links Relative To Document";
inline constexpr const char16_t* kDefaultBrowseFolderEntry = u"Default Browse Folder";

void InstallLinkHookSlots();
void RemoveLinkHookSlots();
