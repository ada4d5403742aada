/*
 * Drives the shared location operations over a network channel and checks, beside the returned
 * values, what became of the files in the folder behind it. The parameterized tests run once each
 * for the folder, ftp and sftp channels. Two records make hidden behaviour visible: the channel's
 * question count tells a cached answer from an asked one, and the location's change list shows
 * what was reported and in which order. Failures must arrive as CZSiteManagerException naming the
 * operation. The last test needs no channel and covers temporary file names.
 */
#include "SiteManager/locations/location_base.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <set>

#include "SiteManager/locations/location_cache.h"
#include "SiteManager/locations/location_test_fixture.h"
#include "SiteManager/site_manager_exception.h"
#include "platform/base/strings/utf.h"
#include "platform/fs/native_path.h"

namespace {

using namespace location_testing;
namespace fs = std::filesystem;
using QVVerIR::NetDirEntry;

// Only a exists beforehand, so two folders are made and reported, b before c; the last part,
// page.htm, is a file name and gets no folder.
TEST_P(LocationOnChannel, MakeFoldersMakesParentsFirstAndReportsEachFolder) {
  fs::create_directories(fs::path(folder_) / "a");
  location_->MakeParentFolders(Web("a/b/c/page.htm"));
  EXPECT_TRUE(fs::is_directory(fs::path(folder_) / "a/b/c"));
  ASSERT_EQ(location_->changes.size(), 2u);
  EXPECT_EQ(location_->changes[0].first, kChangeFolderMade);
  EXPECT_NE(location_->changes[0].second.find("/a/b/"), std::string::npos);
  EXPECT_EQ(location_->changes[1].first, kChangeFolderMade);
  EXPECT_NE(location_->changes[1].second.find("/a/b/c/"), std::string::npos);

  // With no folder found to exist, the way up has nothing to build on, and the call must throw
  // instead of making the top folder.
  channel_->nothingExists = true;
  try {
    location_->MakeParentFolders(Web("x/y.htm"));
    FAIL() << "a missing top folder was made";
  } catch (const CZSiteManagerException& e) {
    EXPECT_EQ(e.operation, kSMOpMakeFolders);
    EXPECT_EQ(e.code, 6);
    EXPECT_EQ(e.locationKind, kLocationLocal);
  }
}

TEST_P(LocationOnChannel, DeleteItemKeepsFoldersWithSubFoldersUnlessRecursive) {
  Write("d/a.htm");
  Write("d/sub/b.htm");
  fs::create_directories(fs::path(folder_) / "empty");
  // Files directly in d are deleted, but d/sub keeps d itself in place, so the result is 0
  // although a.htm is gone.
  EXPECT_EQ(location_->DeleteItem(Web("d"), false), 0);
  EXPECT_FALSE(Exists("d/a.htm"));
  EXPECT_TRUE(Exists("d/sub/b.htm"));
  EXPECT_EQ(location_->DeleteItem(Web("d/"), true), 1);
  EXPECT_FALSE(Exists("d"));
  // Without a subfolder in it, a folder goes even when the delete is not recursive.
  EXPECT_EQ(location_->DeleteItem(Web("empty/"), false), 1);
  EXPECT_FALSE(Exists("empty"));
  Write("f.htm");
  EXPECT_EQ(location_->DeleteItem(Web("f.htm"), false), 1);
  EXPECT_FALSE(Exists("f.htm"));
  EXPECT_EQ(location_->changes.back().first, kChangeDeleted);
  try {
    location_->DeleteFile(Web("gone.htm"));
    FAIL() << "deleting a missing file succeeded";
  } catch (const CZSiteManagerException& e) {
    EXPECT_EQ(e.operation, kSMOpDelete);
    EXPECT_EQ(e.code, kSMNotFound);
  }
}

TEST_P(LocationOnChannel, MoveAndCopyMakeTheTargetFolders) {
  Write("a.htm", "page");
  EXPECT_EQ(location_->CopyItem(Web("a.htm"), Web("n/m/b.htm")), 1);
  EXPECT_TRUE(Exists("n/m/b.htm"));
  EXPECT_TRUE(Exists("a.htm"));
  EXPECT_EQ(location_->MoveItem(Web("a.htm"), Web("o/c.htm")), 1);
  EXPECT_TRUE(Exists("o/c.htm"));
  EXPECT_FALSE(Exists("a.htm"));
  EXPECT_EQ(location_->changes.back().first, kChangeMoved);
  // A move is reported with its source as the first address, not its target.
  EXPECT_EQ(location_->changes.back().second, std::string(kRoot) + "a.htm");
  try {
    location_->MoveItem(Web("none.htm"), Web("p.htm"));
    FAIL();
  } catch (const CZSiteManagerException& e) {
    EXPECT_EQ(e.operation, kSMOpMoveOrCopy);
  }
}

TEST_P(LocationOnChannel, ExistenceAndTimesAreCachedOnlyInsideAScope) {
  Write("a.htm");
  EXPECT_TRUE(location_->ItemExists(Web("a.htm")));
  EXPECT_TRUE(location_->ItemExists(Web("a.htm")));
  EXPECT_EQ(channel_->questions, 2);  // no scope: both asked
  {
    LocationCache scope;
    EXPECT_FALSE(location_->ItemExists(Web("b.htm")));
    Write("b.htm");  // someone else made it meanwhile
    // A "no" is remembered like a "yes": b.htm exists by now, yet the scope's first answer stands
    // and the count stays at 3, two questions before the scope and one in it.
    EXPECT_FALSE(location_->ItemExists(Web("b.htm")));
    EXPECT_EQ(channel_->questions, 3);
    location_->CopyItem(Web("a.htm"), Web("c.htm"));  // a copy leaves the cache alone
    const int asked = channel_->questions;
    EXPECT_FALSE(location_->ItemExists(Web("b.htm")));
    location_->DeleteFile(Web("b.htm"));
    EXPECT_FALSE(location_->ItemExists(Web("b.htm")));
    EXPECT_EQ(channel_->questions, asked + 1);  // the delete erased the entry
  }
  EXPECT_EQ(LocationCache::Size(), 0u);
}

TEST_P(LocationOnChannel, AListingAnswersExistenceButNotTimes) {
  Write("l/a.htm");
  Write("l/s/b.htm");
  LocationCache scope;
  std::vector<NetDirEntry> entries;
  EXPECT_EQ(location_->ListFolder(Web("l/"), entries), 1);
  std::set<std::string> names;
  for (const NetDirEntry& e : entries) names.insert(e.name);
  EXPECT_EQ(names, (std::set<std::string>{"a.htm", "s"}));
  const int asked = channel_->questions;
  EXPECT_TRUE(location_->ItemExists(Web("l/a.htm")));
  // The listing names this folder plain s; the address with a slash must find the same cached
  // answer.
  EXPECT_TRUE(location_->ItemExists(Web("l/s/")));
  EXPECT_EQ(channel_->questions, asked);
  int64_t seconds = 0;
  EXPECT_EQ(location_->GetModificationTime(Web("l/a.htm"), seconds), 1);
  EXPECT_EQ(channel_->questions, asked + 1);
  // 1600000000 lies in September 2020, so the time of a file written just now must exceed it; a 0
  // left unset would not.
  EXPECT_GT(seconds, 1600000000);
  int64_t again = 0;
  location_->GetModificationTime(Web("l/a.htm"), again);
  EXPECT_EQ(again, seconds);
  EXPECT_EQ(channel_->questions, asked + 1);
  EXPECT_EQ(location_->SetModificationTime(Web("l/a.htm"), 1000), 1);
  // The set must replace or drop the time cached above, or the old one would come back here.
  location_->GetModificationTime(Web("l/a.htm"), again);
  EXPECT_EQ(again, 1000);
  EXPECT_TRUE(location_->IsFolder(Web("l/s/")));
  EXPECT_FALSE(location_->IsFolder(Web("l/a.htm")));
  try {
    location_->ListFolder(Web("missing/"), entries);
    FAIL();
  } catch (const CZSiteManagerException& e) {
    EXPECT_EQ(e.operation, kSMOpListFolder);
  }
}

TEST_P(LocationOnChannel, NamesThatLeaveTheFolderAreRefused) {
  Write("keep.htm");
  Write("d/a.htm");
  // The last name is built with its length, 3, as the zero byte would otherwise end it after the
  // a.
  for (const std::string& name : {std::string("."), std::string(".."), std::string("../keep.htm"), std::string("x\\y"),
                                  std::string(), std::string("a\0b", 3)}) {
    NetDirEntry entry;
    entry.name = name;
    channel_->extraEntries.push_back(entry);
  }
  std::vector<NetDirEntry> entries;
  location_->ListFolder(Web("d/"), entries);
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].name, "a.htm");
  // The false names are still added to the listing: a.htm is deleted, but d stays and the result
  // is 0. Following ../keep.htm from d would have deleted keep.htm.
  EXPECT_EQ(location_->DeleteItem(Web("d/"), true), 0);
  EXPECT_TRUE(Exists("keep.htm"));
  EXPECT_TRUE(Exists("d"));
  EXPECT_FALSE(Exists("d/a.htm"));
}

INSTANTIATE_TEST_SUITE_P(Sides, LocationOnChannel, ::testing::Values("folder", "ftp", "sftp"));

TEST(LocationNames, TempPathsAndRandomNames) {
  CSiteInfo site;
  TestLocation location(&site, nullptr, "file:///");
  EXPECT_TRUE(location.MakeTempFilePath(CString(u"page.htm")).IsEmpty());
  pl::ScratchFolder temp("ql-temp-names");
  const CString folder(pl::FromNative(temp.path()));
  location.SetTempFolder(folder);
  EXPECT_EQ(location.TempFolder(), folder + u"\\");
  const CString plain = location.MakeTempFilePath(CString(u"htm"));
  // One backslash and eight characters: htm has no ".", so nothing of it is appended.
  EXPECT_EQ(plain.GetLength(), folder.GetLength() + 9);
  const CString withExtension = location.MakeTempFilePath(CString(u"page.htm"));
  EXPECT_EQ(withExtension.Right(4), CString(u".htm"));
  // A name that would reach into another folder brings no extension.
  const CString climbing = location.MakeTempFilePath(CString(u"x.\\..\\..\\y"));
  EXPECT_EQ(climbing.GetLength(), folder.GetLength() + 9);
  // Each name is claimed as a new empty file of the user's alone.
  for (const CString& path : {plain, withExtension, climbing}) {
    std::string native;
    ASSERT_EQ(pl::ToNative(path.View(), pl::PathLookup::kExisting, native), 0u);
    EXPECT_EQ(fs::path(native).parent_path(), fs::path(temp.path()));
    EXPECT_EQ(fs::file_size(native), 0u);
    // The mask leaves the nine permission bits, which must be read and write for the owner and
    // nothing for others.
    EXPECT_EQ(fs::status(native).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
  }
  EXPECT_EQ(location.GetFileName(Web("a/b.htm")), CString(u"b.htm"));
}

}  // namespace
