/*
 * Fills a table from the multi-language service and checks its lookups, the filling of a list
 * control and the choice of the default encoding. Each fixture test owns its table, since
 * selecting a hidden encoding changes the entry. State that outlives a test, such as the default
 * setting, the interface character set and the string loader, is put back after use. The last test
 * does without the fixture to show a table that found no service.
 */
#include "foundation/encodings/encoding_table.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "foundation/encodings/code_pages.h"
#include "foundation/encodings/text_conversion.h"

namespace {

// The combo box operations the table uses, over a plain list.
struct FakeComboBox {
  struct Item {
    CString text;
    DWORD_PTR data = 0;
  };
  std::vector<Item> items;
  int selected = -1;

  // Gives back the index of the appended item, as an unsorted combo box does; the table passes it
  // on to SetItemData and SetCurSel.
  int AddString(const CString& text) {
    items.push_back({text, 0});
    return static_cast<int>(items.size()) - 1;
  }
  int SetItemData(int item, DWORD_PTR data) {
    items[static_cast<size_t>(item)].data = data;
    return 0;
  }
  int GetCount() const { return static_cast<int>(items.size()); }
  DWORD_PTR GetItemData(int item) const { return items[static_cast<size_t>(item)].data; }
  int SetCurSel(int item) {
    selected = item;
    return item;
  }
};

// Takes the place of the string resources, so that the content text is known here; any other id
// fails.
bool LoadContentTypeText(HINSTANCE, UINT id, std::u16string& text) {
  if (id != 11517) return false;
  text = u"text/html; charset=";
  return true;
}

struct EncodingTableTest : ::testing::Test {
  void SetUp() override {
    InitCharSets();
    InitMultiLanguageService();
    // Has to follow InitMultiLanguageService, because only the first Fill reads the service.
    table.Fill();
  }
  void TearDown() override {
    SetDefaultEncodingSetting(0);
    ReleaseMultiLanguageService();
    ReleaseMultiLanguageObjects();
    OverrideUICharSet(ANSI_CHARSET);
  }
  EncodingTable table;
};

TEST_F(EncodingTableTest, HoldsEveryExportedEncodingByCodePageAndName) {
  const EncodingInfo* korean = table.GetEncoding(949);
  ASSERT_NE(korean, nullptr);
  EXPECT_EQ(korean->name, u"euc-kr") << "ks_c_5601-1987 is listed under its replacement";
  EXPECT_EQ(korean->description, u"Korean");
  EXPECT_TRUE(korean->listed);
  EXPECT_EQ(korean->charSet, HANGUL_CHARSET);
  // Names are keyed in lower case, so an upper-case query finds the entry.
  EXPECT_EQ(table.CodePageForName(u"EUC-KR"), 949);
  // The EUC record maps to 949 by name; it stays known under its own page, unlisted.
  const EncodingInfo* euc = table.GetEncoding(51949);
  ASSERT_NE(euc, nullptr);
  EXPECT_FALSE(euc->listed);

  const EncodingInfo* utf8 = table.GetEncoding(65001);
  ASSERT_NE(utf8, nullptr);
  EXPECT_EQ(utf8->shortDescription, u"Unicode");
  EXPECT_EQ(utf8->familyCodePage, 1200);
  EXPECT_EQ(table.GetEncoding(20127)->shortDescription, u"US-ASCII");
  EXPECT_EQ(table.GetEncoding(932)->proportionalFont, u"MS PGothic");
  EXPECT_EQ(table.GetEncodingCharSet(1251), RUSSIAN_CHARSET);
  EXPECT_EQ(table.GetEncodingCharSet(4242), 0);
  EXPECT_EQ(table.GetEncoding(4242), nullptr);
  // Which Shift-JIS entry comes first depends on the map's order, so the family is compared and
  // not the code page.
  EXPECT_EQ(table.FindEncodingForCharSet(SHIFTJIS_CHARSET)->familyCodePage, 932);
  EXPECT_EQ(table.FindEncodingForCharSet(99), nullptr);

  EXPECT_EQ(table.CodePageForName(u""), -1);
  EXPECT_EQ(table.CodePageForName(u"Shift_JIS"), 932);
  EXPECT_EQ(table.CodePageForName(u"x-sjis"), 932) << "through the service";
  // Names that Fill leaves out still go to the service, which does not resolve them either.
  EXPECT_EQ(table.CodePageForName(u"x-user-defined"), -1);
  EXPECT_EQ(table.CodePageForName(u"_autodetect"), -1);

  int count = 0;
  // The position turns null as the last entry is returned, so that entry is still counted.
  for (POSITION position = table.GetStartPosition(); position;) {
    ASSERT_NE(table.GetNextEncoding(position), nullptr);
    ++count;
  }
  EXPECT_GT(count, 40);
  POSITION none = nullptr;
  EXPECT_EQ(table.GetNextEncoding(none), nullptr);

  const int before = count;
  table.Fill();
  count = 0;
  for (POSITION position = table.GetStartPosition(); position; table.GetNextEncoding(position)) ++count;
  EXPECT_EQ(count, before) << "a second Fill does nothing";
}

TEST_F(EncodingTableTest, ListsOnlyListedEncodingsAndAddsHiddenOnesOnDemand) {
  FakeComboBox combo;
  table.FillEncodingList(combo);
  ASSERT_FALSE(combo.items.empty());
  for (const auto& item : combo.items) EXPECT_TRUE(table.GetEncoding(int(item.data))->listed);
  // Also the index that the next appended item will get.
  const int listed = combo.GetCount();

  ASSERT_FALSE(table.GetEncoding(12000)->listed);
  // 12000 is in the table but unlisted, so it is appended, selected and marked as listed.
  EXPECT_TRUE(table.SelectEncodingInList(12000, combo));
  EXPECT_EQ(combo.GetCount(), listed + 1);
  EXPECT_EQ(combo.selected, listed);
  // The entry is marked now, so this call searches the list and appends nothing.
  EXPECT_TRUE(table.SelectEncodingInList(12000, combo));
  EXPECT_EQ(combo.GetCount(), listed + 1) << "the second call selects the item added";
  EXPECT_EQ(combo.selected, listed);

  EXPECT_TRUE(table.SelectEncodingInList(65001, combo));
  EXPECT_EQ(combo.GetItemData(combo.selected), 65001u);
  EXPECT_FALSE(table.SelectEncodingInList(4242, combo));
  // 65001 is marked as listed by now, so it is not appended, and a list without items has nothing
  // to select.
  FakeComboBox empty;
  EXPECT_FALSE(table.SelectEncodingInList(65001, empty));
}

TEST_F(EncodingTableTest, DefaultsAndCharsetNames) {
  // The setting is still 0, for which the table has no entry, so the interface's code page is
  // used.
  EXPECT_EQ(table.GetDefaultEncoding(), 1252);
  SetDefaultEncodingSetting(65001);
  EXPECT_EQ(table.GetDefaultEncoding(), 65001);
  // A setting of 65001 is passed over for documents in favour of the interface's code page.
  EXPECT_EQ(table.GetDocumentDefaultCodePage(), 1252);
  SetDefaultEncodingSetting(4242);
  EXPECT_EQ(table.GetDefaultEncoding(), 1252) << "a setting the table does not know";
  // The setting is still 4242, so the fallback now follows the Korean interface.
  OverrideUICharSet(HANGUL_CHARSET);
  EXPECT_EQ(DefaultCodePageForCharset(), 949);
  EXPECT_EQ(table.GetDocumentDefaultCodePage(), 949);

  // The loader in use is kept and put back at the end; the checks between are EXPECT, which do not
  // leave the test early.
  const pl::StringResourceLoader savedLoader = pl::SetStringResourceLoader(LoadContentTypeText);
  // The old content shows that the call replaces the text and does not append to it.
  CString name, content = u"stale";
  EXPECT_TRUE(table.GetCharsetName(932, name, content));
  EXPECT_EQ(name, u"shift_jis");
  EXPECT_EQ(content, u"text/html; charset=shift_jis");
  EXPECT_FALSE(table.GetCharsetName(4242, name, content));
  EXPECT_TRUE(name.IsEmpty());
  EXPECT_EQ(content, u"text/html; charset=");
  pl::SetStringResourceLoader(savedLoader);
}

// The fixture's TearDown releases the service, so none is running here even after the other tests.
TEST(EncodingTableWithoutService, StaysEmpty) {
  EncodingTable table;
  table.Fill();
  EXPECT_EQ(table.GetStartPosition(), nullptr);
  // The table is empty and the fallback to the service fails as well.
  EXPECT_EQ(table.CodePageForName(u"utf-8"), -1);
  EXPECT_EQ(table.GetDocumentDefaultCodePage(), 1252);
}

}  // namespace
