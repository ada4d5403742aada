/*
 * Checks the window objects by sending real messages and comparing a shared log of what ran. The
 * handlers of the test classes append a line to the log and answer distinct numbers, so a test can
 * tell which map entry ran, in what order, and whether its result came back to the sender. The
 * suite registers a plain window class first, whose procedure answers a message that no map lists;
 * this shows when a message got past the object. The remaining tests cover the link between handle
 * and object: subclassing, temporary objects, refused creation and handlers that throw.
 */
#include "platform/afx/wnd.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/gdi/afxgdi.h"
#include "platform/gdi/gui_runtime.h"
#include "platform/win/windows/window_automation.h"

namespace {

// Shared by all test classes, so that the order between a parent's and a child's handlers shows.
// Tests clear it again after creating windows, because creation may log messages of its own.
std::vector<std::string> events;

class BaseWnd : public CWnd {
 public:
  LRESULT OnPing(WPARAM w, LPARAM) {
    events.push_back("base ping " + std::to_string(w));
    return 10;
  }
  LRESULT OnPong(WPARAM, LPARAM) {
    events.push_back("base pong");
    return 20;
  }

 protected:
  // Does not call the base, so the default handling of WM_SIZE is skipped.
  void OnSize(UINT, int cx, int cy) override {
    events.push_back("size " + std::to_string(cx) + "x" + std::to_string(cy));
  }
  DECLARE_MESSAGE_MAP()
};

// The system hands out this number at run time, so it cannot be a constant. The map entry names
// the variable, which the suite fills before it creates a window.
UINT registeredNumber = 0;

class DerivedWnd : public BaseWnd {
 public:
  // Hides the base function rather than overriding it, as neither is virtual; the map alone
  // decides which one runs.
  LRESULT OnPong(WPARAM, LPARAM) {
    events.push_back("derived pong");
    return 21;
  }
  LRESULT OnRegistered(WPARAM, LPARAM) {
    events.push_back("registered");
    return 30;
  }
  void OnTool(UINT id) { events.push_back("tool " + std::to_string(id)); }
  void OnOpen() { events.push_back("open"); }
  void OnItemNotify(UINT id, NMHDR* header, LRESULT* result) {
    // The code is unsigned in the header, so it is cast back to log -12 rather than 4294967284.
    events.push_back("notify " + std::to_string(id) + " code " + std::to_string(static_cast<int>(header->code)));
    *result = 7;
  }
  void OnChildChange() { events.push_back("parent saw change"); }

  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(BaseWnd, CWnd)
ON_WM_SIZE()
ON_MESSAGE(WM_USER + 1, OnPing)
ON_MESSAGE(WM_USER + 2, OnPong)
END_MESSAGE_MAP()

constexpr UINT kCodeChange = 0x300;
constexpr UINT kCodeSelect = 0x301;

// WM_USER + 2 is listed in the base map too, and this entry must win; WM_USER + 1 is only in the
// base and must still be found. Both ends of a range belong to it: 200 to 209 takes ten ids.
BEGIN_MESSAGE_MAP(DerivedWnd, BaseWnd)
ON_MESSAGE(WM_USER + 2, OnPong)
ON_REGISTERED_MESSAGE(registeredNumber, OnRegistered)
ON_COMMAND(100, OnOpen)
ON_COMMAND_RANGE(200, 209, OnTool)
ON_NOTIFY_RANGE(-12, 300, 310, OnItemNotify)
ON_CONTROL(kCodeChange, 500, OnChildChange)
ON_CONTROL(kCodeSelect, 500, OnChildChange)
END_MESSAGE_MAP()

// A control object that takes its own notifications.
class ReflectingChild : public CWnd {
 public:
  void OnChange() { events.push_back("child took change"); }
  // The _EX form of the entry lets the handler decide by its result whether the parent is asked as
  // well.
  BOOL OnSelect() {
    events.push_back("child saw select");
    return FALSE;  // the parent handles it too
  }
  void OnNotifyReflect(NMHDR*, LRESULT* result) {
    events.push_back("child took notify");
    *result = 9;
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(ReflectingChild, CWnd)
ON_CONTROL_REFLECT(kCodeChange, OnChange)
ON_CONTROL_REFLECT_EX(kCodeSelect, OnSelect)
ON_NOTIFY_REFLECT(-2, OnNotifyReflect)
END_MESSAGE_MAP()

int plainCalls = 0;
// WM_USER + 9 is in no message map, so an answer of 99 proves that the message reached this
// procedure.
LRESULT CALLBACK PlainProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_USER + 9) {
    ++plainCalls;
    return 99;
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

class WndTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Must come before the application is created, which picks its platform then; offscreen lets
    // the tests run without a display.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    gdi::EnsureGuiApplication();
    registeredNumber = RegisterWindowMessageW(u"WndTestRegistered");
    WNDCLASSW plain = {};
    plain.lpfnWndProc = &PlainProc;
    plain.lpszClassName = u"WndTestPlain";
    RegisterClassW(&plain);
  }
  void SetUp() override { events.clear(); }
  void TearDown() override {
    // Pumps first, so that messages still queued are handled before the temporary objects they
    // might use are freed.
    PumpUntilIdle();
    CWnd::DeleteTempMap();
  }
};

TEST_F(WndTest, MessageMapsChainToTheBaseAndTheDerivedEntryWins) {
  DerivedWnd wnd;
  ASSERT_TRUE(wnd.CreateEx(0, nullptr, u"maps", WS_VISIBLE, 0, 0, 100, 50, nullptr, nullptr));
  EXPECT_EQ(CWnd::FromHandlePermanent(wnd.m_hWnd), &wnd);
  events.clear();
  EXPECT_EQ(wnd.SendMessage(WM_USER + 1, 4), 10);
  EXPECT_EQ(wnd.SendMessage(WM_USER + 2), 21);
  EXPECT_EQ(wnd.SendMessage(registeredNumber), 30);
  wnd.MoveWindow(0, 0, 120, 60);
  // Unmapped messages get the default handling.
  wnd.SetWindowText(u"title");
  CString text;
  wnd.GetWindowText(text);
  EXPECT_EQ(text, u"title");
  EXPECT_EQ(events, (std::vector<std::string>{"base ping 4", "derived pong", "registered", "size 120x60"}));
  ASSERT_TRUE(wnd.DestroyWindow());
  EXPECT_EQ(wnd.m_hWnd, nullptr) << "detached after its last message";
}

TEST_F(WndTest, CommandsAndNotificationsFindTheirRangeEntries) {
  DerivedWnd wnd;
  ASSERT_TRUE(wnd.CreateEx(0, nullptr, u"commands", 0, 0, 0, 100, 50, nullptr, nullptr));
  events.clear();
  struct Case {
    WPARAM wParam;
    LRESULT handled;
  };
  // 209 is the last id of the range and 210 the first beyond it. MAKEWPARAM(100, 1) is 0x00010064,
  // the form an accelerator sends, and must reach the same entry as the menu's 100.
  for (const Case& c : {Case{100, 1}, Case{205, 1}, Case{209, 1}, Case{210, 0}, Case{MAKEWPARAM(100, 1), 1}}) {
    EXPECT_EQ(wnd.SendMessage(WM_COMMAND, c.wParam, 0), c.handled) << c.wParam;
  }
  HWND item = CreateWindowExW(0, u"WndTestPlain", nullptr, WS_CHILD, 0, 0, 1, 1, wnd.m_hWnd,
                              reinterpret_cast<HMENU>(UINT_PTR{305}), nullptr, nullptr);
  NMHDR header = {item, 305, static_cast<UINT>(-12)};
  EXPECT_EQ(wnd.SendMessage(WM_NOTIFY, 305, reinterpret_cast<LPARAM>(&header)), 7);
  // The id still lies in the range, but the code no longer matches, so nothing is logged and the
  // answer is 0.
  header.code = static_cast<UINT>(-13);
  EXPECT_EQ(wnd.SendMessage(WM_NOTIFY, 305, reinterpret_cast<LPARAM>(&header)), 0);
  EXPECT_EQ(events, (std::vector<std::string>{"open", "tool 205", "tool 209", "open", "notify 305 code -12"}));
}

TEST_F(WndTest, ControlNotificationsAreReflectedToTheControlFirst) {
  DerivedWnd parent;
  ASSERT_TRUE(parent.CreateEx(0, nullptr, u"parent", 0, 0, 0, 100, 50, nullptr, nullptr));
  ReflectingChild child;
  ASSERT_TRUE(child.CreateEx(0, u"WndTestPlain", nullptr, WS_CHILD, 0, 0, 10, 10, parent.m_hWnd,
                             reinterpret_cast<HMENU>(UINT_PTR{500})));
  events.clear();
  // The parent lists both codes as well, so the log shows who was asked: the change stops at the
  // child, while the select, for which the child answers FALSE, goes on to the parent.
  parent.SendMessage(WM_COMMAND, MAKEWPARAM(500, kCodeChange), reinterpret_cast<LPARAM>(child.m_hWnd));
  parent.SendMessage(WM_COMMAND, MAKEWPARAM(500, kCodeSelect), reinterpret_cast<LPARAM>(child.m_hWnd));
  NMHDR header = {child.m_hWnd, 500, static_cast<UINT>(-2)};
  EXPECT_EQ(parent.SendMessage(WM_NOTIFY, 500, reinterpret_cast<LPARAM>(&header)), 9);
  EXPECT_EQ(events, (std::vector<std::string>{"child took change", "child saw select", "parent saw change",
                                              "child took notify"}));
  // The control's own procedure still serves what its map leaves.
  EXPECT_EQ(child.SendMessage(WM_USER + 9), 99);
  EXPECT_EQ(plainCalls, 1);
}

TEST_F(WndTest, SubclassingRoutesAWindowThroughItsObjectAndBack) {
  HWND hwnd = CreateWindowExW(0, u"WndTestPlain", nullptr, 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  DerivedWnd wnd;
  ASSERT_TRUE(wnd.SubclassWindow(hwnd));
  // The second object dies at the end of this statement without taking the window along, as the
  // next lines still send to it.
  EXPECT_FALSE(DerivedWnd().SubclassWindow(hwnd)) << "a window has one object";
  EXPECT_EQ(SendMessageW(hwnd, WM_USER + 2, 0, 0), 21);
  plainCalls = 0;
  EXPECT_EQ(SendMessageW(hwnd, WM_USER + 9, 0, 0), 99) << "left to the old procedure";
  EXPECT_EQ(wnd.UnsubclassWindow(), hwnd);
  // The plain procedure now gets the message directly and leaves it to the system default, which
  // answers 0.
  EXPECT_EQ(SendMessageW(hwnd, WM_USER + 2, 0, 0), 0);
  EXPECT_EQ(CWnd::FromHandlePermanent(hwnd), nullptr);
  // The object has let go of the window, so the test destroys it through the system call.
  DestroyWindow(hwnd);
}

TEST_F(WndTest, TemporaryObjectsStandInUntilFreed) {
  HWND hwnd = CreateWindowExW(0, u"WndTestPlain", nullptr, 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  CWnd* temporary = CWnd::FromHandle(hwnd);
  ASSERT_NE(temporary, nullptr);
  // Asking again gives the same object, not a second one for the same window.
  EXPECT_EQ(CWnd::FromHandle(hwnd), temporary);
  EXPECT_EQ(CWnd::FromHandlePermanent(hwnd), nullptr);
  EXPECT_EQ(CWnd::FromHandle(nullptr), nullptr);
  // Attaching replaces the stand-in.
  CWnd owner;
  ASSERT_TRUE(owner.Attach(hwnd));
  EXPECT_EQ(CWnd::FromHandle(hwnd), &owner);
  // Detached before the window is destroyed, so that owner's destructor finds nothing left to
  // destroy.
  EXPECT_EQ(owner.Detach(), hwnd);
  DestroyWindow(hwnd);
}

// A window whose creation fails still lets go of its object.
class RefusingWnd : public CWnd {
 public:
  // The flag lives outside the object, so it can be read whatever becomes of the object.
  explicit RefusingWnd(bool* released) : released_(released) {}
  void PostNcDestroy() override { *released_ = true; }

 protected:
  // An answer of -1 to WM_CREATE makes the system give up the window.
  int OnCreate(LPCREATESTRUCT) override { return -1; }
  DECLARE_MESSAGE_MAP()

 private:
  bool* released_;
};

BEGIN_MESSAGE_MAP(RefusingWnd, CWnd)
ON_WM_CREATE()
END_MESSAGE_MAP()

TEST_F(WndTest, AWindowThatRefusesCreationIsReleased) {
  bool released = false;
  RefusingWnd wnd(&released);
  EXPECT_FALSE(wnd.CreateEx(0, nullptr, nullptr, 0, 0, 0, 10, 10, nullptr, nullptr));
  EXPECT_TRUE(released);
  EXPECT_EQ(wnd.m_hWnd, nullptr);
  // An unknown class fails before there is any window, and the object can be tried again after the
  // first failure.
  EXPECT_FALSE(wnd.CreateEx(0, u"NoSuchClass", nullptr, 0, 0, 0, 10, 10, nullptr, nullptr));
}

// A handler that raises a framework exception fails its message alone:
// the program goes on, and a creation that raised is refused.
class ThrowingWnd : public CWnd {
 public:
  explicit ThrowingWnd(bool throwAtCreate) : throwAtCreate_(throwAtCreate) {}
  void PostNcDestroy() override { released = true; }
  bool released = false;
  int sizes = 0;

 protected:
  int OnCreate(LPCREATESTRUCT) override {
    if (throwAtCreate_) AfxThrowResourceException();
    return 0;
  }
  void OnSize(UINT, int, int) override {
    // Counted before the throw, so the test can see that the handler ran.
    ++sizes;
    AfxThrowResourceException();
  }
  DECLARE_MESSAGE_MAP()

 private:
  bool throwAtCreate_;
};

BEGIN_MESSAGE_MAP(ThrowingWnd, CWnd)
ON_WM_CREATE()
ON_WM_SIZE()
END_MESSAGE_MAP()

TEST_F(WndTest, AnExceptionInAHandlerFailsOnlyItsMessage) {
  ThrowingWnd sized(false);
  ASSERT_TRUE(sized.CreateEx(0, nullptr, nullptr, 0, 0, 0, 10, 10, nullptr, nullptr));
  // Creation may already have sent sizes, so only the difference is checked.
  const int sizesBefore = sized.sizes;
  // The size changes from 10 by 10 to 40 by 30, so OnSize runs and throws; the call still succeeds
  // and the window stays.
  EXPECT_TRUE(sized.SetWindowPos(nullptr, 0, 0, 40, 30, SWP_NOZORDER));
  EXPECT_EQ(sized.sizes, sizesBefore + 1);
  EXPECT_TRUE(::IsWindow(sized.m_hWnd));
  sized.DestroyWindow();

  ThrowingWnd refused(true);
  EXPECT_FALSE(refused.CreateEx(0, nullptr, nullptr, 0, 0, 0, 10, 10, nullptr, nullptr));
  // A throw in OnCreate ends like an answer of -1: creation fails, PostNcDestroy runs and the
  // object is detached.
  EXPECT_TRUE(refused.released);
  EXPECT_EQ(refused.m_hWnd, nullptr);
}

}  // namespace
