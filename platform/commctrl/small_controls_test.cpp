/*
 * Drives the tab, progress, status bar, toolbar and tooltip controls through their window
 * messages, then checks the answers against the Qt widgets and pixels behind them. Notices that
 * reach the owner window are read back from control_test::Log, in order, and control_test::Answer
 * holds the function that replies for the owner. A test that cares about an exact sequence clears
 * the log just before the action it measures. Expected positions follow from the sizes and
 * rectangles each test sets up, so changing one of those means working out the sample points
 * again.
 */
#include <QApplication>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QProgressBar>
#include <QTabBar>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>
#include <algorithm>
#include <string>

#include "platform/base/time/clock.h"
#include "platform/commctrl/control_test_window.h"
#include "platform/commctrl/progress_bar.h"
#include "platform/commctrl/status_bar_control.h"
#include "platform/commctrl/tab_control.h"
#include "platform/commctrl/toolbar_control.h"
#include "platform/commctrl/tooltip.h"
#include "platform/gdi/wingdi.h"
#include "platform/win/input/window_widget_qt.h"
#include "platform/win/paint/window_paint.h"
#include "platform/win/paint/window_styles.h"

namespace {

using control_test::Codes;
using control_test::ControlTest;

using SmallControlsTest = ControlTest;

// The owner first refuses a selection change and then allows it, with the same click both times.
// The control's selection and the Qt bar's current index must both stay at 0 after the refusal,
// since the bar must not run ahead of the owner's answer.
TEST_F(SmallControlsTest, TabsChangeWithTheOwnersConsent) {
  HWND tabs = Child(WC_TABCONTROLW, 0);
  for (const char16_t* text : {u"One", u"Two", u"Three"}) {
    TCITEMW item{};
    item.mask = TCIF_TEXT | TCIF_PARAM;
    item.pszText = const_cast<LPWSTR>(text);
    item.lParam = text[0];
    // Index 99 is past the end, so each tab is expected to be appended; the first one in becomes
    // the selection.
    SendMessageW(tabs, TCM_INSERTITEMW, 99, reinterpret_cast<LPARAM>(&item));
  }
  EXPECT_EQ(SendMessageW(tabs, TCM_GETITEMCOUNT, 0, 0), 3);
  EXPECT_EQ(SendMessageW(tabs, TCM_GETCURSEL, 0, 0), 0);
  auto* bar = Find<QTabBar>(tabs);
  ASSERT_NE(bar, nullptr);
  control_test::Log().clear();
  // TRUE in reply to TCN_SELCHANGING forbids the change; everything else gets 0.
  control_test::Answer() = [](UINT message, WPARAM, LPARAM lParam) -> LRESULT {
    return message == WM_NOTIFY && reinterpret_cast<const NMHDR*>(lParam)->code == TCN_SELCHANGING ? TRUE : 0;
  };
  Click(bar, bar->tabRect(2).center());
  EXPECT_EQ(SendMessageW(tabs, TCM_GETCURSEL, 0, 0), 0);
  EXPECT_EQ(bar->currentIndex(), 0);
  control_test::Answer() = nullptr;
  Click(bar, bar->tabRect(2).center());
  EXPECT_EQ(SendMessageW(tabs, TCM_GETCURSEL, 0, 0), 2);
  // The refused click leaves only the first TCN_SELCHANGING. The allowed one adds a second and
  // then TCN_SELCHANGE.
  EXPECT_EQ(Codes(), (std::vector<UINT>{TCN_SELCHANGING, TCN_SELCHANGING, TCN_SELCHANGE}));
  RECT display{0, 0, 300, 200};
  // FALSE turns a window rectangle into the display area below the tabs, TRUE does the reverse.
  // The second call starts from the first one's result, so the top has to return to 0 and the
  // bottom to 200.
  SendMessageW(tabs, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&display));
  EXPECT_GT(display.top, 10);
  SendMessageW(tabs, TCM_ADJUSTRECT, TRUE, reinterpret_cast<LPARAM>(&display));
  EXPECT_EQ(display.top, 0);
  EXPECT_EQ(display.bottom, 200);
}

// A font set by message has to be handed back by WM_GETFONT, reach the Qt bar and make the bar at
// least as tall as its characters.
TEST_F(SmallControlsTest, TabsSpeakInTheFontTheyAreGivenAndGrowToIt) {
  HWND tabs = Child(WC_TABCONTROLW, 0);
  TCITEMW item{};
  item.mask = TCIF_TEXT;
  item.pszText = const_cast<LPWSTR>(u"One");
  SendMessageW(tabs, TCM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
  auto* bar = Find<QTabBar>(tabs);
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(SendMessageW(tabs, WM_GETFONT, 0, 0), 0) << "none until one is given";
  LOGFONTW big{};
  // A negative height asks for a character height in pixels, without the internal leading, so -40
  // must arrive as a pixel size of 40.
  big.lfHeight = -40;
  big.lfWeight = FW_BOLD;
  HFONT font = CreateFontIndirectW(&big);
  SendMessageW(tabs, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
  EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageW(tabs, WM_GETFONT, 0, 0)), font);
  EXPECT_EQ(bar->font().pixelSize(), 40);
  EXPECT_TRUE(bar->font().bold());
  EXPECT_GE(bar->height(), 40) << "the bar makes room for the text";
  DeleteObject(font);
}

TEST_F(SmallControlsTest, ProgressMovesWithinItsRange) {
  HWND progress = Child(PROGRESS_CLASSW, 0, 200, 20);
  // The starting position 0 lies below the new range and is lifted to 10.
  SendMessageW(progress, PBM_SETRANGE32, 10, 50);
  SendMessageW(progress, PBM_SETSTEP, 15, 0);
  // The cases run on one control and each starts where the last one ended, so their order matters.
  // Within 10 to 50, a delta of 100 from 20 stops at 50, and a position of 0 stops at 10. Steps of
  // 15 then give 25 and 40; the third reaches 55, 5 past the end, and wraps to 15.
  struct Case {
    UINT message;
    WPARAM wParam;
    LRESULT position;
  } cases[] = {{PBM_SETPOS, 20, 20}, {PBM_DELTAPOS, 100, 50}, {PBM_SETPOS, 0, 10},
               {PBM_STEPIT, 0, 25},  {PBM_STEPIT, 0, 40},     {PBM_STEPIT, 0, 15}};
  for (const Case& c : cases) {
    SendMessageW(progress, c.message, c.wParam, 0);
    EXPECT_EQ(SendMessageW(progress, PBM_GETPOS, 0, 0), c.position);
    // The toolkit bar must follow the control's own number, as it is what gets drawn.
    EXPECT_EQ(Find<QProgressBar>(progress)->value(), c.position);
  }
}

// A procedure in front of the bar's own, as a program's class puts one.
WNDPROC barProcedure = nullptr;
// Fills the update rectangle with red on WM_PAINT and does not call the earlier procedure, so the
// control's own drawing never runs. Every other message is forwarded through barProcedure, which
// has to be set before one arrives.
LRESULT CALLBACK PaintedInRed(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != WM_PAINT) return CallWindowProcW(barProcedure, hwnd, message, wParam, lParam);
  PAINTSTRUCT paint;
  const HDC dc = BeginPaint(hwnd, &paint);
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  FillRect(dc, &paint.rcPaint, red);
  DeleteObject(red);
  EndPaint(hwnd, &paint);
  return 0;
}

TEST_F(SmallControlsTest, ProgressPaintsAtPaintTimeSoThatItsOwnProcedureCanReplaceIt) {
  HWND progress = Child(PROGRESS_CLASSW, 0, 200, 20);
  // In the default range of 0 to 100, position 50 fills half of the 200 pixels: x = 50 falls in
  // the bar and x = 150 in the empty part.
  SendMessageW(progress, PBM_SETPOS, 50, 0);
  SendMessageW(progress, PBM_SETBARCOLOR, 0, RGB(0, 0, 255));
  const QImage drawn = control_test::Grab(progress);
  // Thresholds instead of an exact colour leave room for the shading a style may add to the bar.
  const auto blue = [&drawn](int x) { return qBlue(drawn.pixel(x, 10)) > 200 && qRed(drawn.pixel(x, 10)) < 100; };
  EXPECT_TRUE(blue(50)) << "the filled half";
  EXPECT_FALSE(blue(150)) << "the empty half";

  // SetWindowLongPtrW returns the procedure it replaces, which PaintedInRed needs for forwarding.
  barProcedure =
      reinterpret_cast<WNDPROC>(SetWindowLongPtrW(progress, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&PaintedInRed)));
  InvalidateRect(progress, nullptr, TRUE);
  const QImage replaced = control_test::Grab(progress);
  // Red at both points shows that no toolkit bar lies on top of what the procedure painted.
  EXPECT_EQ(replaced.pixel(50, 10), qRgb(255, 0, 0));
  EXPECT_EQ(replaced.pixel(150, 10), qRgb(255, 0, 0));
}

TEST_F(SmallControlsTest, StatusBarPartsHoldTextsAndOwnerDrawnFaces) {
  HWND status = Child(STATUSCLASSNAMEW, SBARS_SIZEGRIP, 300, 22);
  RECT placed{};
  GetWindowRect(status, &placed);
  RECT owner{};
  GetClientRect(owner_, &owner);
  EXPECT_EQ(placed.right - placed.left, owner.right);  // keeps to the bottom of its parent
  // The values are the right edges of the parts, in client coordinates; -1 carries the last part
  // to the end of the bar.
  const int edges[] = {100, 200, -1};
  ASSERT_TRUE(SendMessageW(status, SB_SETPARTS, 3, reinterpret_cast<LPARAM>(edges)));
  EXPECT_EQ(SendMessageW(status, SB_GETPARTS, 0, 0), 3);
  SendMessageW(status, SB_SETTEXTW, 1, reinterpret_cast<LPARAM>(u"Ready"));
  // The drawing type shares wParam with the part's index. For an owner-drawn part lParam is a
  // plain value, not a string, and SB_GETTEXTW gives that value back.
  SendMessageW(status, SB_SETTEXTW, 2 | SBT_OWNERDRAW, 77);
  // The length is in the low word and the drawing type in the high word, hence LOWORD; "Ready" has
  // 5 characters.
  EXPECT_EQ(LOWORD(SendMessageW(status, SB_GETTEXTLENGTHW, 1, 0)), 5);
  EXPECT_EQ(SendMessageW(status, SB_GETTEXTW, 2, 0), 77);
  RECT part{};
  ASSERT_TRUE(SendMessageW(status, SB_GETRECT, 1, reinterpret_cast<LPARAM>(&part)));
  EXPECT_EQ(part.right, 200);
  ULONG_PTR drawnValue = 0;
  // The owner paints the part itself and notes the value it was given. The lambda holds drawnValue
  // by reference, so it must not be called after this test's locals are gone.
  control_test::Answer() = [&](UINT message, WPARAM, LPARAM lParam) -> LRESULT {
    if (message != WM_DRAWITEM) return 0;
    const auto* draw = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
    drawnValue = draw->itemData;
    HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
    FillRect(draw->hDC, &draw->rcItem, blue);
    DeleteObject(blue);
    return TRUE;
  };
  ASSERT_TRUE(SendMessageW(status, SB_GETRECT, 2, reinterpret_cast<LPARAM>(&part)));
  // Grabbing the widget makes it paint, and that sends the owner WM_DRAWITEM; drawnValue means
  // nothing before this line.
  const QImage shot = pl::WidgetOf(status)->grab().toImage();
  EXPECT_EQ(drawnValue, 77u);
  // The sample lies 6 pixels inside the part's left edge, at half its height, clear of the border.
  EXPECT_EQ(QColor(shot.pixel(part.left + 6, (part.top + part.bottom) / 2)), QColor(0, 0, 255));
}

TEST_F(SmallControlsTest, ToolbarButtonsSendCommandsAndTakeTheirStates) {
  HWND toolbar = Child(TOOLBARCLASSNAMEW, TBSTYLE_TOOLTIPS | CCS_NOPARENTALIGN | CCS_NORESIZE, 300, 28);
  HDC screen = GetScreenDC();
  HBITMAP strip = CreateCompatibleBitmap(screen, 48, 15);
  // With a null instance, the second field is a bitmap handle and not a resource id.
  TBADDBITMAP bitmap{nullptr, reinterpret_cast<UINT_PTR>(strip)};
  // The answer is the index of the first image added, 0 for an empty list. The strip's 48 pixels
  // make three images 16 wide.
  EXPECT_EQ(SendMessageW(toolbar, TB_ADDBITMAP, 3, reinterpret_cast<LPARAM>(&bitmap)), 0);
  // Each entry gives image, command, state and style first. The separator has no command and no
  // image to show, but it still takes up an index, so command 503 is found at 3.
  TBBUTTON buttons[] = {{0, 501, TBSTATE_ENABLED, TBSTYLE_BUTTON, {}, 0, -1},
                        {0, 0, 0, TBSTYLE_SEP, {}, 0, -1},
                        {1, 502, TBSTATE_ENABLED, TBSTYLE_CHECK, {}, 0, -1},
                        {2, 503, TBSTATE_ENABLED, TBSTYLE_DROPDOWN, {}, 0, -1}};
  ASSERT_TRUE(SendMessageW(toolbar, TB_ADDBUTTONSW, 4, reinterpret_cast<LPARAM>(buttons)));
  EXPECT_EQ(SendMessageW(toolbar, TB_BUTTONCOUNT, 0, 0), 4);
  EXPECT_EQ(SendMessageW(toolbar, TB_COMMANDTOINDEX, 503, 0), 3);
  QList<QToolButton*> buttonsOf;
  for (QToolButton* button : Find<QToolBar>(toolbar)->findChildren<QToolButton*>()) {
    if (button->defaultAction()) buttonsOf << button;  // not the toolbar's own extension arrow
  }
  // Four entries less the separator leave three, so buttonsOf[1] is command 502 and not the entry
  // at index 1.
  ASSERT_EQ(buttonsOf.size(), 3);
  control_test::Log().clear();
  buttonsOf[0]->click();
  buttonsOf[1]->click();
  ASSERT_EQ(control_test::Log().size(), 2u);
  EXPECT_EQ(control_test::Log()[0].message, static_cast<UINT>(WM_COMMAND));
  // For WM_COMMAND the log's code holds the command id, and from holds the toolbar's window.
  EXPECT_EQ(control_test::Log()[0].code, 501u);
  EXPECT_EQ(control_test::Log()[0].from, reinterpret_cast<UINT_PTR>(toolbar));
  // The click above turned this button on, because TBSTYLE_CHECK makes it a toggle.
  EXPECT_TRUE(SendMessageW(toolbar, TB_ISBUTTONCHECKED, 502, 0));
  // A drop-down button reports TBN_DROPDOWN rather than a command.
  control_test::Log().clear();
  Click(buttonsOf[2], QPoint(4, 4));
  EXPECT_EQ(Codes(), (std::vector<UINT>{TBN_DROPDOWN}));
  // States the program sets show on the buttons.
  SendMessageW(toolbar, TB_ENABLEBUTTON, 501, FALSE);
  EXPECT_FALSE(buttonsOf[0]->isEnabled());
  // Enabled was the only state bit the button had, so clearing it leaves 0. An id that no button
  // has gives -1 instead, which keeps the two apart.
  EXPECT_EQ(SendMessageW(toolbar, TB_GETSTATE, 501, 0), 0);
  SendMessageW(toolbar, TB_CHECKBUTTON, 502, FALSE);
  EXPECT_FALSE(buttonsOf[1]->isChecked());
  EXPECT_EQ(SendMessageW(toolbar, TB_GETSTATE, 999, 0), -1);
  RECT rect{};
  // TB_GETITEMRECT takes an index, unlike the state messages around it, which take a command id; 2
  // is the check button.
  ASSERT_TRUE(SendMessageW(toolbar, TB_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&rect)));
  EXPECT_GT(rect.right, rect.left);
  // A tip is asked of the owner by the command's id, from the toolbar's tooltip window.
  HWND tips = reinterpret_cast<HWND>(SendMessageW(toolbar, TB_GETTOOLTIPS, 0, 0));
  ASSERT_TRUE(IsWindow(tips));
  control_test::Answer() = [tips](UINT message, WPARAM, LPARAM lParam) -> LRESULT {
    auto* info = reinterpret_cast<NMTTDISPINFOW*>(lParam);
    // The message is tested first, so info is read only when lParam really points to a notice.
    if (message != WM_NOTIFY || info->hdr.code != TTN_NEEDTEXTW) return 0;
    EXPECT_EQ(info->hdr.hwndFrom, tips);
    // The control reads lpszText after this function has returned, so the string must outlive the
    // call.
    static std::u16string text;
    text = u"Command " + std::u16string(1, static_cast<char16_t>(u'0' + info->hdr.idFrom % 10));
    info->lpszText = text.data();
    return 1;
  };
  QHelpEvent help(QEvent::ToolTip, QPoint(3, 3), buttonsOf[1]->mapToGlobal(QPoint(3, 3)));
  QApplication::sendEvent(buttonsOf[1], &help);
  EXPECT_EQ(QToolTip::text(), QStringLiteral("Command 2"));  // 502
  DeleteObject(strip);
}

TEST_F(SmallControlsTest, TooltipsAskTheirToolsForTextAndTrack) {
  pl::VirtualClock clock;
  HWND tips = CreateWindowExW(0, TOOLTIPS_CLASSW, nullptr, WS_POPUP, 0, 0, 0, 0, owner_, nullptr, nullptr, nullptr);
  TTTOOLINFOW tool{};
  tool.cbSize = sizeof(tool);
  // A tracked tool shows and hides by TTM_TRACKACTIVATE, not by the mouse, and TTF_ABSOLUTE puts
  // its tip at the very point given by TTM_TRACKPOSITION.
  tool.uFlags = TTF_TRACK | TTF_ABSOLUTE;
  tool.hwnd = owner_;
  tool.uId = 7;
  // This value stands for no text: the control has to ask the tool's window with TTN_NEEDTEXTW
  // when the tip is due.
  tool.lpszText = LPSTR_TEXTCALLBACKW;
  ASSERT_TRUE(SendMessageW(tips, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool)));
  EXPECT_EQ(SendMessageW(tips, TTM_GETTOOLCOUNT, 0, 0), 1);
  control_test::Answer() = [](UINT message, WPARAM, LPARAM lParam) -> LRESULT {
    auto* info = reinterpret_cast<NMTTDISPINFOW*>(lParam);
    if (message == WM_NOTIFY && info->hdr.code == TTN_NEEDTEXTW) {
      EXPECT_EQ(info->hdr.idFrom, 7u);
      std::u16string text = u"Seven";
      // Here the answer is written into the notice's own buffer; the toolbar test answers through
      // lpszText, so both ways are covered.
      std::copy(text.begin(), text.end(), info->szText);
    }
    return 0;
  };
  SendMessageW(tips, TTM_TRACKPOSITION, 0, MAKELPARAM(40, 50));
  SendMessageW(tips, TTM_TRACKACTIVATE, TRUE, reinterpret_cast<LPARAM>(&tool));
  EXPECT_EQ(QToolTip::text(), QStringLiteral("Seven"));
  // The text has to be asked for before the tip is announced as shown.
  EXPECT_EQ(Codes(), (std::vector<UINT>{TTN_NEEDTEXTW, TTN_SHOW}));
  EXPECT_TRUE(SendMessageW(tips, TTM_GETCURRENTTOOLW, 0, 0));
  SendMessageW(tips, TTM_TRACKACTIVATE, FALSE, reinterpret_cast<LPARAM>(&tool));
  EXPECT_FALSE(SendMessageW(tips, TTM_GETCURRENTTOOLW, 0, 0));
  // A relayed rest over a rectangle tool shows its tip after the delay.
  TTTOOLINFOW area{};
  area.cbSize = sizeof(area);
  area.hwnd = owner_;
  area.uId = 8;
  area.rect = RECT{10, 10, 60, 40};
  area.lpszText = const_cast<LPWSTR>(u"Area");
  SendMessageW(tips, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&area));
  SendMessageW(tips, TTM_SETMAXTIPWIDTH, 0, 300);
  // The point 20, 20 lies inside the tool's rectangle, which spans 10 to 60 across and 10 to 40
  // down.
  MSG move{owner_, WM_MOUSEMOVE, 0, MAKELPARAM(20, 20), 0, {20, 20}};
  SendMessageW(tips, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&move));
  // Relaying the move only starts the wait, so no tool is current until the clock has moved on.
  EXPECT_FALSE(SendMessageW(tips, TTM_GETCURRENTTOOLW, 0, 0));
  pl::VirtualClock::AdvanceTime(600);
  PumpUntilIdle();
  TTTOOLINFOW current{};
  current.cbSize = sizeof(current);
  ASSERT_TRUE(SendMessageW(tips, TTM_GETCURRENTTOOLW, 0, reinterpret_cast<LPARAM>(&current)));
  EXPECT_EQ(current.uId, 8u);
  EXPECT_EQ(QToolTip::text(), QStringLiteral("Area"));
  DestroyWindow(tips);
}

TEST_F(SmallControlsTest, TipControlsSharingAWindowEachShowTheirOwnToolsThroughOneWatcher) {
  QWidget* window = pl::WidgetOf(owner_);
  // Counted before any tooltip control exists, as the base for the checks on how many children the
  // controls add and remove.
  const qsizetype childrenBefore = window->children().size();
  const char16_t* texts[] = {u"Left", u"Right"};
  HWND tips[2] = {};
  for (int i = 0; i < 2; ++i) {
    tips[i] = CreateWindowExW(0, TOOLTIPS_CLASSW, nullptr, WS_POPUP, 0, 0, 0, 0, owner_, nullptr, nullptr, nullptr);
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof(tool);
    // TTF_SUBCLASS has the control watch the tool's window itself, so nothing is relayed in this
    // test.
    tool.uFlags = TTF_SUBCLASS;
    tool.hwnd = owner_;
    // Both controls use the same window and the same id, so only the control itself tells the two
    // tools apart.
    tool.uId = 1;
    // The first tool spans x from 10 to 110 and the second from 210 to 310, which leaves 150 in
    // the gap between them.
    tool.rect = RECT{10 + 200 * i, 10, 110 + 200 * i, 60};
    tool.lpszText = const_cast<LPWSTR>(texts[i]);
    ASSERT_TRUE(SendMessageW(tips[i], TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool)));
  }
  // However many controls, an event to the window passes one filter.
  EXPECT_EQ(window->children().size(), childrenBefore + 1);
  // The text of the tip shown, none when no control shows one.
  const auto tipAt = [window, &tips](int x) {
    QHelpEvent help(QEvent::ToolTip, QPoint(x, 20), window->mapToGlobal(QPoint(x, 20)));
    QApplication::sendEvent(window, &help);
    // QToolTip::text() alone could still hold an earlier tip, so the controls are asked whether
    // one of them has a current tool. IsWindow keeps this usable once a control has been
    // destroyed.
    const bool shown = std::any_of(std::begin(tips), std::end(tips), [](HWND control) {
      return IsWindow(control) && SendMessageW(control, TTM_GETCURRENTTOOLW, 0, 0);
    });
    return shown ? QToolTip::text() : QString();
  };
  EXPECT_EQ(tipAt(20), QStringLiteral("Left"));
  EXPECT_EQ(tipAt(220), QStringLiteral("Right"));
  // Going back to the first tool checks that the second control's tip gives way again.
  EXPECT_EQ(tipAt(20), QStringLiteral("Left"));
  EXPECT_EQ(tipAt(150), QString());
  DestroyWindow(tips[1]);
  // The watcher is shared, so destroying one control must leave it working for the other.
  EXPECT_EQ(tipAt(20), QStringLiteral("Left"));
  EXPECT_EQ(tipAt(220), QString());
  DestroyWindow(tips[0]);
  PumpUntilIdle();
  // Objects given to deleteLater are removed only when this event is handled, so it is sent
  // explicitly before the children are counted again.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(window->children().size(), childrenBefore);
}

}  // namespace

// A click where the second tab shows, delivered as the window system does:
// to the top-level window at that point, for Qt to route.
TEST_F(SmallControlsTest, TabsShowTheirLabelsAndTakeClicksWhereTheyShow) {
  HWND tabs = Child(WC_TABCONTROLW, WS_TABSTOP, 400, 16);
  for (const char16_t* text : {u"One", u"Two"}) {
    TCITEMW item{};
    item.mask = TCIF_TEXT;
    item.pszText = const_cast<LPWSTR>(text);
    SendMessageW(tabs, TCM_INSERTITEMW, 99, reinterpret_cast<LPARAM>(&item));
  }
  RECT second{};
  ASSERT_TRUE(SendMessageW(tabs, TCM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&second)));
  EXPECT_GT(second.right - second.left, 10);
  EXPECT_GT(second.bottom - second.top, 10);

  const QImage face = control_test::Grab(tabs);
  // A face left unpainted would come out mostly black, so black may cover less than a tenth of the
  // pixels.
  int black = 0;
  for (int y = 0; y < face.height(); ++y) {
    for (int x = 0; x < face.width(); ++x) black += face.pixel(x, y) == qRgb(0, 0, 0) ? 1 : 0;
  }
  EXPECT_LT(black, face.width() * face.height() / 10) << "the control paints its face";
  // This is the tab's background, taken 2 pixels inside its left edge. Any other colour along the
  // same row then counts as part of the text.
  QColor label = face.pixelColor(second.left + 2, (second.top + second.bottom) / 2);
  bool text = false;
  for (int x = second.left; x < second.right; ++x) {
    text |= face.pixelColor(x, (second.top + second.bottom) / 2) != label;
  }
  EXPECT_TRUE(text) << "the second tab shows its label";

  QWidget* top = pl::WidgetOf(owner_);
  // The item's rectangle is in the control's coordinates, while the lookup below starts from the
  // top-level widget.
  const QPoint at =
      pl::WidgetOf(tabs)->mapTo(top, QPoint((second.left + second.right) / 2, (second.top + second.bottom) / 2));
  control_test::Log().clear();
  // childAt finds the visible child at that point, so anything lying over the tab would take the
  // click and fail the test.
  QWidget* target = top->childAt(at);
  ASSERT_NE(target, nullptr);
  Click(target, target->mapFrom(top, at));
  EXPECT_EQ(SendMessageW(tabs, TCM_GETCURSEL, 0, 0), 1);
  EXPECT_EQ(Codes(), (std::vector<UINT>{TCN_SELCHANGING, TCN_SELCHANGE}));

  // The click left the second tab selected, so one step to the left has to reach index 0.
  QKeyEvent left(QEvent::KeyPress, Qt::Key_Left, Qt::NoModifier);
  QApplication::sendEvent(target, &left);
  EXPECT_EQ(SendMessageW(tabs, TCM_GETCURSEL, 0, 0), 0) << "an arrow key moves to the tab beside";
}
