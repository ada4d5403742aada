/*
 * Keeps the keys of expanded folders in a list with parents ahead of their children, and stores it
 * as numbered settings entries beside a count. Keys are filtered when they are added and again
 * when saved, while loading takes the stored entries in order as they are.
 */
#include "siteviews/files/remembered_folders.h"

#include "platform/reg/profile.h"
#include "platform/shell/shell_drives.h"
#include "siteviews/files/file_browser_keys.h"

namespace {

constexpr char16_t kRememberedCountEntry[] = u"Expanded Dirs";

CString RememberedEntryName(int index) {
  CString name;
  name.Format(u"Expanded Dir %d", index);
  return name;
}

bool IsKeptAtSave(const CString& key, UINT (*driveType)(const CString& drive)) {
  const CString servers = FileBrowserRootKey(kServersMarker);
  // Behind the servers root, a key needs a backslash to be kept: a server's folder has one, the
  // server's own row does not.
  if (key.Left(servers.GetLength()) == servers && key.GetLength() > servers.GetLength())
    return key.Mid(servers.GetLength()).Find(u'\\') >= 0;
  CString rest = key;
  if (StripFileBrowserPrefix(rest) && rest.GetLength() >= 2 && rest[1] == u':')
    return driveType(rest.Left(2)) != DRIVE_REMOTE;
  return true;
}

}  // namespace

bool IsRememberableKey(const CString& key) { return HasFileBrowserPrefix(key) || key == kNoSiteMarker; }

void RememberExpandedKey(std::vector<CString>& keys, const CString& key) {
  if (!IsRememberableKey(key)) return;
  for (const CString& kept : keys)
    if (kept == key) return;
  // Levels 1, 2, 3 given another 2 become 1, 2, 2, 3: the new key goes in before the first deeper
  // one.
  const int level = KeyLevel(key);
  auto at = keys.begin();
  while (at != keys.end() && KeyLevel(*at) <= level) ++at;
  keys.insert(at, key);
}

std::vector<CString> LoadRememberedFolders(const pl::Profile& profile) {
  std::vector<CString> keys;
  const int count = static_cast<int>(profile.GetProfileInt(kFileBrowserSettings, kRememberedCountEntry, 0));
  for (int i = 0; i < count; ++i)
    keys.push_back(profile.GetProfileString(kFileBrowserSettings, RememberedEntryName(i).GetString(), u""));
  return keys;
}

void SaveRememberedFolders(const pl::Profile& profile, const std::vector<CString>& keys,
                           UINT (*driveType)(const CString& drive)) {
  const CString desktop = FileBrowserRootKey(kDesktopMarker);
  int written = 0;
  for (const CString& key : keys) {
    if (key == desktop || !IsKeptAtSave(key, driveType)) continue;
    profile.WriteProfileString(kFileBrowserSettings, RememberedEntryName(written).GetString(), key.GetString());
    ++written;
  }
  // Only the keys written are counted. Entries left by a longer earlier list stay stored, but
  // loading stops at this count.
  profile.WriteProfileInt(kFileBrowserSettings, kRememberedCountEntry, written);
}
