// The FTP log as a real frame on the offscreen toolkit, beside a plain
// window standing in for the site window, with the program's resources
// and keys injected into its controls; and once on an X server of its own
// (Xvfb), taken from the screen.
#include "SiteFTP/transfer/log/ftp_log.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QColor>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QPixmap>
#include <QScreen>
#include <QWidget>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/afx/routed_pump.h"
#include "platform/base/strings/utf.h"
#include "platform/dlg/control_styles.h"
#include "platform/dlg/dialog_manager.h"
#include "platform/fs/scratch_folder.h"
#include "platform/gdi/gui_runtime.h"
#include "platform/gdi/wingdi.h"
#include "platform/menu/menu.h"
#include "platform/reg/profile.h"
#include "platform/res/resource_library.h"
#include "platform/shell/shell_folders.h"
#include "platform/win/clipboard/clipboard.h"
#include "platform/win/input/activation.h"
#include "platform/win/input/input_state.h"
#include "platform/win/input/window_input.h"
#include "platform/win/messages/commands.h"
#include "platform/win/paint/non_client.h"
#include "platform/win/testing/xvfb_session.h"
#include "platform/win/windows/top_level.h"
#include "platform/win/windows/window_automation.h"
#include "platform/win/windows/window_text.h"

// Rectangles compare and print in the expectations.
inline bool operator==(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
// GoogleTest finds this by the argument's type, so it and the comparison stand at global scope
// beside RECT and not in the unnamed namespace below.
inline void PrintTo(const RECT& r, std::ostream* out) {
  *out << "{" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << "}";
}

namespace {

CString WindowTextOf(HWND window) {
  const int length = ::GetWindowTextLengthW(window);
  // One more than the length, for the terminating zero; ReleaseBuffer then sets the string's
  // length from that zero.
  CString text;
  ::GetWindowTextW(window, text.GetBuffer(length + 1), length + 1);
  text.ReleaseBuffer();
  return text;
}

RECT WindowRect(HWND window) {
  RECT rect{};
  ::GetWindowRect(window, &rect);
  return rect;
}

// A plain frame standing in for the site window: its rectangle and font,
// the log flag, and what the log tells it.
class SiteWindowStandIn final : public CFrameWnd, public FtpLogSiteWindow {
 public:
  // Created visible, so that the log has a window to give the focus to when it closes.
  explicit SiteWindowStandIn(const RECT& rect) {
    Create(nullptr, u"Site", WS_OVERLAPPEDWINDOW | WS_VISIBLE, rect);
    font_ = ::CreateFontW(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, u"Arial");
  }
  // The window goes first because the font is in use by it until then.
  ~SiteWindowStandIn() override {
    DestroyWindow();
    ::DeleteObject(font_);
  }

  CWnd* GetWindow() override { return this; }
  HFONT GetFont() override { return font_; }
  int GetLogFlag() const override { return flag; }
  void SetLogFlag(int value) override { flag = value; }
  // While editorFrame is null no real window matches, so a test must name the frame it wants
  // recognised.
  bool IsEditorOrPanelFrame(HWND window) override { return window == editorFrame; }
  void OnLogDeactivated(UINT, HWND other, BOOL) override { deactivatedFor.push_back(other); }
  // Without a palette the log skips its realizing and repainting, and only the query count below
  // changes.
  HPALETTE GetSharedPalette() override { return nullptr; }
  void OnQueryNewPalette() override { ++paletteQueries; }
  void BroadcastPaletteChanged(HWND) override {}
  // Empty because a plain CFrameWnd deletes itself once its window is gone, while this object
  // belongs to a unique_ptr.
  void PostNcDestroy() override {}

  int flag = 0;
  HWND editorFrame = nullptr;
  std::vector<HWND> deactivatedFor;
  int paletteQueries = 0;

 private:
  HFONT font_ = nullptr;
};

// The script-defined menus as far as the log needs them: one menu, and
// the commands and updates of its items.
class MenuDouble final : public FtpLogMenus {
 public:
  // Installs itself, and must therefore exist before the log is created, which is when the log
  // asks for its menu. As a fixture member it is built ahead of SetUp and MakeLog.
  MenuDouble() {
    menu = ::CreateMenu();
    ::AppendMenuW(menu, MF_STRING, 27000, u"First");
    ::AppendMenuW(menu, MF_STRING, 29000, u"Last");
    SetFtpLogMenus(this);
  }
  // Uninstalls itself so that no later log finds a pointer to a destroyed object.
  ~MenuDouble() override { SetFtpLogMenus(nullptr); }
  HMENU FindMenu(const CString& id) override {
    asked.push_back(id);
    return id == u"TLFTPLogWindow" ? menu : nullptr;
  }
  void OnCommand(UINT id) override { commands.push_back(id); }
  void OnUpdateCommand(CCmdUI* cmdUI) override {
    updates.push_back(cmdUI->m_nID);
    // Enables one id and disables the other, so a test can see that the answer reached the caller.
    cmdUI->Enable(cmdUI->m_nID == 27000);
  }

  HMENU menu = nullptr;
  std::vector<CString> asked;
  std::vector<UINT> commands;
  std::vector<UINT> updates;
};

// Gives each test its own preferences folder, menus, site window and log. MakeLog builds the last
// two and may be called repeatedly within a test; Show and the key helpers work on the log it
// made. The log refers to the site window, so it is destroyed first, both in TearDown and in
// MakeLog.
class FtpLogTest : public testing::Test {
 protected:
  void SetUp() override {
    gdi::EnsureGuiApplication();
    pl::RegisterDialogClasses();
    // Points the preferences at this test's scratch folder, so LogXPos and the others start out
    // unset.
    setenv("QUILLORY_REGISTRY_DIR", (registry_ / "registry").c_str(), 1);
    pl::AppProfile().SetRegistryKey(u"Orvn", u"Quillory 3");
    pl::InstallStringResourceLoader();
    previous_ = AfxGetResourceHandle();
    // The label text and the icon of the log are loaded from this library. The former handle is
    // kept for TearDown, since it is a setting of the whole process.
    AfxSetResourceHandle(pl::LoadResourceLibrary((pl::GetConfigurationFolderPath() + u"CZResources.dll").c_str()));
  }
  void TearDown() override {
    // The log goes before the site window it refers to.
    log_.reset();
    site_.reset();
    AfxSetResourceHandle(previous_);
    pl::AppProfile().SetRegistryKey(u"", u"");
    unsetenv("QUILLORY_REGISTRY_DIR");
  }

  CFTPLog& MakeLog(const RECT& siteRect = RECT{40, 30, 640, 430}) {
    // A log from an earlier call must go before the next line replaces the site window it refers
    // to.
    log_.reset();
    site_ = std::make_unique<SiteWindowStandIn>(siteRect);
    log_ = std::make_unique<CFTPLog>(*site_);
    EXPECT_TRUE(log_->CreateLog());
    return *log_;
  }
  void Show() {
    log_->ShowWindow(SW_SHOW);
    // Lets the messages and paints caused by showing run before the test looks at the window.
    PumpRoutedUntilIdle();
  }
  HWND LogEdit() const { return ::GetDlgItem(log_->m_hWnd, kFtpLogEditId); }

  // A key with modifiers, pressed in the focused control as a person would.
  static void Press(int key, Qt::KeyboardModifiers modifiers) {
    QWidget* target = QApplication::focusWidget();
    // A failed assertion here leaves only this helper, not the calling test.
    ASSERT_NE(target, nullptr);
    // The events are sent straight to the widget and not typed on a keyboard, so the Control state
    // is noted by hand. It is taken back only after the pump, so that it holds while the key is
    // handled.
    if (modifiers & Qt::ControlModifier) pl::NoteKey(VK_CONTROL, true);
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers);
    QApplication::sendEvent(target, &release);
    PumpRoutedUntilIdle();
    if (modifiers & Qt::ControlModifier) pl::NoteKey(VK_CONTROL, false);
  }
  void FocusLog() {
    ::SetFocus(LogEdit());
    PumpRoutedUntilIdle();
  }

  pl::ScratchFolder registry_{"ql-ftplog"};
  HINSTANCE previous_ = nullptr;
  MenuDouble menus_;
  std::unique_ptr<SiteWindowStandIn> site_;
  std::unique_ptr<CFTPLog> log_;
};

// Covers the three shapes a password line takes here: upper case, lower case and a longer word
// beginning with the same four letters. The log and its edit must agree, since the window is
// visible throughout.
TEST_F(FtpLogTest, PasswordsAreNeverLoggedAndEveryLineEndsOnce) {
  CFTPLog& log = MakeLog();
  Show();
  log.AppendLine(u"USER me");
  log.AppendLine(u"PASS secret");
  log.AppendLine(u"pass secret");
  // Already ends in a line break and must not get a second one.
  log.AppendLine(u"230 Logged in.\r\n");
  // Mixes both kinds of line break and ends without one. The last line keeps its "Password"
  // because the word does not begin the line.
  log.AppendText(u"TYPE I\r\n200 OK\nPassWord secret\n331 Password required");
  const CString expected(
      u"USER me\r\nPASS\r\nPASS\r\n230 Logged in.\r\nTYPE I\r\n200 OK\r\nPASS\r\n331 Password required\r\n");
  EXPECT_EQ(pl::ToUtf8(log.GetLogText().View()), pl::ToUtf8(expected.View()));
  EXPECT_EQ(pl::ToUtf8(WindowTextOf(LogEdit()).View()), pl::ToUtf8(expected.View()));
}

TEST_F(FtpLogTest, TheStoredTextKeepsItsLast15000AndTheEditDropsItsFirst5000) {
  CFTPLog& log = MakeLog();
  Show();
  const auto line = [](int i) {
    // Adding 1000 keeps the number at four digits for every i used: 4 digits, 94 dots and 2
    // characters of line break make 100.
    std::u16string text = pl::FromUtf8(std::to_string(1000 + i));
    return CString(text + std::u16string(94, u'.'));  // 100 characters with its line break
  };
  for (int i = 1; i <= 199; ++i) log.AppendLine(line(i));
  // 199 lines of 100 characters stay just under the limit of 20000.
  EXPECT_EQ(log.GetLogText().GetLength(), 19900);
  log.AppendLine(line(200));
  EXPECT_EQ(log.GetLogText().GetLength(), 15000);
  EXPECT_EQ(log.GetLogText().Left(4), u"1051");
  const CString shown = WindowTextOf(LogEdit());
  // The edit gets there another way: it drops 5000 of its 19900 characters and then takes in the
  // new 100.
  EXPECT_EQ(shown.GetLength(), 15000);
  EXPECT_EQ(shown.Left(4), u"1051") << "the edit lost its first 5000 characters";
  EXPECT_EQ(pl::ToUtf8(shown.Right(100).View()), pl::ToUtf8((line(200) + u"\r\n").View()));
}

TEST_F(FtpLogTest, SelectAllAndClearEmptyTheStoredTextAndANewLineStartsAFreshLog) {
  CFTPLog& log = MakeLog();
  Show();
  log.AppendLine(u"220 Welcome");
  log.AppendLine(u"USER me");
  FocusLog();
  // Goes in as a key press, so the accelerator table and the command routing are tested along with
  // the selection.
  Press(Qt::Key_A, Qt::ControlModifier);
  int start = -1, end = -1;
  ::SendMessageW(LogEdit(), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  EXPECT_EQ(start, 0);
  EXPECT_EQ(end, log.GetLogText().GetLength());
  // The second id of the clear command, sent as a command because no key in the log's table leads
  // to it.
  log.SendMessage(WM_COMMAND, 57632);
  EXPECT_TRUE(log.GetLogText().IsEmpty());
  EXPECT_TRUE(WindowTextOf(LogEdit()).IsEmpty());
  log.AppendLine(u"QUIT");
  // Nothing of the cleared lines may come back from the stored text.
  EXPECT_EQ(log.GetLogText(), u"QUIT\r\n");
}

TEST_F(FtpLogTest, ClearWithoutASelectionTakesTheCharacterBeforeTheCaret) {
  CFTPLog& log = MakeLog();
  Show();
  log.AppendLine(u"ab");
  FocusLog();
  ::SendMessageW(LogEdit(), EM_SETSEL, 2, 2);
  // The caret stands between "b" and the line break, so only "b" goes and the break remains.
  log.OnClear();
  EXPECT_EQ(log.GetLogText(), u"a\r\n");
}

TEST_F(FtpLogTest, ClosingHidesTheLogAndReopeningShowsWhatWasLoggedMeanwhile) {
  CFTPLog& log = MakeLog();
  Show();
  log.AppendLine(u"one");
  // Set beforehand so that the check for 0 shows that closing cleared it.
  site_->flag = 1;
  log.SendMessage(WM_CLOSE);
  PumpRoutedUntilIdle();
  ASSERT_TRUE(::IsWindow(log.m_hWnd)) << "closing only hides";
  EXPECT_FALSE(log.IsWindowVisible());
  EXPECT_EQ(site_->flag, 0);
  EXPECT_EQ(::GetFocus(), site_->m_hWnd);
  log.AppendLine(u"two");
  EXPECT_EQ(WindowTextOf(LogEdit()), u"one\r\n") << "a hidden log's edit waits";
  Show();
  // Showing replaces the edit's text with the stored one, so "one" appears once and "two" is
  // added.
  EXPECT_EQ(WindowTextOf(LogEdit()), u"one\r\ntwo\r\n");
}

TEST_F(FtpLogTest, CtrlCPutsTheSelectionOnTheClipboardAsUnicodeText) {
  CFTPLog& log = MakeLog();
  Show();
  // The accented letter and the check mark show that the text passes through as Unicode and not
  // through a narrower code page.
  log.AppendLine(u"250 Répertoire ✓");
  FocusLog();
  Press(Qt::Key_A, Qt::ControlModifier);
  Press(Qt::Key_C, Qt::ControlModifier);
  ASSERT_TRUE(::IsClipboardFormatAvailable(CF_UNICODETEXT));
  ASSERT_TRUE(::OpenClipboard(nullptr));
  HANDLE block = ::GetClipboardData(CF_UNICODETEXT);
  ASSERT_NE(block, nullptr);
  // The block stays the clipboard's own; it is locked only long enough to copy the text out, and
  // must not be freed.
  const auto memory = static_cast<HGLOBAL>(block);
  const CString copied(static_cast<const char16_t*>(::GlobalLock(memory)));
  ::GlobalUnlock(memory);
  ::CloseClipboard();
  // The toolkit's clipboard keeps line breaks as other programs write them.
  CString text = copied;
  text.Remove(u'\r');
  EXPECT_EQ(pl::ToUtf8(text.View()), "250 Répertoire ✓\n");
  EXPECT_EQ(log.GetLogText(), u"250 Répertoire ✓\r\n") << "copying changes nothing";
}

TEST_F(FtpLogTest, MenuCommandsReachTheScriptMenusWithTheirUpdates) {
  CFTPLog& log = MakeLog();
  // Creating the log asks for exactly one menu, by its id.
  EXPECT_EQ(menus_.asked, std::vector<CString>{CString(u"TLFTPLogWindow")});
  EXPECT_EQ(::GetMenu(log.m_hWnd), menus_.menu);
  log.SendMessage(WM_COMMAND, 27000);
  log.SendMessage(WM_COMMAND, 29000);
  // One past the end of the range, so it must not show up among the commands.
  log.SendMessage(WM_COMMAND, 29500);
  EXPECT_EQ(menus_.commands, (std::vector<UINT>{27000, 29000}));
  for (UINT id : {27000u, 29000u}) {
    CCmdUI update;
    update.m_nID = id;
    // Sends the update through the log's message map, as a menu about to open would. 27000 comes
    // back enabled and 29000 disabled, as MenuDouble answers.
    update.DoUpdate(&log, FALSE);
    EXPECT_EQ(update.m_bEnabled, id == 27000);
  }
  EXPECT_EQ(menus_.updates, (std::vector<UINT>{27000, 29000}));
  EXPECT_NE(log.SendMessage(WM_GETICON, ICON_BIG), 0) << "the log's icon";
  EXPECT_NE(log.m_hAccelTable, nullptr) << "the log's keys";
  EXPECT_EQ(WindowTextOf(::GetDlgItem(log.m_hWnd, kFtpLogLabelId)), u"FTP Log");
}

TEST_F(FtpLogTest, LosingTheActivationToAnEditorSetsTheSiteWindowsFlag) {
  CFTPLog& log = MakeLog();
  Show();
  auto* editor = new CFrameWnd;  // deletes itself with its window
  editor->Create(nullptr, u"Editor", WS_OVERLAPPEDWINDOW, CFrameWnd::rectDefault);
  const HWND other = editor->m_hWnd;
  // The activation message is sent by hand, so the result does not depend on which window the
  // system really activates.
  log.SendMessage(WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 0), reinterpret_cast<LPARAM>(other));
  EXPECT_EQ(site_->flag, 0) << "not an editor frame";
  // The same message again; only the site window's answer about the frame differs.
  site_->editorFrame = other;
  log.SendMessage(WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 0), reinterpret_cast<LPARAM>(other));
  EXPECT_EQ(site_->flag, 1);
  EXPECT_EQ(site_->deactivatedFor, std::vector<HWND>{other});
  log.SendMessage(WM_QUERYNEWPALETTE);
  EXPECT_EQ(site_->paletteQueries, 1);
  ::DestroyWindow(other);
}

TEST_F(FtpLogTest, TheLogIsPlacedFromTheSiteWindowAndThePreferencesAndKeptOnTheScreen) {
  const pl::Profile& profile = pl::AppProfile();
  {
    CFTPLog& log = MakeLog(RECT{40, 30, 640, 430});
    // The top is 30 + 96 = 126, the height 400 - 119 = 281, and the bottom therefore 407; x and
    // width are the site window's.
    EXPECT_EQ(WindowRect(log.m_hWnd), (RECT{40, 126, 640, 407})) << "below the site window's top, by default";
  }
  // These values stay in the preferences for the blocks that follow, each of which builds a new
  // log from them.
  profile.WriteProfileInt(u"SiteFrame", u"LogXPos", 70);
  profile.WriteProfileInt(u"SiteFrame", u"LogYPos", 60);
  profile.WriteProfileInt(u"SiteFrame", u"LogXSize", 300);
  profile.WriteProfileInt(u"SiteFrame", u"LogYSize", 250);
  {
    CFTPLog& log = MakeLog(RECT{40, 30, 640, 430});
    EXPECT_EQ(WindowRect(log.m_hWnd), (RECT{70, 60, 370, 310}));
  }
  {
    CFTPLog& log = MakeLog(RECT{40, 30, 640, 230});
    // At 200 high the site window is below the limit of 220. The stored x of 70 and width of 300
    // still hold, but y becomes 230 and the height 100.
    EXPECT_EQ(WindowRect(log.m_hWnd), (RECT{70, 230, 370, 330})) << "a short site window: 100 pixels at its bottom";
  }
  // Far beyond any screen, while the stored size of 300 by 250 stays as it was.
  profile.WriteProfileInt(u"SiteFrame", u"LogXPos", 100000);
  profile.WriteProfileInt(u"SiteFrame", u"LogYPos", 100000);
  {
    CFTPLog& log = MakeLog(RECT{40, 30, 640, 430});
    const int right = ::GetSystemMetrics(SM_XVIRTUALSCREEN) + ::GetSystemMetrics(SM_CXVIRTUALSCREEN);
    const int bottom = ::GetSystemMetrics(SM_YVIRTUALSCREEN) + ::GetSystemMetrics(SM_CYVIRTUALSCREEN);
    // Only the position is pulled back: 50 pixels of the width and 80 of the height stay on the
    // screen, and the remaining 250 and 170 lie outside.
    EXPECT_EQ(WindowRect(log.m_hWnd), (RECT{right - 50, bottom - 80, right + 250, bottom + 170}));
  }
}

TEST_F(FtpLogTest, AMinimizedLogSavesItsRectangleFromBefore) {
  CFTPLog& log = MakeLog();
  Show();
  log.MoveWindow(100, 90, 400, 200);
  log.WritePlacement();
  const pl::Profile& profile = pl::AppProfile();
  EXPECT_EQ(profile.GetProfileInt(u"SiteFrame", u"LogXPos", 0), 100u);
  // Sent as a system command because the rectangle is saved in the handler of that message, before
  // the window is minimized.
  log.SendMessage(WM_SYSCOMMAND, SC_MINIMIZE);
  ASSERT_TRUE(::IsIconic(log.m_hWnd));
  // Had WritePlacement read the window itself now, it would store 0, 0, 160 and 30 instead of the
  // earlier rectangle.
  log.MoveWindow(0, 0, 160, 30);  // where a minimized window may end up
  log.WritePlacement();
  EXPECT_EQ(profile.GetProfileInt(u"SiteFrame", u"LogXPos", 0), 100u);
  EXPECT_EQ(profile.GetProfileInt(u"SiteFrame", u"LogYPos", 0), 90u);
  EXPECT_EQ(profile.GetProfileInt(u"SiteFrame", u"LogXSize", 0), 400u);
  EXPECT_EQ(profile.GetProfileInt(u"SiteFrame", u"LogYSize", 0), 200u);
  log.ShowWindow(SW_RESTORE);
  EXPECT_FALSE(::IsIconic(log.m_hWnd));
}

// The half of the screen test that runs in a process of its own. It shows the log, then leaves a
// picture of the whole screen and a text file with the client area's origin and size for the
// parent to read.
TEST_F(FtpLogTest, ChildShowsTheLogOnTheScreen) {
  const char* out = std::getenv("QUILLORY_FTPLOG_SHOT");
  if (!out) GTEST_SKIP() << "run by TheControlsSitWhereTheyBelongOnAnXServer";
  ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
  CFTPLog& log = MakeLog(RECT{20, 10, 420, 400});
  // Added while the log is hidden, so it reaches the edit only through Show.
  log.AppendLine(u"220 Welcome");
  log.SetWindowPos(nullptr, 60, 80, 360, 220, SWP_NOZORDER);
  Show();
  // 50 rounds of 20 milliseconds, about a second in all, give the X server time to map and paint
  // the window.
  for (int i = 0; i < 50; ++i) {
    PumpUntilIdle();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  POINT origin{0, 0};
  ::ClientToScreen(log.m_hWnd, &origin);
  RECT client{};
  log.GetClientRect(&client);
  std::ofstream(std::string(out) + ".txt")
      << origin.x << " " << origin.y << " " << client.right << " " << client.bottom;
  // Window 0 stands for the whole screen, so the picture holds what was really displayed, and
  // positions in it are screen coordinates.
  const QPixmap screen = QGuiApplication::primaryScreen()->grabWindow(0);
  ASSERT_TRUE(screen.save(QString::fromUtf8(out), "PNG"));
}

TEST(FtpLogOnScreen, TheControlsSitWhereTheyBelongOnAnXServer) {
  // The child is this same program with the variable set; the check keeps it from starting another
  // server and child.
  if (std::getenv("QUILLORY_FTPLOG_SHOT")) GTEST_SKIP() << "child";
  if (!testkit::HaveXvfb()) GTEST_SKIP() << "Xvfb is not installed (scripts/install-deps)";
  testkit::XvfbSession server;
  ASSERT_TRUE(server.Started());
  // The process id in the name keeps parallel runs from sharing a picture.
  const std::filesystem::path png =
      std::filesystem::path(testing::TempDir()) / ("ftp-log-on-xvfb-" + std::to_string(getpid()) + ".png");
  // A picture left by an earlier run must not pass for this one.
  std::filesystem::remove(png);
  std::vector<std::string> env = server.Environment();
  env.push_back("QUILLORY_FTPLOG_SHOT=" + png.string());
  // A separate process is needed because the toolkit picks its display platform once, when the
  // application starts, and this one may already be using another.
  const pid_t child =
      testkit::Spawn({testkit::SelfPath(), "--gtest_filter=FtpLogTest.ChildShowsTheLogOnTheScreen"}, env);
  ASSERT_GT(child, 0);
  int status = 0;
  waitpid(child, &status, 0);
  // Checked before the picture is opened, so a failure in the child is reported as such.
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  const QImage shot(QString::fromStdString(png.string()));
  ASSERT_FALSE(shot.isNull());
  int x = 0, y = 0, w = 0, h = 0;
  std::ifstream(png.string() + ".txt") >> x >> y >> w >> h;
  // The sample points below lie up to 20 pixels from the side edges and 30 from the bottom, so a
  // client area that is too small would give misleading colours.
  ASSERT_GT(w, 200);
  ASSERT_GT(h, 100);
  // Turns client coordinates into picture coordinates by adding the origin the child wrote.
  const auto at = [&](int cx, int cy) { return QColor(shot.pixel(x + cx, y + cy)); };
  // The label's face left of x 120 on the top strip, the one-line edit's
  // field right of it, the log's field below y 17 across the whole width.
  const auto field = [](const QColor& c) { return c.red() >= 245 && c.green() >= 245 && c.blue() >= 245; };
  // At y 8 the point lies within the 17 pixel top strip, and x 20 is far left of 120, where the
  // one-line edit begins.
  EXPECT_FALSE(field(at(20, 8))) << "label " << at(20, 8).name().toStdString();
  EXPECT_TRUE(field(at(w - 20, 8))) << "one-line edit " << at(w - 20, 8).name().toStdString();
  // Near the bottom, away from the single line of text at the top of the edit.
  EXPECT_TRUE(field(at(w / 2, h - 30))) << "log edit " << at(w / 2, h - 30).name().toStdString();
  // The same height at x 20 shows that the log edit also fills the space beneath the label.
  EXPECT_TRUE(field(at(20, h - 30))) << "log edit under the label " << at(20, h - 30).name().toStdString();
  std::filesystem::remove(png);
  std::filesystem::remove(png.string() + ".txt");
}

}  // namespace
