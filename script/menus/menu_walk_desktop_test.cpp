// Every menu of the main window walked as a user walks it, on a desktop of
// the test's own: each item of the shipped menu file chosen by its access
// keys on the sample page with a word selected. A greyed item leaves its menu
// open; an item that runs opens a window (answered with Escape), changes the
// screen, marks the page changed or changes its menu, and the program lives
// on. A picture of each open menu is kept in the build folder.
//
// Nothing here waits a fixed time: each step waits until the program has
// taken the input given so far (it answers a ping sent after it), then for
// what the step should show.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/fs/test_files.h"
#include "testing/event_loop_ping.h"
#include "testing/program_desktop_test.h"
#include "testing/program_process.h"

// Named: the program tests share unity batches.
namespace menu_walk_desktop_test {

namespace fs = std::filesystem;

// An item of a menu of the bar, reached by the access keys of its menus and
// its own.
struct WalkItem {
  std::string label;
  std::string keys;
};

// A menu of the bar or a longer submenu, walked by a program of its own:
// its items and those of its short submenus.
struct MenuWalk {
  std::string name;
  std::string keys;
  std::vector<WalkItem> items;
  // The short submenus' access-key paths, for their pictures.
  std::vector<std::string> submenus;
};

constexpr char kPrices[] =
    "<html><head><title>Prices</title></head><body>\r\n"
    "<table border=\"1\">\r\n  <tr>\r\n    <td>Rye</td>\r\n    <td>Spelt</td>\r\n  </tr>\r\n"
    "  <tr>\r\n    <td>Oat</td>\r\n    <td>Corn</td>\r\n  </tr>\r\n</table>\r\n"
    "</body></html>\r\n";

// A submenu of this many items or more gets a walk of its own.
constexpr size_t kOwnWalkItems = 4;

// How long an item that ran may take to show what it did.
constexpr auto kEffectPatience = std::chrono::seconds(60);

std::string Attribute(const std::string& tag, const std::string& name) {
  const std::string start = " " + name + "=\"";
  const size_t at = tag.find(start);
  if (at == std::string::npos) return {};
  const size_t from = at + start.size();
  return tag.substr(from, tag.find('"', from) - from);
}

// The character after the label's "_", lower-cased; 0 when it has none.
char AccessKey(const std::string& label) {
  const size_t mark = label.find('_');
  return mark == std::string::npos || mark + 1 >= label.size()
             ? 0
             : static_cast<char>(std::tolower(static_cast<unsigned char>(label[mark + 1])));
}

std::string Plain(std::string label) {
  std::erase(label, '_');
  return label;
}

// The name of a walk as a test's name takes it.
std::string TestName(const std::string& path) {
  std::string name;
  for (const char c : path) {
    if (std::isalnum(static_cast<unsigned char>(c))) name += c;
  }
  return name;
}

// The walks of the main window's bar as the shipped menu file holds it.
std::vector<MenuWalk> MainBarWalks() {
  const std::string file = program_process::ReadFile(pl::SourceDir() + "/config/Menus/czmenus.xml");
  const size_t barStart = file.find("<MENUBAR id=\"TLMainWindow\">");
  const size_t barEnd = file.find("</MENUBAR>", barStart);
  // The menus open at the tag read, outermost first.
  struct OpenMenu {
    std::string path;
    std::string keys;
    std::vector<WalkItem> items;
    std::vector<std::string> submenus;
  };
  std::vector<OpenMenu> open;
  std::vector<MenuWalk> walks;
  for (size_t at = file.find('<', barStart + 1); at < barEnd; at = file.find('<', at + 1)) {
    const std::string tag = file.substr(at, file.find('>', at) - at);
    if (tag == "</MENU") {
      OpenMenu closed = std::move(open.back());
      open.pop_back();
      if (open.empty() || closed.items.size() >= kOwnWalkItems) {
        walks.push_back({TestName(closed.path), closed.keys, std::move(closed.items), std::move(closed.submenus)});
      } else {
        open.back().submenus.push_back(closed.keys);
        open.back().submenus.insert(open.back().submenus.end(), closed.submenus.begin(), closed.submenus.end());
        open.back().items.insert(open.back().items.end(), closed.items.begin(), closed.items.end());
      }
      continue;
    }
    const bool menu = tag.rfind("<MENU ", 0) == 0;
    if (!menu && tag.rfind("<MENUITEM ", 0) != 0) continue;
    const std::string label = Attribute(tag, "name");
    const char key = AccessKey(label);
    // A dynamic item stands for the entries the program makes in its place.
    if (!menu && (!Attribute(tag, "dynamic").empty() || key == 0)) continue;
    const std::string path = (open.empty() ? "" : open.back().path + " > ") + Plain(label);
    const std::string keys = (open.empty() ? "" : open.back().keys) + key;
    if (menu) {
      open.push_back({path, keys, {}, {}});
    } else {
      open.back().items.push_back({path, keys});
    }
  }
  std::erase_if(walks, [](const MenuWalk& walk) { return walk.items.empty(); });
  return walks;
}

class MenuWalkDesktopTest : public desktop_session::ProgramDesktopTest,
                            public testing::WithParamInterface<std::string> {
 protected:
  MenuWalkDesktopTest() : ProgramDesktopTest("menu-walk-desktop") {}

  // The screen kept beside the menus' pictures when a step fails: the
  // words that name the file.
  std::string Kept(const std::string& what) {
    const fs::path file = ScreenshotFolder("menus") / (GetParam() + "-" + what + ".xwd");
    desktop_.Screenshot(file);
    return "; the screen: " + file.string() + "\nthe items before: " + journey_ +
           (Alive() ? "" : "\nthe program ended:\n" + program_.Printed());
  }

  // Running, and not ended unreaped.
  bool Alive() {
    const std::string stat = program_process::ReadFile("/proc/" + std::to_string(child_) + "/stat");
    const size_t name = stat.rfind(')');
    return name != std::string::npos && name + 2 < stat.size() && stat[name + 2] != 'Z';
  }

  // The program has handled every event given to it so far: its event loop
  // answered pings sent after them. Three turns of the loop, for the work a
  // handled event leaves for the next ones (a key's message, a menu's
  // command).
  bool Settled() {
    const auto until = std::chrono::steady_clock::now() + kPatience;
    for (int turn = 0; turn < 3; ++turn) {
      // Asked again now and then, so that a program that ended is noticed.
      while (!ping_.Answered(main_, std::chrono::seconds(5))) {
        if (!Alive() || std::chrono::steady_clock::now() > until) return false;
      }
    }
    return true;
  }
  // The ids of the program's windows on the screen, one a line.
  std::string ShownWindows() { return desktop_.Output({"xdotool", "search", "--onlyvisible", "--class", "uillory"}); }
  bool Shown(const std::string& window) {
    return !window.empty() && ("\n" + ShownWindows()).find("\n" + window + "\n") != std::string::npos;
  }
  // The main window active with no menu or dialog open: floating panels an
  // item showed stay, and count from then on.
  bool AtHome() { return desktop_.ActiveWindow() == main_ && ProgramWindows() <= home_; }

  // Opens the menus along the access keys; false when one did not open.
  bool OpenMenus(const std::string& keys) {
    size_t shown = ProgramWindows();
    for (size_t depth = 0; depth < keys.size(); ++depth) {
      const std::string key = depth == 0 ? "alt+" + keys.substr(0, 1) : keys.substr(depth, 1);
      if (!desktop_.Xdotool({"key", key}) || !WaitFor([&] { return ProgramWindows() > shown; })) return false;
      shown = ProgramWindows();
    }
    return true;
  }
  // Escape out of menus opened `depth` deep.
  bool CloseMenus(size_t depth) {
    for (size_t level = 0; level < depth; ++level) {
      if (!desktop_.Xdotool({"key", "Escape"})) return false;
    }
    return WaitFor([&] { return ProgramWindows() <= home_; });
  }
  // Whether the menus along the keys, opened and drawn, look other than in
  // the picture.
  void MenusChangedSince(const std::string& keys, const fs::path& picture, bool& changed) {
    ASSERT_TRUE(OpenMenus(keys)) << "its menu did not open again" << Kept("menu-closed");
    ASSERT_TRUE(Settled());
    ASSERT_TRUE(desktop_.WaitUntilStill());
    changed = desktop_.ScreenChangedSince(picture);
    ASSERT_TRUE(CloseMenus(keys.size())) << "its menu did not close";
  }

  // Escape until the main window is back; a question without Cancel is
  // answered No, and a window Escape does not close gets Alt+F4. An answer
  // goes only to a program window that is shown and active: a key meant for
  // a window that just closed would reach the page.
  bool ComeHome() {
    static const char* const kAnswers[] = {"Escape", "Escape", "n", "Escape", "alt+F4", "Escape", "alt+F4"};
    size_t next = 0;
    const auto until = std::chrono::steady_clock::now() + kPatience;
    while (std::chrono::steady_clock::now() < until) {
      if (!Settled()) return false;
      if (AtHome()) return true;
      const std::string active = desktop_.ActiveWindow();
      if (active == main_) {
        // A window beside the main one that keeps no focus, once the window
        // manager had time to activate a dialog.
        if (!desktop_.WaitUntilStill()) return false;
        if (desktop_.ActiveWindow() == main_) home_ = ProgramWindows();
      } else if (Shown(active)) {
        if (next == std::size(kAnswers)) return false;
        if (!desktop_.Xdotool({"key", kAnswers[next++]})) return false;
      } else {
        // Closed, and the window manager has not named the next one yet.
        WaitFor([&] { return desktop_.ActiveWindow() != active; }, {}, std::chrono::seconds(10));
      }
    }
    return false;
  }

  // A changed page is saved first, so that the item's own change marks it
  // again even where the view draws nothing of it.
  void SaveIfChanged() {
    if (desktop_.ActiveWindowName().find(".html*") == std::string::npos) return;
    Keys("ctrl+s");
    ASSERT_TRUE(WaitFor([&] { return desktop_.ActiveWindowName().find(".html*") == std::string::npos || !AtHome(); }));
    ASSERT_TRUE(ComeHome()) << "saving before an item left " << desktop_.ActiveWindowName();
  }

  // A hotspot tool shows itself once used over the selected photo: a
  // polygon by three clicks, the others by a drag.
  void UseHotspotTool(const std::string& label) {
    const int shift = desktop_.ActionBarHeight();
    const auto at = [&](int x, int y) {
      return std::vector<std::string>{"mousemove", std::to_string(x), std::to_string(y + shift)};
    };
    const auto give = [&](std::vector<std::string> input) {
      ASSERT_TRUE(desktop_.Xdotool(std::move(input)));
      ASSERT_TRUE(Settled());
    };
    if (label.ends_with("Polygon Hotspot")) {
      for (const auto& [x, y] : {std::pair{720, 345}, std::pair{800, 345}, std::pair{760, 395}}) {
        std::vector<std::string> click = at(x, y);
        click.insert(click.end(), {"click", "1"});
        give(click);
      }
      return;
    }
    std::vector<std::string> press = at(720, 345);
    press.insert(press.end(), {"mousedown", "1"});
    give(press);
    give(at(760, 370));
    std::vector<std::string> release = at(800, 395);
    release.insert(release.end(), {"mouseup", "1"});
    give(release);
  }

  // Runs one item: it fails the test when the program did not survive it or
  // it ran and did nothing that shows.
  void Walk(const WalkItem& item) {
    SCOPED_TRACE(item.label);
    SaveIfChanged();
    if (HasFatalFailure()) return;
    const fs::path before = scratch_ / "walk-before.xwd";
    ASSERT_TRUE(Settled());
    ASSERT_TRUE(desktop_.WaitUntilStill());
    ASSERT_TRUE(desktop_.Screenshot(before));
    const std::string title = desktop_.ActiveWindowName();
    const std::string handedBefore = program_process::ReadFile(opener_);
    const std::string menuKeys = item.keys.substr(0, item.keys.size() - 1);
    ASSERT_TRUE(OpenMenus(menuKeys)) << "its menu did not open" << Kept("menu-closed");
    const fs::path menuBefore = scratch_ / "walk-menu-before.xwd";
    ASSERT_TRUE(Settled());
    ASSERT_TRUE(desktop_.WaitUntilStill());
    ASSERT_TRUE(desktop_.Screenshot(menuBefore));
    const std::string menus = ShownWindows();
    ASSERT_TRUE(desktop_.Xdotool({"key", item.keys.substr(item.keys.size() - 1)}));
    // An item that runs closes its menus as the key is taken; a greyed one
    // keeps them.
    ASSERT_TRUE(Settled()) << Kept("no-answer");
    if (ShownWindows() == menus && desktop_.ActiveWindow() == main_) {
      ++greyed_;
      journey_ += item.label + " (greyed); ";
      ASSERT_TRUE(CloseMenus(menuKeys.size())) << "its greyed menu did not close";
      return;
    }
    ++ran_;
    bool opened = false;
    bool changed = false;
    bool handedOut = false;
    bool toolUsed = false;
    const auto until = std::chrono::steady_clock::now() + kEffectPatience;
    while (!opened && !changed) {
      ASSERT_TRUE(Settled()) << Kept("no-answer");
      ASSERT_TRUE(desktop_.WaitUntilStill());
      opened = !AtHome();
      changed = desktop_.ScreenChangedSince(before) || (!opened && desktop_.ActiveWindowName() != title);
      handedOut = program_process::ReadFile(opener_) != handedBefore;
      if (opened) desktop_.Screenshot(ScreenshotFolder("menus") / (TestName(item.label) + "-window.xwd"));
      if (opened || changed || handedOut) break;
      if (item.label.ends_with("Hotspot") && !toolUsed) {
        toolUsed = true;
        UseHotspotTool(item.label);
        if (HasFatalFailure()) return;
        continue;
      }
      // A switch whose effect this page does not show (table borders on a
      // page without tables) changes its mark in the menu; a copy enables
      // Paste.
      MenusChangedSince(menuKeys, menuBefore, changed);
      if (HasFatalFailure()) return;
      if (changed || std::chrono::steady_clock::now() > until) break;
    }
    ASSERT_TRUE(ComeHome()) << "what it opened did not close: " << desktop_.ActiveWindowName() << Kept("not-closed");
    ASSERT_TRUE(Alive()) << program_.Printed();
    EXPECT_TRUE(opened || changed || handedOut) << "the item ran and did nothing that shows" << Kept("nothing-shown");
    journey_ += item.label + (opened ? " (opened a window); " : handedOut ? " (handed a page out); " : " (ran); ");
  }

  // Selects what the menu's items work on, once the page takes clicks: a
  // click the view is not ready for changes nothing, and is given again.
  void SelectStart(bool table, bool image) {
    const fs::path before = scratch_ / "select-before.xwd";
    for (int attempt = 0; attempt < 3; ++attempt) {
      ASSERT_TRUE(Settled());
      if (image) {
        ASSERT_TRUE(desktop_.WaitUntilStill());
        ASSERT_TRUE(desktop_.Screenshot(before));
        ASSERT_TRUE(desktop_.ClickPage(770, 370));
      } else {
        ASSERT_TRUE(table ? desktop_.ClickPage(25, 172) : desktop_.ClickPage(138, 357));
        ASSERT_TRUE(Settled());
        ASSERT_TRUE(desktop_.WaitUntilStill());
        ASSERT_TRUE(desktop_.Screenshot(before));
        Keys("shift+ctrl+Right");
      }
      ASSERT_TRUE(Settled());
      if (WaitFor([&] { return desktop_.ScreenChangedSince(before); }, {}, std::chrono::seconds(20))) return;
    }
    FAIL() << "the page never showed a selection" << Kept("no-selection");
  }

  // What each item walked so far did, for a failure's message.
  std::string journey_;
  std::string main_;
  size_t home_ = 0;
  // The log of the pages the program handed to the user's browser.
  std::string opener_;
  int ran_ = 0;
  int greyed_ = 0;
};

TEST_P(MenuWalkDesktopTest, EveryItemRunsOrIsGreyedAndTheProgramLives) {
  const std::vector<MenuWalk> walks = MainBarWalks();
  const std::string wanted = GetParam();
  const auto walk = std::find_if(walks.begin(), walks.end(), [&](const MenuWalk& w) { return w.name == wanted; });
  ASSERT_NE(walk, walks.end()) << "no menu " << wanted << " in the shipped menu file";
  // The table menu walks a page of a table with the first cell's word
  // selected, the image menus the sample page with its photo selected; the
  // others the sample page with its first paragraph's first word selected,
  // for the items that work on a selection.
  const bool table = wanted == "Table";
  const bool image = wanted == "FormatImage" || wanted == "InsertImageHotspots";
  const std::string page = table ? scratch_.Write("site/prices.html", kPrices) : scratch_ / "site/about.html";
  // Pages handed to the user's browser (help, previews) are noted, not shown.
  const std::string opener = scratch_.Write("opener", "#!/bin/sh\necho \"$1\" >> \"$0.log\"\n");
  fs::permissions(opener, fs::perms::owner_all);
  opener_ = opener + ".log";
  program_.AddEnvironment("QUILLORY_OPENER=" + opener);
  child_ = program_.Start({page});
  ASSERT_TRUE(desktop_.WaitForActiveWindow(table ? "Quillory - [Prices" : "Quillory - [About us"))
      << desktop_.ActiveWindowName();
  ASSERT_TRUE(desktop_.CloseSidebar());
  ASSERT_TRUE(WaitForSplashGone());
  main_ = desktop_.ActiveWindow();
  home_ = ProgramWindows();
  SelectStart(table, image);
  if (HasFatalFailure()) return;

  // The pictures: the menu open, then each of its short submenus.
  std::vector<std::string> pictured{walk->keys};
  pictured.insert(pictured.end(), walk->submenus.begin(), walk->submenus.end());
  for (const std::string& keys : pictured) {
    ASSERT_TRUE(OpenMenus(keys)) << keys;
    ASSERT_TRUE(Settled());
    ASSERT_TRUE(desktop_.WaitUntilStill());
    desktop_.Screenshot(ScreenshotFolder("menus") / (wanted + "-" + keys + ".xwd"));
    ASSERT_TRUE(CloseMenus(keys.size())) << "the menu did not close";
  }

  for (const WalkItem& item : walk->items) {
    Walk(item);
    if (HasFatalFailure()) return;
  }
  EXPECT_GT(ran_, 0) << "every item was greyed";
  RecordProperty("ran", ran_);
  RecordProperty("greyed", greyed_);
}

std::vector<std::string> WalkNames() {
  std::vector<std::string> names;
  for (const MenuWalk& walk : MainBarWalks()) names.push_back(walk.name);
  return names;
}

INSTANTIATE_TEST_SUITE_P(Menus, MenuWalkDesktopTest, testing::ValuesIn(WalkNames()),
                         [](const testing::TestParamInfo<std::string>& info) { return info.param; });

}  // namespace menu_walk_desktop_test
