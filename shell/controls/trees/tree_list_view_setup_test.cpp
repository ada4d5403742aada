/*
 * Drives a real tree-list view inside a frame window and checks what a user or a caller would
 * notice. Most tests use a fixture that builds frame, view and tree anew; those that need a
 * palette, bitmaps or a sorting view in place first build their own window. Input goes in as Qt
 * events sent to the widgets, after which the message queue is pumped, because the view reacts
 * through window messages. Results are read back from the tree by message, from what the view's
 * callback heard, or from the pixels drawn. Palette, colour mode, hooks and key states are shared
 * by the whole process, so a test that changes them puts them back.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <utility>
#include <vector>

#include "foundation/drawing/app_colors.h"
#include "platform/afx/cmd_target.h"
#include "platform/afx/frame_wnd.h"
#include "platform/gdi/gui_runtime.h"
#include "platform/gdi/sys_colors.h"
#include "platform/menu/menu.h"
#include "platform/win/input/input_state.h"
#include "platform/win/input/window_widget_qt.h"
#include "platform/win/windows/window_automation.h"
#include "shell/controls/bitmaps/shared_bitmaps.h"
#include "shell/controls/services/control_services.h"
#include "shell/controls/testing/scratch_bitmaps.h"
#include "shell/controls/trees/tree_list_view.h"

namespace {

// A view with `count` top-level items ("item 0", ...), or a folder with its
// members, that keeps what its callback heard.
class PlainTreeView : public CTreeListView {
 public:
  // The rows share one name, so tests tell them apart by row number.
  void FillFlat(int count) {
    for (int i = 0; i < count; ++i) Add(u"item", 0, false);
  }
  // The order of the calls builds the hierarchy: an item of level 1 goes under the last item of
  // level 0 before it. Position -1 appends.
  void Add(const char16_t* name, int level, bool folder) {
    auto* record = new TreeItemRecord;
    record->name = name;
    record->folder = folder;
    InsertItem(record, level, -1, {}, false, false);
  }
  void OnItemCallback(int code, int item) override { heard.emplace_back(code, item); }
  std::vector<std::pair<int, int>> heard;
};

// Each test gets a frame of 400 by 400 with a view of 300 by 300 in it. The raw pointers are not
// deleted here: destroying the frame takes its child windows along.
class SetupTest : public testing::Test {
 protected:
  void SetUp() override {
    // Qt needs its application object before the first widget exists.
    gdi::EnsureGuiApplication();
    frame_ = new CFrameWnd;
    ASSERT_TRUE(frame_->Create(nullptr, u"files", WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{0, 0, 400, 400}));
    view_ = new PlainTreeView;
    ASSERT_TRUE(view_->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, RECT{0, 0, 300, 300}, frame_, 1));
    view_->MoveWindow(0, 0, 300, 300);
    tree_ = view_->Tree();
  }
  void TearDown() override { frame_->DestroyWindow(); }
  LRESULT Ask(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
    return tree_->SendMessage(message, wParam, lParam);
  }
  // Sends press and release straight to the tree's widget, so the test does not depend on which
  // window is active, and then lets the resulting messages run.
  void Press(int qtKey, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* widget = pl::WidgetOf(tree_->m_hWnd);
    QKeyEvent press(QEvent::KeyPress, qtKey, modifiers);
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, qtKey, modifiers);
    QApplication::sendEvent(widget, &release);
    PumpUntilIdle();
  }

  CFrameWnd* frame_ = nullptr;
  PlainTreeView* view_ = nullptr;
  CSftTree* tree_ = nullptr;
};

TEST_F(SetupTest, CreationGivesTheTreeItsPaletteColoursOptionsAndCallback) {
  EXPECT_EQ(Ask(kTreeKitGetPalette), reinterpret_cast<LRESULT>(GetStockObject(DEFAULT_PALETTE)));
  TreeKitColors colors{};
  Ask(kTreeKitGetColors, 0, reinterpret_cast<LPARAM>(&colors));
  EXPECT_EQ(colors.window, GetSysColor(COLOR_WINDOW));
  EXPECT_EQ(colors.text, GetSysColor(COLOR_WINDOWTEXT));
  const struct {
    UINT option;
    LRESULT value;
  } options[] = {{kTreeKitOptionA, 1}, {kTreeKitOptionB, 1}, {kTreeKitOptionC, 1},
                 {kTreeKitOptionD, 1}, {kTreeKitOptionE, 5}, {kTreeKitOptionF, 0}};
  for (const auto& o : options) EXPECT_EQ(Ask(kTreeKitGetOption, o.option), o.value) << o.option;
  // 0x50310000 combines WS_CHILD, WS_VISIBLE, both scroll bar styles and WS_TABSTOP. Without the
  // scroll bars (0x300000) it is the 0x50010000 expected of the window below.
  EXPECT_EQ(view_->GetTreeStyle(), 0x50310000u | 0x7Eu);
  // The scroll bars come and go with the rows; the rest of the style stays.
  EXPECT_EQ(tree_->GetStyle() & ~static_cast<DWORD>(WS_VSCROLL | WS_HSCROLL), 0x50010000u | 0x7Eu);
  // The tree's notifications reach the view's callback with the caret.
  view_->FillFlat(3);
  tree_->SetFocus();
  QWidget* widget = pl::WidgetOf(tree_->m_hWnd);
  // Rows are 16 pixels high, so y = 20 lies in row 1, which covers 16 to 31.
  const QPointF at(40, 16 + 4);  // the second row
  QMouseEvent press(QEvent::MouseButtonPress, at, widget->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QApplication::sendEvent(widget, &press);
  PumpUntilIdle();
  // The order matters: the focus click comes while there is no caret yet, and the button is
  // reported after the selection is done, which OnSelectionDone relies on to tell a fast second
  // click from a slow one.
  const std::vector<std::pair<int, int>> expected{
      {kTreeKitFocusClick, -1}, {kTreeKitSelectionChanged, 1}, {kTreeKitSelectionDone, 1}, {kTreeKitButtonDown, 1}};
  EXPECT_EQ(view_->heard, expected);
  // The click ends, so that no later test finds the button still held.
  QMouseEvent release(QEvent::MouseButtonRelease, at, widget->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
  QApplication::sendEvent(widget, &release);
  PumpUntilIdle();
}

TEST(TreeListViewSetup, AnApplicationPaletteInUseGoesToTheTree) {
  gdi::EnsureGuiApplication();
  // LOGPALETTE has room for one entry only; the second follows directly behind it in memory, which
  // makes up the count of 2.
  struct {
    LOGPALETTE head;
    PALETTEENTRY more[1];
  } colours{{0x300, 2, {{255, 0, 0, 0}}}, {{0, 0, 255, 0}}};
  CPalette palette;
  ASSERT_TRUE(palette.CreatePalette(&colours.head));
  // Palette and colour mode have to be set before the view is created, since the tree receives its
  // palette during creation.
  SetAppPalette(&palette);
  const int mode = GetAppColorMode();
  SetAppColorMode(1);
  auto* frame = new CFrameWnd;
  ASSERT_TRUE(frame->Create(nullptr, u"files", WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{0, 0, 400, 400}));
  auto* view = new PlainTreeView;
  ASSERT_TRUE(view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, RECT{0, 0, 300, 300}, frame, 1));
  EXPECT_EQ(view->Tree()->SendMessage(kTreeKitGetPalette), reinterpret_cast<LRESULT>(palette.m_hObject));
  frame->DestroyWindow();
  SetAppColorMode(mode);
  // The palette is a local object, so the application must let go of it before the test returns.
  SetAppPalette(nullptr);
}

TEST_F(SetupTest, AColumnValueIsWrittenOnlyWhenItDiffers) {
  const int widths[2] = {120, 80};
  Ask(kTreeKitColumns, 2, reinterpret_cast<LPARAM>(widths));
  TreeKitColumn editable{80, 0x1000, kTreeKitColumnEditable, 0};
  Ask(kTreeKitSetColumn, 1, reinterpret_cast<LPARAM>(&editable));
  // Zero fields ask for no change: the call below passes only the new width of 150, and editor
  // style and flags must survive.
  const TreeKitColumn asked{0, 0, 0, 0};
  view_->SetColumnValue(1, asked, 150);
  TreeKitColumn read{};
  Ask(kTreeKitGetColumn, 1, reinterpret_cast<LPARAM>(&read));
  EXPECT_EQ(read.width, 150);
  EXPECT_EQ(read.editorStyle, 0x1000u);  // the rest as the tree had it
  EXPECT_EQ(read.flags, kTreeKitColumnEditable);
  view_->SetColumnValue(7, asked, 10);  // no such column: nothing
  // Column 0 still has its first width, so the call for column 7 did not reach another column
  // either.
  Ask(kTreeKitGetColumn, 0, reinterpret_cast<LPARAM>(&read));
  EXPECT_EQ(read.width, 120);
}

// Stands in for a menu entry and keeps the state that an update handler gives it. The start value
// -1 is nonzero, so a handler that never calls Enable fails the round with the empty view.
class StateOf : public CCmdUI {
 public:
  void Enable(BOOL on) override { enabled = on; }
  BOOL enabled = -1;
};

TEST_F(SetupTest, TheSecondUpdateHandlersGiveTheSameStates) {
  // The empty round has to come first, since the items added in the second one stay.
  for (const bool filled : {false, true}) {
    if (filled) {
      view_->FillFlat(2);
      tree_->SelectItem(1, TRUE);
    }
    StateOf items, itemsAlt, selection, selectionAlt;
    view_->OnUpdateHasItems(&items);
    view_->OnUpdateHasItemsAlt(&itemsAlt);
    view_->OnUpdateHasSelection(&selection);
    view_->OnUpdateHasSelectionAlt(&selectionAlt);
    EXPECT_EQ(items.enabled != 0, filled);
    EXPECT_EQ(itemsAlt.enabled, items.enabled);
    EXPECT_EQ(selection.enabled != 0, filled);
    EXPECT_EQ(selectionAlt.enabled, selection.enabled);
  }
  EXPECT_EQ(view_->SpareQuery(3), 0);
  EXPECT_EQ(view_->SpareStringHookA({u"a", u"b"}), 0);
}

// Lives outside the test so that the lambda without captures can return it.
HMENU configuredMenu = nullptr;

TEST_F(SetupTest, ARightClickTracksTheConfiguredMenusFirstSubmenuAtThePoint) {
  view_->FillFlat(3);
  view_->contextMenuName = u"TreeItems";
  // The configured menu is only a container: what pops up is its first submenu, so the two handles
  // must differ for the check below to mean something.
  configuredMenu = CreateMenu();
  HMENU items = CreatePopupMenu();
  AppendMenuW(items, MF_STRING, 501, u"Open");
  AppendMenuW(configuredMenu, MF_POPUP, reinterpret_cast<UINT_PTR>(items), u"Items");
  ControlServices services;
  services.popupMenu = [](const char16_t* name) -> HMENU {
    return std::u16string(name) == u"TreeItems" ? configuredMenu : nullptr;
  };
  InstallControlServices(services);
  std::vector<pl::PopupMenuRequest> shown;
  // The hook receives the request in place of a menu on screen; its 0 means that no command was
  // chosen.
  pl::SetPopupMenuHook([&](const pl::PopupMenuRequest& request) -> UINT {
    shown.push_back(request);
    return 0;
  });
  QWidget* widget = pl::WidgetOf(tree_->m_hWnd);
  // y = 36 lies in row 2, which covers 32 to 47.
  const QPointF at(40, 2 * 16 + 4);  // the third row
  QMouseEvent press(QEvent::MouseButtonPress, at, widget->mapToGlobal(at), Qt::RightButton, Qt::RightButton,
                    Qt::NoModifier);
  QApplication::sendEvent(widget, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, at, widget->mapToGlobal(at), Qt::RightButton, Qt::NoButton,
                      Qt::NoModifier);
  QApplication::sendEvent(widget, &release);
  PumpUntilIdle();
  // Both hooks are removed before the first assertion, because a failed ASSERT leaves the test at
  // once and this hook refers to the local list.
  pl::SetPopupMenuHook(nullptr);
  ResetControlServices();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].menu, items);
  EXPECT_TRUE(shown[0].flags & TPM_RIGHTBUTTON);
  // The commands of the menu go to the frame, not to the view.
  EXPECT_EQ(shown[0].owner, frame_->m_hWnd);
  POINT screen{40, 2 * 16 + 4};
  tree_->ClientToScreen(&screen);
  EXPECT_EQ(shown[0].at.x, screen.x);
  EXPECT_EQ(shown[0].at.y, screen.y);
  // Nothing was selected before, so the right click itself must have moved caret and selection to
  // the row.
  EXPECT_EQ(tree_->GetCaretIndex(), 2);
  EXPECT_TRUE(tree_->IsSelected(2));
  DestroyMenu(configuredMenu);
}

// Page Down brings the row at the bottom edge to the top, so the step follows from the height of
// the client area.
TEST_F(SetupTest, PageKeysMoveTheFirstVisibleItemByTheRowsOnView) {
  view_->FillFlat(60);
  tree_->SetFocus();
  tree_->SetCaretIndex(0);
  PumpUntilIdle();
  RECT client{};
  tree_->GetClientRect(&client);
  // The two values differ when the height is a multiple of 16: 288 gives bottom row 17 but 18
  // whole rows, while 300 gives 18 for both.
  const int bottomRow = (client.bottom - 1) / 16;  // the row at the bottom edge
  const int page = client.bottom / 16;             // whole rows
  ASSERT_LT(3 * bottomRow, 60 + page);             // the third page down finds no item at the bottom
  struct Step {
    int key;
    int first;
  } steps[] = {
      {Qt::Key_PageDown, bottomRow},
      {Qt::Key_PageDown, 2 * bottomRow},
      {Qt::Key_PageDown, 3 * bottomRow},
      {Qt::Key_PageDown, 3 * bottomRow},       // nothing at the bottom edge: stays
      {Qt::Key_PageUp, 3 * bottomRow - page},  // a page of whole rows back
      {Qt::Key_PageUp, 3 * bottomRow - page - bottomRow},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.first);
    Press(s.key);
    EXPECT_EQ(Ask(kTreeKitGetFirstVisible), s.first);
  }
  // More presses than needed, to show that paging up stops at row 0.
  for (int i = 0; i < 4; ++i) Press(Qt::Key_PageUp);
  EXPECT_EQ(Ask(kTreeKitGetFirstVisible), 0);
  EXPECT_EQ(tree_->GetCaretIndex(), 0);  // pages scroll, the caret stays
}

TEST_F(SetupTest, KeypadMultiplyOpensAndClosesAWholeFolderWhileNumLockIsDown) {
  // Gives the rows 0 site, 1 docs, 2 deep, 3 a.txt and 4 b.txt, with the folders closed at first.
  view_->Add(u"site", 0, true);
  view_->Add(u"docs", 1, true);
  view_->Add(u"deep", 2, true);
  view_->Add(u"a.txt", 3, false);
  view_->Add(u"b.txt", 1, false);
  tree_->SetFocus();
  tree_->SetCaretIndex(0);
  Press(Qt::Key_Asterisk, Qt::KeypadModifier);  // Num Lock up: the tree's own handling
  EXPECT_FALSE(tree_->IsExpanded(0));
  // Sets the noted key state that the view asks for; it is released further down so that later
  // tests do not find Num Lock held.
  pl::NoteKey(VK_NUMLOCK, true);
  Press(Qt::Key_Asterisk, Qt::KeypadModifier);
  for (int folder : {0, 1, 2}) EXPECT_TRUE(tree_->IsExpanded(folder)) << folder;
  Press(Qt::Key_Asterisk, Qt::KeypadModifier);
  for (int folder : {0, 1, 2}) EXPECT_FALSE(tree_->IsExpanded(folder)) << folder;
  // On a file it answers the tree's own handling.
  tree_->SetCaretIndex(4);
  EXPECT_EQ(view_->OnKeyToItem(VK_MULTIPLY), -1);
  pl::NoteKey(VK_NUMLOCK, false);
  // Without Num Lock, 42 is a key of the type-ahead search.
  tree_->SetCaretIndex(0);
  // VK_MULTIPLY is 106, whereas 42 is the character code of the asterisk, so the two must not be
  // mixed up.
  EXPECT_EQ(view_->OnKeyToItem(42), -2);
  EXPECT_FALSE(tree_->IsExpanded(0));
}

TEST(TreeListViewSetup, ItemsShowTheSharedPictureOfTheirImageId) {
  gdi::EnsureGuiApplication();
  // Drops pictures that are loaded already, so that LoadSharedBitmaps takes them from the scratch
  // library.
  FreeSharedBitmaps();
  controls_test::ScratchLibrary library;
  library.Add(6183, controls_test::PaletteBmp(16, 16, [](int, int) { return 1; }));  // red all over
  library.Load();
  ASSERT_TRUE(LoadSharedBitmaps());
  auto* frame = new CFrameWnd;
  ASSERT_TRUE(frame->Create(nullptr, u"files", WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{0, 0, 400, 400}));
  auto* view = new PlainTreeView;
  ASSERT_TRUE(view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, RECT{0, 0, 300, 300}, frame, 1));
  view->Add(u"a.txt", 0, false);
  view->Add(u"b.txt", 0, false);
  view->RecordOf(0)->imageId = 30;  // no shared picture: marked, but nothing drawn
  view->RecordOf(1)->imageId = 30;
  // The left field asks for column 0; the answer overwrites it with the left edge of the text
  // before the picture is there.
  RECT before{0, 0, 0, 0};
  ASSERT_TRUE(view->Tree()->SendMessage(kTreeKitCellRect, 1, reinterpret_cast<LPARAM>(&before)));
  view->Tree()->SelectItem(1, TRUE);
  view->OnEditCut();  // b.txt gets the cut picture 6183
  PumpUntilIdle();
  RECT text{0, 0, 0, 0};
  ASSERT_TRUE(view->Tree()->SendMessage(kTreeKitCellRect, 1, reinterpret_cast<LPARAM>(&text)));
  // The picture is 16 pixels wide, so the text has to move right by at least that much.
  EXPECT_GT(text.left, before.left + 15);
  const QImage shot = pl::WidgetOf(view->Tree()->m_hWnd)->grab().toImage();
  // Eight pixels left of the text and eight below its top is about the middle of the picture. The
  // same x at y = 8 lies in row 0, whose item was not cut and shows no red.
  EXPECT_EQ(QColor(shot.pixel(text.left - 8, text.top + 8)), QColor(255, 0, 0));
  EXPECT_NE(QColor(shot.pixel(text.left - 8, 8)), QColor(255, 0, 0));
  frame->DestroyWindow();
  FreeSharedBitmaps();
}

// AddExpandedKey keeps the keys ordered by length, so that a parent comes before its children, and
// ignores a key it holds already. Position -1 marks the end of the walk.
TEST_F(SetupTest, ExpandedKeysAreWalkedAndEditedByPosition) {
  EXPECT_EQ(view_->GetExpandedHead(), -1);
  view_->AddExpandedKey(u"img\\icons");
  view_->AddExpandedKey(u"img");
  view_->AddExpandedKey(u"doc");  // as long as "img": after it
  view_->AddExpandedKey(u"img");  // held already
  std::vector<CString> walked;
  for (int position = view_->GetExpandedHead(); position != -1;) {
    CString key;
    view_->GetNextExpanded(key, position);
    walked.push_back(key);
  }
  EXPECT_EQ(walked, (std::vector<CString>{u"img", u"doc", u"img\\icons"}));
  // A start of -1 searches from the head; a start of 2 is already past "doc" at position 1.
  EXPECT_EQ(view_->FindExpanded(u"doc", -1), 1);
  EXPECT_EQ(view_->FindExpanded(u"doc", 2), -1);
  EXPECT_EQ(view_->FindExpanded(u"DOC", -1), -1);  // exact comparison
  // The new key has nine characters, just like "img\icons", and goes behind it as the later of two
  // equals.
  view_->ReplaceExpandedKey(0, u"a\\b\\c\\d\\e");  // ordered in again: the longest
  // This call and AppendExpanded put a key exactly where they are told, without ordering by
  // length: "y" stays last although it is the shortest.
  view_->InsertExpandedBefore(0, u"zz");
  view_->AppendExpanded(u"y");
  std::vector<CString> keys;
  view_->GetExpandedKeys(keys);
  EXPECT_EQ(keys, (std::vector<CString>{u"zz", u"doc", u"img\\icons", u"a\\b\\c\\d\\e", u"y"}));
  view_->RemoveExpandedAt(1);
  view_->RemoveExpandedAt(9);  // no such position
  view_->GetExpandedKeys(keys);
  // Of five keys only "doc" at position 1 was removed.
  EXPECT_EQ(keys.size(), 4u);
  view_->ClearExpanded();
  EXPECT_EQ(view_->GetExpandedHead(), -1);
}

// Binds the header's clicks to sorting, as the file views do.
class SortingView : public PlainTreeView {
 public:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
    // The low word holds the control's id and the high word the notification code; other commands
    // go on to the base class.
    if (LOWORD(wParam) == 100 && HIWORD(wParam) == kTreeKitColumnClick) {
      OnColumnClick();
      return TRUE;
    }
    return PlainTreeView::OnCommand(wParam, lParam);
  }
};

TEST(TreeListViewSetup, ClickingAColumnHeadSortsByItAndAgainReverses) {
  gdi::EnsureGuiApplication();
  auto* frame = new CFrameWnd;
  ASSERT_TRUE(frame->Create(nullptr, u"files", WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{0, 0, 400, 400}));
  auto* view = new SortingView;
  ASSERT_TRUE(view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, RECT{0, 0, 300, 300}, frame, 1));
  CSftTree* tree = view->Tree();
  // With two columns of 100 pixels, x = 150 hits the second head and x = 50 the first.
  const int widths[2] = {100, 100};
  tree->SendMessage(kTreeKitColumns, 2, reinterpret_cast<LPARAM>(widths));
  tree->SendMessage(kTreeKitSetColumnTitle, 0, reinterpret_cast<LPARAM>(u"Name"));
  tree->SendMessage(kTreeKitSetColumnTitle, 1, reinterpret_cast<LPARAM>(u"Kind"));
  const struct {
    const char16_t* name;
    const char16_t* kind;
  } files[] = {{u"b", u"2"}, {u"c", u"1"}, {u"a", u"3"}};
  // The names are neither in order by name nor by kind, so the first sort has to move rows.
  for (const auto& f : files) {
    auto* record = new TreeItemRecord;
    record->name = f.name;
    view->InsertItem(record, 0, -1, {CString(f.kind)}, false, false);
  }
  PumpUntilIdle();
  auto* header = pl::WidgetOf(tree->m_hWnd)->findChild<QHeaderView*>();
  ASSERT_NE(header, nullptr);
  // Joins the names in row order, so that one string shows the whole sequence.
  auto names = [&] {
    std::u16string order;
    for (int i = 0; i < tree->GetCount(); ++i) order += view->RecordOf(i)->name.GetString();
    return order;
  };
  auto clickHead = [&](int x) {
    // The events go to the header's viewport, the widget that receives mouse input in a Qt scroll
    // area.
    const QPointF at(x, header->height() / 2);
    QMouseEvent press(QEvent::MouseButtonPress, at, header->viewport()->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(header->viewport(), &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, header->viewport()->mapToGlobal(at), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(header->viewport(), &release);
    PumpUntilIdle();
  };
  clickHead(150);  // "Kind", ascending
  // The kinds 1, 2, 3 belong to c, b, a.
  EXPECT_EQ(names(), u"cba");
  EXPECT_EQ(view->GetSortColumn(), 1);
  clickHead(150);  // again: reversed
  EXPECT_EQ(names(), u"abc");
  EXPECT_TRUE(view->IsSortDescending());
  clickHead(50);  // "Name", ascending
  // Ascending names give the same sequence as the descending kinds before, so the sort column and
  // direction below are what prove that this click worked.
  EXPECT_EQ(names(), u"abc");
  EXPECT_EQ(view->GetSortColumn(), 0);
  EXPECT_FALSE(view->IsSortDescending());
  frame->DestroyWindow();
}

}  // namespace
