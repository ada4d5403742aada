#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "foundation/files/file_url_paths.h"
#include "media/player/player_wnd.h"
#include "media/player/tl_browser_vyrel.h"
#include "media/player/vyrel_player_manager.h"
#include "platform/afx/frame_wnd.h"
#include "platform/base/system/library.h"
#include "platform/fs/test_files.h"
#include "platform/gdi/gui_runtime.h"
#include "platform/win/messages/control_messages.h"
#include "platform/win/messages/window_messages.h"
#include "platform/win/windows/window_automation.h"
#include "shell/app/program_test_fixture.h"

namespace {

// The program's services over a configuration folder whose "Vyrel Player"
// folder holds the stand-in player, and a shown frame to put players in.
class PlayerHostTest : public ProgramServicesTest {
 protected:
  static void SetUpTestSuite() { gdi::EnsureGuiApplication(); }
  void SetUp() override {
    ProgramServicesTest::SetUp();
    // The copy must be in place before a player window is created, because window creation is what
    // asks the manager for an instance.
    const std::string player = scratch_ / "program/Vyrel Player/VyrelPlayerW.dll";
    std::filesystem::create_directories(scratch_ / "program/Vyrel Player");
    std::filesystem::copy_file(pl::BuiltFile(QUILLORY_FAKE_VYREL_PLAYER), player);
    // This extra reference keeps the library loaded whatever the host does with its own, so the
    // test exports stay callable until TearDown frees it.
    held_ = LoadLibraryW(pl::FromUtf8(player).c_str());
    ASSERT_NE(held_, nullptr);
    frame_ = new CFrameWnd;
    ASSERT_TRUE(frame_->Create(nullptr, u"players", WS_OVERLAPPEDWINDOW, RECT{0, 0, 660, 500}));
    frame_->ShowWindow(SW_SHOW);
    // Drops what was logged before the test body, so the first Heard() starts from nothing.
    Call<void (*)()>("FakePlayerClearLog")();
  }
  // Order matters: destroying the players and the browser still calls into the library, so they go
  // first, then the frame that is their parent, then the host's hold on the library and last the
  // fixture's own.
  void TearDown() override {
    players_.clear();
    browser_.reset();
    if (frame_) frame_->DestroyWindow();
    PumpUntilIdle();
    UnloadVyrelPlayer();
    FreeLibrary(held_);
    CWnd::DeleteTempMap();
    ProgramServicesTest::TearDown();
  }
  template <typename Function>
  Function Call(const char* name) {
    // The cast checks nothing, so the type given must match the export's real signature.
    return reinterpret_cast<Function>(GetProcAddress(held_, name));
  }
  // What the player heard since the last look.
  std::string Heard() {
    // The text is copied into a string before clearing, since the pointer leads into the library's
    // own log.
    const std::string log = Call<const char* (*)()>("FakePlayerLog")();
    Call<void (*)()>("FakePlayerClearLog")();
    return log;
  }
  std::string RunScript(const char* text) { return Call<const char* (*)(const char*)>("FakePlayerRunScript")(text); }
  // The fixture owns the window; the returned pointer is good until players_ drops that element.
  CPlayerWnd* NewPlayer() {
    players_.push_back(std::make_unique<CPlayerWnd>());
    EXPECT_TRUE(players_.back()->Create(frame_));
    return players_.back().get();
  }
  CString ConfigurationMovie() const { return configFolder_ + u"Content\\intro.swf"; }
  CString OutsideMovie() const {
    CString url;
    PathToFileURL(CString(pl::FromNative(scratch_ / "site/elsewhere.swf").c_str()), url);
    return url;
  }

  HMODULE held_ = nullptr;
  CFrameWnd* frame_ = nullptr;
  std::vector<std::unique_ptr<CPlayerWnd>> players_;
  std::unique_ptr<TLBrowser> browser_;
};

TEST_F(PlayerHostTest, ThePlayerGetsAFrameBufferAsWideAsAMultipleOfFour) {
  CPlayerWnd* player = NewPlayer();
  // The record takes 16 bytes: a 4-byte word, 4 of padding and an 8-byte pointer. The buffer entry
  // lists width, height, bits a pixel, bytes a row and depth index, so 100 pixels of 4 bytes give
  // 400.
  EXPECT_EQ(Heard(), "load;made:16;module;before;buffer:100x100,32,400,8;created:2;");
  EXPECT_EQ(player->FrameFacts().bmWidth, 100);
  player->SetWindowPos(nullptr, 0, 0, 101, 50, SWP_NOMOVE | SWP_NOZORDER);
  // 101 is rounded up to 104, and 104 times 4 bytes makes a row of 416; the height of 50 is not
  // rounded.
  EXPECT_EQ(Heard(), "before;buffer:104x50,32,416,8;");
  EXPECT_EQ(player->FrameFacts().bmWidth, 104);
  EXPECT_EQ(player->FrameFacts().bmHeight, 50);
  // Painting lets the player draw the area into the frame buffer.
  ::InvalidateRect(player->m_hWnd, nullptr, FALSE);
  ::UpdateWindow(player->m_hWnd);
  EXPECT_EQ(Heard(), "paint;");
  // In a 32-bit pixel the low three bytes are blue, green and red, so 0xFF0000 is red; the mask
  // leaves out the unused top byte.
  EXPECT_EQ(*static_cast<uint32_t*>(player->FrameBits()) & 0xFFFFFF, 0xFF0000u);
  players_.clear();
  EXPECT_EQ(Heard(), "ended;");
}

TEST_F(PlayerHostTest, InputReachesThePlayerAsEvents) {
  CPlayerWnd* player = NewPlayer();
  Heard();
  struct Case {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    const char* heard;
  };
  // The cases share one window and depend on their order: the first key-up is dropped because no
  // key-down came before it, while the same message after the key-down is passed on. An entry
  // reads kind, first, second, so 'A' gives 65 and MAKELPARAM(5, 7) gives x 5 and y 7.
  const Case cases[] = {
      {WM_KEYUP, 'A', 0, ""},  // no key down seen yet
      {WM_KEYDOWN, 'A', 0, "event:5,65,0;"},
      {WM_KEYUP, 'A', 0, "event:6,65,0;"},
      {WM_CHAR, 'a', 0, "event:7,97,0;"},
      {WM_LBUTTONDOWN, 0, MAKELPARAM(5, 7), "event:0,5,7;"},
      {WM_MOUSEMOVE, 0, MAKELPARAM(6, 8), "event:2,6,8;"},
      {WM_LBUTTONUP, 0, MAKELPARAM(6, 8), "lost;event:1,6,8;"},  // the capture ends first
      {WM_RBUTTONDOWN, 0, MAKELPARAM(1, 2), "event:3,1,2;"},
      {WM_COMMAND, 40001, 0, "event:4,40001,0;"},
  };
  for (const Case& c : cases) {
    ::SendMessageW(player->m_hWnd, c.message, c.wParam, c.lParam);
    EXPECT_EQ(Heard(), c.heard) << c.message;
  }
  // 0x81 joins DLGC_WANTARROWS, 0x01, and DLGC_WANTCHARS, 0x80.
  EXPECT_EQ(::SendMessageW(player->m_hWnd, WM_GETDLGCODE, 0, 0), 0x81);
}

TEST_F(PlayerHostTest, ALockedFrameBufferTakesNoBlit) {
  CPlayerWnd* player = NewPlayer();
  const auto lock = Call<int (*)(void**)>("FakePlayerLock");
  const auto blit = Call<int (*)(int, int, int, int)>("FakePlayerBlit");
  void* bits = nullptr;
  EXPECT_EQ(lock(&bits), 0);
  EXPECT_EQ(bits, player->FrameBits());
  // Blit answers 0 whether it draws or not, so this alone proves nothing; the refused lock that
  // follows does.
  EXPECT_EQ(blit(0, 0, 10, 10), 0);
  // A blit that ran would have left the buffer unlocked.
  EXPECT_EQ(lock(&bits), 1);
  EXPECT_EQ(Call<int (*)()>("FakePlayerUnlock")(), 0);
  // With the buffer unlocked this blit runs, and the next lock succeeds because the blit clears
  // its own lock when done.
  EXPECT_EQ(blit(0, 0, 10, 10), 0);
  EXPECT_EQ(lock(&bits), 0);
  // Without a record the host's entries say so.
  const auto bare = Call<int (*)(int)>("FakePlayerHostCall");
  EXPECT_EQ(bare(2), 2);
  EXPECT_EQ(bare(12), 1);
  EXPECT_EQ(bare(15), 2);
}

TEST_F(PlayerHostTest, ScriptRunsOnlyForMoviesOfTheConfigurationFolderWithoutTheirQuotes) {
  CPlayerWnd* start = NewPlayer();
  Heard();
  EXPECT_TRUE(start->LoadMovieFromURL(ConfigurationMovie()));
  // Sized to the movie, the window has a new frame buffer.
  EXPECT_EQ(Heard(), "movie:" + pl::ToUtf8(ConfigurationMovie().View()) + ";before;buffer:120x90,32,480,8;after:1,0;");
  RECT placed;
  start->GetClientRect(&placed);
  EXPECT_EQ(placed.right, 120);
  EXPECT_EQ(placed.bottom, 90);
  EXPECT_TRUE(start->IsWindowVisible());
  struct Case {
    const char* script;
    const char* answer;
  };
  const Case cases[] = {
      {"\"'x' + 'y'\"", "xy"},  // both quotes go
      {"\"'lead'", "lead"},     // a leading quote alone goes
      {"'a' + \"b\"", "ab"},    // a closing quote alone stays
      {"", "(none)"},
  };
  for (const Case& c : cases) EXPECT_EQ(RunScript(c.script), c.answer) << c.script;
  // The first player still holds its configuration movie, yet a second one with a movie from
  // outside stops script. Popping it destroys its window and instance, and script answers again.
  CPlayerWnd* other = NewPlayer();
  other->LoadMovieFromURL(OutsideMovie());
  EXPECT_EQ(RunScript("1 + 1"), "(none)") << "a movie from elsewhere is playing";
  players_.pop_back();
  EXPECT_EQ(RunScript("1 + 1"), "2");
}

TEST_F(PlayerHostTest, WithoutThePlayerLibraryTheWindowStaysWhiteAndIgnoresInput) {
  std::filesystem::remove(scratch_ / "program/Vyrel Player/VyrelPlayerW.dll");
  CPlayerWnd* player = NewPlayer();
  EXPECT_EQ(player->Record(), nullptr);
  EXPECT_EQ(player->FrameBits(), nullptr);
  ::SendMessageW(player->m_hWnd, WM_KEYDOWN, 'A', 0);
  ::InvalidateRect(player->m_hWnd, nullptr, FALSE);
  ::UpdateWindow(player->m_hWnd);
  EXPECT_FALSE(player->LoadMovieFromURL(ConfigurationMovie()));
  EXPECT_FALSE(player->Play());
  // The fixture's own handle keeps the log readable without the file, so an empty log shows that
  // no call got through.
  EXPECT_EQ(Heard(), "");
}

TEST_F(PlayerHostTest, TheVyrelBrowserKeepsItsPlayerTheSizeOfItsView) {
  browser_.reset(CreateTLBrowserWithView(kVyrelBrowser, WS_CHILD | WS_VISIBLE, RECT{0, 0, 640, 480}, frame_, 59649,
                                         nullptr, 0, FALSE));
  ASSERT_NE(browser_, nullptr);
  auto* vyrel = dynamic_cast<TLBrowserVyrel*>(browser_.get());
  ASSERT_NE(vyrel, nullptr);
  TLBrowserViewVyrel* view = vyrel->GetVyrelView();
  ASSERT_NE(view, nullptr);
  ASSERT_NE(view->GetPlayer(), nullptr);
  view->SetWindowPos(nullptr, 0, 0, 300, 200, SWP_NOMOVE | SWP_NOZORDER);
  // Both rectangles are in screen coordinates, hence the subtraction of the view's origin below.
  RECT player;
  ::GetWindowRect(view->GetPlayer()->m_hWnd, &player);
  RECT origin;
  ::GetWindowRect(view->m_hWnd, &origin);
  EXPECT_EQ(player.left - origin.left, 0);
  EXPECT_EQ(player.top - origin.top, 0);
  EXPECT_EQ(player.right - player.left, 300);
  EXPECT_EQ(player.bottom - player.top, 200);
  EXPECT_TRUE(view->GetPlayer()->IsWindowVisible());
  EXPECT_FALSE(browser_->DrawContent(nullptr, nullptr));
  // Discards the entries from creating and resizing, leaving the navigation to be checked by
  // itself.
  Heard();
  browser_->Navigate(ConfigurationMovie(), 0);
  EXPECT_EQ(Heard(),
            "stop;movie:" + pl::ToUtf8(ConfigurationMovie().View()) + ";before;buffer:120x90,32,480,8;after:1,0;play;");
  // An empty address stops the current movie and loads nothing.
  browser_->Navigate(CString(), 0);
  EXPECT_EQ(Heard(), "stop;");
  // Destroying the view ends the player's instance while the browser object lives on; it must then
  // answer null for the view and ignore navigation.
  view->DestroyWindow();
  EXPECT_EQ(Heard(), "ended;");
  EXPECT_EQ(vyrel->GetVyrelView(), nullptr);
  browser_->Navigate(ConfigurationMovie(), 0);
  EXPECT_EQ(Heard(), "");
}

}  // namespace
