/*
 * Drives the file-system agent against two scratch folders on disk, one playing the server and one
 * the local side. Tests put files straight into those folders, call the agent with converted
 * paths, and then read the disk again, so a result is judged by what really lies there and not
 * only by the return code. Copies are steered through a recording status dialog that can cancel
 * them midway. The later tests cover the lookup and the listing cache that the agent shares with
 * other agents, and which kinds of site get an agent at all.
 */
#include "SiteFTP/transfer/agents/filesystem_agent.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "SiteFTP/definitions/site_info.h"
#include "SiteFTP/transfer/agents/agent_test_support.h"
#include "SiteFTP/transfer/agents/transfer_agents.h"
#include "platform/fs/native_path.h"
#include "platform/fs/scratch_folder.h"

namespace {

namespace fs = std::filesystem;
using agent_testing::Counting;
using agent_testing::Names;
using agent_testing::RecordingStatusDialog;

// GoogleTest builds a new fixture for each test, so the folders, the dialog and the agent start
// fresh every time. The agent is declared last and is therefore destroyed first, while both
// folders still exist.
class FilesystemAgentTest : public ::testing::Test {
 protected:
  FilesystemAgentTest() : server_("ql-fs-server"), local_("ql-fs-local") {}

  // An empty path gives the server folder itself with no separator at its end; "page.htm" gives
  // the folder, a slash and the name.
  CString Server(const std::string& path = "") const { return Wide(server_.path() + (path.empty() ? "" : "/" + path)); }
  CString Local(const std::string& path) const { return Wide(local_.path() + "/" + path); }
  static CString Wide(const std::string& native) { return CString(pl::FromNative(native)); }
  void WriteServer(const std::string& path, const std::string& text) const { Write(server_.path() + "/" + path, text); }
  void WriteLocal(const std::string& path, const std::string& text) const { Write(local_.path() + "/" + path, text); }
  std::string ReadServer(const std::string& path) const { return pl::ScratchFolder::Read(server_.path() + "/" + path); }
  std::string ReadLocal(const std::string& path) const { return pl::ScratchFolder::Read(local_.path() + "/" + path); }
  // Parent folders are made first, so a path such as "docs/inner/x.htm" needs no preparation. The
  // stream is a temporary and closes at the end of its statement, which means the file is complete
  // when the agent looks at it.
  static void Write(const std::string& path, const std::string& text) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
  }
  // Cuts off the fraction, so that two times count as equal when they differ only below the
  // second.
  static int64_t Seconds(fs::file_time_type time) {
    return std::chrono::duration_cast<std::chrono::seconds>(time.time_since_epoch()).count();
  }
  // Looks at the top level of the local folder only, which is enough because the copies tested
  // here go directly into it.
  bool LocalLeftovers() const {
    for (const auto& item : fs::directory_iterator(local_.path()))
      if (item.path().filename().string().find(".ql-part") != std::string::npos) return true;
    return false;
  }

  pl::ScratchFolder server_;
  pl::ScratchFolder local_;
  RecordingStatusDialog dialog_;
  CFilesystemAgent agent_;
};

// Puts names ending in .LCK into the lock list and everything else, hidden files and folders
// included, into the entries. The inner file of "pages" must not appear, as a listing does not
// descend.
TEST_F(FilesystemAgentTest, ListingsKeepLockFilesApartAndFilterByPrefixAndSuffix) {
  WriteServer("page.htm", "page");
  WriteServer("page.htm.LCK", "Ann||ann@example.test");
  // The suffix counts as a lock only in capitals, so this file is expected among the entries.
  WriteServer("other.lck", "lower case is no lock here");
  WriteServer(".hidden", "h");
  WriteServer("pages/inner.htm", "inner");
  WriteServer("index.html", "index");
  ASSERT_EQ(agent_.ChangeFolder(Server(), nullptr), 0);
  std::vector<ListingEntry> entries;
  std::vector<LockEntry> locks;
  ASSERT_EQ(agent_.ListCurrentFolder(entries, locks, nullptr, CString()), 0);
  EXPECT_EQ(Names(entries), (std::vector<std::string>{".hidden", "index.html", "other.lck", "page.htm", "pages"}));
  EXPECT_EQ(Names(locks), (std::vector<std::string>{"page.htm.LCK"}));

  // A filter without a star is a prefix: "page" finds page.htm, pages and the lock page.htm.LCK.
  // With a star, the text before it must begin the name and the text after it must end it, so
  // "*.htm" passes over the lock. Only the first star is special: "i*l*" asks for names that end
  // in the two characters "l*", and there are none.
  const struct {
    const char16_t* filter;
    std::vector<std::string> entries;
    std::vector<std::string> locks;
  } cases[] = {
      {u"page", {"page.htm", "pages"}, {"page.htm.LCK"}},
      {u"PAGE.HTM", {"page.htm"}, {"page.htm.LCK"}},
      {u"*.htm", {"page.htm"}, {}},
      {u"p*s", {"pages"}, {}},
      {u"*", {".hidden", "index.html", "other.lck", "page.htm", "pages"}, {"page.htm.LCK"}},
      {u"i*ml", {"index.html"}, {}},
      {u"i*l*", {}, {}},
      {u"none", {}, {}},
  };
  // The same two vectors are handed in for each row, so a listing has to replace their old
  // contents and not append to them.
  for (const auto& c : cases) {
    SCOPED_TRACE(pl::ToUtf8(CString(c.filter)));
    ASSERT_EQ(agent_.ListCurrentFolder(entries, locks, nullptr, CString(c.filter)), 0);
    EXPECT_EQ(Names(entries), c.entries);
    EXPECT_EQ(Names(locks), c.locks);
  }

  ASSERT_TRUE(agent_.ListFolder(Server(), entries, locks, nullptr));
  ASSERT_EQ(entries.size(), 5u);
  // Relies on the listing's own order by name: .hidden, index.html, other.lck, page.htm, pages put
  // the page at 3 and the folder at 4.
  const ListingEntry& page = entries[3];
  EXPECT_EQ(page.size, 4);
  EXPECT_FALSE(page.isFolder);
  EXPECT_TRUE(entries[4].isFolder);
  // The expected time comes from the file system itself, turned into local time. tm_year counts
  // from 1900 and tm_mon from 0, hence the two additions: an entry holds the full year and a month
  // from 1 to 12.
  struct stat status {};
  ASSERT_EQ(::stat((server_.path() + "/page.htm").c_str(), &status), 0);
  std::tm local{};
  localtime_r(&status.st_mtime, &local);
  EXPECT_EQ(page.year, local.tm_year + 1900);
  EXPECT_EQ(page.month, local.tm_mon + 1);
  EXPECT_EQ(page.day, local.tm_mday);
  EXPECT_EQ(page.hour, local.tm_hour);
  EXPECT_EQ(page.minute, local.tm_min);
  EXPECT_EQ(page.second, local.tm_sec);
  EXPECT_FALSE(agent_.ListFolder(Server("page.htm"), entries, locks, nullptr)) << "a file is no folder";
}

// 5 << 30 is 5,368,709,120, more than 32 bits can hold. A size cut to 32 bits would come out as
// 1,073,741,824 and fail the comparison.
TEST_F(FilesystemAgentTest, SizesBeyondFourGigabytesAreListedWhole) {
  const std::string big = server_.path() + "/big.bin";
  std::ofstream(big).close();
  // Sets the length without writing the bytes one by one, so the test stays quick.
  fs::resize_file(big, 5ull << 30);
  ASSERT_EQ(agent_.ChangeFolder(Server(), nullptr), 0);
  std::vector<ListingEntry> entries;
  std::vector<LockEntry> locks;
  ASSERT_EQ(agent_.ListCurrentFolder(entries, locks, nullptr, CString()), 0);
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].size, int64_t{5} << 30);
}

// Follows one file through a cancelled get, a cancelled put and a finished get, then an empty and
// a missing source. Until a copy is complete the old target must stay readable under its name.
TEST_F(FilesystemAgentTest, CopiesReplaceTheTargetOnlyWhenWhole) {
  // Three full blocks and 10 bytes more make four blocks, the last one short, so a cancel after
  // the first leaves a real remainder.
  const std::string body(3 * kCopyBlockSize + 10, 'x');
  WriteServer("page.htm", body);
  WriteLocal("page.htm", "old local copy");
  // Thirty hours back is far enough from now that a target stamped with the time of copying could
  // not pass the later comparison by chance.
  const fs::file_time_type stamp = fs::last_write_time(server_.path() + "/page.htm") - std::chrono::hours(30);
  fs::last_write_time(server_.path() + "/page.htm", stamp);

  // Cancels at the first check, when one block has already been copied.
  dialog_.cancelAfter = 0;
  EXPECT_EQ(agent_.GetFile(Server("page.htm"), Local("page.htm"), -1, kTransferBinary, nullptr), -1);
  EXPECT_EQ(ReadLocal("page.htm"), "old local copy") << "a cancelled get keeps the old copy";
  EXPECT_FALSE(LocalLeftovers());
  EXPECT_EQ(dialog_.progress.size(), 2u) << "start and the first block";
  // The dialog must be closed on the cancelled path too.
  EXPECT_EQ(dialog_.open, 0);

  WriteLocal("up.htm", body);
  WriteServer("up.htm", "old server copy");
  // The get above has used up checks; counting from zero again makes the put stop at the same
  // point.
  dialog_.checks = 0;
  EXPECT_EQ(agent_.PutFile(Local("up.htm"), Server("up.htm"), -1, kTransferASCII, 0, nullptr), -1);
  EXPECT_EQ(ReadServer("up.htm"), "old server copy");
  // The half-written upload carries the target's name with .new added and must be removed after a
  // cancel.
  EXPECT_FALSE(fs::exists(server_.path() + "/up.htm.new"));

  // Lets the copy run through. The recorded progress is emptied so that the last report below
  // belongs to this get.
  dialog_.cancelAfter = -1;
  dialog_.progress.clear();
  EXPECT_EQ(agent_.GetFile(Server("page.htm"), Local("page.htm"), -1, kTransferBinary, nullptr), 0);
  EXPECT_EQ(ReadLocal("page.htm"), body);
  EXPECT_EQ(Seconds(fs::last_write_time(local_.path() + "/page.htm")), Seconds(stamp))
      << "a get keeps the server file's time";
  // The last report has both numbers at the full size, the short last block included.
  EXPECT_EQ(dialog_.progress.back(), std::make_pair(int64_t(body.size()), int64_t(body.size())));
  EXPECT_FALSE(LocalLeftovers());

  // With no bytes to copy, the target must still be created and given the server file's time.
  WriteServer("empty.htm", "");
  fs::last_write_time(server_.path() + "/empty.htm", stamp);
  EXPECT_EQ(agent_.GetFile(Server("empty.htm"), Local("empty.htm"), 0, kTransferBinary, nullptr), 0);
  EXPECT_EQ(fs::file_size(local_.path() + "/empty.htm"), 0u);
  EXPECT_EQ(Seconds(fs::last_write_time(local_.path() + "/empty.htm")), Seconds(stamp));

  // A source that is not there must not leave an empty target behind.
  EXPECT_EQ(agent_.GetFile(Server("gone.htm"), Local("gone.htm"), -1, kTransferBinary, nullptr), kFsNotFound);
  EXPECT_FALSE(fs::exists(local_.path() + "/gone.htm"));
}

// The target loses its write permission first, yet the put has to replace both its text and that
// permission.
TEST_F(FilesystemAgentTest, APutOverAReadOnlyServerFileLeavesItWritable) {
  WriteLocal("page.htm", "new");
  WriteServer("page.htm", "old");
  fs::permissions(server_.path() + "/page.htm", fs::perms::owner_write, fs::perm_options::remove);
  EXPECT_EQ(agent_.PutFile(Local("page.htm"), Server("page.htm"), -1, kTransferASCII, 0, nullptr), 0)
      << pl::ToUtf8(agent_.GetLastErrorText());
  EXPECT_EQ(ReadServer("page.htm"), "new");
  EXPECT_NE(fs::status(server_.path() + "/page.htm").permissions() & fs::perms::owner_write, fs::perms::none);
  // A missing local source gives -1, whereas a missing server file in a get gives kFsNotFound.
  EXPECT_EQ(agent_.PutFile(Local("missing.htm"), Server("x.htm"), -1, kTransferASCII, 0, nullptr), -1);
}

// Walks through one connection: a root that is missing, the same root once it exists, a proper
// connect, and a disconnect that also forgets the current folder.
TEST_F(FilesystemAgentTest, ConnectingFindsTheRoot) {
  EXPECT_EQ(agent_.Connect(CString(), CString(), CString(), 21, Server("missing"), nullptr), kFsRootMissing);
  EXPECT_FALSE(agent_.IsRootConnected());
  EXPECT_FALSE(agent_.IsConnectedTo(CString(), nullptr));
  // Making the folder is enough. The agent has kept the root from the failed connect, so
  // IsConnectedTo can succeed without another Connect.
  fs::create_directories(server_.path() + "/missing");
  EXPECT_TRUE(agent_.IsConnectedTo(CString(), nullptr)) << "the root is tried again";
  ASSERT_EQ(agent_.Connect(CString(), CString(), CString(), 21, Server(), nullptr), 0);
  EXPECT_TRUE(agent_.IsRootConnected());
  ASSERT_EQ(agent_.ChangeFolder(Server(), nullptr), 0);
  EXPECT_EQ(agent_.Disconnect(nullptr), 0);
  EXPECT_FALSE(agent_.IsRootConnected());
  // Starts with some text, so that an empty result shows the call has really written to it.
  CString folder(u"unchanged");
  EXPECT_EQ(agent_.GetCurrentFolder(folder, nullptr), 0);
  EXPECT_TRUE(folder.IsEmpty());
}

// Each row gives a system error number, the reply code expected for it, and whether the connection
// outlives it. Only 1231 and 87 end the connection; 2, 3, 123 and 161 all share the code 550.
TEST_F(FilesystemAgentTest, ErrorsBecomeReplyCodes) {
  const struct {
    DWORD error;
    int code;
    bool stillConnected;
  } cases[] = {
      {2, 550, true},  {3, 550, true},   {123, 550, true},  {161, 550, true},   {5, 551, true},
      {53, 901, true}, {112, 452, true}, {1816, 552, true}, {1231, 900, false}, {87, 999, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.error);
    // Connects anew for every row, as the row for 1231 drops the connection and the next one would
    // otherwise start without it.
    ASSERT_EQ(agent_.Connect(CString(), CString(), CString(), 21, CString(), nullptr), 0);
    EXPECT_EQ(agent_.MapFileSystemError(c.error), c.code);
    EXPECT_EQ(agent_.IsRootConnected(), c.stillConnected);
    EXPECT_FALSE(agent_.GetLastErrorText().IsEmpty());
  }
}

// The steps build on each other: a.htm moves into the new folder, the folder resists removal while
// it holds the file, and goes once the file is deleted.
TEST_F(FilesystemAgentTest, FilesAndFoldersAreMadeMovedAndRemoved) {
  WriteServer("a.htm", "a");
  // A value that is not expected from the agent, so that the 0 below must have been written by the
  // call.
  int error = -5;
  EXPECT_TRUE(agent_.ItemExistsEx(Server("a.htm"), error, nullptr));
  EXPECT_EQ(error, 0);
  EXPECT_FALSE(agent_.ItemExistsEx(Server("b.htm"), error, nullptr));
  EXPECT_EQ(error, kFsNotFound);
  // A name of 300 characters is longer than common file systems allow. The failure must come with
  // an error, not look like a plain success.
  const CString tooLong = Server(std::string(300, 'n'));
  EXPECT_FALSE(agent_.ItemExistsEx(tooLong, error, nullptr));
  EXPECT_NE(error, 0);

  // Turns every backslash into a slash, so the folder is made from a path with forward slashes
  // throughout.
  std::string forward = pl::ToUtf8(Server()) + "/sub";
  for (char& c : forward)
    if (c == '\\') c = '/';
  EXPECT_EQ(agent_.MakeFolder(CString(pl::FromUtf8(forward)), nullptr), 0) << "either separator";
  EXPECT_TRUE(fs::is_directory(server_.path() + "/sub"));
  // A separator at the end must not keep a folder from being recognised.
  EXPECT_TRUE(IsFolder(Server("sub") + u"\\"));
  EXPECT_EQ(agent_.RenameItem(Server("a.htm"), Server("sub/b.htm"), nullptr), 0);
  EXPECT_EQ(ReadServer("sub/b.htm"), "a");
  EXPECT_NE(agent_.RemoveFolder(Server("sub"), nullptr), 0) << "not empty";
  fs::permissions(server_.path() + "/sub/b.htm", fs::perms::owner_write, fs::perm_options::remove);
  EXPECT_EQ(agent_.DeleteFile(Server("sub/b.htm"), nullptr), 0) << "read-only files go too";
  EXPECT_EQ(agent_.RemoveFolder(Server("sub"), nullptr), 0);
  EXPECT_FALSE(fs::exists(server_.path() + "/sub"));
  // The parent folder is gone as well by now, and the answer is still kFsNotFound.
  EXPECT_EQ(agent_.DeleteFile(Server("sub/b.htm"), nullptr), kFsNotFound);
  EXPECT_EQ(agent_.RenameItem(Server("none"), Server("other"), nullptr), kFsNotFound);
  EXPECT_EQ(agent_.ChangeFolder(Server("none"), nullptr), kFsNotFound);
}

// A lock file holds one text that ReadTextFile divides at the first "||". Later separators stay in
// the second part, so "Bo||x||y" gives "Bo" and "x||y".
TEST_F(FilesystemAgentTest, LockTextsSplitAtTheirFirstSeparator) {
  // A separator at the very start does not divide: "||all name" comes back whole as the first
  // part. The last text is split into two literals because "b" and "e" are hex digits and would be
  // read as part of the escape before them.
  const struct {
    const char* text;
    const char* first;
    const char* second;
  } cases[] = {
      {"Ann||ann@example.test", "Ann", "ann@example.test"},
      {"||all name", "||all name", ""},
      {"Bo||x||y", "Bo", "x||y"},
      {"\xC3\x9C"
       "berall",
       "\xC3\x9C"
       "berall",
       ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    WriteServer("page.htm.LCK", c.text);
    CString first, second;
    EXPECT_EQ(agent_.ReadTextFile(Server("page.htm.LCK"), first, &second, nullptr), 0);
    EXPECT_EQ(pl::ToUtf8(first), c.first);
    EXPECT_EQ(pl::ToUtf8(second), c.second);
  }
  // Both start with text, which shows that a failed read empties them.
  CString first(u"x"), second(u"y");
  EXPECT_EQ(agent_.ReadTextFile(Server("gone.LCK"), first, &second, nullptr), kFsNotFound);
  EXPECT_TRUE(first.IsEmpty());
  EXPECT_TRUE(second.IsEmpty());
}

// Looks items up by full path: the name is searched in the listing of its parent folder, and locks
// are found only when asked for.
TEST_F(FilesystemAgentTest, ItemsAreFoundInTheirFoldersListing) {
  WriteServer("docs/Page.htm", "p");
  WriteServer("docs/Page.htm.LCK", "Ann");
  WriteServer("docs/inner/x.htm", "x");
  std::string root = pl::ToUtf8(Server());
  // CTransferAgent::FindItemEx cuts a path at its last forward slash, so the item's name is set
  // off by one here.
  const CString docs = CString(pl::FromUtf8(root)) + u"/docs/";
  ListingEntry found;
  EXPECT_EQ(agent_.FindItem(docs + u"page.htm", found, false, nullptr), 0) << "names match in any case here";
  // The result carries the spelling on disk, not the one that was asked for.
  EXPECT_EQ(found.name, CString(u"Page.htm"));
  EXPECT_EQ(agent_.FindItem(docs + u"inner", found, false, nullptr), 0);
  EXPECT_TRUE(found.isFolder);
  EXPECT_EQ(agent_.FindItem(docs + u"Page.htm.LCK", found, false, nullptr), -1);
  EXPECT_EQ(agent_.FindItem(docs + u"Page.htm.LCK", found, true, nullptr), 0);
  EXPECT_EQ(found.name, CString(u"Page.htm.LCK"));
  // An existing parent without the item gives -1. When the parent itself cannot be entered, as
  // below, its error is returned and also stored in the error argument.
  EXPECT_EQ(agent_.FindItem(docs + u"gone.htm", found, true, nullptr), -1);
  int error = 0;
  EXPECT_EQ(agent_.FindItemEx(docs + u"none/x.htm", found, error, true, nullptr), kFsNotFound);
  EXPECT_EQ(error, kFsNotFound);
  EXPECT_TRUE(agent_.SameName(CString(u"A.htm"), CString(u"a.HTM")));
}

// Counts real listings to show when RefreshListing goes to the disk and when it answers from
// memory: unchanged folder, kept folder, empty folder, and after a clear.
TEST_F(FilesystemAgentTest, TheListingCacheListsAFolderOnceUntilCleared) {
  WriteServer("docs/page.htm", "p");
  fs::create_directories(server_.path() + "/empty");
  Counting<CFilesystemAgent> agent;
  ASSERT_EQ(agent.Connect(CString(), CString(), CString(), 21, Server(), nullptr), 0);
  ASSERT_EQ(agent.ChangeFolder(Server("docs"), nullptr), 0);
  EXPECT_TRUE(agent.IsListingStale());
  // The first call lists; the second returns early, since the listing is not stale and the folder
  // is the one refreshed last.
  EXPECT_EQ(agent.RefreshListing(nullptr), 0);
  EXPECT_EQ(agent.RefreshListing(nullptr), 0);
  EXPECT_EQ(agent.listings, 1) << "a second refresh lists nothing";
  EXPECT_FALSE(agent.IsListingStale());
  EXPECT_EQ(Names(agent.SelectedListing()), (std::vector<std::string>{"page.htm"}));

  // Written while the listing of docs is kept. The file must stay unseen on the return to docs and
  // appear only after the clear.
  WriteServer("docs/new.htm", "n");
  ASSERT_EQ(agent.ChangeFolder(Server("empty"), nullptr), 0);
  EXPECT_EQ(agent.RefreshListing(nullptr), 0);
  EXPECT_EQ(agent.listings, 2);
  ASSERT_EQ(agent.ChangeFolder(Server("docs"), nullptr), 0);
  EXPECT_EQ(agent.RefreshListing(nullptr), 0);
  EXPECT_EQ(agent.listings, 2) << "kept from before";
  EXPECT_EQ(Names(agent.SelectedListing()), (std::vector<std::string>{"page.htm"}));
  ASSERT_EQ(agent.ChangeFolder(Server("empty"), nullptr), 0);
  EXPECT_EQ(agent.RefreshListing(nullptr), 0);
  EXPECT_EQ(agent.listings, 3) << "an empty folder is never kept";

  agent.ClearListingCache();
  EXPECT_TRUE(agent.IsListingStale());
  ASSERT_EQ(agent.ChangeFolder(Server("docs"), nullptr), 0);
  EXPECT_EQ(agent.RefreshListing(nullptr), 0);
  EXPECT_EQ(agent.listings, 4) << "after a clear it lists";
  EXPECT_EQ(Names(agent.SelectedListing()), (std::vector<std::string>{"new.htm", "page.htm"}));
  EXPECT_TRUE(agent.SelectCachedListing(Server("docs")));
  EXPECT_FALSE(agent.SelectCachedListing(Server("other")));

  agent.MarkFolderMissing(Server("gone"));
  // Asked twice, because selecting the folder must not use up its mark.
  for (int i = 0; i < 2; ++i) {
    EXPECT_TRUE(agent.SelectCachedListing(Server("gone")));
    EXPECT_TRUE(agent.SelectedListing().empty()) << "a missing folder stays empty";
  }
  // Drops the mark, and the kept listing of docs with it; otherwise the refresh below would not
  // see the new _NOTES folder.
  agent.ClearListingCache();
  EXPECT_FALSE(agent.SelectCachedListing(Server("gone")));

  WriteServer("docs/_NOTES/x.qno", "n");
  ASSERT_EQ(agent.ChangeFolder(Server("docs"), nullptr), 0);
  EXPECT_EQ(agent.RefreshListing(nullptr), 0);
  EXPECT_TRUE(agent.HasNotesFolder());
}

// Maps each access type to an agent or to none.
TEST_F(FilesystemAgentTest, OnlyFtpAndFolderSitesHaveAnAgent) {
  CSiteInfo site;
  const struct {
    int access;
    bool agent;
  } cases[] = {{kAccessFTP, true},     {kAccessLocalFolder, true}, {kAccessSFTP, false},
               {kAccessWebDAV, false}, {kAccessNone, false},       {17, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.access);
    site.m_RemoteAccess.m_AccessType = c.access;
    EXPECT_EQ(GetTransferAgentForSite(&site) != nullptr, c.agent);
    // Runs for every row, so it must also cope with a site that has no agent.
    ClearListingCacheForSite(&site);
  }
  site.m_RemoteAccess.m_AccessType = kAccessLocalFolder;
  // Compares addresses: folder sites all get the one shared agent.
  EXPECT_EQ(GetTransferAgentForSite(&site), &GetFilesystemAgent());
  EXPECT_EQ(GetTransferAgentForSite(nullptr), nullptr);
}

}  // namespace
