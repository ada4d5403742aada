/*
 * Finds the picture for a row key and keeps it in a map for later lookups of that key. Lookup
 * tries the map first, then LoadNamedBitmap for a numbered program picture, and last the shell, if
 * create allows it. Icons from the shell stay owned by the cache until its destructor destroys
 * them, so callers only borrow them.
 */
#include "siteviews/files/file_icon_cache.h"

#include <algorithm>

#include "SiteFTP/transfer/glue/transfer_dialogs.h"
#include "platform/gdi/icons.h"
#include "platform/shell/shell_file_info.h"
#include "shell/app/prefs/store/prefs_model.h"

namespace {

struct BuiltInRowPicture {
  const char16_t* key;
  int picture;
};
constexpr BuiltInRowPicture kBuiltInRowPictures[] = {
    {u".dirclosed", 6174},    {u".diropened", 6203},    {u".dirclosedcut", 6175},    {u".diropenedcut", 6204},
    {u".sitedirclosed", 841}, {u".sitediropened", 843}, {u".sitedirclosedcut", 842}, {u".sitediropenedcut", 844},
    {u".cutfile", 6183},      {u".unitchild", 18139},   {u".FTPKVPserver", 18174},
};

// The file-type classes that have program pictures.
constexpr int kIconCacheDocumentClass = 10;
constexpr int kIconCacheImageClass = 12;
constexpr int kIconCacheMovieClass = 13;

HICON PlatformShellIcon(const CString& path, DWORD attributes, UINT flags) {
  SHFILEINFOW info{};
  if (!SHGetFileInfoW(path.GetString(), attributes, &info, sizeof(info), flags)) return nullptr;
  return info.hIcon;
}

}  // namespace

FileIconCache::~FileIconCache() {
  for (auto& [key, entry] : entries_)
    if (entry.kind == 1 && entry.icon) ::DestroyIcon(entry.icon);
}

int FileIconCache::LoadNamedBitmap(const CString& key) const {
  if (key.Left(1) == u".") {
    const auto* found = std::find_if(std::begin(kBuiltInRowPictures), std::end(kBuiltInRowPictures),
                                     [&](const BuiltInRowPicture& p) { return key == p.key; });
    // Zero means not found, both here and in Lookup, so no table row may use picture 0.
    return found == std::end(kBuiltInRowPictures) ? 0 : found->picture;
  }
  // The type lookup gets a dotted name: "gif" is asked as ".gif".
  const CString name = CString(u".") + key;
  const int kind = GetFileTypeIconId(name, false);
  if (kind != kIconCacheDocumentClass && kind != kIconCacheImageClass && kind != kIconCacheMovieClass) return 0;
  const HelperAppPrefs& helpers = helperApps ? *helperApps : GetPrefsModel().helperApps;
  // The zero sends Lookup on to the shell. Entries already in the map are not revisited when a
  // preference changes.
  if ((kind == kIconCacheImageClass && helpers.HasImageHelper()) ||
      (kind == kIconCacheMovieClass && helpers.HasMovieHelper()))
    return 0;
  return GetFileTypeIconId(name, true);
}

const FileIconCache::Entry* FileIconCache::Lookup(const CString& key, const CString& path, bool pathIsItemList,
                                                  bool create, bool fileExists, UINT shellFlags) {
  // A hit ignores path and flags, so the first path's icon serves later paths with the same key.
  if (auto found = entries_.find(key); found != entries_.end()) return &found->second;
  Entry entry;
  if (const int picture = LoadNamedBitmap(key)) {
    entry.picture = picture;
  } else {
    if (!create) return nullptr;
    UINT flags = shellFlags ? shellFlags : kShellSmallIcon;
    if (pathIsItemList) flags |= kShellItemList;
    const DWORD attributes = fileExists ? 0 : kNormalFileAttribute;
    // With this flag the shell goes by name and attributes and does not look for the file on disk.
    if (!fileExists) flags |= kShellByAttributes;
    entry.icon = (shellIcons ? shellIcons : &PlatformShellIcon)(path, attributes, flags);
    // A failure leaves no entry, so the next Lookup asks the shell again.
    if (!entry.icon) return nullptr;
    entry.kind = 1;
  }
  // Map elements keep their address when others are added, so the pointer holds as long as the
  // cache.
  return &entries_.emplace(key, entry).first->second;
}

FileIconCache& SiteFileIcons() {
  static FileIconCache cache;
  return cache;
}
