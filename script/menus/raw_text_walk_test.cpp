// The menus, toolbars and dialog captions of the shipped configuration read
// as words: no item, label or caption is a key, an id or a number standing in
// for its text, and every menu item carries its access key and its own name.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/afx/menu.h"
#include "platform/fs/test_files.h"
#include "script/menus/js_menu_manager.h"
#include "script/menus/menus_test_fixture.h"

namespace {

namespace fs = std::filesystem;

// A text that is an identifier, a lookup key or a number in place of words.
bool IsRawText(const std::string& text) {
  static const std::regex raw[] = {
      std::regex(R"re(\bTL[A-Z][A-Za-z]*_)re"),                  // a menu or command id
      std::regex(R"re(^[A-Z][a-z0-9]+(?:[A-Z][a-z0-9]*)+$)re"),  // CamelCase without a blank
      std::regex(R"re(^[a-z]+(?:[A-Z][a-z0-9]*)+$)re"),          // camelCase
      std::regex(R"re(^\w+(?:_\w+)+$)re"),                       // snake_case
      std::regex(R"re(^[a-z][\w ]*/\S)re"),                      // a string table key
      std::regex(R"re(^#?\d+$|^IDS?_|^String \d+$)re"),          // a numbered text's number
      std::regex(R"re(^\(\w*\)$)re"),                            // a suffix with nothing before it
  };
  for (const std::regex& pattern : raw) {
    if (std::regex_search(text, pattern)) return true;
  }
  return false;
}

TEST(RawTextWords, TheRulesTellIdsAndKeysFromWords) {
  for (const char* raw : {"CircleHotspot", "PointerHotspot", "TLMenu_Insert_Hyperlink", "insertObject", "my_pages",
                          "link dialog/web address mode", "4268", "(Disabled)", "()"})
    EXPECT_TRUE(IsRawText(raw)) << raw;
  for (const char* words : {"Hyperlink...", "List/Menu", "XHTML", "E-mail Link...", "Save As...", "PHP Documents",
                            "Edit Site Connection", "Zoom In", "Table", "(no actions)"})
    EXPECT_FALSE(IsRawText(words)) << words;
}

std::string Shown(HMENU menu, UINT position) {
  char16_t text[256] = {};
  ::GetMenuStringW(menu, position, text, 256, MF_BYPOSITION);
  std::string shown = pl::ToUtf8(text);
  return shown.substr(0, shown.find('\t'));
}

std::string WithoutAccessKey(std::string label) {
  for (size_t at = label.find('&'); at != std::string::npos; at = label.find('&', at + 1)) label.erase(at, 1);
  return label;
}

class RawTextMenus : public menus_test::MenusTest {
 protected:
  // The faults of one menu and its submenus, each "path: label: fault". The
  // top entries of a context or options bar are never shown, and a note in
  // brackets standing for an empty list is never chosen: neither needs an
  // access key.
  void Walk(HMENU menu, const std::string& path, bool shown, std::vector<std::string>& faults) {
    std::set<std::string> names;
    const int count = ::GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i) {
      const std::string label = Shown(menu, static_cast<UINT>(i));
      HMENU sub = ::GetSubMenu(menu, i);
      if (label.empty() && !sub) continue;  // a separator
      const std::string at = path + " > " + WithoutAccessKey(label);
      if (IsRawText(WithoutAccessKey(label))) faults.push_back(at + ": an id or key");
      const bool note = label.front() == '(' && label.back() == ')';
      if (shown && !note && label.find('&') == std::string::npos) faults.push_back(at + ": no access key");
      if (!names.insert(WithoutAccessKey(label)).second) faults.push_back(at + ": named twice");
      if (sub) Walk(sub, at, true, faults);
    }
  }
};

TEST_F(RawTextMenus, EveryMenuOfTheShippedMenuFileReadsAsWordsWithItsAccessKey) {
  // The Insert menu takes the insert bar's object files that the menu file
  // does not name.
  const fs::path objects = fs::path(pl::SourceConfigDir()) / "Objects";
  for (const auto& entry : fs::recursive_directory_iterator(objects)) {
    if (entry.is_regular_file())
      WriteConfig("Objects/" + fs::relative(entry.path(), objects).generic_string(),
                  pl::ReadFileBytes(entry.path().string()));
  }
  const std::string shipped = pl::ReadFileBytes(pl::SourceConfigDir() + "/Menus/czmenus.xml");
  WriteConfig("Menus/czmenus.xml", shipped);
  JSMenuManager menus;
  ASSERT_EQ(menus.Load(), 1);
  std::vector<std::string> faults;
  size_t bars = 0;
  const std::regex bar(R"re(<MENUBAR\b[^>]*\bid="([^"]+)")re");
  for (std::sregex_iterator at(shipped.begin(), shipped.end(), bar), end; at != end; ++at) {
    HMENU menu = menus.FindMenu(CString(pl::FromUtf8((*at)[1].str())));
    if (!menu) continue;
    ++bars;
    const bool menuBar = (*at)[1].str() == "TLMainWindow" || (*at)[1].str() == "TLMainSite";
    Walk(menu, (*at)[1].str(), menuBar, faults);
  }
  EXPECT_GE(bars, 2u);
  EXPECT_TRUE(faults.empty()) << ::testing::PrintToString(faults);
}

TEST(RawTextToolbars, EveryLabelAndTipOfTheShippedToolbarsReadsAsWords) {
  const std::regex text(R"re(\b(?:label|toolTip)="([^"]*)")re");
  std::vector<std::string> faults;
  size_t texts = 0;
  for (const auto& entry : fs::recursive_directory_iterator(fs::path(pl::SourceConfigDir()) / "Toolbars")) {
    if (entry.path().extension() != ".xml") continue;
    const std::string file = pl::ReadFileBytes(entry.path().string());
    for (std::sregex_iterator at(file.begin(), file.end(), text), end; at != end; ++at, ++texts) {
      if (IsRawText((*at)[1].str())) faults.push_back(entry.path().filename().string() + ": " + (*at)[1].str());
    }
  }
  EXPECT_GT(texts, 50u);
  EXPECT_TRUE(faults.empty()) << ::testing::PrintToString(faults);
}

TEST(RawTextDialogs, EveryDialogCaptionOfTheResourceScriptsReadsAsWords) {
  const std::regex caption(R"re(^\s*CAPTION\s+"([^"]*)")re");
  std::vector<std::string> faults;
  size_t captions = 0;
  for (const auto& entry : fs::directory_iterator(pl::SourceFile("resources"))) {
    if (entry.path().extension() != ".rc") continue;
    std::istringstream script(pl::ReadFileBytes(entry.path().string()));
    std::smatch found;
    for (std::string line; std::getline(script, line);) {
      if (!std::regex_search(line, found, caption)) continue;
      ++captions;
      if (IsRawText(found[1].str())) faults.push_back(entry.path().filename().string() + ": " + found[1].str());
    }
  }
  EXPECT_GT(captions, 100u);
  EXPECT_TRUE(faults.empty()) << ::testing::PrintToString(faults);
}

}  // namespace
