/*
 * Parses a fixed mount table, so the result does not depend on the machine's mounts. The remote
 * lines carry one, two and no optional fields. The line for /mnt/broken has no dash and must be
 * skipped.
 */
#include "platform/shell/network_mounts.h"

#include <gtest/gtest.h>

namespace pl {
namespace {

TEST(NetworkMounts, OnlyRemoteFileSystemsWithTheirMountPointsUnescaped) {
  const char* kMountinfo =
      "21 27 0:20 / /proc rw,relatime - proc proc rw\n"
      "27 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n"
      "40 27 0:50 / /mnt/web rw,relatime shared:20 - fuse.sshfs me@host: rw,user_id=1000\n"
      "41 27 0:51 / /mnt/my\\040share rw master:3 shared:9 - cifs //server/share rw,vers=3.0\n"
      "42 27 0:52 /export /srv/nfs rw - nfs4 host:/export rw\n"
      "43 27 0:53 / /mnt/broken rw\n"
      "44 27 0:54 / /mnt/tmp rw - tmpfs tmpfs rw\n";
  // The text holds \040, octal for 32, which must come back as a blank in the mount point.
  const std::vector<NetworkMount> expected = {{"me@host:", "/mnt/web", "fuse.sshfs"},
                                              {"//server/share", "/mnt/my share", "cifs"},
                                              {"host:/export", "/srv/nfs", "nfs4"}};
  EXPECT_EQ(ParseNetworkMounts(kMountinfo), expected);
  EXPECT_TRUE(ParseNetworkMounts("").empty());
}

}  // namespace
}  // namespace pl
