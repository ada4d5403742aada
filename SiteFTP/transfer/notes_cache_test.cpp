/*
 * Runs the cache against the built-in notes library through counting wrappers, so a test can tell
 * a note served from memory from one fetched through the library. Each test gets a fresh function
 * table, zeroed counters and its own scratch folder, where WriteNotes places files without telling
 * the cache. The cache state is shared by all tests in the process, so teardown empties it.
 */
#include "SiteFTP/transfer/notes_cache.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/fs/native_path.h"
#include "platform/fs/scratch_folder.h"
#include "platform/fs/test_files.h"
#include "platform/notes/design_notes.h"
#include "platform/notes/notes_entry_points.h"
#include "platform/notes/notes_file_format.h"

namespace {

namespace fs = std::filesystem;

// The built-in library, counted.
struct Counts {
  int opens = 0;
  int closes = 0;
  int reads = 0;  // GetNoteW calls
  int keyListings = 0;
};
// Global because the wrappers are plain functions in the library table and have no object to keep
// their counts in.
Counts counts;

void* CountedOpen(const char16_t* path, unsigned char create, unsigned char unused) {
  ++counts.opens;
  return OpenNotesFileWithOpenFlagsW(path, create, unused);
}
void CountedClose(void* handle) {
  ++counts.closes;
  CloseNotesFileW(handle);
}
int CountedGet(void* handle, const char16_t* key, char16_t* buffer, int size) {
  ++counts.reads;
  return GetNoteW(handle, key, buffer, size);
}
int CountedKeys(void* handle, char16_t (*keys)[64], int count) {
  ++counts.keyListings;
  return GetNotesKeysW(handle, keys, count);
}

class NotesCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = BoundNotesLibrary();
    NotesLibraryEntryPoints& table = BoundNotesLibrary();
    // Reset first, so that nothing bound earlier remains in an entry that is not set below.
    table = NotesLibraryEntryPoints();
    table.OpenNotesFileWithOpenFlagsW = CountedOpen;
    table.CloseNotesFileW = CountedClose;
    table.SetNoteW = SetNoteW;
    table.RemoveNoteW = RemoveNoteW;
    table.GetNoteLengthW = GetNoteLengthW;
    table.GetNoteW = CountedGet;
    table.GetNotesKeyCountW = GetNotesKeyCountW;
    table.GetNotesKeysW = CountedKeys;
    counts = Counts();
  }
  void TearDown() override {
    // Comes before the table is restored, so that files still open are closed through the counted
    // functions that opened them.
    NotesCacheClear();
    BoundNotesLibrary() = saved_;
  }

  CString Page(const std::string& name) const { return CString(pl::FromNative(scratch_ / name)); }
  // Notes written behind the cache's back.
  void WriteNotes(const std::string& notesName, const pl::NoteMap& notes) const {
    scratch_.Write("_notes/" + notesName + ".qno", pl::WriteNotesText(notes));
  }
  static CString Get(const CString& page, const char16_t* key) {
    CString value;
    // The marker tells a missing note from one whose value is empty.
    return NotesCacheGetNote(page, key, value) ? value : CString(u"<absent>");
  }

  pl::ScratchFolder scratch_;
  NotesLibraryEntryPoints saved_;
};

TEST_F(NotesCacheTest, APageWithoutNotesIsProbedOnceUntilAWriteCreatesThem) {
  const CString page = Page("index.htm");
  EXPECT_EQ(Get(page, u"status"), CString(u"<absent>"));
  // The look on disk found no file, so the library was not called at all.
  EXPECT_EQ(counts.opens, 0);
  // Appearing behind the cache's back, they stay unknown: no second probe.
  WriteNotes("index.htm", {{u"status", u"draft"}});
  EXPECT_EQ(Get(page, u"status"), CString(u"<absent>"));
  EXPECT_FALSE(NotesCacheRemoveNote(page, u"status"));
  EXPECT_EQ(counts.opens, 0);
  // A write asks the library, which finds the file, and later reads see it.
  EXPECT_TRUE(NotesCacheSetNote(page, u"by", u"me"));
  EXPECT_EQ(Get(page, u"by"), CString(u"me"));
  EXPECT_EQ(Get(page, u"status"), CString(u"draft"));
  // With caching off, each read and write closes the file it opened.
  EXPECT_EQ(counts.opens, counts.closes);
}

TEST_F(NotesCacheTest, AKeepOpenScopeOpensAndClosesANotesFileOnce) {
  const CString page = Page("index.htm");
  WriteNotes("index.htm", {{u"a", u"1"}, {u"b", u"2"}, {u"c", u"3"}});
  {
    QVNotesCache scope(NotesCacheKeepOpen);
    EXPECT_EQ(Get(page, u"a"), CString(u"1"));
    EXPECT_EQ(Get(page, u"b"), CString(u"2"));
    EXPECT_EQ(Get(page, u"c"), CString(u"3"));
    EXPECT_TRUE(NotesCacheSetNote(page, u"d", u"4"));
    EXPECT_TRUE(NotesCacheSetNote(page, u"a", u"one"));
    EXPECT_EQ(Get(page, u"a"), CString(u"one"));
    EXPECT_EQ(Get(page, u"d"), CString(u"4"));
    EXPECT_EQ(counts.opens, 1);
    EXPECT_EQ(counts.closes, 0);
    // The first read lists the keys and loads all three notes. Later reads come from memory and
    // the two writes update the loaded map, so neither this count nor the reads go up.
    EXPECT_EQ(counts.keyListings, 1);
    EXPECT_EQ(counts.reads, 3);
  }
  EXPECT_EQ(counts.opens, 1);
  EXPECT_EQ(counts.closes, 1);
  EXPECT_EQ(NotesCacheFind(page), nullptr);
  // The scope's end emptied the cache, so this value comes from the file and shows that the write
  // reached it.
  EXPECT_EQ(Get(page, u"a"), CString(u"one"));
}

TEST_F(NotesCacheTest, NestedScopesCloseFilesAndEmptyTheCacheOnlyAtTheOutermostEnd) {
  const CString page = Page("index.htm");
  WriteNotes("index.htm", {{u"a", u"1"}});
  {
    QVNotesCache outer(NotesCacheKeepOpen);
    Get(page, u"a");
    EXPECT_EQ(counts.closes, 0);
    {
      QVNotesCache inner(NotesCacheContents);
      EXPECT_EQ(NotesCacheCurrentMode(), NotesCacheContents);
      EXPECT_EQ(counts.closes, 1);                // closed as the mode-1 scope began
      EXPECT_EQ(Get(page, u"a"), CString(u"1"));  // from memory
      EXPECT_EQ(counts.opens, 1);
    }
    EXPECT_EQ(NotesCacheCurrentMode(), NotesCacheKeepOpen);
    // A mode-1 scope that ends inside a mode-2 scope leaves the entries in place for the outer
    // one.
    EXPECT_NE(NotesCacheFind(page), nullptr);
    {
      QVNotesCache current(NotesCacheKeepCurrent);
      EXPECT_EQ(NotesCacheCurrentMode(), NotesCacheKeepOpen);
    }
  }
  EXPECT_EQ(NotesCacheFind(page), nullptr);
  {
    QVNotesCache outer(NotesCacheContents);
    {
      QVNotesCache inner(NotesCacheKeepOpen);
      NotesCacheSetNote(page, u"b", u"2");
      // The write opened the file, and mode 2 leaves it open afterwards.
      EXPECT_NE(NotesCacheFind(page)->handle, nullptr);
    }
    // The mode-2 scope closed its file as it ended; the entry stays.
    ASSERT_NE(NotesCacheFind(page), nullptr);
    EXPECT_EQ(NotesCacheFind(page)->handle, nullptr);
  }
  EXPECT_EQ(counts.opens, counts.closes);
  {
    QVNotesCache top(NotesCacheKeepCurrent);
    EXPECT_EQ(NotesCacheCurrentMode(), NotesCacheContents);
  }
  EXPECT_EQ(NotesCacheCurrentMode(), NotesCacheOff);
}

TEST_F(NotesCacheTest, ALongPageNameHasNotesUnderEitherName) {
  const std::string name = "a-page-with-a-long-name1.htm";  // 28 characters
  ASSERT_EQ(name.size(), 28u);
  // The cut drops the final m of the name, so the look for the full name fails and the one for the
  // 27-character form finds this file.
  WriteNotes(name.substr(0, 27), {{u"status", u"short"}});
  EXPECT_EQ(Get(Page(name), u"status"), CString(u"short"));
  // This name has 28 characters as well, but its notes are stored under the full name, which is
  // looked for first.
  const std::string other = "b-page-with-a-long-name1.htm";
  WriteNotes(other, {{u"status", u"full"}});
  EXPECT_EQ(Get(Page(other), u"status"), CString(u"full"));
}

TEST_F(NotesCacheTest, APathWithoutAFolderGoesStraightToTheLibrary) {
  EXPECT_EQ(Get(CString(u"no-such-page.htm"), u"status"), CString(u"<absent>"));
  // With no backslash in the path there is no folder to look in, so the library is asked, and its
  // failed open is counted.
  EXPECT_EQ(counts.opens, 1);
}

TEST_F(NotesCacheTest, WithoutAKeyCountEveryKeyIsAbsent) {
  // NotesCacheReadAll then takes the count as 0 and succeeds, so the page ends up loaded with an
  // empty map although its file holds a note.
  BoundNotesLibrary().GetNotesKeyCountW = nullptr;
  const CString page = Page("index.htm");
  WriteNotes("index.htm", {{u"a", u"1"}});
  QVNotesCache scope(NotesCacheContents);
  EXPECT_EQ(Get(page, u"a"), CString(u"<absent>"));
  ASSERT_NE(NotesCacheFind(page), nullptr);
  EXPECT_TRUE(NotesCacheFind(page)->loaded);
}

TEST_F(NotesCacheTest, ForgettingAFolderDropsEveryPathUnderIt) {
  fs::create_directories(scratch_ / "news");
  const CString inNews = Page("news/a.htm"), deeper = Page("news/old/b.htm"), elsewhere = Page("c.htm");
  QVNotesCache scope(NotesCacheContents);
  // None of these pages has notes; the reads only leave an entry for each, so that there is
  // something to drop.
  for (const CString& page : {inNews, deeper, elsewhere}) Get(page, u"x");
  NotesCacheForgetFolder(u"http://example.test/site/news/");
  EXPECT_EQ(NotesCacheFind(inNews), nullptr);
  EXPECT_EQ(NotesCacheFind(deeper), nullptr);
  EXPECT_NE(NotesCacheFind(elsewhere), nullptr);
  NotesCacheForgetFile(elsewhere);
  EXPECT_EQ(NotesCacheFind(elsewhere), nullptr);
}

TEST_F(NotesCacheTest, LongKeysAreRefusedBeforeTheLibrary) {
  const CString page = Page("index.htm");
  // 63 characters and the terminator fill the key buffer exactly, so 64 is the first length
  // refused.
  const CString longest(std::u16string(63, u'k')), tooLong(std::u16string(64, u'k'));
  EXPECT_TRUE(NotesCacheSetNote(page, longest, u"fits"));
  // Taken after the write that fits, so the later comparison covers the refused calls alone.
  const int opens = counts.opens;
  EXPECT_FALSE(NotesCacheSetNote(page, tooLong, u"cut?"));
  EXPECT_EQ(Get(page, tooLong.GetString()), CString(u"<absent>"));
  EXPECT_FALSE(NotesCacheRemoveNote(page, tooLong));
  EXPECT_EQ(counts.opens, opens);
  EXPECT_EQ(Get(page, longest.GetString()), CString(u"fits"));
}

TEST_F(NotesCacheTest, AnUnreadableNoteIsReportedAndNeverOverwritten) {
  const CString page = Page("index.htm");
  // The text breaks off inside a tag, so the file is present but the library fails to open it.
  const std::string damaged = "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\n<info>\n<infoitem key=";
  const std::string path = scratch_.Write("_notes/index.htm.qno", damaged);
  // Nothing has been asked of this page yet, so there is no entry and the answer is false.
  EXPECT_FALSE(NotesCacheIsUnreadable(page));
  QVNotesCache scope(NotesCacheKeepOpen);
  EXPECT_EQ(Get(page, u"status"), CString(u"<absent>"));
  EXPECT_TRUE(NotesCacheIsUnreadable(page));
  // A create request does not stop at the remembered failure and asks the library again. The open
  // fails once more, so NotesCacheSetNote returns before any write and the entry keeps its
  // unreadable mark.
  EXPECT_FALSE(NotesCacheSetNote(page, u"status", u"draft"));
  EXPECT_EQ(pl::ReadFileBytes(path), damaged);
  EXPECT_TRUE(NotesCacheIsUnreadable(page));
}

}  // namespace

namespace {

TEST_F(NotesCacheTest, ARefusedWriteForgetsTheLoadedCopy) {
  const CString page = Page("index.htm");
  WriteNotes("index.htm", {{u"a", u"1"}});
  QVNotesCache scope(NotesCacheContents);
  EXPECT_EQ(Get(page, u"a"), CString(u"1"));
  // The file still opens, but with no function to set the note the write counts as refused, and
  // AfterChange drops the page with its loaded notes.
  BoundNotesLibrary().SetNoteW = nullptr;
  EXPECT_FALSE(NotesCacheSetNote(page, u"a", u"2"));
  EXPECT_EQ(NotesCacheFind(page), nullptr);
  // In mode 1 the load and the refused write each open the file once and close it again.
  EXPECT_EQ(counts.opens, counts.closes);
}

}  // namespace
