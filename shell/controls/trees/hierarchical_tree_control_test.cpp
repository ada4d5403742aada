/*
 * Sends real key events to the tree and checks the selection, the open groups and the codes its
 * parent received. GroupDialog stands for the dialog: it records each code and toggles the current
 * group when asked, which completes what the tree only requests. Every case of the table runs on a
 * new dialog and tree, so none depends on the one before.
 */
#include "shell/controls/trees/hierarchical_tree_control.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <string>
#include <vector>

#include "platform/afx/routed_pump.h"
#include "platform/win/input/window_input.h"
#include "platform/win/input/window_widget_qt.h"
#include "shell/controls/testing/button_window.h"

namespace {

// The dialog around the tree: it toggles the current group when asked, as
// the dialogs do, and keeps what the tree told it.
class GroupDialog : public CWnd {
 public:
  explicit GroupDialog(CWnd* top) {
    CreateEx(0, nullptr, u"groups", WS_CHILD | WS_VISIBLE, 0, 0, 300, 300, top->m_hWnd, nullptr);
  }
  ~GroupDialog() override { DestroyWindow(); }
  BOOL OnCommand(WPARAM wParam, LPARAM) override {
    const WORD code = HIWORD(wParam);
    // Records every code, also those that the kit sends by itself, so an unexpected notice makes a
    // case fail.
    told.push_back(code);
    if (code == HierarchicalTreeControl::kToggleGroup && tree) {
      const int c = tree->GetSelection();
      // The tree has only asked for a toggle; the group's state changes here.
      tree->Expand(c, !tree->IsExpanded(c));
    }
    return TRUE;
  }
  // While it is null, codes are recorded but no group is toggled.
  HierarchicalTreeControl* tree = nullptr;
  std::vector<WORD> told;
};

// Sends the press and the release of one key. OnKey asks GetKeyState for Shift, so Shift is
// pressed as a key of its own first and let go last; the flag on the main key's event is not
// relied on alone.
void Press(HWND tree, int qtKey, Qt::KeyboardModifiers held = Qt::NoModifier) {
  QWidget* widget = pl::WidgetOf(tree);
  if (held & Qt::ShiftModifier) {
    QKeyEvent shift(QEvent::KeyPress, Qt::Key_Shift, held);
    QApplication::sendEvent(widget, &shift);
  }
  QKeyEvent press(QEvent::KeyPress, qtKey, held);
  QApplication::sendEvent(widget, &press);
  PumpRoutedUntilIdle();  // while the modifiers are still held
  QKeyEvent release(QEvent::KeyRelease, qtKey, held);
  QApplication::sendEvent(widget, &release);
  if (held & Qt::ShiftModifier) {
    QKeyEvent shift(QEvent::KeyRelease, Qt::Key_Shift, Qt::NoModifier);
    QApplication::sendEvent(widget, &shift);
  }
  PumpRoutedUntilIdle();
}

// Groups and members: 0 Fruit (1 apple, 2 pear), 3 Nuts (4 walnut),
// 5 Bread (no members), 6 Cheese (7 brie).
enum : int { kFruit, kApple, kPear, kNuts, kWalnut, kBread, kCheese, kBrie };

TEST(HierarchicalTreeControl, KeysMoveBetweenGroupsAndMembersAsTheDialogsExpect) {
  // In told, 5 is kSelectionChanged and 0x1F is kToggleGroup. A toggle leaves the selection alone
  // and changes openAfter, a move does the reverse, and a swallowed key changes nothing and tells
  // nothing. For example, Down on closed Fruit passes rows 1 and 2, selects row 3 and tells 5.
  struct Case {
    const char* name;
    std::vector<int> open;  // groups open before the key
    int current;
    int key;
    Qt::KeyboardModifiers held;
    int after;               // the selection afterwards
    std::vector<WORD> told;  // what the dialog heard
    std::vector<int> openAfter;
  } cases[] = {
      {"Down on a closed group jumps its members", {}, kFruit, Qt::Key_Down, {}, kNuts, {5}, {}},
      {"Down on an open group enters it", {kFruit}, kFruit, Qt::Key_Down, {}, kApple, {5}, {kFruit}},
      {"Down on a member goes on", {kFruit}, kApple, Qt::Key_Down, {}, kPear, {5}, {kFruit}},
      {"Up from a first member goes to its group", {kFruit}, kApple, Qt::Key_Up, {}, kFruit, {5}, {kFruit}},
      {"Up skips the member of a closed group", {}, kNuts, Qt::Key_Up, {}, kFruit, {5}, {}},
      {"Right on a closed group opens it", {}, kNuts, Qt::Key_Right, {}, kNuts, {0x1F}, {kNuts}},
      {"Right on an open group goes to its first member", {kNuts}, kNuts, Qt::Key_Right, {}, kWalnut, {5}, {kNuts}},
      // The tree's own move tells the dialog as a click does.
      {"Right with Shift is the tree's own",
       {kNuts},
       kNuts,
       Qt::Key_Right,
       Qt::ShiftModifier,
       kWalnut,
       {5, 0x27},
       {kNuts}},
      {"Right on a member does nothing", {kNuts}, kWalnut, Qt::Key_Right, {}, kWalnut, {}, {kNuts}},
      {"Left on a member goes to its group", {kCheese}, kBrie, Qt::Key_Left, {}, kCheese, {5}, {kCheese}},
      {"Left on an open group closes it", {kCheese}, kCheese, Qt::Key_Left, {}, kCheese, {0x1F}, {}},
      {"Left at the top level is swallowed", {}, kBread, Qt::Key_Left, {}, kBread, {}, {}},
      {"numeric plus on an open group is swallowed", {kFruit}, kFruit, Qt::Key_Plus, {}, kFruit, {}, {kFruit}},
      {"numeric plus on a closed group opens it", {}, kFruit, Qt::Key_Plus, {}, kFruit, {0x1F}, {kFruit}},
      {"numeric minus on a closed group is swallowed", {}, kFruit, Qt::Key_Minus, {}, kFruit, {}, {}},
      {"Enter on a group toggles it", {}, kCheese, Qt::Key_Return, {}, kCheese, {0x1F}, {kCheese}},
      {"Enter without members is the tree's own", {}, kBread, Qt::Key_Return, {}, kBread, {}, {}},
      {"End goes to the last item", {}, kFruit, Qt::Key_End, {}, kBrie, {5}, {}},
      {"Home goes to the first", {}, kBread, Qt::Key_Home, {}, kFruit, {5}, {}},
  };
  controls_test::ParentWindow top;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GroupDialog dialog(&top);
    // Declared after the dialog, so it is destroyed first, while its parent still exists.
    HierarchicalTreeControl tree;
    // Set before the window is created, so the dialog can answer from the tree's first request on.
    dialog.tree = &tree;
    ASSERT_TRUE(tree.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP, RECT{0, 0, 200, 200}, &dialog, 900));
    for (const char16_t* name : {u"Fruit", u"apple", u"pear", u"Nuts", u"walnut", u"Bread", u"Cheese", u"brie"})
      tree.InsertItem(name);
    // The rows go in as one flat list; level 1 makes a row a member of the nearest level 0 row
    // above it. Bread is followed by another level 0 row and so has no members.
    for (int member : {kApple, kPear, kWalnut, kBrie}) tree.SetLevel(member, 1);
    for (int group : c.open) tree.Expand(group, TRUE);
    tree.SetSelection(c.current);
    tree.SetCaretIndex(c.current);
    tree.SetFocus();
    PumpRoutedUntilIdle();
    // Opening groups and selecting a row may tell the dialog something too; only what the key
    // causes is to be compared.
    dialog.told.clear();
    const int qtKey = c.key;
    // Qt uses the same key code for both plus keys, and only the keypad modifier marks the numeric
    // one, which the tree knows as VK_ADD. The same holds for minus.
    const bool keypad = qtKey == Qt::Key_Plus || qtKey == Qt::Key_Minus;
    Press(tree.m_hWnd, qtKey, c.held | (keypad ? Qt::KeypadModifier : Qt::NoModifier));
    EXPECT_EQ(tree.GetSelection(), c.after);
    // Compares the order and the number of the codes as well, so a notice sent twice fails.
    EXPECT_EQ(dialog.told, c.told);
    // Gathered over all rows in rising order, so a group opened or closed by mistake shows up too.
    std::vector<int> openAfter;
    for (int i = 0; i < tree.GetCount(); ++i)
      if (tree.IsExpanded(i)) openAfter.push_back(i);
    EXPECT_EQ(openAfter, c.openAfter);
  }
}

TEST(HierarchicalTreeControl, TheCurrentItemOfAMultipleSelectionIsItsFirstSelected) {
  controls_test::ParentWindow top;
  GroupDialog dialog(&top);
  HierarchicalTreeControl tree;
  // The flag only makes the tree take its first selected row as the current one; the kit's own
  // multiple selection comes from the style given to Create.
  tree.multipleSelection = true;
  dialog.tree = &tree;
  ASSERT_TRUE(tree.Create(WS_CHILD | WS_VISIBLE | kTreeKitMultipleSelection, RECT{0, 0, 200, 200}, &dialog, 901));
  for (const char16_t* name : {u"A", u"a1", u"B", u"b1"}) tree.InsertItem(name);
  tree.SetLevel(1, 1);
  tree.SetLevel(3, 1);
  tree.SelectItem(2, TRUE);
  // Rows 2 and 3 are both selected, so the result tells which one counts as current. From row 2,
  // Up passes a1 in its closed group and reaches row 0; from row 3 it would stop at row 2.
  tree.SelectItem(3, TRUE);
  EXPECT_EQ(tree.GetSelectedCount(), 2);
  tree.SetFocus();
  Press(tree.m_hWnd, Qt::Key_Up);  // from B, the first selected: up to A
  EXPECT_TRUE(tree.IsSelected(0));
  // A single code shows that the key made one move and asked for no toggle.
  EXPECT_EQ(dialog.told, (std::vector<WORD>{5}));
}

}  // namespace
