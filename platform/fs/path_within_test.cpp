/*
 * Checks the two containment functions and the scan cache against real folders and symbolic links
 * made in a scratch folder. Each test builds its tree first, then compares the answers with a
 * table or with a link that is moved midway. The first table is run both without and with a cache
 * living, so fresh and cached answers must agree.
 */
#include "platform/fs/path_within.h"

#include <unistd.h>

#include <filesystem>

#include <gtest/gtest.h>

#include "platform/base/strings/utf.h"
#include "platform/fs/native_path.h"
#include "platform/fs/scratch_folder.h"

namespace pl {
namespace {

// The links cover four routes: out of the root, back into it, to a name that was never created,
// and from an ordinary folder to a single file outside.
TEST(IsWithin, RefusesDotDotAndLinkEscapes) {
  ScratchFolder scratch;
  scratch.Write("site/pages/a.htm", "a");
  scratch.Write("site/pages/b.htm", "b");
  scratch.Write("outside/secret.txt", "s");
  ASSERT_EQ(symlink((scratch / "outside").c_str(), (scratch / "site/escape").c_str()), 0);
  ASSERT_EQ(symlink((scratch / "site/pages").c_str(), (scratch / "site/inner").c_str()), 0);
  ASSERT_EQ(symlink((scratch / "nowhere").c_str(), (scratch / "site/dangling").c_str()), 0);
  ASSERT_EQ(symlink((scratch / "outside/secret.txt").c_str(), (scratch / "site/pages/leak.txt").c_str()), 0);
  const std::u16string site = FromNative(scratch / "site");

  // Among the rows are ones a plain prefix test would get wrong: "sitex\file" shares the text of
  // the root yet is refused. Names that do not exist yet are accepted as long as the folders above
  // them stay inside.
  struct Case {
    std::u16string path;
    bool within;
  } cases[] = {
      {site, true},
      {site + u"\\", true},
      {site + u"\\pages\\a.htm", true},
      {site + u"\\pages\\b.htm", true},
      {site + u"\\PAGES\\A.HTM", true},
      {site + u"\\pages\\missing.htm", true},
      {site + u"\\pages\\new\\b.htm", true},
      {site + u"\\pages\\leak.txt", false},
      {u"pages\\a.htm", true},
      {u"pages/../pages/a.htm", true},
      {u"..\\outside\\secret.txt", false},
      {u"pages\\..\\..\\outside", false},
      {site + u"\\..\\outside\\secret.txt", false},
      {site + u"x\\file", false},
      {site + u"\\escape", false},
      {site + u"\\escape\\secret.txt", false},
      {site + u"\\escape\\new.txt", false},
      {site + u"\\escape\\new\\deeper.txt", false},
      {site + u"\\inner", true},
      {site + u"\\inner\\a.htm", true},
      {site + u"\\inner\\missing.htm", true},
      {site + u"\\inner\\leak.txt", false},
      {site + u"\\dangling", false},
      {site + u"\\dangling\\x", false},
      {FromUtf8(scratch / "site/pages/a.htm"), true},
      {u"Z:\\etc\\passwd", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsWithin(site, c.path), c.within) << ToUtf8(c.path);
  // A scan's cache gives the same answers whether a folder is new to it or known.
  WithinScanCache scan;
  for (int round = 0; round < 2; ++round) {
    for (const Case& c : cases)
      EXPECT_EQ(IsWithin(site, c.path), c.within) << "cached, round " << round << ": " << ToUtf8(c.path);
  }
}

TEST(WithinScanCache, LivesOnlyForItsScan) {
  ScratchFolder scratch;
  scratch.Write("site/pages/a.htm", "a");
  scratch.Write("outside/b.htm", "b");
  ASSERT_EQ(symlink((scratch / "site/pages").c_str(), (scratch / "site/moved").c_str()), 0);
  const std::u16string site = FromNative(scratch / "site");
  const std::u16string link = site + u"\\moved\\b.htm";
  // Points site/moved at another folder. The old link must go first, since symlink fails on a name
  // that exists.
  const auto repoint = [&](const char* target) {
    ASSERT_EQ(unlink((scratch / "site/moved").c_str()), 0);
    ASSERT_EQ(symlink((scratch / target).c_str(), (scratch / "site/moved").c_str()), 0);
  };
  {
    WithinScanCache scan;
    // Here moved still leads to site/pages; b.htm is missing there, which does not count against
    // it.
    EXPECT_TRUE(IsWithin(site, link));
    repoint("outside");
    EXPECT_TRUE(IsWithin(site, link)) << "the scan resolved the folder once";
    {
      WithinScanCache inner;
      EXPECT_FALSE(IsWithin(site, link)) << "a nested scan starts afresh";
    }
    // Destroying the inner cache must bring back the outer one rather than leave none.
    EXPECT_EQ(WithinScanCache::Current(), &scan);
  }
  EXPECT_EQ(WithinScanCache::Current(), nullptr);
  // With no cache living the link is followed again, and its new target outside the root is seen.
  EXPECT_FALSE(IsWithin(site, link));
  repoint("site/pages");
  EXPECT_TRUE(IsWithin(site, link));
}

// source/out lies inside by name but outside on disk, and alias is the reverse, so only following
// the links gives the expected answers.
TEST(IsResolvedWithin, FollowsLinksOnEitherSide) {
  ScratchFolder scratch;
  scratch.Write("source/sub/a.htm", "a");
  scratch.Write("elsewhere/b.htm", "b");
  ASSERT_EQ(symlink((scratch / "source").c_str(), (scratch / "alias").c_str()), 0);
  ASSERT_EQ(symlink((scratch / "elsewhere").c_str(), (scratch / "source/out").c_str()), 0);
  const std::u16string source = FromNative(scratch / "source");
  struct Case {
    std::u16string path;
    bool within;
  } cases[] = {
      {source, true},
      {source + u"\\sub\\new\\copy", true},
      {FromNative(scratch / "alias") + u"\\copy", true},
      {FromNative(scratch / "alias"), true},
      {source + u"\\out\\copy", false},
      {FromNative(scratch / "elsewhere") + u"\\copy", false},
      {FromNative(scratch / "sourcex"), false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsResolvedWithin(source, c.path), c.within) << ToUtf8(c.path);
  EXPECT_TRUE(IsResolvedWithin(FromNative(scratch / "alias"), source + u"\\sub"));
  // A root that does not exist contains nothing, not even a path spelled below it.
  EXPECT_FALSE(IsResolvedWithin(FromNative(scratch / "missing"), FromNative(scratch / "missing/x")));
}

}  // namespace
}  // namespace pl
