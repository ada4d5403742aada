/*
 * Checks the sorted insert, the splitting of dependent file texts, the watch list and the pair
 * array. The string functions run through tables of cases, while the watch list tests work on real
 * files in a temporary directory that the fixture creates and removes around each test. Their
 * usual path is to make files, note them with AddFiles, alter or delete them on disk and compare
 * what CollectChanged reports.
 */
#include "shell/controls/shared_lists.h"
#include "platform/base/collections/testing/string_array_items.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

using collection_testing::Items;

TEST(SortedStringArrayTest, InsertsInCaseInsensitiveOrder) {
  SortedStringArray names;
  EXPECT_EQ(names.InsertSorted(u"b"), 0);
  EXPECT_EQ(names.InsertSorted(u"a"), 0);
  // An order by character code would put "C" first; with case ignored it follows "b".
  EXPECT_EQ(names.InsertSorted(u"C"), 2);
  EXPECT_EQ(Items(names), (std::vector<CString>{u"a", u"b", u"C"}));
}

TEST(SortedStringArrayTest, PlacesEqualStringsByTheBisectionRule) {
  struct Case {
    std::vector<const char16_t*> elements;
    const char16_t* s;
    int expected;
  };
  const Case cases[] = {
      {{}, u"x", 0},
      {{u"m"}, u"M", 0},                          // single equal element
      {{u"a", u"m"}, u"M", 1},                    // equal to the last of several: before it
      {{u"a", u"m", u"m", u"m", u"z"}, u"m", 1},  // before the first equal at index >= 1
      {{u"a", u"a", u"b"}, u"A", 1},              // equal to the first two: after index 0
      {{u"a", u"c", u"e", u"g"}, u"D", 2},
      {{u"a", u"c"}, u"Z", 2},
  };
  for (const Case& c : cases) {
    SortedStringArray names;
    // Add keeps the given order, so a case fixes its elements without relying on InsertSorted.
    for (const char16_t* e : c.elements) names.Add(e);
    EXPECT_EQ(names.FindInsertPosition(c.s), c.expected) << CString(c.s).GetLength() << " in " << c.elements.size();
  }
}

TEST(SplitDepFilesTest, SplitsUnescapesAndConvertsFileUrls) {
  struct Case {
    const char16_t* text;
    std::vector<CString> expected;
  };
  // Covers a trailing semicolon, an empty item between two, an escaped space, a file URL in
  // capitals, and empty text as against a lone semicolon, which yields one empty item.
  const Case cases[] = {
      {u"a.txt;b.txt;", {u"a.txt", u"b.txt"}},
      {u"a.txt;;b.txt", {u"a.txt", u"", u"b.txt"}},
      {u"x%20y.lbi", {u"x y.lbi"}},
      {u"FILE:///C|/lib/a.lbi;rel.lbi", {u"C:\\lib\\a.lbi", u"rel.lbi"}},
      {u"", {}},
      {u";", {u""}},
  };
  for (const Case& c : cases) {
    CStringArray out;
    SplitDepFiles(c.text, out);
    EXPECT_EQ(Items(out), c.expected) << CString(c.text).GetLength();
  }
}

class DepFileWatchListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Process id and test name keep the directories of parallel runs and of different tests apart.
    dir_ = fs::temp_directory_path() / ("dep-watch-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  CString Make(const char* name) {
    const fs::path path = dir_ / name;
    std::ofstream(path) << name;
    return CString(reinterpret_cast<const char16_t*>(path.u16string().c_str()));
  }
  // Shifts the file's own time instead of writing it anew, so the time differs from the noted one
  // however fast the test runs.
  void Touch(const CString& path, int secondsLater) {
    const fs::path native = fs::path(std::u16string(static_cast<const char16_t*>(path)));
    fs::last_write_time(native, fs::last_write_time(native) + std::chrono::seconds(secondsLater));
  }
  // The array is kept by the fixture: the framework's arrays cannot be copied.
  const CStringArray& Paths(std::initializer_list<CString> paths) {
    // Each call replaces the contents, so a reference returned earlier shows the latest list.
    paths_.RemoveAll();
    for (const CString& p : paths) paths_.Add(p);
    return paths_;
  }

  fs::path dir_;
  CStringArray paths_;
};

TEST_F(DepFileWatchListTest, ReportsChangesOnceWithUpdateAndEveryTimeWithout) {
  const CString a = Make("a.lbi");
  const CString b = Make("b.lbi");
  DepFileWatchList list;
  list.AddFiles(u"LibTranslator", Paths({a, b}));

  CStringArray changed;
  // The key differs in case from the one added, and no file was altered yet.
  EXPECT_FALSE(list.CollectChanged(u"libtranslator", changed, TRUE));
  EXPECT_EQ(changed.GetSize(), 0);

  Touch(b, 10);
  EXPECT_TRUE(list.CollectChanged(u"LibTranslator", changed, FALSE));
  EXPECT_TRUE(list.CollectChanged(u"LibTranslator", changed, FALSE));
  // Without update the old time stays noted, so both calls append b.
  EXPECT_EQ(Items(changed), (std::vector<CString>{b, b}));

  changed.RemoveAll();
  EXPECT_TRUE(list.CollectChanged(u"LibTranslator", changed, TRUE));
  // The call before noted the new time, so nothing is left to report.
  EXPECT_FALSE(list.CollectChanged(u"LibTranslator", changed, TRUE));
  EXPECT_EQ(Items(changed), (std::vector<CString>{b}));

  EXPECT_FALSE(list.CollectChanged(u"OtherTranslator", changed, TRUE));
}

TEST_F(DepFileWatchListTest, DeletedFileIsChangedAndMissingFileIsNotNoted) {
  const CString a = Make("a.lbi");
  const CString missing = CString(reinterpret_cast<const char16_t*>((dir_ / "none.lbi").u16string().c_str()));
  DepFileWatchList list;
  // The missing file comes first, so a loop that stopped there would lose a.
  list.AddFiles(u"T", Paths({missing, a}));
  auto* group = static_cast<DepFileGroup*>(list.GetAt(list.Find(u"T")));
  ASSERT_EQ(group->files.GetCount(), 1);
  EXPECT_EQ(static_cast<WatchedFile*>(group->files.GetHead())->path, a);

  fs::remove(fs::path(std::u16string(static_cast<const char16_t*>(a))));
  CStringArray changed;
  EXPECT_TRUE(list.CollectChanged(u"T", changed, TRUE));
  EXPECT_EQ(Items(changed), (std::vector<CString>{a}));
  auto* file = static_cast<WatchedFile*>(group->files.GetHead());
  // The update noted 0 for the deleted file, while exists still tells how it was when the file was
  // noted.
  EXPECT_EQ(file->modified, 0);
  EXPECT_TRUE(file->exists);
}

TEST_F(DepFileWatchListTest, AddingToAnExistingKeyMovesItsGroupLastAndKeepsItsFiles) {
  const CString a = Make("a.lbi");
  const CString b = Make("b.lbi");
  DepFileWatchList list;
  list.AddFiles(u"First", Paths({a}));
  list.AddFiles(u"Second", Paths({b}));
  list.AddFiles(u"FIRST", Paths({b, b}));
  ASSERT_EQ(list.GetCount(), 2);
  auto* last = static_cast<DepFileGroup*>(list.GetTail());
  // The group keeps the spelling of its first AddFiles call.
  EXPECT_EQ(last->key, CString(u"First"));
  std::vector<CString> paths;
  for (POSITION pos = last->files.GetHeadPosition(); pos;) {
    paths.push_back(static_cast<WatchedFile*>(last->files.GetNext(pos))->path);
  }
  // b stands twice because paths are not checked for duplicates.
  EXPECT_EQ(paths, (std::vector<CString>{a, b, b}));
  EXPECT_EQ(list.Find(u"third"), nullptr);
  list.Clear();
  EXPECT_EQ(list.GetCount(), 0);
}

TEST(PairArrayTest, RemovesTheLastRegistrationOfAKey) {
  int k1 = 0;
  int k2 = 0;
  int k3 = 0;
  PairArray pairs;
  pairs.Add(&k1, reinterpret_cast<void*>(1));
  pairs.Add(&k2, reinterpret_cast<void*>(2));
  pairs.Add(&k1, reinterpret_cast<void*>(3));
  pairs.Add(&k2, reinterpret_cast<void*>(4));

  // Takes the pair with context 3, not the first pair of k1, and returns the count of those left.
  EXPECT_EQ(pairs.RemoveLastByKey(&k1), 3);
  ASSERT_EQ(pairs.GetSize(), 3);
  EXPECT_EQ(pairs[0].context, reinterpret_cast<void*>(1));
  EXPECT_EQ(pairs[1].context, reinterpret_cast<void*>(2));
  EXPECT_EQ(pairs[2].context, reinterpret_cast<void*>(4));

  EXPECT_EQ(pairs.RemoveLastByKey(&k3), -1);
  EXPECT_EQ(pairs.GetSize(), 3);
  // The earlier pair of k1 goes now, after which the key is no longer found.
  EXPECT_EQ(pairs.RemoveLastByKey(&k1), 2);
  EXPECT_EQ(pairs.RemoveLastByKey(&k1), -1);
}

}  // namespace
