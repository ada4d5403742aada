#include "script/menus/favorites/favorites_watch.h"

#include <QFileSystemWatcher>
#include <QStringList>

#include <filesystem>
#include <string>

#include "platform/fs/native_path.h"
#include "script/menus/favorites/internet_shortcuts.h"
#include "script/menus/js_menu_manager.h"

FavoritesWatch::FavoritesWatch(JSMenuManager& manager)
    : manager_(manager), watcher_(std::make_unique<QFileSystemWatcher>()) {
  QObject::connect(watcher_.get(), &QFileSystemWatcher::directoryChanged,
                   [this](const QString&) { OnFolderChanged(); });
  WatchFolders();
}

FavoritesWatch::~FavoritesWatch() = default;

void FavoritesWatch::OnFolderChanged() {
  manager_.RefreshFavoritesMenu();
  WatchFolders();
}

void FavoritesWatch::WatchFolders() {
  const QStringList watched = watcher_->directories();
  if (!watched.isEmpty()) watcher_->removePaths(watched);
  // The user's data folder is made when missing, so that the Favorites
  // folder has a place to be watched for.
  const CString folder = GetFavoritesFolder(true);
  std::string native;
  if (folder.IsEmpty() || pl::ToNative(folder.View(), pl::PathLookup::kLexical, native) != 0) return;
  std::error_code error;
  if (!std::filesystem::is_directory(native, error)) {
    // Until the folder is made (the first bookmark makes it), its nearest
    // existing parent tells when it comes.
    std::filesystem::path parent = std::filesystem::path(native).parent_path();
    while (!parent.empty() && parent != parent.root_path() && !std::filesystem::is_directory(parent, error))
      parent = parent.parent_path();
    if (!parent.empty() && parent != parent.root_path()) watcher_->addPath(QString::fromStdString(parent.string()));
    return;
  }
  QStringList folders{QString::fromStdString(native)};
  for (std::filesystem::recursive_directory_iterator it(native, error), end; !error && it != end; it.increment(error)) {
    if (it->is_directory(error)) folders.append(QString::fromStdString(it->path().string()));
  }
  watcher_->addPaths(folders);
}
