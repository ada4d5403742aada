/*
 * Runs the file operations of the per-user overlay against real files in scratch folders and
 * checks both their answers and the copies left on disk. The tests name a configuration file by
 * its path in the program's folder, while the fixture's writers put content into the program's,
 * all users' or the user's place. Reading the native files afterwards shows which copy an
 * operation touched and that the shared one stayed. Steps within a test build on each other
 * through these files and the deleted list, so their order counts.
 */
#include "foundation/config/config_file_ops.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "foundation/config/config_test_fixture.h"
#include "foundation/config/deleted_config_list.h"
#include "platform/fs/file.h"
#include "platform/fs/file_info.h"

namespace fs = std::filesystem;

namespace {

using ConfigFileOps = ConfigurationTest;

TEST_F(ConfigFileOps, ExistenceFollowsCopiesDeletionAndManifests) {
  EXPECT_FALSE(ConfigurationFileExists(u""));
  WriteShared("Manifested/a.xml", "a");
  WriteShared("Manifested/hidden.xml", "h");
  // The excluded name is followed by a remark. The file counts as hidden below, so the text from
  // the # on must not be taken as part of the name.
  WriteShared("Manifested/_manifest_quillorist.txt", "<excluded-files>\r\nhidden.xml # not ours\r\n");
  EXPECT_TRUE(ConfigurationFileExists(Shared(u"Manifested\\a.xml")));
  EXPECT_FALSE(ConfigurationFileExists(Shared(u"Manifested\\hidden.xml")));
  WriteUser("Manifested/hidden.xml", "mine");
  EXPECT_TRUE(ConfigurationFileExists(Shared(u"Manifested\\hidden.xml"))) << "the user's copy is his";
  WriteAllUsers("Manifested/b.xml", "b");
  EXPECT_TRUE(ConfigurationFileExists(Shared(u"Manifested\\b.xml")));
}

TEST_F(ConfigFileOps, StatusOfTheCopyThatCounts) {
  const std::string shared = WriteShared("Menus/a.xml", "shared");
  // Taking the write permission from everybody would normally show as read-only in the status.
  // This makes the check below meaningful: the flag has to be dropped for a shared copy.
  chmod(shared.c_str(), 0444);
  CFileStatus status;
  ASSERT_TRUE(GetConfigurationFileStatus(Shared(u"Menus\\a.xml"), status));
  EXPECT_EQ(status.m_attribute & CFile::readOnly, 0) << "shared files always appear writable";
  // The sizes tell the copies apart: "shared" has 6 bytes, "user copy" further down has 9.
  EXPECT_EQ(status.m_size, 6u);
  EXPECT_EQ(GetFileAttributeFlags(Shared(u"Menus\\a.xml")), 0);
  // A folder may be named with its trailing backslash, and it yields the folder flag alone.
  EXPECT_EQ(GetFileAttributeFlags(Shared(u"Menus\\")), 0x10);
  EXPECT_EQ(GetFileAttributeFlags(Shared(u"Menus\\none.xml")), -1);

  const std::string user = WriteUser("Menus/a.xml", "user copy");
  chmod(user.c_str(), 0444);
  // Two days back sets the user's copy clearly apart from the shared file written a moment ago, so
  // a time taken from the wrong copy would not match.
  fs::last_write_time(user, fs::file_time_type::clock::now() - std::chrono::hours(48));
  ASSERT_TRUE(GetConfigurationFileStatus(Shared(u"Menus\\a.xml"), status));
  EXPECT_EQ(status.m_size, 9u);
  EXPECT_EQ(GetFileAttributeFlags(Shared(u"Menus\\a.xml")), 0x01);
  ULONGLONG written = 0;
  ASSERT_TRUE(GetFileTimeValues(Shared(u"Menus\\a.xml"), nullptr, nullptr, &written));
  EXPECT_EQ(written, static_cast<ULONGLONG>(status.m_mtime.GetTime()));
  EXPECT_FALSE(GetFileTimeValues(Shared(u"Menus\\none.xml"), &written, nullptr, nullptr));

  // The list holds paths relative to the configuration folder, and a name can be put on it before
  // any such file exists.
  MarkConfigurationFileDeleted(u"Menus\\gone.xml");
  WriteShared("Menus/gone.xml", "g");
  EXPECT_FALSE(GetConfigurationFileStatus(Shared(u"Menus\\gone.xml"), status));
  // The user's data folder lies outside the program's configuration folder, so the overlay has
  // nothing to map and the path is looked up as it stands.
  EXPECT_TRUE(GetConfigurationFileStatus(CString(pl::FromNative(Native("user"))), status))
      << "unmapped paths are themselves";
}

TEST_F(ConfigFileOps, AttributesAndTimesChangeTheUserCopy) {
  const std::string shared = WriteShared("Menus/a.xml", "shared");
  // Setting attributes copies the shared file but makes no folders for it, so the user's folder
  // has to be there first. The Nested case below shows the failure without it.
  fs::create_directories(Native("user/Menus"));
  EXPECT_TRUE(SetConfigurationFileAttributes(Shared(u"Menus\\a.xml"), 0x01));
  EXPECT_EQ(Read(Native("user/Menus/a.xml")), "shared");
  EXPECT_EQ(GetFileAttributeFlags(Shared(u"Menus\\a.xml")), 0x01);
  struct stat st;
  ASSERT_EQ(stat(shared.c_str(), &st), 0);
  // 0200 is the owner's write bit. Had read-only been set on the shared file instead of the copy,
  // this bit would be gone.
  EXPECT_NE(st.st_mode & 0200, 0u) << "the shared file is untouched";
  // The flags given replace the earlier ones, so 0 clears the read-only bit set above.
  EXPECT_TRUE(SetConfigurationFileAttributes(Shared(u"Menus\\a.xml"), 0));
  EXPECT_EQ(GetFileAttributeFlags(Shared(u"Menus\\a.xml")), 0);
  EXPECT_FALSE(SetConfigurationFileAttributes(Shared(u"Menus\\none.xml"), 0x01));
  WriteShared("Nested/deep/b.xml", "b");
  EXPECT_FALSE(SetConfigurationFileAttributes(Shared(u"Nested\\deep\\b.xml"), 0x01)) << "no user folders to copy into";

  WriteShared("Menus/t.xml", "times");
  // A FILETIME counts 100 ns steps from 1601, while GetFileTimeValues answers in seconds since
  // 1970, so the same 1,000,000,000 must come back after both conversions.
  FILETIME old = pl::FileTimeFromTimespec({1'000'000'000, 0});
  EXPECT_TRUE(SetConfigurationFileTimes(Shared(u"Menus\\t.xml"), nullptr, nullptr, &old));
  EXPECT_EQ(Read(Native("user/Menus/t.xml")), "times") << "set on a user copy with the content";
  ULONGLONG written = 0;
  ASSERT_TRUE(GetFileTimeValues(Shared(u"Menus\\t.xml"), nullptr, nullptr, &written));
  EXPECT_EQ(written, 1'000'000'000u);
}

TEST_F(ConfigFileOps, DeletingIsForThisUserOnly) {
  WriteShared("Menus/a.xml", "a");
  WriteUser("Menus/a.xml", "mine");
  // Two things have to happen here: the user's file is removed and the name goes on the deleted
  // list. Without the second, the shared copy would show through again.
  EXPECT_TRUE(DeleteConfigurationFile(Shared(u"Menus\\a.xml")));
  EXPECT_FALSE(fs::exists(Native("user/Menus/a.xml")));
  EXPECT_TRUE(fs::exists(Native("program/Menus/a.xml")));
  EXPECT_FALSE(ConfigurationFileExists(Shared(u"Menus\\a.xml")));
  EXPECT_FALSE(DeleteConfigurationFile(Shared(u"Menus\\a.xml"))) << "already gone for this user";

  // Neither the program's folder nor the user's has a b.xml, so this covers a name that exists for
  // all users alone.
  WriteAllUsers("Menus/b.xml", "b");
  EXPECT_TRUE(DeleteConfigurationFile(Shared(u"Menus\\b.xml")));
  EXPECT_FALSE(ConfigurationFileExists(Shared(u"Menus\\b.xml"))) << "the all-users copy is hidden as well";

  WriteShared("Toolbars/one.xml", "1");
  WriteShared("Toolbars/two.xml", "2");
  WriteUser("Toolbars/mine.xml", "m");
  // Naming the folder is enough: the user's own file in it is removed, and shared files that were
  // not named themselves stop existing for this user.
  EXPECT_TRUE(DeleteConfigurationFile(Shared(u"Toolbars")));
  EXPECT_FALSE(fs::exists(Native("user/Toolbars")));
  EXPECT_FALSE(ConfigurationFileExists(Shared(u"Toolbars\\one.xml")));
  EXPECT_TRUE(fs::exists(Native("program/Toolbars/two.xml")));

  // Creating the folder again must also take its name off the deleted list, or the new folder
  // would still count as deleted.
  EXPECT_TRUE(PrepareUserConfigurationFile(Shared(u"Toolbars"), nullptr));
  EXPECT_TRUE(fs::is_directory(Native("user/Toolbars")));
  EXPECT_FALSE(IsDeletedConfigurationFile(u"Toolbars"));
  EXPECT_FALSE(PrepareUserConfigurationFile(Shared(u"Toolbars"), nullptr)) << "it exists";
  // The folder was just created and is empty, so removing it works without the recursive flag.
  EXPECT_TRUE(RemoveUserConfigurationCopy(Shared(u"Toolbars"), false));
  EXPECT_FALSE(fs::exists(Native("user/Toolbars")));
}

TEST_F(ConfigFileOps, MovingAndCopying) {
  WriteShared("Commands/a.js", "shared a");
  // The source exists only as a shared file and the user has no Sub folder yet. The move therefore
  // makes the folder, writes the content there and hides the old name, leaving the program's file
  // in place.
  EXPECT_TRUE(MoveConfigurationFile(Shared(u"Commands\\a.js"), Shared(u"Commands\\Sub\\b.js")));
  EXPECT_EQ(Read(Native("user/Commands/Sub/b.js")), "shared a");
  EXPECT_FALSE(ConfigurationFileExists(Shared(u"Commands\\a.js")));
  EXPECT_TRUE(fs::exists(Native("program/Commands/a.js")));

  // The destination is still present in the program's folder but deleted for this user, so it has
  // to count as free.
  EXPECT_TRUE(MoveConfigurationFile(Shared(u"Commands\\Sub\\b.js"), Shared(u"Commands\\a.js")));
  EXPECT_EQ(Read(Native("user/Commands/a.js")), "shared a");
  EXPECT_TRUE(ConfigurationFileExists(Shared(u"Commands\\a.js"))) << "moved back, and undeleted";
  EXPECT_FALSE(fs::exists(Native("user/Commands/Sub/b.js")));

  WriteShared("Commands/c.js", "c");
  EXPECT_FALSE(MoveConfigurationFile(Shared(u"Commands\\c.js"), Shared(u"Commands\\a.js"))) << "destination exists";

  // A source outside the configuration folder is accepted too; its content ends up in the user's
  // copy of the destination.
  const std::string outside = scratch_.Write("outside/page.htm", "page");
  EXPECT_TRUE(MoveConfigurationFile(CString(pl::FromNative(outside)), Shared(u"Pages\\page.htm")));
  EXPECT_EQ(Read(Native("user/Pages/page.htm")), "page");

  // The file starts with a UTF-8 byte order mark. The literal is split because the letters c, a
  // and f are hex digits and would otherwise be read into the last escape.
  WriteShared("Commands/text.js",
              "\xEF\xBB\xBF"
              "caf\xC3\xA9");
  EXPECT_TRUE(CopyConfigurationFile(Shared(u"Commands\\text.js"), Shared(u"Copies\\text.js"), false));
  // The 8 bytes written come out as 5: the three of the mark are dropped and the accented letter
  // keeps its two. The copy thus goes through text and is not byte for byte.
  EXPECT_EQ(Read(Native("user/Copies/text.js")), "caf\xC3\xA9");
  // With keepExisting the copy made above stands and the call fails; the next call replaces it.
  EXPECT_FALSE(CopyConfigurationFile(Shared(u"Commands\\c.js"), Shared(u"Copies\\text.js"), true));
  EXPECT_TRUE(CopyConfigurationFile(Shared(u"Commands\\c.js"), Shared(u"Copies\\text.js"), false));
  EXPECT_EQ(Read(Native("user/Copies/text.js")), "c");
  EXPECT_FALSE(CopyConfigurationFile(Shared(u"Commands\\none.js"), Shared(u"Copies\\x.js"), false));
}

}  // namespace
