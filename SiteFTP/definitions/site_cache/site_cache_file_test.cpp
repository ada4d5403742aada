/*
 * Checks how a site manager reads, writes, rebuilds and deletes its cache file. The tests start
 * from one recorded cache of the site Alpha and mostly change chosen bytes of it. They pass the
 * bytes either straight through Serialize in memory, or as a file in the user folder that
 * LoadCache picks up. Unreadable input has to leave the manager empty, while accepted input has to
 * write back to stable bytes. HeldManager gives the reference back at the end of a block, so where
 * a block closes decides what has happened before the checks after it.
 */
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "SiteFTP/definitions/site_cache/site_cache_test_support.h"
#include "platform/base/objects/archive.h"
#include "platform/base/objects/byte_stream.h"
#include "platform/fs/test_files.h"

namespace {

using site_cache_testing::HeldManager;
using site_cache_testing::SiteCacheTest;
using site_cache_testing::Utf8;

// Two nodes, a page and a picture, joined by one link that both list.
std::string Fixture() {
  return pl::ScratchFolder::Read(pl::SourceDir() + "/SiteFTP/definitions/site_cache/site_cache_fuzz_seeds/alpha.tls");
}

// Copies the bytes because the offset need not be aligned. The value goes in with the machine's
// own byte order, and four bytes must exist from that offset on.
void PutLong(std::string& bytes, size_t at, uint32_t value) { std::memcpy(bytes.data() + at, &value, 4); }

// Reads bytes as a cache file; false when the manager found them unreadable.
bool ReadBytes(SiteMgr& manager, const std::string& bytes) {
  pl::MemoryByteStream stream(std::vector<BYTE>(bytes.begin(), bytes.end()));
  try {
    // The stream is declared outside the try block, so it outlives the archive that uses it, even
    // when reading throws.
    CArchive ar(&stream, CArchive::load, 4096);
    manager.Serialize(ar);
    ar.Close();
  } catch (CException* e) {
    // The exception arrives as a pointer, in the MFC manner, so the handler has to release it
    // through Delete.
    e->Delete();
    return false;
  }
  return true;
}

std::string WriteBytes(SiteMgr& manager) {
  pl::MemoryByteStream stream;
  {
    CArchive ar(&stream, CArchive::store, 4096);
    manager.Serialize(ar);
    // Closing writes out what the archive still buffers; the bytes copied below would otherwise
    // lack their end.
    ar.Close();
  }
  return std::string(stream.Bytes().begin(), stream.Bytes().end());
}

class SiteCacheFile : public SiteCacheTest {
 protected:
  // The site the fixture was written for; its root does not exist, so a
  // load finds no local file to look at again.
  void UseFixtureSite() {
    site_->m_LocalDirectory = u"C:\\site\\";
    site_->m_HomePage = u"C:\\site\\a.htm";
  }
  // The file name comes from the site's name, so this is the file that LoadCache opens for Alpha.
  void WriteCacheFile(const std::string& bytes) { WriteUser("SiteCache/Alpha.tls", bytes); }
};

TEST_F(SiteCacheFile, AFixtureLoadsAndSavesByteForByte) {
  const std::string fixture = Fixture();
  ASSERT_GT(fixture.size(), 300u);
  UseFixtureSite();
  WriteCacheFile(fixture);
  {
    HeldManager manager(Manager());
    ASSERT_EQ(manager->LoadCache(), 1);
    ASSERT_EQ(manager->GetFileCount(), 2u);
    SiteFile* page = manager->FindFile(u"a.htm");
    // Asked for in capitals although the link's text below reads b.gif, so the lookup has to
    // ignore case.
    SiteFile* picture = manager->FindFile(u"B.GIF");
    ASSERT_TRUE(page && picture);
    ASSERT_EQ(page->Outgoing().size(), 1u);
    ASSERT_EQ(picture->Incoming().size(), 1u);
    const SiteLink* link = page->Outgoing()[0];
    // Compares addresses: both lists must hold the same link object, not two equal ones.
    EXPECT_EQ(link, picture->Incoming()[0]);
    EXPECT_EQ(link->GetSource(), page);
    EXPECT_EQ(link->GetTarget(), picture);
    EXPECT_TRUE(link->IsCodeBehindOrSource());
    EXPECT_EQ(link->GetParserKind(), 2);
    CString text;
    link->GetLinkText(text);
    EXPECT_EQ(Utf8(text), "b.gif");
    ASSERT_EQ(manager->GetColors().size(), 1u);
    ASSERT_TRUE(manager->SaveCache());
  }
  // The manager has been released by now, so this sees the file after everything it wrote, and the
  // count of suspended views must balance.
  EXPECT_TRUE(Read(CacheFileNative()) == fixture);
  EXPECT_EQ(host_.suspended, host_.resumed);
}

TEST_F(SiteCacheFile, ALoadShowsItsStatusWindowWhileItReads) {
  WriteCacheFile(Fixture());
  // Makes the recording host hand out a status window; by default it answers null and nothing
  // would be logged.
  host_.withDialogs = true;
  HeldManager manager(Manager());
  ASSERT_EQ(manager->LoadCache(), 1);
  EXPECT_THAT(host_.log, ::testing::ElementsAre("create", "title Site Cache - Alpha", "cancel off",
                                                "text Loading the site cache...", "cancel on", "close"));
}

TEST_F(SiteCacheFile, EveryTruncationAndHugeCountIsUnreadableAndLeavesNothing) {
  const std::string fixture = Fixture();
  UseFixtureSite();
  HeldManager manager(Manager());
  // Runs through each proper prefix, from no bytes at all to one byte short of the whole fixture.
  for (size_t length = 0; length < fixture.size(); ++length) {
    EXPECT_FALSE(ReadBytes(*manager.get(), fixture.substr(0, length))) << length;
    EXPECT_EQ(manager->GetFileCount(), 0u) << length;
  }
  // The node count follows the home page's text.
  const size_t count = fixture.find(std::string("\xff\xfe\xff\x07#\0f\0f\0", 10)) + 4 + 14;
  // Read as signed numbers these are the smallest value, the largest value and -1.
  for (const uint32_t huge : {0x80000000u, 0x7FFFFFFFu, 0xFFFFFFFFu}) {
    std::string bytes = fixture;
    PutLong(bytes, count, huge);
    EXPECT_FALSE(ReadBytes(*manager.get(), bytes)) << huge;
  }
  // The same manager has just failed on several hundred inputs; reading the good bytes shows that
  // no failure left anything behind.
  EXPECT_TRUE(ReadBytes(*manager.get(), fixture));
  EXPECT_EQ(WriteBytes(*manager.get()), fixture);
}

TEST_F(SiteCacheFile, DamagedBytesEitherLoadSoundlyOrAreUnreadable) {
  const std::string fixture = Fixture();
  HeldManager manager(Manager());
  // The fixed seed gives the same damage on each run, so a failing round number can be reproduced.
  std::mt19937 random(110);
  int loaded = 0;
  for (int round = 0; round < 3000; ++round) {
    std::string bytes = fixture;
    // Between one and four bytes are overwritten; a byte may happen to receive the value it
    // already had.
    const int changes = 1 + static_cast<int>(random() % 4);
    for (int i = 0; i < changes; ++i) bytes[random() % bytes.size()] = static_cast<char>(random() & 0xFF);
    if (!ReadBytes(*manager.get(), bytes)) {
      ASSERT_EQ(manager->GetFileCount(), 0u) << round;
      continue;
    }
    ++loaded;
    // Whatever was accepted must be consistent: a link in a node's outgoing list starts there, and
    // one in its incoming list ends there.
    for (const SiteFile* node : manager->GetFilesInOrder()) {
      for (const SiteLink* link : node->Outgoing()) ASSERT_EQ(link->GetSource(), node) << round;
      for (const SiteLink* link : node->Incoming()) ASSERT_EQ(link->GetTarget(), node) << round;
    }
    const std::string written = WriteBytes(*manager.get());
    manager->ClearCache();
    ASSERT_TRUE(ReadBytes(*manager.get(), written)) << round;
    // The comparison is with the first rewrite, not with the damaged input, whose odd values need
    // not survive a load. From then on, reading and writing must change nothing.
    ASSERT_EQ(WriteBytes(*manager.get()), written) << round;
    manager->ClearCache();
  }
  // Changes inside texts and values still load.
  EXPECT_GT(loaded, 0);
}

TEST_F(SiteCacheFile, LinksThatDoNotAgreeWithTheirListsAreUnreadable) {
  const std::string fixture = Fixture();
  HeldManager manager(Manager());
  // The picture's incoming back-reference turned into a second listing of
  // the page object, and the link's target index pointed at the page.
  std::string selfListed = fixture;
  // Changes the low byte of the two-byte reference that ends the file.
  selfListed[selfListed.size() - 2] = 2;
  EXPECT_FALSE(ReadBytes(*manager.get(), selfListed));
  std::string misTargeted = fixture;
  // The link's text ends in #top, eight bytes in two-byte characters; the target index starts
  // right after it.
  const size_t linkTail = misTargeted.find(std::string("#\0t\0o\0p\0", 8)) + 8;
  PutLong(misTargeted, linkTail, 0);
  EXPECT_FALSE(ReadBytes(*manager.get(), misTargeted));
  std::string outOfRange = fixture;
  // The fixture holds two nodes, so only 0 and 1 are valid and 7 points past the end.
  PutLong(outOfRange, linkTail, 7);
  EXPECT_FALSE(ReadBytes(*manager.get(), outOfRange));
  EXPECT_EQ(manager->GetFileCount(), 0u);
}

TEST_F(SiteCacheFile, ATargetIndexOutOfRangeGivesNoTargetAndFixupIsDoneOnce) {
  HeldManager manager(Manager());
  SiteLink link;
  pl::MemoryByteStream stream;
  {
    CArchive ar(&stream, CArchive::store);
    // The 9 after the two texts stands where the previous test patches the target index. Nothing
    // has been loaded into this manager, so it has no node for that index.
    ar << static_cast<LONG>(5) << static_cast<LONG>(-1) << CString() << CString() << static_cast<LONG>(9)
       << static_cast<LONG>(0) << static_cast<LONG>(0) << static_cast<LONG>(1) << static_cast<WORD>(0);
  }
  // Writing left the position at the end, and leaving the block above closed the archive and
  // flushed its buffer.
  stream.Seek(0, pl::ByteStream::begin);
  {
    CArchive ar(&stream, CArchive::load);
    link.Serialize(ar);
  }
  // After a load the ends are still indexes; this flag tells Fixup whether they have been turned
  // into pointers.
  EXPECT_EQ(link.GetFlags() & SiteLink::kEndsArePointers, 0u);
  link.Fixup(*manager.get());
  EXPECT_EQ(link.GetTarget(), nullptr);
  EXPECT_EQ(link.GetSource(), nullptr);
  const DWORD flags = link.GetFlags();
  // A second call must leave the link alone, since the ends no longer hold indexes.
  link.Fixup(*manager.get());
  EXPECT_EQ(link.GetFlags(), flags);
  EXPECT_EQ(link.GetTarget(), nullptr);
}

TEST_F(SiteCacheFile, SiteNamesAreFoundInAnyCaseAndUnknownOnesAreInvalid) {
  const std::string fixture = Fixture();
  const std::string name("A\0l\0p\0h\0a\0", 10);
  {
    HeldManager manager(Manager());
    std::string beta = fixture;
    // The substitute name also has five characters, so the stored length and all later offsets
    // stay right and only the name is wrong.
    beta.replace(beta.find(name), 10, std::string("B\0e\0t\0a\0x\0", 10));
    EXPECT_FALSE(ReadBytes(*manager.get(), beta));
    EXPECT_EQ(manager->GetSite(), site_);
  }
  CSiteInfo gamma;
  gamma.m_SiteName = u"Gamma";
  gamma.m_LocalDirectory = Local("");
  gamma.m_UseCache = false;
  CSiteInfo* other = CSites::Get().Add(std::move(gamma));
  std::string upper = fixture;
  upper.replace(upper.find(name), 10, std::string("A\0L\0P\0H\0A\0", 10));
  WriteUser("SiteCache/Gamma.tls", upper);
  other->m_UseCache = true;
  site_->m_UseCache = false;
  // This manager is asked for under Gamma, but its file names ALPHA. After the load it belongs to
  // Alpha, so a lookup for Gamma finds none and one for Alpha finds this same manager.
  HeldManager manager(SiteMgr::GetForSite(other, true));
  ASSERT_EQ(manager->LoadCache(), 1);
  EXPECT_EQ(manager->GetSite(), site_);
  EXPECT_EQ(SiteMgr::GetForSite(other, false), nullptr);
  SiteMgr* found = SiteMgr::GetForSite(site_, false);
  EXPECT_EQ(found, manager.get());
  // The lookup handed out a reference of its own, which needs its own release besides the one
  // HeldManager makes.
  if (found) found->Release();
}

TEST_F(SiteCacheFile, AWrongMagicOrVersionIsRebuiltAndAFailedRebuildTurnsTheCacheOff) {
  WriteSite("index.htm", "<a href=\"a.htm\">a</a>");
  // Offset 0 lies in the magic and offset 4 in the version; flipping one bit makes either differ.
  for (const size_t at : {size_t{0}, size_t{4}}) {
    std::string bytes = Fixture();
    bytes[at] ^= 1;
    WriteCacheFile(bytes);
    HeldManager manager(Manager());
    EXPECT_EQ(manager->LoadCache(), 1) << at;
    EXPECT_NE(manager->FindFile(u"index.htm"), nullptr);
    // The picture exists only in the fixture, so its absence shows that the cache was rebuilt from
    // the folder and not read.
    EXPECT_EQ(manager->FindFile(u"b.gif"), nullptr);
    EXPECT_EQ(Read(CacheFileNative()).substr(0, 8), Fixture().substr(0, 8));
  }
  std::string bytes = Fixture();
  bytes[0] ^= 1;
  WriteCacheFile(bytes);
  // Without a local folder the rebuild has nothing to scan, so the load fails with a message and
  // the site stops using its cache.
  site_->m_LocalDirectory.Empty();
  HeldManager manager(Manager());
  EXPECT_EQ(manager->LoadCache(), 0);
  EXPECT_FALSE(site_->m_UseCache);
  EXPECT_EQ(BoxesWith(u"no local root"), 1);
  EXPECT_FALSE(manager->EnsureLoaded(true, CString()));
}

TEST_F(SiteCacheFile, ALargeCacheIsLoadedOnlyWhenTheUserAgrees) {
  UseFixtureSite();
  std::string large = Fixture();
  // The padding alone is as long as the limit, so the file exceeds it whatever the fixture's size.
  WriteCacheFile(large + std::string(SiteMgr::kLargeCacheFile, '\0'));
  HeldManager manager(Manager());
  ASSERT_TRUE(manager->IsCacheFileLarge());
  boxes_->Answer(IDNO);
  EXPECT_FALSE(manager->EnsureLoaded(true, u"Load the big cache?"));
  EXPECT_EQ(manager->GetFileCount(), 0u);
  EXPECT_EQ(BoxesWith(u"Load the big cache?"), 1);
  // Without a question it loads; the bytes after the cache do not matter.
  EXPECT_TRUE(manager->EnsureLoaded(true, CString()));
  EXPECT_EQ(manager->GetFileCount(), 2u);
  site_->m_UseCache = false;
}

TEST_F(SiteCacheFile, DeletingRemovesBothFilesUnlessReadOnly) {
  UseFixtureSite();
  WriteCacheFile(Fixture());
  WriteUser("SiteCache/AlphaChanged.txt", "x\n");
  HeldManager manager(Manager());
  ASSERT_EQ(manager->LoadCache(), 1);
  // On POSIX systems a file's own mode does not prevent its deletion, so the manager has to
  // respect the missing write permission itself.
  std::filesystem::permissions(ChangedListNative(), std::filesystem::perms::owner_write,
                               std::filesystem::perm_options::remove);
  EXPECT_TRUE(manager->DeleteCacheFiles());
  EXPECT_FALSE(std::filesystem::exists(CacheFileNative()));
  EXPECT_TRUE(std::filesystem::exists(ChangedListNative()));
  EXPECT_EQ(manager->GetFileCount(), 0u);
  EXPECT_FALSE(manager->IsComplete());
}

TEST_F(SiteCacheFile, AManagerReleasedIncompleteWritesNothing) {
  WriteSite("index.htm", "x");
  // Held without HeldManager because the result of Release is checked: 0 means that this was the
  // last reference.
  SiteMgr* manager = Manager();
  manager->GetFileForLocalPath(Local("index.htm"), false)->Update(true, true, 0, 0, false);
  EXPECT_EQ(manager->Release(), 0);
  EXPECT_FALSE(std::filesystem::exists(CacheFileNative()));
}

TEST_F(SiteCacheFile, LoadingAppliesTheChangedListAndEmptiesIt) {
  WriteCacheFile(Fixture());
  WriteSite("c.htm", "<a href=\"d.htm\">d</a>");
  {
    // While no complete cache is held, refreshed files are listed.
    HeldManager manager(Manager());
    CStringArray paths;
    paths.Add(Local("c.htm"));
    manager->WriteChangedList(paths);
  }
  // Adds blank lines and the same path again with spaces around it; the load has to skip, trim and
  // accept the duplicate.
  std::ofstream(ChangedListNative(), std::ios::app) << "   \n\n  " << Utf8(Local("c.htm")) << "  \n";
  struct SplashHost : site_cache_testing::RecordingHost {
    bool IsSplashShowing() override { return true; }
  } splash;
  // The splash host lives on this function's stack, so the former host must be back in place
  // before it goes.
  SiteCacheHost* former = SetSiteCacheHost(&splash);
  {
    HeldManager manager(Manager());
    ASSERT_EQ(manager->LoadCache(), 1);
    // The fixture knows no c.htm, so finding it with its one link proves that the listed file was
    // parsed.
    SiteFile* changed = manager->FindFile(u"c.htm");
    ASSERT_NE(changed, nullptr);
    EXPECT_EQ(changed->Outgoing().size(), 1u);
    site_->m_UseCache = false;
  }
  SetSiteCacheHost(former);
  EXPECT_EQ(Read(ChangedListNative()), "");
}

}  // namespace
