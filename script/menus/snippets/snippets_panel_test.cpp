// The snippets panel's operations on a real tree list of the offscreen
// platform, over a Snippets folder and a menu file the test writes.
#include <string>
#include <vector>

#include "foundation/config/config_file_ops.h"
#include "platform/afx/frame_wnd.h"
#include "platform/gdi/gui_runtime.h"
#include "platform/win/system/message_box.h"
#include "script/menus/menus_test_fixture.h"
#include "script/menus/snippets/snippet_shortcuts.h"
#include "script/menus/snippets/snippets_panel.h"
#include "script/runtime/script_host.h"

namespace {

int& Answer() {
  static int answer = IDYES;
  return answer;
}

std::string NamedSnippet(const std::string& name) { return "<snippet name=\"" + name + "\"></snippet>"; }

class SnippetsPanelTest : public menus_test::MenusTest {
 protected:
  void SetUp() override {
    MenusTest::SetUp();
    gdi::EnsureGuiApplication();
    Answer() = IDYES;
    GetScriptHostServices().messageBox = [](const CString& text, UINT) {
      Messages().push_back(api_test::Utf8(text));
      return Answer();
    };
    WriteConfig("Snippets/Text/one.csn", NamedSnippet("One"));
    WriteConfig("Snippets/Text/two.csn", NamedSnippet("Two"));
    WriteConfig("Snippets/Group/a.csn", NamedSnippet("A"));
    WriteConfig("Snippets/Group/b.csn", NamedSnippet("B"));
    WriteConfig("Snippets/top.csn", NamedSnippet("Top"));
    WriteConfig("Menus/menus.xml",
                "<menus>\r\n<shortcut key=\"Cmd+1\" id=\"Snippets*Group*a.csn\"/>\r\n"
                "<shortcut key=\"Cmd+2\" id=\"Snippets*Group*b.csn\"/>\r\n"
                "<shortcut key=\"Cmd+3\" id=\"Snippets*top.csn\"/>\r\n</menus>\r\n");
    frame_ = new CFrameWnd;
    ASSERT_TRUE(frame_->Create(nullptr, u"snippets", WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{0, 0, 400, 400}));
    view_ = new SnippetTreeView;
    ASSERT_TRUE(view_->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, RECT{0, 0, 300, 300}, frame_, 1));
    panel_ = std::make_unique<SnippetsPanel>(*view_);
    panel_->LoadSnippets();
  }
  void TearDown() override {
    panel_.reset();
    frame_->DestroyWindow();
    MenusTest::TearDown();
  }

  int Item(const char16_t* name) const {
    for (int i = 0; i < view_->Tree()->GetCount(); ++i) {
      if (view_->SnippetOf(i) && view_->SnippetOf(i)->snippet.name == name) return i;
    }
    return -1;
  }
  void SelectOnly(std::initializer_list<const char16_t*> names) {
    view_->SelectItem(-1, FALSE);
    for (const char16_t* name : names) view_->SelectItem(Item(name), TRUE);
  }
  // As this user sees the configuration folder.
  bool Exists(const char16_t* relative) const { return ConfigurationFileExists(Shared(relative)); }

  CFrameWnd* frame_ = nullptr;
  SnippetTreeView* view_ = nullptr;
  std::unique_ptr<SnippetsPanel> panel_;
};

TEST_F(SnippetsPanelTest, TheListShowsFoldersAndTopLevelSnippetsByTheirNames) {
  ASSERT_EQ(view_->Tree()->GetCount(), 7);
  EXPECT_EQ(view_->SnippetOf(0)->snippet.name, u"Group");
  EXPECT_TRUE(view_->SnippetOf(0)->snippet.isFolder);
  EXPECT_EQ(view_->SnippetOf(6)->snippet.name, u"Top") << "read from its file at the top level";
  EXPECT_EQ(view_->SnippetOf(6)->snippet.id, u"Snippets*top.csn");
  EXPECT_EQ(view_->SnippetOf(1)->snippet.name, u"a") << "deeper ones keep the node's name until read";
}

TEST_F(SnippetsPanelTest, RemovingTwoSnippetsAsksOnceAndDeletesBoth) {
  SelectOnly({u"Top", u"one"});
  ASSERT_TRUE(panel_->RemoveSelected());
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_EQ(Messages()[0], "Delete the selected snippets and folders?");
  EXPECT_FALSE(Exists(u"Snippets\\top.csn"));
  EXPECT_FALSE(Exists(u"Snippets\\Text\\one.csn"));
  EXPECT_TRUE(Exists(u"Snippets\\Text\\two.csn"));
  EXPECT_EQ(Item(u"Top"), -1);
  ASSERT_TRUE(LoadSnippetShortcuts(true));
  EXPECT_EQ(SnippetShortcutIds().GetSize(), 2) << "the removed snippet's shortcut went";
  ClearSnippetShortcuts();

  Answer() = IDNO;
  SelectOnly({u"two", u"b"});
  EXPECT_FALSE(panel_->RemoveSelected());
  EXPECT_TRUE(Exists(u"Snippets\\Text\\two.csn"));
}

TEST_F(SnippetsPanelTest, RemovingAFolderRemovesItsFilesAndTheirShortcuts) {
  SelectOnly({u"Group"});
  ASSERT_TRUE(panel_->RemoveSelected());
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_EQ(Messages()[0], "Delete the snippet Group?");
  EXPECT_FALSE(Exists(u"Snippets\\Group\\a.csn"));
  EXPECT_FALSE(Exists(u"Snippets\\Group\\b.csn"));
  EXPECT_EQ(Item(u"Group"), -1);
  ASSERT_TRUE(LoadSnippetShortcuts(true));
  ASSERT_EQ(SnippetShortcutIds().GetSize(), 1);
  EXPECT_EQ(SnippetShortcutIds()[0], u"Snippets*top.csn");
  ClearSnippetShortcuts();
}

TEST_F(SnippetsPanelTest, AReadOnlySnippetIsAskedAboutAndDeleted) {
  // The user's own copy, made read-only.
  WriteUser("Snippets/locked.csn", NamedSnippet("Locked"));
  ASSERT_TRUE(SetConfigurationFileAttributes(Shared(u"Snippets\\locked.csn"), 0x01));
  ASSERT_EQ(GetFileAttributeFlags(Shared(u"Snippets\\locked.csn")) & 0x01, 0x01);
  panel_->LoadSnippets();
  SelectOnly({u"Locked"});
  ASSERT_TRUE(panel_->RemoveSelected());
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_EQ(Messages()[0], "The snippet Locked is read-only. Delete it anyway?");
  EXPECT_FALSE(Exists(u"Snippets\\locked.csn"));
  EXPECT_EQ(Item(u"Locked"), -1);
}

TEST_F(SnippetsPanelTest, SelectingByPathAndTheSmallQueries) {
  EXPECT_FALSE(panel_->SetSelectedSnippet(u"Missing", u"one"));
  EXPECT_FALSE(panel_->SetSelectedSnippet(u"", u"Top"));
  ASSERT_TRUE(panel_->SetSelectedSnippet(u"Text", u"two"));
  std::vector<int> selected;
  view_->GetSelectedItems(selected);
  ASSERT_EQ(selected.size(), 1u);
  EXPECT_EQ(view_->SnippetOf(selected[0])->snippet.name, u"two");
  EXPECT_TRUE(panel_->CanAddKeyboardShortcut());
  EXPECT_EQ(panel_->FindItemByPath(u"Text", u"nothing"), Item(u"Text")) << "the folder when the item is missing";

  SelectOnly({u"Text"});
  EXPECT_FALSE(panel_->CanAddKeyboardShortcut()) << "a folder";
  EXPECT_FALSE(panel_->InsertSelected(false)) << "a folder is not inserted";
  SelectOnly({u"one", u"two"});
  EXPECT_FALSE(panel_->CanAddKeyboardShortcut());
}

}  // namespace
