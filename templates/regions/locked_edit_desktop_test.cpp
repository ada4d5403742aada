// A page made from a template, edited from the keyboard on a desktop of the
// test's own: Select All, Delete, typing and Backspace at the region's start
// change only the editable region the caret is in, nothing asks, and the page
// saved keeps every locked part. The page lies in no site: the program first
// asks for its site's root folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>

#include "testing/program_desktop_test.h"
#include "testing/program_process.h"

// Named: the program tests share unity batches.
namespace locked_edit_desktop_test {

using program_process::ReadFile;

constexpr char kContentBegin[] = "<!-- InstanceBeginEditable name=\"content\" -->";
constexpr char kContentEnd[] = "<!-- InstanceEndEditable -->";

// The page around its content region, split there; the writer's own line
// breaks between tags do not count, and in the region's text a run of white
// space counts as the one space a reader sees.
struct Parts {
  std::string before, content, after;
};
Parts Split(const std::string& page) {
  const size_t begin = page.find(kContentBegin);
  const size_t end = page.find(kContentEnd, begin);
  if (begin == std::string::npos || end == std::string::npos) return {page, {}, {}};
  const size_t inside = begin + sizeof(kContentBegin) - 1;
  const auto space = [](unsigned char c) { return std::isspace(c) != 0; };
  const auto bare = [&](std::string text) {
    std::erase_if(text, space);
    return text;
  };
  const auto collapsed = [&](const std::string& text) {
    std::string seen;
    for (const char c : text) {
      if (!space(static_cast<unsigned char>(c)))
        seen += c;
      else if (!seen.empty() && seen.back() != ' ')
        seen += ' ';
    }
    if (!seen.empty() && seen.back() == ' ') seen.pop_back();
    return seen;
  };
  return {bare(page.substr(0, inside)), collapsed(page.substr(inside, end - inside)), bare(page.substr(end))};
}

class LockedEditDesktopTest : public desktop_session::ProgramDesktopTest {
 protected:
  LockedEditDesktopTest() : ProgramDesktopTest("locked-edit-desktop") {}
};

TEST_F(LockedEditDesktopTest, KeyboardEditsStayInTheEditableRegionAndTheSavedPageKeepsTheLockedParts) {
  const std::string page = scratch_ / "site/wholesale.html";
  const std::string original = ReadFile(page);
  child_ = program_.Start({page});
  // The page names its template from its site's root, and no site holds the
  // page: the program asks which folder is that root, proposing the page's
  // own, and the user takes it.
  ASSERT_TRUE(desktop_.WaitForActiveWindow("Choose the Site's Root Folder")) << desktop_.ActiveWindowName();
  Keys("Return");
  ASSERT_TRUE(desktop_.WaitForActiveWindow("Quillory - [Wholesale bread")) << desktop_.ActiveWindowName();
  // The action bar tells what the page allows once its state is known: the
  // page moves down then, and keys given meanwhile may be lost.
  ASSERT_TRUE(WaitFor([&] { return desktop_.ActionBarHeight() > 0; }));
  ASSERT_TRUE(desktop_.WaitUntilStill());
  // The splash screen may outlast the page's first still screen.
  ASSERT_TRUE(WaitForSplashGone());
  const size_t shown = ProgramWindows();
  // The caret starts in the content region: Select All takes that region
  // only, and Backspace at its start would reach into the locked navigation.
  Keys("ctrl+a");
  Keys("Delete");
  ASSERT_TRUE(desktop_.Xdotool({"type", "--delay", "100", "Rye loaves"}));
  Keys("ctrl+Home");
  Keys("BackSpace");
  ASSERT_TRUE(desktop_.WaitUntilStill());
  EXPECT_EQ(ProgramWindows(), shown) << "an edit inside the editable region asked";
  SaveAndPublish();
  std::string saved;
  ASSERT_TRUE(WaitFor([&] {
    saved = ReadFile(page);
    return saved != original;
  })) << "nothing saved";
  const Parts was = Split(original), now = Split(saved);
  EXPECT_EQ(now.content, "Rye loaves") << saved;
  EXPECT_EQ(now.before, was.before) << saved;
  EXPECT_EQ(now.after, was.after) << saved;
}

}  // namespace locked_edit_desktop_test
