// The font list editor on a real window with the program's template, driven
// by injected clicks and typing: the order of the available fonts, adding
// and removing fonts, and what OK hands back.
#include "shell/dialogs/fonts/font_menu_dialog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/config/config_test_fixture.h"
#include "platform/dlg/dialog_manager.h"
#include "platform/dlg/testing/dialog_testing.h"
#include "shell/dialogs/fonts/font_list_text.h"

namespace {

// Checks the text functions alone, without a window.
TEST(FontListText, SplitsJoinsAddsAndRemoves) {
  EXPECT_EQ(SplitFontList(u"Arial,  Georgia,Verdana"), (std::vector<CString>{u"Arial", u"Georgia", u"Verdana"}));
  EXPECT_EQ(SplitFontList(u""), std::vector<CString>{});
  // Each row gives the list text, the names to add, the text expected afterwards and the expected
  // return value. The rows cover two new names, one already held, an empty list that must not gain
  // a leading separator, nothing new, and a name that differs only in case and so counts as new.
  const struct {
    const char16_t* list;
    std::vector<CString> names;
    const char16_t* result;
    bool changed;
  } adds[] = {
      {u"Arial", {u"Georgia", u"Verdana"}, u"Arial, Georgia, Verdana", true},
      {u"Arial", {u"Georgia", u"Arial"}, u"Arial, Georgia", true},
      {u"", {u"Georgia"}, u"Georgia", true},
      {u"Arial", {u"Arial"}, u"Arial", false},
      {u"Arial", {u"arial"}, u"Arial, arial", true},
  };
  for (const auto& c : adds) {
    CString text = c.list;
    EXPECT_EQ(AddFontsToList(text, c.names), c.changed) << pl::ToUtf8(c.list);
    EXPECT_EQ(text, c.result);
  }
  EXPECT_EQ(RemoveFontFromList(u"Arial, Georgia", u"Arial", u"(none)"), u"Georgia");
  EXPECT_EQ(RemoveFontFromList(u"Arial", u"Arial", u"(none)"), u"(none)");
  // A matching beginning is enough for the whole text to count as empty.
  EXPECT_EQ(WithoutPlaceholder(u"(none) and more", u"(none)"), u"");
  // With interface character set 0, the same font name gets -1 for a matching set and the set
  // itself, 161, otherwise. The null pointer stands for a name without a known set.
  const int western = 0, greek = 161;
  EXPECT_EQ(AvailableFontKey(u"monospace", &western, 0), kGenericFamilyKey);
  EXPECT_EQ(AvailableFontKey(u"Arial", &western, 0), -1);
  EXPECT_EQ(AvailableFontKey(u"Arial", &greek, 0), 161);
  EXPECT_EQ(AvailableFontKey(u"Unknown", nullptr, 0), 0);
}

class FontMenuDialogTest : public ConfigurationTest {
 protected:
  void SetUp() override {
    ConfigurationTest::SetUp();
    gdi::EnsureGuiApplication();
    pl::RegisterDialogClasses();
    UseResourceLibrary();
    // Read from the same string id as the dialog uses, so the expectations do not depend on its
    // wording.
    placeholder_.LoadString(CorvelDialogFontMenu::kPlaceholderText);
  }
  void TearDown() override {
    // The callback captures locals of the test by reference, so it must be gone before another
    // dialog could run it.
    pl::SetDialogAutomation(nullptr);
    ConfigurationTest::TearDown();
  }

  // Reads the rows from the live control, so it has to be called from the automation callback
  // while the dialog exists.
  static std::vector<std::u16string> Items(HWND dialog, int id) {
    std::vector<std::u16string> items;
    const HWND list = GetDlgItem(dialog, id);
    const int count = static_cast<int>(SendMessageW(list, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) items.push_back(dlgtest::ListText(list, LB_GETTEXT, i));
    return items;
  }
  // The command goes to the dialog and not to the button, so the handler runs even if the button
  // is disabled. Whether a button is usable has to be checked with Enabled.
  static void Click(HWND dialog, int id) {
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
    // What ending the dialog posts stays for the modal loop.
    if (!pl::DialogEnded(dialog)) dlgtest::Pump(dialog);
  }
  // LB_SETCURSEL sends no notification, so LBN_SELCHANGE is sent by hand to run the handler a
  // user's click would reach.
  static void Choose(HWND dialog, int id, int index) {
    SendDlgItemMessageW(dialog, id, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, LBN_SELCHANGE), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
    dlgtest::Pump(dialog);
  }
  // Setting an edit control's text raises EN_CHANGE, which lets the dialog update its Add button.
  static void TypeNames(HWND dialog, const char16_t* names) {
    SetDlgItemTextW(dialog, CorvelDialogFontMenu::kNames, names);
    dlgtest::Pump(dialog);
  }
  static bool Enabled(HWND dialog, int id) { return IsWindowEnabled(GetDlgItem(dialog, id)) != FALSE; }

  // Out of order on purpose of the sort: "arial" and "Arial" differ only in case, and the
  // character sets 0, 2 and 161 give three different keys when the interface uses 0.
  static std::vector<InstalledFontFace> Faces() {
    return {{u"Verdana", 0}, {u"Symbolic", 2}, {u"arial", 0}, {u"Arial", 0}, {u"Georgia", 0}, {u"Greek Sans", 161}};
  }

  CString placeholder_;
};

TEST_F(FontMenuDialogTest, AvailableFontsPutTheInterfaceCharsetFirstAndGenericFamiliesLast) {
  std::vector<std::u16string> available, fontsShown, listsShown;
  std::u16string names;
  // The callback only gathers what the dialog shows and then cancels; the checks follow once
  // DoModal has returned.
  pl::SetDialogAutomation([&](HWND dialog) {
    available = Items(dialog, CorvelDialogFontMenu::kAvailable);
    names = dlgtest::TextOf(GetDlgItem(dialog, CorvelDialogFontMenu::kNames));
    listsShown = Items(dialog, CorvelDialogFontMenu::kLists);
    Click(dialog, IDCANCEL);
  });
  // The empty second text must not become a row, yet it must still be in the vector after Cancel.
  std::vector<CString> lists = {u"Arial, Georgia", u""};
  CorvelDialogFontMenu dialog(nullptr, lists, Faces(), 0);
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  // Three names of the interface set, Symbolic, Greek Sans and five generic families make ten; the
  // sixth face is the dropped twin. The ASSERT stops the test before the indexes below could run
  // past the end.
  ASSERT_EQ(available.size(), 10u);
  EXPECT_EQ(std::vector<std::u16string>(available.begin(), available.begin() + 3),
            (std::vector<std::u16string>{u"arial", u"Georgia", u"Verdana"}))
      << "case twins once";
  // Keys 2 and 161 place these two after the -1 group and before the families at 6000.
  EXPECT_EQ(available[3], u"Symbolic");
  EXPECT_EQ(available[4], u"Greek Sans");
  EXPECT_EQ(std::vector<std::u16string>(available.begin() + 5, available.end()),
            (std::vector<std::u16string>{u"cursive", u"fantasy", u"monospace", u"sans-serif", u"serif"}));
  // The edit box starts with the first available font, which is the twin inserted first.
  EXPECT_EQ(names, u"arial");
  EXPECT_EQ(listsShown, (std::vector<std::u16string>{u"Arial, Georgia", std::u16string(placeholder_.View())}))
      << "the caller's lists and a new one, empty texts left out";
  EXPECT_EQ(lists.size(), 2u) << "Cancel hands nothing back";
}

// Runs one session through adding, removing and deleting, recording the rows after each stage. The
// box starts as Arial and the placeholder row that the dialog adds.
TEST_F(FontMenuDialogTest, AddingRemovingAndDeletingLists) {
  std::vector<std::u16string> afterAdd, afterSecondAdd, afterRemove;
  std::vector<bool> upDown;
  // Starts as true so that the check at the end fails if the callback never gets to set it.
  bool deleteEnabledOnLastPlaceholder = true;
  pl::SetDialogAutomation([&](HWND dialog) {
    // Row 0 of two: only Down can be used.
    Choose(dialog, CorvelDialogFontMenu::kLists, 0);
    upDown = {Enabled(dialog, CorvelDialogFontMenu::kUp), Enabled(dialog, CorvelDialogFontMenu::kDown)};
    TypeNames(dialog, u"Georgia, Verdana");
    EXPECT_TRUE(Enabled(dialog, CorvelDialogFontMenu::kAddFonts));
    Click(dialog, CorvelDialogFontMenu::kAddFonts);
    afterAdd = Items(dialog, CorvelDialogFontMenu::kLists);
    TypeNames(dialog, u"Arial");
    EXPECT_FALSE(Enabled(dialog, CorvelDialogFontMenu::kAddFonts)) << "every name is in the list already";

    // Row 1 is the placeholder and the last row, so only Up can be used. Adding Tahoma turns it
    // into a real list, and removing that font must bring the placeholder back.
    Choose(dialog, CorvelDialogFontMenu::kLists, 1);
    upDown.push_back(Enabled(dialog, CorvelDialogFontMenu::kUp));
    upDown.push_back(Enabled(dialog, CorvelDialogFontMenu::kDown));
    TypeNames(dialog, u"Tahoma");
    Click(dialog, CorvelDialogFontMenu::kAddFonts);
    Choose(dialog, CorvelDialogFontMenu::kListFonts, 0);
    Click(dialog, CorvelDialogFontMenu::kRemoveFont);
    afterRemove = Items(dialog, CorvelDialogFontMenu::kLists);

    // Row 1 is still selected, so this deletes the placeholder row and leaves the Arial list,
    // which the next two steps choose and delete as well.
    Click(dialog, CorvelDialogFontMenu::kDeleteList);
    Choose(dialog, CorvelDialogFontMenu::kLists, 0);
    Click(dialog, CorvelDialogFontMenu::kDeleteList);
    // Taken after both deletions, when the box has been emptied and refilled with one placeholder.
    afterSecondAdd = Items(dialog, CorvelDialogFontMenu::kLists);
    deleteEnabledOnLastPlaceholder = Enabled(dialog, CorvelDialogFontMenu::kDeleteList);
    Click(dialog, IDOK);
  });
  // Declared before the dialog, which keeps a reference to it and writes the result there on OK.
  std::vector<CString> lists = {u"Arial"};
  CorvelDialogFontMenu dialog(nullptr, lists, Faces(), 0);
  EXPECT_EQ(dialog.DoModal(), IDOK);
  const std::u16string placeholder(placeholder_.View());
  EXPECT_EQ(afterAdd, (std::vector<std::u16string>{u"Arial, Georgia, Verdana", placeholder}));
  EXPECT_EQ(upDown, (std::vector<bool>{false, true, true, false})) << "Up off on the first list, Down on the last";
  EXPECT_EQ(afterRemove, (std::vector<std::u16string>{u"Arial, Georgia, Verdana", placeholder}))
      << "removing the only font leaves the placeholder";
  EXPECT_EQ(afterSecondAdd, std::vector<std::u16string>{placeholder})
      << "deleting the last list leaves one placeholder";
  EXPECT_FALSE(deleteEnabledOnLastPlaceholder);
  EXPECT_TRUE(lists.empty()) << "OK does not hand the placeholder back";
}

}  // namespace
