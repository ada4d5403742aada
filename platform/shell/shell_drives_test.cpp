/*
 * Checks the drive calls and the desktop items against the machine that runs the tests. Mounts and
 * sizes differ between machines, so many checks compare values with each other instead of with
 * constants. Mapped drives and shares outlive a test, so whoever adds one removes it by mapping it
 * to an empty folder.
 */
#include "platform/shell/shell_drives.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/fs/native_path.h"
#include "platform/fs/scratch_folder.h"
#include "platform/shell/network_mounts.h"
#include "platform/shell/shell_desktop.h"

namespace {

// The string is built from the returned length because the list has zeros inside it. Even 26
// letters need just 105 units.
std::u16string DriveList() {
  char16_t buffer[256] = {};
  const DWORD length = GetLogicalDriveStringsW(256, buffer);
  return std::u16string(buffer, length);
}

TEST(ShellDrives, ListsTheRootAndMappedLettersAsTheShellDoes) {
  pl::ScratchFolder scratch;
  pl::MapDrive(u'C', scratch.path());
  const std::u16string list = DriveList();
  // The explicit length of 4 makes the closing zero part of the search.
  EXPECT_NE(list.find(std::u16string(u"C:\\\0", 4)), std::u16string::npos);
  EXPECT_NE(list.find(std::u16string(u"Z:\\\0", 4)), std::u16string::npos);
  EXPECT_LT(list.find(u"C:"), list.find(u"Z:"));
  char16_t tiny[4] = {};
  // One drive and the final zero already take five units, so four are too few and the needed size
  // comes back, one more than the length on success.
  EXPECT_EQ(GetLogicalDriveStringsW(4, tiny), list.size() + 1);
  EXPECT_EQ(GetDriveTypeW(u"Q:\\"), DRIVE_NO_ROOT_DIR);
  EXPECT_EQ(GetDriveTypeW(u"relative"), DRIVE_NO_ROOT_DIR);
  EXPECT_NE(GetDriveTypeW(u"C:\\"), DRIVE_NO_ROOT_DIR);
  // The label before the last five characters is the scratch folder's name, so only the ending is
  // compared.
  EXPECT_EQ(pl::DriveDisplayName(u'C').substr(pl::DriveDisplayName(u'C').size() - 5), u" (C:)");
  EXPECT_EQ(pl::DriveDisplayName(u'Q'), u"");
  pl::MapDrive(u'C', "");
}

TEST(ShellDrives, TypesMountsByFileSystemAndRemovableDisk) {
  struct Case {
    const char* type;
    bool removable;
    UINT expected;
  };
  const Case cases[] = {{"ext4", false, DRIVE_FIXED},       {"nfs", false, DRIVE_REMOTE},
                        {"nfs4", false, DRIVE_REMOTE},      {"cifs", false, DRIVE_REMOTE},
                        {"fuse.sshfs", true, DRIVE_REMOTE}, {"vfat", true, DRIVE_REMOVABLE}};
  for (const Case& c : cases) EXPECT_EQ(pl::DriveTypeOfMount(c.type, c.removable), c.expected) << c.type;
}

TEST(ShellDrives, MeasuresTheFileSystemOfAFolder) {
  pl::ScratchFolder scratch;
  const std::u16string folder = pl::FromNative(scratch.path());
  ULONGLONG available = 0, total = 0, free = 0;
  ASSERT_TRUE(GetDiskFreeSpaceExW(folder.c_str(), &available, &total, &free));
  EXPECT_GT(total, 0u);
  EXPECT_LE(free, total);
  // Reserved blocks count as free but not as available to the caller.
  EXPECT_LE(available, free);
  EXPECT_TRUE(GetDiskFreeSpaceExW(folder.c_str(), nullptr, &total, nullptr));
  EXPECT_FALSE(GetDiskFreeSpaceExW((folder + u"\\missing").c_str(), nullptr, &total, nullptr));
}

TEST(ShellDrives, TheDesktopHoldsTheComputerThenTheNetwork) {
  const auto items = pl::ListDesktopItems();
  ASSERT_EQ(items.size(), 2u);
  LPITEMIDLIST drives = nullptr;
  ASSERT_EQ(SHGetSpecialFolderLocation(nullptr, CSIDL_DRIVES, &drives), S_OK);
  // The two identifiers are separate objects, so they are compared by content; the one fetched
  // here is the test's to free.
  EXPECT_TRUE(ILIsEqual(items[0].id, drives));
  ILFree(drives);
  EXPECT_EQ(items[0].attributes, SFGAO_FOLDER | SFGAO_HASSUBFOLDER);
  EXPECT_TRUE(items[1].attributes & SFGAO_FOLDER);
  // A local folder is enough as the share's target, since the item asks only whether a share is
  // mounted.
  pl::MountFolder(u"\\\\host\\share", "/tmp");
  EXPECT_TRUE(pl::ListDesktopItems()[1].attributes & SFGAO_HASSUBFOLDER);
  pl::MountFolder(u"\\\\host\\share", "");
  // With the share gone the flag depends on the machine's own remote mounts, so the expected value
  // is worked out from them.
  EXPECT_EQ((pl::ListDesktopItems()[1].attributes & SFGAO_HASSUBFOLDER) != 0, !pl::ListNetworkMounts().empty())
      << "a remote file system mounted into the path space counts as well";
}

}  // namespace
