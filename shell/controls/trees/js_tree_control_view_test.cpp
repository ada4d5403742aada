/*
 * Drives the tree through a real parent window and checks both the kit's state and the notices
 * that reach the parent. The fixture's NoticeRecorder stands in for the dialog, Make creates a
 * view inside it, and Click sends Qt mouse events to the kit's widget, so clicks take the same way
 * as a user's. Focus and input may be handled later, so the tests pump the message queue before
 * they look at the result.
 */
#include "shell/controls/trees/js_tree_control_view.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>
#include <utility>
#include <vector>

#include "engine/layout/forms/form_item_tree.h"
#include "foundation/desktop/desktop_services.h"
#include "platform/gdi/gui_runtime.h"
#include "platform/win/input/window_widget_qt.h"
#include "platform/win/windows/window_automation.h"

namespace {

// The dialog side: keeps every command and selection notice it hears.
class NoticeRecorder : public CWnd {
 public:
  // Filled in order of arrival and not cleared during a test, so a later check can also be met by
  // an earlier notice.
  std::vector<std::pair<UINT, int>> heard;  // message, code or item
 protected:
  // Messages are noted and then handed on, so the window behaves as it would without the recorder.
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_COMMAND && LOWORD(wParam) == JSTreeControlView::kTreeId)
      heard.emplace_back(message, HIWORD(wParam));
    if (message == kFormTreeItemSelected || message == kFormTreeItemUnselected)
      heard.emplace_back(message, static_cast<int>(wParam));
    return CWnd::WindowProc(message, wParam, lParam);
  }
};

// Each row has two cells; when the tree has a single column, InsertItem drops the second.
FormTreeRow Row(const char16_t* label, int depth, bool selected = false) {
  FormTreeRow row;
  row.cells = {label, u"cell"};
  row.depth = depth;
  row.selected = selected;
  row.expanded = true;
  return row;
}

class JSTreeControlViewTest : public testing::Test {
 protected:
  void SetUp() override {
    gdi::EnsureGuiApplication();
    ASSERT_TRUE(
        parent_.CreateEx(0, nullptr, u"dialog", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr));
  }
  void TearDown() override { parent_.DestroyWindow(); }

  JSTreeControlView* Make(bool multiple) {
    auto view = MakeJSTreeControlView();
    EXPECT_TRUE(view->CreateTreeView(parent_.m_hWnd, RECT{0, 0, 300, 200}, multiple));
    // The view goes with its window.
    return static_cast<JSTreeControlView*>(view.release());
  }
  void Click(JSTreeControlView* view, int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* widget = pl::WidgetOf(view->TreeWindow());
    RECT rect{};
    ASSERT_TRUE(
        view->Tree()->SendMessage(kTreeKitGetRowRect, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&rect)));
    // The row's rectangle comes from the kit, so the point stays right whatever the header and row
    // heights are: 4 pixels below the row's top.
    const QPointF at(60, rect.top + 4);
    QMouseEvent press(QEvent::MouseButtonPress, at, widget->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, modifiers);
    QApplication::sendEvent(widget, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, widget->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        modifiers);
    QApplication::sendEvent(widget, &release);
    PumpUntilIdle();
  }
  // Tells only whether the notice came at all, not how often or in what order.
  bool Heard(UINT message, int value) const {
    for (const auto& notice : parent_.heard)
      if (notice.first == message && notice.second == value) return true;
    return false;
  }

  NoticeRecorder parent_;
};

TEST_F(JSTreeControlViewTest, FocusNoticesAndTheCaretOfAFilledTree) {
  JSTreeControlView* view = Make(false);
  // An empty tree: the focus notice, no caret.
  ::SetFocus(view->TreeWindow());
  PumpUntilIdle();
  EXPECT_TRUE(Heard(WM_COMMAND, JSTreeControlView::kGotFocusCode));
  // OnTreeFocus leaves the caret alone while the tree has no items.
  EXPECT_EQ(view->Tree()->GetCaretIndex(), -1);
  ::SetFocus(parent_.m_hWnd);
  PumpUntilIdle();
  EXPECT_TRUE(Heard(WM_COMMAND, JSTreeControlView::kLostFocusCode));
  // Filled: the first item becomes the caret.
  view->FillTree({}, {Row(u"a", 0), Row(u"b", 0)}, false);
  ::SetFocus(view->TreeWindow());
  PumpUntilIdle();
  EXPECT_EQ(view->Tree()->GetCaretIndex(), 0);
}

TEST_F(JSTreeControlViewTest, OnlyTheArrowKeysStayInTheTree) {
  JSTreeControlView* view = Make(false);
  view->FillTree({}, {Row(u"a", 0), Row(u"b", 0), Row(u"c", 0)}, false);
  // Asked directly, without a key event: these keys are not arrows and must give -1.
  for (UINT key : std::vector<UINT>{VK_TAB, VK_RETURN, VK_ESCAPE, 0x41}) EXPECT_EQ(view->OnKeyToItem(key), -1) << key;
  ::SetFocus(view->TreeWindow());
  PumpUntilIdle();
  QWidget* widget = pl::WidgetOf(view->TreeWindow());
  QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
  QApplication::sendEvent(widget, &down);
  PumpUntilIdle();
  // Gaining the focus put the caret on item 0, and the Down key moved it on to item 1.
  EXPECT_EQ(view->Tree()->GetCaretIndex(), 1);
}

TEST_F(JSTreeControlViewTest, ClicksSelectAndControlClicksUnselect) {
  JSTreeControlView* view = Make(true);
  view->FillTree({}, {Row(u"a", 0), Row(u"b", 0, true), Row(u"c", 0)}, true);
  // Row b was marked as selected in its FormTreeRow, so FillTree selected it without a click.
  EXPECT_EQ(view->SelectedRows(), std::vector<int>{1});
  Click(view, 2);
  EXPECT_TRUE(Heard(kFormTreeItemSelected, 2));
  EXPECT_TRUE(Heard(WM_COMMAND, JSTreeControlView::kActivatedCode));
  Click(view, 2, Qt::ControlModifier);
  EXPECT_TRUE(Heard(kFormTreeItemUnselected, 2));
  // Empty, not {1}: the plain click on row 2 had already dropped row b from the selection, and the
  // Control click then took out row 2 itself.
  EXPECT_TRUE(view->SelectedRows().empty());
}

TEST_F(JSTreeControlViewTest, RowsWithoutCellsMakeNoItemAndSelectionMapsBackToRows) {
  JSTreeControlView* view = Make(false);
  FormTreeRow empty;
  empty.depth = 0;
  // One level deeper than row a, so it becomes a's child, and it carries the second of the three
  // node pictures.
  FormTreeRow pictured = Row(u"b", 1, true);
  pictured.icon = 1;
  view->FillTree({{80, 0, u"Name"}, {60, 2, u"Kind"}}, {Row(u"a", 0), empty, pictured}, false);
  // Three rows make two items because the middle one has no cells. Item 1 therefore maps back to
  // row 2, which the next check expects.
  EXPECT_EQ(view->Tree()->GetCount(), 2);
  EXPECT_EQ(view->SelectedRows(), std::vector<int>{2});
  EXPECT_EQ(view->Tree()->GetImage(1), 6203);
  EXPECT_EQ(view->Tree()->GetLevel(1), 1);
  EXPECT_GT(view->HeaderHeight(), 0);
  view->HideColumnHeaders(true, false);
  // With blank titles the kit shows no header, so the first row starts at 0.
  EXPECT_EQ(view->HeaderHeight(), 0);
}

TEST_F(JSTreeControlViewTest, HighContrastTakesTheSystemWindowColour) {
  for (bool high : {false, true}) {
    // Static, so the lambda below can read it without a capture.
    static bool appHigh;
    appHigh = high;
    // The system reports high contrast as off in both passes, so only the application's setting
    // decides the outcome.
    GetDesktopServices().queryHighContrast = [](bool& on) {
      on = false;
      return true;
    };
    GetDesktopServices().appHighContrast = [] { return appHigh; };
    // A colour that cannot be mistaken for white shows where the window colour came from.
    GetDesktopServices().systemColor = [](int) -> COLORREF { return RGB(10, 20, 30); };
    JSTreeControlView* view = Make(false);
    TreeKitColors colors{};
    view->Tree()->SendMessage(kTreeKitGetColors, 0, reinterpret_cast<LPARAM>(&colors));
    EXPECT_EQ(colors.window, high ? RGB(10, 20, 30) : RGB(255, 255, 255));
    // The colour is chosen in OnCreate, so each pass needs a view of its own.
    view->DestroyWindow();
  }
  // The services are reached through a global accessor, so the hooks are cleared to keep them out
  // of later tests.
  GetDesktopServices().queryHighContrast = nullptr;
  GetDesktopServices().appHighContrast = nullptr;
  GetDesktopServices().systemColor = nullptr;
}

}  // namespace
