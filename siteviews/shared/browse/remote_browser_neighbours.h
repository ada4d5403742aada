// What the remote file browser takes from the publishing server's
// notifications, which rank above it: a scope that tells a site's server
// about a folder made or removed. Without the slot nothing is told.
#pragma once

#include <memory>

#include "platform/base/strings/cstring.h"

// The notification events of the browser's folder changes.
inline constexpr int kFolderMadeEvent = 7;
inline constexpr int kFolderRemovedEvent = 8;
// The queue result by which the server refuses the change.
inline constexpr int kFolderChangeRefused = 1;

class RemoteFolderChangeScope {
 public:
  virtual ~RemoteFolderChangeScope() = default;
  virtual int QueueResult() const = 0;
  // Reports the change as done; a scope that ends unsent discards it.
  virtual bool Send() = 0;
};

struct RemoteBrowserNeighbours {
  std::unique_ptr<RemoteFolderChangeScope> (*openFolderChangeScope)(const CString& address, int event) = nullptr;
};
RemoteBrowserNeighbours& GetRemoteBrowserNeighbours();
