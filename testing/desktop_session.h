// A desktop of a test's own, as a user has one: an X server (Xvfb) on a free
// display, a window manager (openbox) on it unless the test wants the bare
// server, and the user's keyboard and mouse through the XTest extension
// (xdotool). Everything it starts ends with it.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/fs/scratch_folder.h"
#include "testing/desktop_windows.h"
#include "testing/wait_for.h"

extern char** environ;

namespace desktop_session {

inline bool ToolsInstalled() {
  return std::system(
             "command -v Xvfb && command -v openbox && command -v xdotool && command -v xprop >/dev/null 2>&1") == 0;
}

class DesktopSession {
 public:
  enum class Manager { kOpenbox, kNone };

  explicit DesktopSession(pl::ScratchFolder& scratch, Manager manager = Manager::kOpenbox)
      : scratch_(scratch), managerWanted_(manager == Manager::kOpenbox) {
    StartServer();
    if (!server_ || !managerWanted_) return;
    // On a loaded machine the window manager now and then gives up while it
    // starts; another start then takes the display.
    for (int attempt = 0; attempt < 3 && !managed_; ++attempt) {
      Stop(manager_);
      manager_ = Spawn({"openbox", "--sm-disable"}, "openbox");
      WaitFor([&] { return Managed() || Ended(manager_); });
      managed_ = Managed();
      if (!managed_ && Ended(manager_)) manager_ = 0;
    }
  }
  ~DesktopSession() {
    Stop(manager_);
    Stop(server_);
  }
  DesktopSession(const DesktopSession&) = delete;
  DesktopSession& operator=(const DesktopSession&) = delete;

  // The server runs and the window manager, when one was asked for, took it.
  bool Ready() const { return server_ && (managed_ || !managerWanted_); }
  const std::string& Display() const { return display_; }
  // What the server and the window manager printed: why a session is not ready.
  std::string StartLog() const {
    return "Xvfb: " + ReadAll(scratch_ / "desktop-xvfb.out") +
           "\nopenbox: " + ReadAll(scratch_ / "desktop-openbox.out");
  }
  // What a program started on this desktop adds to its environment.
  std::vector<std::string> Environment() const { return {"DISPLAY=" + display_, "QT_QPA_PLATFORM=xcb"}; }

  // Runs an X client to its end on this desktop; its exit status.
  int Run(const std::vector<std::string>& args) {
    const pid_t child = Spawn(args, "client");
    int status = 0;
    if (child <= 0 || ::waitpid(child, &status, 0) != child) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  // What it printed, or "" when it failed.
  std::string Output(const std::vector<std::string>& args) {
    if (Run(args) != 0) return {};
    return ReadAll(scratch_ / "desktop-client.out");
  }

  // The user's input, as xdotool gives it: "key ctrl+s", "type text",
  // "mousemove X Y click 1".
  bool Xdotool(std::vector<std::string> args) {
    args.insert(args.begin(), "xdotool");
    return Run(args) == 0;
  }

  // The first visible window whose name matches the pattern, or "".
  std::string WindowNamed(const std::string& pattern) {
    const std::string found = Output({"xdotool", "search", "--onlyvisible", "--name", pattern});
    return found.substr(0, found.find('\n'));
  }
  std::string ActiveWindowName() { return Windows().Name(ActiveWindow()); }
  // Waits until a window other than those named is active and answers its
  // id; empty when none came. Between one window closing and the next
  // showing, none is active at all.
  std::string WaitForActiveWindowOtherThan(std::initializer_list<std::string> windows) {
    std::string now;
    const bool came = WaitFor([&] {
      now = ActiveWindow();
      return !now.empty() && std::find(windows.begin(), windows.end(), now) == windows.end();
    });
    return came ? now : std::string();
  }
  // Waits until the active window's name holds the text and the server's
  // keyboard focus is in it: keys given before then go to the window the
  // focus is still in.
  bool WaitForActiveWindow(const std::string& part) {
    return WaitFor([&] {
      const std::string active = ActiveWindow();
      return Windows().Name(active).find(part) != std::string::npos && FocusWindow() == active;
    });
  }

  // A fresh profile docks the sidebar (and the Tasks panel beneath it) at
  // the left of the main window, which narrows the page; tests that click
  // into a page by position close that side bar first, through Window >
  // Sidebar (the menu's title taken by the mouse: on a bare server the
  // program has no keyboard before its first click).
  bool CloseSidebar() { return ActAndSettle({"mousemove", "413", "8", "click", "1"}) && ActAndSettle({"key", "s"}); }

  // Gives the input, then waits until the screen shows its effect and is
  // still again: a still screen alone may only mean that a busy program has
  // not taken the input yet, and a later click would meet the old layout.
  bool ActAndSettle(std::vector<std::string> args) {
    const std::filesystem::path start = scratch_ / "desktop-start.xwd";
    const std::filesystem::path now = scratch_ / "desktop-now.xwd";
    if (!WaitUntilStill() || !Screenshot(start) || !Xdotool(std::move(args))) return false;
    const std::string first = ReadAll(start);
    return WaitFor([&] { return Screenshot(now) && !AtMostACaretApart(first, ReadAll(now)); }) && WaitUntilStill();
  }

  // Waits until looks at the screen a moment apart find it the same: the
  // windows are drawn and nothing moves but a blinking text caret. More looks
  // outlast work that changes the screen only after a pause of its own.
  bool WaitUntilStill(int looks = 1) {
    const std::filesystem::path before = scratch_ / "desktop-before.xwd";
    const std::filesystem::path now = scratch_ / "desktop-now.xwd";
    return WaitFor([&] {
      if (!Screenshot(before)) return false;
      for (int look = 0; look < looks; ++look) {
        std::this_thread::sleep_for(std::chrono::milliseconds(700));
        if (!Screenshot(now) || !AtMostACaretApart(ReadAll(before), ReadAll(now))) return false;
      }
      return true;
    });
  }

  // Whether the screen now differs from an earlier picture of it by more
  // than a blinking caret.
  bool ScreenChangedSince(const std::filesystem::path& picture) {
    const std::filesystem::path now = scratch_ / "desktop-now.xwd";
    return Screenshot(now) && !AtMostACaretApart(ReadAll(picture), ReadAll(now));
  }
  // The active window's id as xdotool names it, or "".
  std::string ActiveWindow() { return Windows().Active(); }
  // The window typed keys go to, by id, or "".
  std::string FocusWindow() { return Windows().Focus(); }
  std::string FocusWindowName() { return Windows().Name(FocusWindow()); }
  // The windows shown whose class name holds the text, by id.
  std::set<std::string> VisibleWindowsOfClass(const std::string& part) { return Windows().VisibleOfClass(part); }

  // How far the action bar pushes the page down: the height of its pale
  // yellow strip, 0 while it is hidden.
  int ActionBarHeight() {
    constexpr uint32_t kActionBarColour = 0xFFFFCC;
    int x = 0, y = 0;
    if (!FindColour(kActionBarColour, x, y)) return 0;
    const ScreenPixels screen(ReadAll(Framebuffer()));
    int bottom = y;
    while (bottom < screen.Height() && screen.At(x, bottom) == kActionBarColour) ++bottom;
    return bottom - y;
  }

  // The pixels of the action bar in the colour of its links; 0 while it is
  // hidden or says what has no link.
  size_t ActionBarLinkPixels() {
    constexpr uint32_t kActionBarColour = 0xFFFFCC, kLinkColour = 0x0000FF;
    int x = 0, y = 0;
    if (!FindColour(kActionBarColour, x, y)) return 0;
    const ScreenPixels screen(ReadAll(Framebuffer()));
    const int height = ActionBarHeight();
    return static_cast<size_t>(screen.Width()) * static_cast<size_t>(height) -
           PixelsOtherThan(kLinkColour, 0, y, screen.Width(), y + height);
  }

  // A click at a place of the page as it lies with the action bar hidden.
  bool ClickPage(int x, int y, const std::string& button = "1", int times = 1) {
    return WaitUntilStill() && Xdotool({"mousemove", std::to_string(x), std::to_string(y + ActionBarHeight()), "click",
                                        "--repeat", std::to_string(times), button});
  }

  // The left button held from one place of the page to another (as it lies
  // with the action bar hidden), a few pixels a step as a hand moves it.
  bool DragPage(int fromX, int fromY, int toX, int toY) {
    const int shift = ActionBarHeight();
    std::vector<std::string> drag{"mousemove", std::to_string(fromX), std::to_string(fromY + shift), "mousedown", "1"};
    const int steps = std::max(std::abs(toX - fromX), std::abs(toY - fromY)) / 4 + 1;
    for (int step = 1; step <= steps; ++step) {
      drag.insert(drag.end(), {"sleep", "0.05", "mousemove", std::to_string(fromX + (toX - fromX) * step / steps),
                               std::to_string(fromY + shift + (toY - fromY) * step / steps)});
    }
    drag.insert(drag.end(), {"sleep", "0.2", "mouseup", "1"});
    return WaitUntilStill() && Xdotool(std::move(drag));
  }

  // The screen as an XWD image, for a person to look at: the server's own
  // picture of it, where xwd's reading of the root draws the dialogs black.
  bool Screenshot(const std::filesystem::path& file) {
    std::error_code failed;
    std::filesystem::copy_file(Framebuffer(), file, std::filesystem::copy_options::overwrite_existing, failed);
    return !failed;
  }

  // The share of black pixels in the active window on the screen, 1 when
  // there is none.
  double ActiveWindowBlackShare() {
    const std::string geometry = Output({"xdotool", "getactivewindow", "getwindowgeometry", "--shell"});
    const auto value = [&](const std::string& name) {
      const size_t at = geometry.find(name + "=");
      return at == std::string::npos ? -1 : std::atoi(geometry.c_str() + at + name.size() + 1);
    };
    const int left = value("X"), top = value("Y"), width = value("WIDTH"), height = value("HEIGHT");
    const ScreenPixels screen(ReadAll(Framebuffer()));
    if (!screen.Valid() || width <= 0 || height <= 0 || left < 0 || top < 0) return 1;
    const int right = std::min(left + width, screen.Width()), bottom = std::min(top + height, screen.Height());
    const size_t all =
        right > left && bottom > top ? static_cast<size_t>(right - left) * static_cast<size_t>(bottom - top) : 0;
    const size_t black = screen.Count(0, left, top, right, bottom);
    return all ? static_cast<double>(black) / static_cast<double>(all) : 1;
  }

  // The colour (0xRRGGBB) of a pixel of the screen, 0 outside it.
  uint32_t ColourAt(int x, int y) {
    const ScreenPixels screen(ReadAll(Framebuffer()));
    if (!screen.Valid() || x < 0 || y < 0 || x >= screen.Width() || y >= screen.Height()) return 0;
    return screen.At(x, y);
  }

  // The top-most, then left-most pixel of the screen in the colour
  // (0xRRGGBB) within the rectangle; false when there is none.
  bool FindColour(uint32_t rgb, int& x, int& y, int left = 0, int top = 0, int right = 1 << 20, int bottom = 1 << 20) {
    const ScreenPixels screen(ReadAll(Framebuffer()));
    return screen.Valid() && screen.Count(rgb, left, top, right, bottom, &x, &y) > 0;
  }

  // The colours (0xRRGGBB) of the screen's rectangle, row by row; empty
  // when it does not lie on the screen.
  std::vector<uint32_t> Pixels(int left, int top, int right, int bottom) {
    const ScreenPixels screen(ReadAll(Framebuffer()));
    std::vector<uint32_t> pixels;
    if (!screen.Valid() || left < 0 || top < 0 || right > screen.Width() || bottom > screen.Height()) return pixels;
    for (int y = top; y < bottom; ++y)
      for (int x = left; x < right; ++x) pixels.push_back(screen.At(x, y));
    return pixels;
  }

  // How many pixels of the screen within the rectangle are not in the
  // colour (0xRRGGBB).
  size_t PixelsOtherThan(uint32_t rgb, int left, int top, int right, int bottom) {
    const ScreenPixels screen(ReadAll(Framebuffer()));
    if (!screen.Valid()) return 0;
    const int columns = std::min(right, screen.Width()) - std::max(left, 0);
    const int rows = std::min(bottom, screen.Height()) - std::max(top, 0);
    if (columns <= 0 || rows <= 0) return 0;
    return static_cast<size_t>(columns) * static_cast<size_t>(rows) - screen.Count(rgb, left, top, right, bottom);
  }

 private:
  // The pixels of an XWD picture of 32-bit pixels: a header of big-endian
  // 32-bit fields, a colour map of 12-byte entries, then rows of pixels in
  // the header's byte order, their colours under its masks.
  class ScreenPixels {
   public:
    // The header is read once: a test scans the whole screen for a colour.
    explicit ScreenPixels(std::string picture) : picture_(std::move(picture)) {
      if (picture_.size() < 100) return;
      valid_ = Field(11) == 32;
      width_ = static_cast<int>(Field(4));
      height_ = static_cast<int>(Field(5));
      start_ = static_cast<size_t>(Field(0)) + static_cast<size_t>(Field(19)) * 12;
      stride_ = Field(12);
      lsbFirst_ = Field(7) == 0;
      for (size_t channel = 0; channel < 3; ++channel) {
        uint32_t mask = Field(14 + channel), shift = 0;
        while (mask && !(mask & 1)) {
          mask >>= 1;
          ++shift;
        }
        masks_[channel] = mask & 0xFF;
        shifts_[channel] = shift;
      }
    }
    bool Valid() const { return valid_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    // 0xRRGGBB, 0 outside the picture.
    uint32_t At(int x, int y) const {
      const size_t at = start_ + static_cast<size_t>(y) * stride_ + static_cast<size_t>(x) * 4;
      if (at + 4 > picture_.size()) return 0;
      const auto* bytes = reinterpret_cast<const unsigned char*>(picture_.data()) + at;
      const uint32_t pixel =
          lsbFirst_ ? Word(bytes[3], bytes[2], bytes[1], bytes[0]) : Word(bytes[0], bytes[1], bytes[2], bytes[3]);
      return (pixel >> shifts_[0] & masks_[0]) << 16 | (pixel >> shifts_[1] & masks_[1]) << 8 |
             (pixel >> shifts_[2] & masks_[2]);
    }
    // How many pixels of the rectangle (cut to the picture) are in the
    // colour; given a place, the count stops at the first, top-most then
    // left-most, and puts it there. The pixels' bytes are held against the
    // colour's own bytes where it is kept: the tests scan the whole screen
    // several times a second.
    size_t Count(uint32_t rgb, int left, int top, int right, int bottom, int* x = nullptr, int* y = nullptr) const {
      if (rgb > 0xFFFFFF) return 0;
      uint32_t wanted = 0, used = 0;
      for (size_t channel = 0; channel < 3; ++channel) {
        const uint32_t value = rgb >> (16 - 8 * channel) & 0xFF;
        if ((value & ~masks_[channel]) != 0) return 0;  // no pixel can hold it
        wanted |= value << shifts_[channel];
        used |= masks_[channel] << shifts_[channel];
      }
      unsigned char want[4], care[4];
      for (int k = 0; k < 4; ++k) {
        const int shift = lsbFirst_ ? 8 * k : 24 - 8 * k;
        want[k] = static_cast<unsigned char>(wanted >> shift);
        care[k] = static_cast<unsigned char>(used >> shift);
      }
      const auto* bytes = reinterpret_cast<const unsigned char*>(picture_.data());
      const int from = std::max(left, 0), to = std::min(right, width_);
      size_t count = 0;
      for (int row = std::max(top, 0); row < std::min(bottom, height_); ++row) {
        const size_t first = start_ + static_cast<size_t>(row) * stride_ + static_cast<size_t>(from) * 4;
        const bool whole = to <= from || first + static_cast<size_t>(to - from) * 4 <= picture_.size();
        for (int column = from; column < to; ++column) {
          const unsigned char* at = bytes + first + static_cast<size_t>(column - from) * 4;
          const bool same = whole ? ((at[0] ^ want[0]) & care[0]) == 0 && ((at[1] ^ want[1]) & care[1]) == 0 &&
                                        ((at[2] ^ want[2]) & care[2]) == 0 && ((at[3] ^ want[3]) & care[3]) == 0
                                  : At(column, row) == rgb;
          if (!same) continue;
          ++count;
          if (x != nullptr && y != nullptr) {
            *x = column;
            *y = row;
            return count;
          }
        }
      }
      return count;
    }

   private:
    static uint32_t Word(unsigned char a, unsigned char b, unsigned char c, unsigned char d) {
      return uint32_t{a} << 24 | uint32_t{b} << 16 | uint32_t{c} << 8 | d;
    }
    uint32_t Field(size_t index) const {
      const auto* bytes = reinterpret_cast<const unsigned char*>(picture_.data()) + index * 4;
      return Word(bytes[0], bytes[1], bytes[2], bytes[3]);
    }
    std::string picture_;
    bool valid_ = false;
    int width_ = 0;
    int height_ = 0;
    size_t start_ = 0;
    size_t stride_ = 0;
    bool lsbFirst_ = false;
    uint32_t masks_[3] = {};
    uint32_t shifts_[3] = {};
  };

  // The server picks a free display itself and names it once it takes
  // connections, so parallel tests never race for one number. It repeats no
  // key: on a loaded machine xdotool may let go of a key only after the
  // repeat delay, and the letter would be typed twice.
  void StartServer() {
    int ready[2];
    if (::pipe(ready) != 0) return;
    std::filesystem::create_directories(scratch_ / "framebuffer");
    const pid_t server = Spawn({"Xvfb", "-displayfd", std::to_string(ready[1]), "-nolisten", "tcp", "-r", "-screen",
                                "0", "1024x768x24", "-fbdir", scratch_ / "framebuffer"},
                               "xvfb", ready[0]);
    ::close(ready[1]);
    std::string number;
    const auto until = std::chrono::steady_clock::now() + kPatience;
    while (server > 0 && number.find('\n') == std::string::npos && std::chrono::steady_clock::now() < until) {
      pollfd pending{ready[0], POLLIN, 0};
      if (::poll(&pending, 1, 100) < 0) break;
      if (!(pending.revents & (POLLIN | POLLHUP))) continue;
      char chunk[16];
      const ssize_t got = ::read(ready[0], chunk, sizeof chunk);
      if (got <= 0) break;
      number.append(chunk, static_cast<size_t>(got));
    }
    ::close(ready[0]);
    if (number.find('\n') == std::string::npos || Ended(server)) {
      if (!Ended(server)) Stop(server);
      return;
    }
    display_ = ":" + number.substr(0, number.find('\n'));
    server_ = server;
  }
  bool Managed() {
    return Output({"xprop", "-root", "_NET_SUPPORTING_WM_CHECK"}).find("window id") != std::string::npos;
  }
  // A caret is a line of a few dozen pixels; a window drawn or moved
  // changes far more. Compared a block at a time, pixel by pixel only where
  // a block differs: the tests compare the screen many times a second.
  static bool AtMostACaretApart(const std::string& one, const std::string& other) {
    constexpr size_t kCaretPixels = 64;
    constexpr size_t kBlockBytes = 4096;
    if (one.size() != other.size()) return false;
    const size_t whole = one.size() - one.size() % 4;
    size_t differing = 0;
    for (size_t block = 0; block < whole; block += kBlockBytes) {
      const size_t end = std::min(block + kBlockBytes, whole);
      if (std::memcmp(one.data() + block, other.data() + block, end - block) == 0) continue;
      for (size_t at = block; at < end; at += 4) {
        if (std::memcmp(one.data() + at, other.data() + at, 4) != 0 && ++differing > kCaretPixels) return false;
      }
    }
    return true;
  }
  // Opened at the first question, once the server runs.
  DesktopWindows& Windows() {
    if (!windows_) windows_ = std::make_unique<DesktopWindows>(display_);
    return *windows_;
  }
  std::filesystem::path Framebuffer() const { return scratch_ / "framebuffer/Xvfb_screen0"; }
  // In one read: the screen's picture is megabytes, read many times a second.
  static std::string ReadAll(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary | std::ios::ate);
    if (!in) return {};
    std::string bytes(static_cast<size_t>(in.tellg()), '\0');
    in.seekg(0);
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    bytes.resize(static_cast<size_t>(in.gcount()));
    return bytes;
  }
  // closeInChild: a descriptor of ours the program must not hold open.
  pid_t Spawn(const std::vector<std::string>& args, const std::string& name, int closeInChild = -1) {
    std::vector<std::string> environment = {"DISPLAY=" + display_};
    for (char** variable = environ; *variable; ++variable) {
      if (std::string(*variable).rfind("DISPLAY=", 0) != 0) environment.push_back(*variable);
    }
    std::vector<char*> envp;
    for (std::string& entry : environment) envp.push_back(entry.data());
    envp.push_back(nullptr);
    std::vector<std::string> owned(args);
    std::vector<char*> argv;
    for (std::string& arg : owned) argv.push_back(arg.data());
    argv.push_back(nullptr);
    const std::string out = scratch_ / ("desktop-" + name + ".out");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    if (closeInChild >= 0) posix_spawn_file_actions_addclose(&actions, closeInChild);
    pid_t child = 0;
    const int failed = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    return failed ? 0 : child;
  }
  static bool Ended(pid_t child) {
    int status = 0;
    // -1: reaped by an earlier look.
    return child <= 0 || ::waitpid(child, &status, WNOHANG) != 0;
  }
  static void Stop(pid_t child) {
    if (child <= 0) return;
    ::kill(child, SIGTERM);
    int status = 0;
    if (!WaitFor([&] { return ::waitpid(child, &status, WNOHANG) != 0; }, {}, std::chrono::seconds(10))) {
      ::kill(child, SIGKILL);
      ::waitpid(child, &status, 0);
    }
  }

  pl::ScratchFolder& scratch_;
  std::string display_;
  pid_t server_ = 0;
  bool managerWanted_;
  pid_t manager_ = 0;
  bool managed_ = false;
  std::unique_ptr<DesktopWindows> windows_;
};

}  // namespace desktop_session
