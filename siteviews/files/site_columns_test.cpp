/*
 * Checks the column layout, resize, sort and status line functions with literal widths, times and
 * keys, and also covers row restriction records and the numbering of copied files. The fixture
 * loads the resource library first, because column roles and status labels are found through its
 * numbered texts. No tree window is created; the functions are called on plain values.
 */
#include "siteviews/files/site_columns.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "foundation/strings/string_tables.h"
#include "platform/res/resource_library.h"
#include "platform/shell/shell_folders.h"
#include "siteviews/files/copy_names.h"
#include "siteviews/files/site_tree_item.h"

namespace {

// Column names, labels and copy names are numbered texts of the program's
// resource library.
class SiteColumnsTest : public ::testing::Test {
 protected:
  // The former resource handle is saved before it is replaced, so TearDown can put it back and
  // later tests are not left with this library.
  void SetUp() override {
    pl::InstallStringResourceLoader();
    previous_ = AfxGetResourceHandle();
    AfxSetResourceHandle(pl::LoadResourceLibrary((pl::GetConfigurationFolderPath() + u"CZResources.dll").c_str()));
  }
  void TearDown() override { AfxSetResourceHandle(previous_); }

  static std::vector<int> Widths(const SiteColumnLayout& layout) {
    std::vector<int> widths;
    for (const SiteTreeColumn& column : layout.columns) widths.push_back(column.width);
    return widths;
  }

 private:
  HINSTANCE previous_ = nullptr;
};

// Covers both width sets, the two negative width requests and the collapsed form, all from the
// same built-in settings.
TEST_F(SiteColumnsTest, BuiltInColumnsLayOutWithTheHiddenKeyColumnAfterTheName) {
  std::vector<FileViewColumn> settings;
  AddBuiltInSiteColumns(settings);
  const CString nameTitle = LookupNumberedString(kColumnNameText);
  const SiteColumnLayout local = LayOutSiteColumns(settings, true, nameTitle, false);
  // Notes is hidden and the key column adds a 0, so six entries remain. The size column's -2 has
  // become 40, and the last column carries -1 for the rest of the row.
  EXPECT_EQ(Widths(local), (std::vector<int>{60, 0, 40, 60, 102, -1}));
  EXPECT_EQ(local.columns[1].flags, kSiteColumnKey);
  EXPECT_EQ(local.columns[0].flags, kSiteColumnVisible | kSiteColumnEditable);
  EXPECT_EQ(local.columns[2].flags, kSiteColumnVisible | 2u);  // right aligned
  EXPECT_EQ(local.indexes.key, 1);
  EXPECT_EQ(local.indexes.size, 2);
  EXPECT_EQ(local.indexes.checkedOut, 5);
  EXPECT_EQ(local.indexes.notes, -1);

  const SiteColumnLayout server = LayOutSiteColumns(settings, false, CString(u"Remote Site"), false);
  EXPECT_EQ(server.columns[0].width, 180);
  EXPECT_EQ(server.columns[0].title, CString(u"Remote Site"));
  // Collapsing also overrides the -1 of the last column.
  EXPECT_EQ(Widths(LayOutSiteColumns(settings, true, nameTitle, true)), (std::vector<int>{60, 0, 0, 0, 0, 0}));
}

TEST_F(SiteColumnsTest, ResizedKeyColumnGivesItsWidthToItsLeftNeighbour) {
  // The values follow the field order name, notes, size, type, modified, key, checkedOut: the key
  // column is 1 and notes is hidden.
  SiteColumnIndexes indexes{0, -1, 2, 3, 4, 1, 5};
  std::vector<int> widths{60, 25, 40, 60, 102, 80};
  RelayoutSiteColumnWidths(widths, indexes, false, 500);
  // The key's 25 is added to the name's 60, giving 85; the client width of 500 plays no part
  // outside collapsed mode.
  EXPECT_EQ(widths, (std::vector<int>{85, 0, 40, 60, 102, 80}));
  // Continues from the widths left by the first call, and the name column ends at exactly 500, not
  // at a sum.
  RelayoutSiteColumnWidths(widths, indexes, true, 500);
  EXPECT_EQ(widths, (std::vector<int>{500, 0, 0, 0, 0, 0}));
}

TEST_F(SiteColumnsTest, RowsSortByTheirColumnWithTiesByName) {
  SiteTreeItem older, newer, small, big, same;
  older.name = u"b";
  // The second number is the high word, so 20 is later than 10 and the newer row must sort first.
  older.modifiedTime = {0, 10};
  newer.name = u"a";
  newer.modifiedTime = {0, 20};
  EXPECT_LT(CompareSiteRows(newer, older, SiteColumnRole::kModified, {}, {}), 0);
  small.name = u"z";
  small.sizeLow = 0x40000000;  // 1 GiB: the same low word as 5 GiB
  big.name = u"a";
  big.sizeLow = 0x40000000;
  SetSizeHigh(&big, 1);  // 5 GiB
  // With equal low words only the high word can tell the sizes apart. The names would give the
  // opposite order, so a comparison of low words alone would fail here.
  EXPECT_GT(CompareSiteRows(big, small, SiteColumnRole::kSize, {}, {}), 0);
  same.name = u"y";
  same.sizeLow = 0x40000000;
  // Equal sizes fall back to the names, y before z.
  EXPECT_LT(CompareSiteRows(same, small, SiteColumnRole::kSize, {}, {}), 0);
  // Computed columns use the passed texts and ignore case: "A" sorts before "b" although big is
  // the larger file.
  EXPECT_LT(CompareSiteRows(big, small, SiteColumnRole::kComputed, CString(u"A"), CString(u"b")), 0);
}

TEST_F(SiteColumnsTest, StatusLineShowsWhatIsKnownOrTheKeyButNeverARootMarker) {
  const struct {
    const char16_t* key;
    const char16_t* date;
    const char16_t* size;
    const char16_t* expected;
  } cases[] = {
      {u"::FB::C:\\site\\a.html", u"", u"", u"C:\\site\\a.html"},
      {u"site\\a.html", u"1/2/04", u"2KB", u"Modified: 1/2/04  Size: 2KB  "},
      {u"::FB::%%DESKTOP%%", u"", u"", u""},
      {u"@@NOSITEDEFINED@@", u"", u"", u""},
  };
  // The key's length is printed on failure to tell which case broke. The marker cases expect an
  // empty line, with and without the browser prefix.
  for (const auto& c : cases) {
    SiteRowInfoTexts texts;
    texts.key = c.key;
    texts.date = c.date;
    texts.size = c.size;
    EXPECT_EQ(SiteRowStatusLine(texts), CString(c.expected)) << CString(c.key).GetLength();
  }
}

// The limits record is created on demand: a null shell folder does not create one, while the first
// real restriction does and leaves the others at 0. A null item is accepted, and a new item starts
// with the unknown time.
TEST_F(SiteColumnsTest, FirstRestrictionMakesTheRecordWithOnlyItsOwnFlag) {
  SiteTreeItem item;
  EXPECT_EQ(item.limits, nullptr);
  SetShellFolder(&item, nullptr);
  EXPECT_EQ(item.limits, nullptr);
  SetNoCopy(&item);
  ASSERT_NE(item.limits, nullptr);
  EXPECT_EQ(item.limits->flags, SiteTreeItemLimits::kNoCopy);
  EXPECT_EQ(item.limits->noCopy, 1);
  EXPECT_EQ(item.limits->noRename, 0);
  SetNoRename(nullptr);
  EXPECT_EQ(item.modifiedTime.dwLowDateTime, 0xFFFFFFFFu);
}

TEST_F(SiteColumnsTest, CopyNamesNumberOnwardFromAnEarlierNumberedCopy) {
  std::vector<CString> taken{u"d/Copy of a.html", u"d/Copy [2] of a.html"};
  auto exists = [&](const CString& name) { return std::find(taken.begin(), taken.end(), name) != taken.end(); };
  EXPECT_EQ(FirstFreeCopyName(CString(u"d/"), CString(u"a.html"), exists), CString(u"d/Copy [3] of a.html"));
  // Copying a file that is itself copy 2 goes on to 3 from its base name, instead of putting a
  // second "Copy of" in front.
  EXPECT_EQ(FirstFreeCopyName(CString(u"d/"), CString(u"Copy [2] of a.html"), exists),
            CString(u"d/Copy [3] of a.html"));
  // When every candidate is taken, the search ends with an empty name, which callers must treat as
  // failure.
  EXPECT_TRUE(FirstFreeCopyName(CString(u"d/"), CString(u"a"), [](const CString&) { return true; }).IsEmpty());
}

}  // namespace
