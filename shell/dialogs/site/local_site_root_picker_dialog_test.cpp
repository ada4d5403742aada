// The site-root question on the program's own template, answered as the
// user would: the folders of the page's path as a tree, the proposed root
// selected, OK building the chosen root from the tree.
#include "shell/dialogs/site/local_site_root_picker_dialog.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/base/strings/utf.h"
#include "platform/dlg/dialog_manager.h"
#include "platform/win/system/message_box.h"
#include "shell/dialogs/base/dialog_help.h"
#include "shell/dialogs/testing/dialog_test_support.h"

namespace {

// Reads an item with the tree's own messages, independently of the dialog's helper. The buffer
// holds one character more than the text for the terminator, and a negative length counts as an
// empty text.
std::string TreeItemText(const CSftTree& tree, int item) {
  const int length = static_cast<int>(tree.SendMessage(kTreeKitGetTextLength, static_cast<WPARAM>(item)));
  std::u16string text(static_cast<size_t>(length > 0 ? length : 0) + 1, u'\0');
  tree.SendMessage(kTreeKitGetText, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(text.data()));
  text.resize(static_cast<size_t>(length > 0 ? length : 0));
  return pl::ToUtf8(text);
}

// Fixture for tests that run the real modal dialog. Each test needs the dialog resources, so SetUp
// stops it when they did not load.
class RootPickerDialogTest : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(resources_.Loaded()); }
  void TearDown() override {
    // The automation and the help handler are set outside the fixture object and would otherwise
    // stay in place for the next test, with references to locals that are gone.
    pl::SetDialogAutomation(nullptr);
    SetDialogHelpHandler(nullptr);
  }

  // Runs the dialog; act sees it open and closes it.
  int Run(LocalSiteRootPickerDialog& dialog, std::function<void(HWND, LocalSiteRootPickerDialog&)> act) {
    // DoModal does not return until the dialog closes, so the test's steps have to run from this
    // callback.
    pl::SetDialogAutomation([&dialog, act](HWND window) { act(window, dialog); });
    return static_cast<int>(dialog.DoModal());
  }
  // Sends the command a button click would send. SendMessage returns after the handler has run, so
  // its effect can be checked on the next line.
  static void Press(HWND window, int id) { ::SendMessageW(window, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }

  dlgtest::TestResources resources_;
};

// The cases cover paths with and without a closing backslash, a network path, an empty proposal
// and one deeper than the tree. In the last, "C:\a\b\c\d\" has five backslashes and so level 4,
// but the tree holds two items, so item 1 is selected and OK gives "C:\a\".
TEST_F(RootPickerDialogTest, TheFoldersAreLevelsAndTheProposedRootIsSelected) {
  const struct {
    const char16_t* fullPath;
    const char16_t* proposed;
    std::vector<std::string> items;
    int selected;
    const char16_t* chosen;
  } cases[] = {
      {u"C:\\Users\\ann\\site\\pages\\",
       u"C:\\Users\\ann\\site\\",
       {"C:", "Users", "ann", "site", "pages"},
       3,
       u"C:\\Users\\ann\\site\\"},
      {u"C:\\Users\\ann\\site\\pages",
       u"C:\\Users\\ann",
       {"C:", "Users", "ann", "site", "pages"},
       2,
       u"C:\\Users\\ann\\"},
      {u"\\\\server\\share\\web\\", u"\\\\server\\share\\", {"server", "share", "web"}, 1, u"\\\\server\\share\\"},
      {u"C:\\a\\b\\", u"", {"C:", "a", "b"}, 2, u"C:\\a\\b\\"},
      {u"C:\\a\\", u"C:\\a\\b\\c\\d\\", {"C:", "a"}, 1, u"C:\\a\\"},
  };
  for (const auto& c : cases) {
    LocalSiteRootPickerDialog dialog(nullptr);
    dialog.fullPath = c.fullPath;
    dialog.proposedRoot = c.proposed;
    // The results are copied out while the dialog is open, because the tree's window is gone once
    // DoModal returns.
    std::vector<std::string> items;
    std::vector<int> levels;
    // The tree reports -1 for no selection, so -2 still standing afterwards would show that the
    // callback never got this far.
    int selected = -2;
    EXPECT_EQ(Run(dialog,
                  [&](HWND window, LocalSiteRootPickerDialog& shown) {
                    HierarchicalTreeControl* tree = shown.GetTree();
                    ASSERT_NE(tree->GetSafeHwnd(), nullptr);
                    EXPECT_EQ(tree->GetDlgCtrlID(), kLocalSiteRootTreeId);
                    for (int i = 0; i < tree->GetCount(); ++i) {
                      items.push_back(TreeItemText(*tree, i));
                      levels.push_back(tree->GetLevel(i));
                    }
                    selected = tree->GetSelection();
                    Press(window, IDOK);
                  }),
              IDOK)
        << pl::ToUtf8(c.fullPath);
    EXPECT_EQ(items, c.items) << pl::ToUtf8(c.fullPath);
    // Each item must sit one level below the item before it, starting at level 0.
    for (size_t i = 0; i < levels.size(); ++i) EXPECT_EQ(levels[i], static_cast<int>(i));
    EXPECT_EQ(selected, c.selected) << pl::ToUtf8(c.fullPath);
    EXPECT_EQ(dialog.chosenRoot, c.chosen) << pl::ToUtf8(c.fullPath);
  }
}

// Goes through three states in one run: OK without a selection, the tree's notice without a
// selection, and OK on a folder other than the proposed one.
TEST_F(RootPickerDialogTest, AnotherFolderChosenAndNothingChosen) {
  LocalSiteRootPickerDialog dialog(nullptr);
  dialog.fullPath = u"C:\\www\\shop\\pages\\";
  dialog.proposedRoot = u"C:\\www\\shop\\";
  int afterEmptyOk = -2;
  int afterNotice = -2;
  EXPECT_EQ(Run(dialog,
                [&](HWND window, LocalSiteRootPickerDialog& shown) {
                  HierarchicalTreeControl* tree = shown.GetTree();
                  // Clearing the selection from code stands for a click beside the items; the test
                  // sends the notice itself further down.
                  tree->SetSelection(-1);
                  Press(window, IDOK);
                  afterEmptyOk = tree->GetSelection();
                  EXPECT_TRUE(::IsWindow(window)) << "OK without a selection does nothing";
                  ::SendMessageW(window, WM_COMMAND, MAKEWPARAM(kLocalSiteRootTreeId, kTreeKitSelectionChanged),
                                 reinterpret_cast<LPARAM>(tree->GetSafeHwnd()));
                  afterNotice = tree->GetSelection();
                  // Item 1 is "www" below "C:", so OK builds "C:\www\" although the proposal was
                  // one level deeper.
                  tree->SetSelection(1);
                  Press(window, IDOK);
                }),
            IDOK);
  EXPECT_EQ(afterEmptyOk, -1);
  EXPECT_EQ(afterNotice, 3) << "the tree's notice selects the last folder";
  EXPECT_EQ(dialog.chosenRoot, u"C:\\www\\");
}

TEST_F(RootPickerDialogTest, HelpOpensItsTopicAndCancelPicksNothing) {
  std::vector<DWORD> topics;
  SetDialogHelpHandler([&](DWORD data, UINT) { topics.push_back(data); });
  // Constructing the picker registers it as the current one, and its destructor restores the
  // former one at the end of the test.
  LocalSiteRootDialogPicker picker;
  EXPECT_EQ(GetLocalSiteRootPicker(), &picker);
  pl::SetDialogAutomation([](HWND window) {
    Press(window, IDHELP);
    Press(window, IDCANCEL);
  });
  // A recognisable start value shows that cancelling does not write to the result.
  CString chosen(u"unchanged");
  EXPECT_FALSE(picker.PickRoot(CString(u"C:\\a\\b\\"), CString(u"C:\\a\\"), chosen));
  EXPECT_EQ(chosen, u"unchanged");
  EXPECT_EQ(topics, std::vector<DWORD>{kLocalSiteRootHelpTopic});

  // Replaces the first automation, so the same picker now answers OK. The proposed "C:\a\" is
  // level 1 of three items and comes back as the root.
  pl::SetDialogAutomation([](HWND window) { Press(window, IDOK); });
  EXPECT_TRUE(picker.PickRoot(CString(u"C:\\a\\b\\"), CString(u"C:\\a\\"), chosen));
  EXPECT_EQ(chosen, u"C:\\a\\");
}

}  // namespace
