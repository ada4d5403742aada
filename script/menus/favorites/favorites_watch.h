// Keeps the Favorites menu in step with the Favorites folder: a shortcut or
// folder added, removed or renamed there, at any depth, refreshes the menu.
#pragma once

#include <memory>

class JSMenuManager;
class QFileSystemWatcher;

class FavoritesWatch {
 public:
  // Starts watching; a missing folder is watched for through its nearest
  // existing parent.
  explicit FavoritesWatch(JSMenuManager& manager);
  ~FavoritesWatch();
  FavoritesWatch(const FavoritesWatch&) = delete;
  FavoritesWatch& operator=(const FavoritesWatch&) = delete;

 private:
  void OnFolderChanged();
  // The folder and every subfolder, as they are now.
  void WatchFolders();

  JSMenuManager& manager_;
  std::unique_ptr<QFileSystemWatcher> watcher_;
};
