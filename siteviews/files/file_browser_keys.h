// The file browser's key scheme: the "::FB::" namespace of its own rows,
// the markers of its virtual roots, the tree level a key implies, the icon
// key of a path, the size texts of disks and files, and which entries of a
// folder never become rows.
#pragma once

#include "SiteFTP/transfer/glue/transfer_cells.h"
#include "platform/base/strings/cstring.h"
#include "platform/base/system/windef.h"

inline constexpr char16_t kFileBrowserPrefix[] = u"::FB::";
inline constexpr char16_t kDesktopMarker[] = u"%%DESKTOP%%";
// kDesktopFilesMarker comes with the transfers' desktop files folder.
inline constexpr char16_t kComputerMarker[] = u"%%COMPUTER%%";
inline constexpr char16_t kNetworkMarker[] = u"%%NETWORK%%";
inline constexpr char16_t kServersMarker[] = u"%%SERVERS%%";
inline constexpr char16_t kServerMarker[] = u"%%SERVER%%";
inline constexpr char16_t kNoSiteMarker[] = u"@@NOSITEDEFINED@@";

// Holds one of the root markers anywhere ("%%SERVER%%" alone does not count).
bool IsSpecialRootKey(const CString& text);
// "::FB::" for flag 1, else empty.
CString FileBrowserKeyPrefix(int flag);
bool HasFileBrowserPrefix(const CString& text);
void AddFileBrowserPrefix(int flag, CString& path);
// Whether the prefix was there.
bool StripFileBrowserPrefix(CString& path);
// The prefixed marker of a root.
CString FileBrowserRootKey(const char16_t* marker);
// The level a key implies: roots 0 and 1, anything else by its backslashes,
// so that parents are re-expanded before their children.
int KeyLevel(const CString& key);

// The icon cache's key of a row's path.
CString IconKeyForPath(const CString& path, bool special, bool cut);

// A disk's capacity in whole megabytes rounded up: "1023MB", "1.50GB".
CString DiskSizeText(ULONGLONG bytes);
// A file's size in whole kilobytes rounded up: "2KB", "1.50MB".
CString FileSizeText(ULONGLONG bytes);

// A local folder scan leaves out design-note, server-script and backup
// folders in any case, shortcuts, hidden entries, lock files and the dots.
bool IsLeftOutOfFolderScan(const CString& name, DWORD attributes);
// A site listing hides lock files, anything below or named "_notes..." or
// "_qv...", and ".DS_Store".
bool IsHiddenInSiteListing(const CString& fullPath, const CString& name);
// A name a server listed that may become part of a local path: no dots
// entry, no separator, no NUL.
bool IsSafeEntryName(const CString& name);
