/*
 * Checks how addresses become local files, with real files in a scratch folder and a fetcher that
 * answers from a table. One test covers file addresses, which need no fetcher and take no lock;
 * the other follows downloads from fetch to the last unlock. The second test changes the global
 * fetcher and cache folder and puts both back at its end.
 */
#include "images/store/local_copies.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "images/store/store_test_support.h"

namespace {

// Answers from a table of bodies; an address it lacks is unreachable, and
// one listed as broken off delivers its body only in part.
class TableFetcher : public UrlFetcher {
 public:
  FetchResult Fetch(const CString& address, const CString& path) override {
    for (const auto& [url, body] : bodies) {
      if (address != CString(url)) continue;
      std::string native;
      pl::ToNative(path.View(), pl::PathLookup::kLexical, native);
      const bool broken = brokenOff == CString(url);
      // Half of the body stands for a broken answer: "cut off" has 7 characters, 7 / 2 is 3, so
      // "cut" is written.
      std::ofstream(native, std::ios::binary) << (broken ? body.substr(0, body.size() / 2) : body);
      return broken ? FetchResult::kIncomplete : FetchResult::kComplete;
    }
    return FetchResult::kNotOpened;
  }
  std::vector<std::pair<const char16_t*, std::string>> bodies;
  CString brokenOff;
};

std::string Native(const CString& path) {
  std::string native;
  pl::ToNative(path.View(), pl::PathLookup::kLexical, native);
  return native;
}

TEST(LocalCopies, FileAddressesAreTheirOwnFilesAndLeaveTheLockAlone) {
  pl::ScratchFolder folder;
  const std::string file = folder.Write("pictures/a b.gif", "GIF89a");
  struct Case {
    CString address;
    int result;
    CString path;
  } cases[] = {
      {FileURL(file), 1, WindowsPath(file)},
      {FileURL(folder / "pictures/missing.gif"), 0, CString()},
      {FileURL(folder / "pictures"), 0, CString()},  // a folder is no copy
  };
  for (const Case& c : cases) {
    // Starts with text in it, so that the failing cases show the path being emptied and not just
    // left untouched.
    CString path = u"left over";
    UrlCacheFileLock lock;
    EXPECT_EQ(GetLocalFileForURL(c.address, &path, &lock), c.result) << pl::ToUtf8(c.address.View());
    EXPECT_EQ(path, c.path);
    EXPECT_EQ(lock.handle, nullptr);
    EXPECT_FALSE(lock.Unlock()) << "a null lock does nothing";
  }
}

TEST(LocalCopies, DownloadsStayReadableUntilTheirLockIsReleased) {
  pl::ScratchFolder folder;
  // The folder setting is used as given, so the trailing backslash has to be added here.
  SetUrlCacheFolder(WindowsPath(folder / "cache") + u"\\");
  TableFetcher fetcher;
  fetcher.bodies = {{u"http://host.test/a.gif", "first body"}, {u"http://host.test/cut.gif", "cut off"}};
  fetcher.brokenOff = u"http://host.test/cut.gif";

  CString path;
  UrlCacheFileLock lock;
  EXPECT_EQ(GetLocalFileForURL(u"http://host.test/a.gif", &path, &lock), 0) << "nothing downloads without a fetcher";
  EXPECT_TRUE(path.IsEmpty());

  SetUrlFetcher(&fetcher);
  EXPECT_EQ(GetLocalFileForURL(u"http://host.test/a.gif", &path, &lock), 1);
  ASSERT_NE(lock.handle, nullptr);
  EXPECT_EQ(path.Left(WindowsPath(folder / "cache").GetLength()), WindowsPath(folder / "cache"));
  // A second lock is needed because each download sets the handle it is given, and the first must
  // stay valid for its own Unlock.
  UrlCacheFileLock second;
  CString secondPath;
  EXPECT_EQ(GetLocalFileForURL(u"http://host.test/a.gif", &secondPath, &second), 1);
  EXPECT_NE(secondPath, path) << "each download has a file of its own";
  EXPECT_EQ(pl::ScratchFolder::Read(Native(path)), "first body");
  EXPECT_TRUE(lock.Unlock());
  EXPECT_EQ(lock.handle, nullptr);
  EXPECT_FALSE(std::filesystem::exists(Native(path)));
  // Releasing the first lock must not touch the second download, although both came from one
  // address.
  EXPECT_EQ(pl::ScratchFolder::Read(Native(secondPath)), "first body");
  second.Unlock();

  CString unreachable = u"left over";
  UrlCacheFileLock none;
  EXPECT_EQ(GetLocalFileForURL(u"http://unreachable.test/x.gif", &unreachable, &none), 0);
  EXPECT_TRUE(unreachable.IsEmpty());
  EXPECT_EQ(none.handle, nullptr);
  EXPECT_TRUE(std::filesystem::is_empty(folder / "cache")) << "nothing is left of a failed download";

  // An answer that broke off is no copy, but what arrived stays readable
  // under its lock until the caller releases it.
  CString partial;
  UrlCacheFileLock partialLock;
  EXPECT_EQ(GetLocalFileForURL(u"http://host.test/cut.gif", &partial, &partialLock), 0);
  ASSERT_NE(partialLock.handle, nullptr);
  EXPECT_EQ(pl::ScratchFolder::Read(Native(partial)), "cut");
  EXPECT_TRUE(partialLock.Unlock());
  EXPECT_TRUE(std::filesystem::is_empty(folder / "cache"));

  // The fetcher is a local object, so the global pointer must be cleared before it goes out of
  // scope; the empty folder brings back the default.
  SetUrlFetcher(nullptr);
  SetUrlCacheFolder(CString());
}

}  // namespace
