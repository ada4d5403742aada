// The file browser's remembered expanded folders: only its own keys, kept
// parents first (by key level, equal levels in insertion order), and kept
// across runs in the "File Browser" section of the user's settings.
#pragma once

#include <vector>

#include "platform/base/strings/cstring.h"
#include "platform/base/system/windef.h"

namespace pl {
class Profile;
}

inline constexpr char16_t kFileBrowserSettings[] = u"File Browser";

// Whether the key belongs in the list: prefixed keys and the no-site row.
bool IsRememberableKey(const CString& key);
// Inserts after the keys of its own and lower levels; a key not
// rememberable or already there is left out.
void RememberExpandedKey(std::vector<CString>& keys, const CString& key);
// "Expanded Dirs" values, in order; a missing count reads as none.
std::vector<CString> LoadRememberedFolders(const pl::Profile& profile);
// Writes the keys worth keeping renumbered from 0: not the desktop root,
// not the server rows themselves, not folders of network drives (driveType
// answers a drive's type, "X:").
void SaveRememberedFolders(const pl::Profile& profile, const std::vector<CString>& keys,
                           UINT (*driveType)(const CString& drive));
