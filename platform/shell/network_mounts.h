// The network places the shell offers: the remote file systems (nfs, cifs
// or smb, sshfs) mounted into the path space, as the process's mount
// table lists them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace pl {

struct NetworkMount {
  std::string source;      // "host:/export", "//server/share", "user@host:"
  std::string mountPoint;  // native folder
  std::string type;
  bool operator==(const NetworkMount&) const = default;
};

// The remote mounts of a mountinfo text, in its order.
std::vector<NetworkMount> ParseNetworkMounts(std::string_view mountinfo);
// The remote mounts of /proc/self/mountinfo (none when it cannot be read).
std::vector<NetworkMount> ListNetworkMounts();

}  // namespace pl
