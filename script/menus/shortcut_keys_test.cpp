/*
 * Checks the shortcut parser, the shortcut list, and the label and quoting helpers. Expected
 * displays are built from numbered strings loaded at run time, so the cases don't depend on the
 * wording of the key names. The case tables are looped over with the case's own text as the
 * failure message.
 */
#include "script/menus/shortcut_keys.h"

#include "script/menus/dynamic_entry_id.h"
#include "script/menus/menu_labels.h"
#include "script/menus/menus_test_fixture.h"

namespace {

using menus_test::MenusTest;

std::string T(UINT id) {
  CString text;
  text.LoadString(id);
  return api_test::Utf8(text);
}

// Flags add up from FVIRTKEY 1, FNOINVERT 2, FSHIFT 4, FCONTROL 8 and FALT 0x10: 0x0F is Control
// and Shift on top of the constant 0x03, 0x1B is Control and Alt.
TEST_F(MenusTest, KeyTextsGiveTheirAcceleratorAndDisplay) {
  ASSERT_FALSE(T(3075).empty()) << "the key names come from the resource library";
  const struct {
    const char16_t* text;
    BYTE flags;
    WORD key;
    std::string display;
  } cases[] = {
      {u"Ctrl+Shift+?", 0x0F, 0xBF, T(3075) + "+" + T(3095) + "+?"},
      {u"Cmd+Opt+Del", 0x1B, 46, T(3075) + "+" + T(3072) + "+" + T(3076)},
      {u"Ctrl+SetUp", 0x0B, 38, T(3075) + "+" + T(3099)},
      {u"Ctrl+PgUp", 0x0B, 33, T(3075) + "+" + T(3090)},
      {u"Shift+F12", 0x07, 0x7B, T(3095) + "+F12"},
      {u"F1", 0x03, 0x70, "F1"},
      {u"Ctrl+a", 0x0B, 'A', T(3075) + "+A"},
      {u"Alt+ [", 0x13, 0xDB, T(3072) + "+["},
      {u"Ctrl+_", 0x0F, 0xBD, T(3075) + "+" + T(3095) + "+_"},
      {u"Ctrl+7", 0x0B, '7', T(3075) + "+7"},
      {u"Ctrl+", 0x0B, 0, T(3075) + "+"},
      {u"Ctrl Shift", 0x0F, 0, T(3075) + "+" + T(3095) + "+"},
  };
  for (const auto& c : cases) {
    BYTE flags = 0;
    // Starts at 1 so that the cases expecting 0 prove that the parser resets it.
    WORD key = 1;
    const CString display = ParseShortcutKey(c.text, flags, key);
    const std::string label = api_test::Utf8(c.text);
    EXPECT_EQ(flags, c.flags) << label;
    EXPECT_EQ(key, c.key) << label;
    EXPECT_EQ(api_test::Utf8(display), c.display) << label;
  }
}

TEST_F(MenusTest, TheFirstItemOfAKeyKeepsIt) {
  ShortcutList list;
  CString first = u"Ctrl+B";
  // Differs from the first only in case, so both give flags 0x0B and key 'B'.
  CString second = u"ctrl+b";
  CString none = u"Ctrl+";
  EXPECT_TRUE(AddShortcut(&list, first, 27001));
  EXPECT_FALSE(AddShortcut(&list, second, 27002));
  EXPECT_FALSE(AddShortcut(&list, none, 27003));
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].cmd, 27001);
  EXPECT_EQ(api_test::Utf8(second), T(3075) + "+B") << "the second item still shows its key";
  CString noList = u"Shift+F2";
  EXPECT_FALSE(AddShortcut(nullptr, noList, 27004));
  EXPECT_EQ(api_test::Utf8(noList), T(3095) + "+F2");
}

// In the id a\'b the backslash and the quote are escaped separately. A single quote alone after
// the mark is no enclosing pair, so it is kept and escaped.
TEST_F(MenusTest, LabelsAndSplicedTexts) {
  EXPECT_EQ(ConvertMenuLabel(u"_Apply %_all"), u"&Apply _all");
  EXPECT_EQ(PlainMenuLabel(u"_Apply %_all"), u"Apply _all");
  const struct {
    const char16_t* entry;
    const char16_t* quoted;
  } cases[] = {
      {u"Home;id=home", u"Home;id='home'"},
      {u"Home;id='home'", u"Home;id='home'"},
      {u"Word;id=it's", u"Word;id='it\\'s'"},
      {u"Slash;id=a\\'b", u"Slash;id='a\\\\\\'b'"},
      {u"Lines;id=a\r\nb\"", u"Lines;id='a\\r\\nb\\\"'"},
      {u"Quote;id='", u"Quote;id='\\''"},
      {u"Plain label", u"Plain label"},
  };
  for (const auto& c : cases) EXPECT_EQ(QuoteDynamicEntryId(c.entry), c.quoted) << api_test::Utf8(c.entry);
}

}  // namespace
