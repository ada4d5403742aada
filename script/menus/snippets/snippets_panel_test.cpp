// The snippets panel's operations on a real tree list of the offscreen
// platform, over a Snippets folder and a menu file the test writes.
#include <QColor>
#include <QImage>
#include <QWidget>
#include <algorithm>
#include <string>
#include <vector>

#include "foundation/config/config_file_ops.h"
#include "platform/afx/frame_wnd.h"
#include "platform/gdi/gui_runtime.h"
#include "platform/win/input/window_widget_qt.h"
#include "platform/win/system/message_box.h"
#include "script/api/frame/global_names.h"
#include "script/menus/menus_test_fixture.h"
#include "script/menus/snippets/snippet_panel_class.h"
#include "script/menus/snippets/snippet_shortcuts.h"
#include "script/menus/snippets/snippets_panel.h"
#include "script/runtime/script_host.h"
#include "shell/controls/edits/edit_inline_tree.h"

namespace {

// The button the stubbed message box presses. The value outlives a test, so SetUp puts back IDYES.
int& Answer() {
  static int answer = IDYES;
  return answer;
}

std::string NamedSnippet(const std::string& name) { return "<snippet name=\"" + name + "\"></snippet>"; }

// Runs the panel on real windows and files: SetUp writes the snippets, then builds frame, list and
// panel over them. Tests select rows by name, call the panel, and check disk, rows and messages. A
// refill can change row numbers, so look rows up again after it.
class SnippetsPanelTest : public menus_test::MenusTest {
 protected:
  void SetUp() override {
    MenusTest::SetUp();
    gdi::EnsureGuiApplication();
    Answer() = IDYES;
    // Stands in for the dialog: the text is kept for the test to count and compare, and Answer()
    // is read at the moment of the call, so a test may switch it midway.
    GetScriptHostServices().messageBox = [](const CString& text, UINT) {
      Messages().push_back(api_test::Utf8(text));
      return Answer();
    };
    // Names in the files differ from the file names in the first letter's case, so a row reading
    // one was named after the file, not read from it.
    WriteConfig("Snippets/Text/one.csn", NamedSnippet("One"));
    WriteConfig("Snippets/Text/two.csn", NamedSnippet("Two"));
    WriteConfig("Snippets/Group/a.csn", NamedSnippet("A"));
    WriteConfig("Snippets/Group/b.csn", NamedSnippet("B"));
    WriteConfig("Snippets/top.csn", "<snippet name=\"Top\" description=\"At the top\"></snippet>");
    // A shortcut finds its snippet by the path with asterisks for separators. Text has no
    // shortcuts, so removing Top leaves two and removing Group leaves one.
    WriteConfig("Menus/menus.xml",
                "<menus>\r\n<shortcut key=\"Cmd+1\" id=\"Snippets*Group*a.csn\"/>\r\n"
                "<shortcut key=\"Cmd+2\" id=\"Snippets*Group*b.csn\"/>\r\n"
                "<shortcut key=\"Cmd+3\" id=\"Snippets*top.csn\"/>\r\n</menus>\r\n");
    frame_ = new CFrameWnd;
    ASSERT_TRUE(frame_->Create(nullptr, u"snippets", WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{0, 0, 400, 400}));
    view_ = new SnippetTreeView;
    ASSERT_TRUE(view_->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, RECT{0, 0, 300, 300}, frame_, 1));
    panel_ = std::make_unique<SnippetsPanel>(*view_);
    // The files have to be on disk by now: what a test writes later shows up only after another
    // LoadSnippets.
    panel_->LoadSnippets();
  }
  // The panel holds a reference to the list, a child of the frame, so the panel goes first. A test
  // may have reset it already; resetting again does nothing.
  void TearDown() override {
    panel_.reset();
    frame_->DestroyWindow();
    MenusTest::TearDown();
  }

  // The first row with exactly that name, case included; -1 when there is none. Rows inside closed
  // folders are found too.
  int Item(const char16_t* name) const {
    for (int i = 0; i < view_->Tree()->GetCount(); ++i) {
      if (view_->SnippetOf(i) && view_->SnippetOf(i)->snippet.name == name) return i;
    }
    return -1;
  }
  // Index -1 addresses the whole list, here to clear it. Names have to be in the list, since Item
  // gives the same -1 for a missing one.
  void SelectOnly(std::initializer_list<const char16_t*> names) {
    view_->SelectItem(-1, FALSE);
    for (const char16_t* name : names) view_->SelectItem(Item(name), TRUE);
  }
  // Types the label into the open editor and ends the edit.
  void TypeLabel(const char16_t* text) {
    ASSERT_NE(view_->Editor(), nullptr);
    view_->Editor()->SetWindowText(text);
    view_->EndInPlaceEdit();
  }
  std::string SelectedName() const {
    std::vector<int> selected;
    view_->GetSelectedItems(selected);
    return selected.size() == 1 ? api_test::Utf8(view_->SnippetOf(selected[0])->snippet.name) : std::string();
  }
  // Loads the shared shortcut list, copies its ids out and clears it again, so nothing loaded here
  // stays behind.
  std::vector<std::string> ShortcutIds() {
    std::vector<std::string> ids;
    if (LoadSnippetShortcuts(true)) {
      for (int i = 0; i < SnippetShortcutIds().GetSize(); ++i) ids.push_back(api_test::Utf8(SnippetShortcutIds()[i]));
    }
    ClearSnippetShortcuts();
    return ids;
  }
  // As this user sees the configuration folder.
  bool Exists(const char16_t* relative) const { return ConfigurationFileExists(Shared(relative)); }

  CFrameWnd* frame_ = nullptr;
  SnippetTreeView* view_ = nullptr;
  std::unique_ptr<SnippetsPanel> panel_;
};

TEST_F(SnippetsPanelTest, TheListShowsFoldersAndTopLevelSnippetsByTheirNames) {
  // Two folders and five snippets; the rows of closed folders count as well, so the order is
  // Group, a, b, Text, one, two, Top, with Top at 6.
  ASSERT_EQ(view_->Tree()->GetCount(), 7);
  EXPECT_EQ(view_->SnippetOf(0)->snippet.name, u"Group");
  EXPECT_TRUE(view_->SnippetOf(0)->snippet.isFolder);
  EXPECT_EQ(view_->SnippetOf(6)->snippet.name, u"Top") << "read from its file at the top level";
  EXPECT_EQ(view_->SnippetOf(6)->snippet.id, u"Snippets*top.csn");
  EXPECT_EQ(view_->SnippetOf(1)->snippet.name, u"a") << "deeper ones keep the node's name until read";
}

// The darkest pixel's lightness in the part of the row from left to right.
int DarkestIn(const QImage& shot, int top, int left, int right) {
  // Starts at white, so an empty range gives 255. Smaller is darker.
  int darkest = 255;
  for (int y = top; y < top + 16; ++y) {
    for (int x = left; x < right; ++x) darkest = std::min(darkest, QColor(shot.pixel(x, y)).lightness());
  }
  return darkest;
}

TEST_F(SnippetsPanelTest, TheNameCellShowsTheShortcutInGreyAndTheSecondColumnTheDescription) {
  CSftTree* tree = view_->Tree();
  view_->Reload(panel_->Root(), false, false, true);  // the shortcuts from the menu file
  const int top = Item(u"Top");
  // Text is fetched from the current column, so that is set first and put back to 0 afterwards,
  // where later calls expect the name column.
  ASSERT_EQ(tree->SendMessage(kTreeKitSetCurrentColumn, kSnippetDescriptionColumn), kSnippetDescriptionColumn);
  char16_t text[64] = {};
  tree->SendMessage(kTreeKitGetText, static_cast<WPARAM>(top), reinterpret_cast<LPARAM>(text));
  tree->SendMessage(kTreeKitSetCurrentColumn, 0);
  EXPECT_EQ(std::u16string(text), u"At the top");
  EXPECT_EQ(api_test::Utf8(view_->SnippetOf(top)->shortcut), "Ctrl+3");
  EXPECT_TRUE(view_->SnippetOf(Item(u"Group"))->shortcut.IsEmpty()) << "folders have none";

  // Rows: Group, Text, Top (folders closed, none selected); the key cell's
  // right end.
  view_->SelectItem(-1, FALSE);
  // The message takes the column number in left, then overwrites the rectangle with the cell's.
  RECT cell{kSnippetKeyColumn, 0, 0, 0};
  ASSERT_TRUE(tree->SendMessage(kTreeKitCellRect, static_cast<WPARAM>(top), reinterpret_cast<LPARAM>(&cell)));
  const QImage shot = pl::WidgetOf(tree->m_hWnd)->grab().toImage();
  // Thirty pixels at the right end take in the shortcut, twenty at the left the start of the name.
  // A selection's highlight would upset both, hence the clearing above.
  const int keyDarkest = DarkestIn(shot, cell.top, cell.right - 30, cell.right);
  const int nameDarkest = DarkestIn(shot, cell.top, cell.left, cell.left + 20);
  EXPECT_LT(keyDarkest, 240) << "the shortcut is drawn at the right end";
  // With a name drawn at lightness 0, the shortcut's darkest pixel has to lie between 41 and 239:
  // visible, yet clearly lighter.
  EXPECT_GT(keyDarkest, nameDarkest + 40) << "in grey, the name in the text colour";
  RECT folder{kSnippetKeyColumn, 0, 0, 0};
  ASSERT_TRUE(
      tree->SendMessage(kTreeKitCellRect, static_cast<WPARAM>(Item(u"Group")), reinterpret_cast<LPARAM>(&folder)));
  EXPECT_GT(DarkestIn(shot, folder.top, folder.right - 30, folder.right), 240) << "nothing at a folder's end";
}

TEST_F(SnippetsPanelTest, FoldersShowTheirOpenOrClosedPicture) {
  CSftTree* tree = view_->Tree();
  const int group = Item(u"Group");
  ASSERT_FALSE(tree->IsExpanded(group));
  EXPECT_EQ(tree->GetImage(group), kSnippetClosedFolderImage);
  EXPECT_EQ(tree->GetImage(Item(u"Top")), -1) << "snippets have no picture";
  view_->ToggleExpand(group, 0, 0);
  EXPECT_EQ(tree->GetImage(group), kSnippetOpenFolderImage);
  view_->ToggleExpand(group, 0, 0);
  EXPECT_EQ(tree->GetImage(group), kSnippetClosedFolderImage);

  // A folder the tree holds open comes back open, with its picture.
  panel_->Root()->firstChild->expanded = true;
  // The refill takes the open state from the nodes, not from the rows shown before, where Group
  // was closed.
  panel_->Reload();
  EXPECT_TRUE(tree->IsExpanded(Item(u"Group")));
  EXPECT_EQ(tree->GetImage(Item(u"Group")), kSnippetOpenFolderImage);
}

// Two rows share one general question, while a single one is asked about by name. The yes covers
// both files, though they lie in different folders.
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

  // The stub sees the change at the next question; a no leaves two.csn in place and makes the call
  // report false.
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
  // The read-only question replaces the ordinary one instead of following it, so a single yes is
  // enough.
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_EQ(Messages()[0], "The snippet Locked is read-only. Delete it anyway?");
  EXPECT_FALSE(Exists(u"Snippets\\locked.csn"));
  EXPECT_EQ(Item(u"Locked"), -1);
}

TEST_F(SnippetsPanelTest, SelectingByPathAndTheSmallQueries) {
  EXPECT_FALSE(panel_->SetSelectedSnippet(u"Missing", u"one"));
  // An empty folder path does not reach the snippets at the top, although Top is there.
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

TEST_F(SnippetsPanelTest, NewEntriesGoIntoTheSelectedFolderAndTakeTheTypedName) {
  SelectOnly({u"one"});
  ASSERT_TRUE(panel_->NewSnippet());
  EXPECT_TRUE(Exists(u"Snippets\\Text\\untitled.csn")) << "beside the selected snippet";
  EXPECT_EQ(SelectedName(), "untitled");
  // Angle brackets are fine here because a snippet's name is stored inside its file; reading the
  // file back below shows that they survive.
  TypeLabel(u"Greeting <b>");
  EXPECT_EQ(SelectedName(), "Greeting <b>");
  EXPECT_TRUE(Exists(u"Snippets\\Text\\untitled.csn")) << "the file, and so its identifier, stays";
  SnippetNode node;
  node.path = Shared(u"Snippets\\Text\\untitled.csn");
  SnippetRecord record;
  ASSERT_TRUE(LoadSnippet(node, record, false));
  EXPECT_EQ(record.name, u"Greeting <b>");
  EXPECT_TRUE(record.before.IsEmpty());

  SelectOnly({u"Group"});
  ASSERT_TRUE(panel_->NewFolder());
  EXPECT_TRUE(Exists(u"Snippets\\Group\\untitled"));
  // The open editor ends, keeping the name, before the next one is made in
  // the new folder, which is selected.
  ASSERT_TRUE(panel_->NewFolder());
  EXPECT_TRUE(Exists(u"Snippets\\Group\\untitled\\untitled"));
  // A folder's label becomes its name on disk, where a slash cannot stand.
  TypeLabel(u"a/b");
  EXPECT_TRUE(Exists(u"Snippets\\Group\\untitled\\untitled")) << "an unusable name changes nothing";
  SelectOnly({u"Group"});
  ASSERT_TRUE(panel_->NewFolder());
  EXPECT_TRUE(Exists(u"Snippets\\Group\\untitled 2")) << "a taken name is numbered";
  EXPECT_TRUE(Messages().empty());
}

TEST_F(SnippetsPanelTest, ARenamedFolderTakesItsSnippetsShortcutsAlong) {
  SelectOnly({u"Group"});
  ASSERT_TRUE(panel_->Rename());
  TypeLabel(u"Parts");
  EXPECT_FALSE(Exists(u"Snippets\\Group\\a.csn"));
  EXPECT_TRUE(Exists(u"Snippets\\Parts\\a.csn"));
  EXPECT_EQ(SelectedName(), "Parts");
  // Ids follow the path, so Snippets*Group*a.csn becomes Snippets*Parts*a.csn. The order and the
  // id at the top stay.
  EXPECT_EQ(ShortcutIds(),
            (std::vector<std::string>{"Snippets*Parts*a.csn", "Snippets*Parts*b.csn", "Snippets*top.csn"}));
  ASSERT_TRUE(panel_->SetSelectedSnippet(u"Parts", u"b")) << "the tree follows the disk";

  SelectOnly({u"Parts"});
  ASSERT_TRUE(panel_->Rename());
  TypeLabel(u"Text");
  ASSERT_EQ(Messages().size(), 1u) << "the name is taken";
  EXPECT_EQ(Messages()[0], "The folder could not be renamed to Text: that name is taken, or the folder is in use.");
  EXPECT_TRUE(Exists(u"Snippets\\Parts\\b.csn"));
  EXPECT_TRUE(Exists(u"Snippets\\Text\\one.csn"));
}

TEST_F(SnippetsPanelTest, ThePanelPageDrivesThePanelThroughItsScriptObject) {
  // The creator is global and outlives the fixture, so the test takes it back at its end.
  SetGlobalObjectCreator(GlobalObject::kSnippetPalette, NewSnippetPaletteObject);
  CorvelDoc* page = OpenPage("panel.html", "<html><body></body></html>");
  // Run in order on one panel, as a selection made in one row is what the following rows ask
  // about. The last selection names Text inside Text, where no such snippet exists: the folder
  // itself is selected, so both queries, which need a snippet, give false.
  const struct {
    const char16_t* script;
    const char* answer;
  } cases[] = {
      {u"tl.snippetPalette.setSelectedSnippet('Missing', 'one')", "false"},
      {u"tl.snippetPalette.setSelectedSnippet('Text', 'two')", "true"},
      {u"[tl.snippetPalette.canEdit(), tl.snippetPalette.canAddKeyboardShortcut()].join()", "true,true"},
      // No page takes edits here.
      {u"[tl.snippetPalette.canInsert(), tl.snippetPalette.insert()].join()", "false,false"},
      {u"String(tl.snippetPalette.edit())", "undefined"},
      {u"tl.snippetPalette.setSelectedSnippet('Text', 'Text')", "true"},
      {u"[tl.snippetPalette.canEdit(), tl.snippetPalette.canAddKeyboardShortcut()].join()", "false,false"},
  };
  for (const auto& c : cases) EXPECT_EQ(Evaluate(page, c.script), c.answer) << api_test::Utf8(c.script);

  Evaluate(page, u"tl.snippetPalette.setSelectedSnippet('Text', 'two'); tl.snippetPalette.remove()");
  EXPECT_FALSE(Exists(u"Snippets\\Text\\two.csn"));
  // Written after the load, and the script's reload only refills the rows from the nodes in
  // memory.
  WriteConfig("Snippets/later.csn", NamedSnippet("Later"));
  Evaluate(page, u"tl.snippetPalette.reloadSnippetList()");
  EXPECT_EQ(Item(u"Later"), -1) << "the list shows the tree it has";
  // A reload selects the first item when none was selected.
  Evaluate(page, u"tl.snippetPalette.newFolder()");
  // The selected snippet was removed, so the reload selected Group, the first row, and the new
  // folder went into it.
  EXPECT_TRUE(Exists(u"Snippets\\Group\\untitled"));

  // With its panel gone the script object stays callable and answers false.
  panel_.reset();
  EXPECT_EQ(
      Evaluate(page, u"[tl.snippetPalette.canEdit(), tl.snippetPalette.setSelectedSnippet('Text', 'one')].join()"),
      "false,false")
      << "without a panel";
  SetGlobalObjectCreator(GlobalObject::kSnippetPalette, nullptr);
}

}  // namespace
