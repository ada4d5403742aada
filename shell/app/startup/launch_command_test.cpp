// How a handed-over command line is read: the outside editor's document
// query and the file names of a list.
#include "shell/app/startup/launch_command.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Each call starts from an empty vector because SplitFileList only appends. The line is a
// null-terminated pointer, so a case cannot hold a null character.
std::vector<std::u16string> Split(const char16_t* line, bool addresses = false) {
  std::vector<CString> names;
  SplitFileList(CString(line), names, addresses);
  std::vector<std::u16string> out;
  for (const CString& name : names) out.emplace_back(name.GetString());
  return out;
}

// The switch counts only at the end: the third case has it in front and is no query, while the
// last has nothing else and gives an empty path.
TEST(LaunchCommandTest, TheDocumentQueryEndsWithItsSwitch) {
  const struct {
    const char16_t* line;
    bool query;
    const char16_t* path;
  } cases[] = {
      {u"C:\\docs\\a.htm /checkForDocOpenAndModified", true, u"C:\\docs\\a.htm"},
      {u"  \"C:\\my docs\\a.htm\"  /CHECKFORDOCOPENANDMODIFIED \t ", true, u"C:\\my docs\\a.htm"},
      {u"/checkForDocOpenAndModified C:\\docs\\a.htm", false, nullptr},
      {u"C:\\docs\\a.htm", false, nullptr},
      {u"/checkForDocOpenAndModified", true, u""},
  };
  for (const auto& c : cases) {
    // The message shows the first 12 characters to identify the case, so every line in the table
    // must have at least that many.
    EXPECT_EQ(IsCheckDocOpenCommand(CString(c.line)), c.query) << std::string(c.line, c.line + 12);
    // Cases that are no query have a null path, and CheckDocOpenPath may not be called for them.
    if (c.query) {
      EXPECT_EQ(CheckDocOpenPath(CString(c.line)), CString(c.path));
    }
  }
}

TEST(LaunchCommandTest, FileListsSplitAtQuotesAndBeforeNewPaths) {
  using Names = std::vector<std::u16string>;
  const struct {
    const char16_t* line;
    Names names;
  } cases[] = {
      {u"\"C:\\a b.htm\" \"D:\\c.htm\"", {u"C:\\a b.htm", u"D:\\c.htm"}},
      {u"C:\\My Files\\a.htm", {u"C:\\My Files\\a.htm"}},
      {u"C:\\a.htm D:\\b.htm", {u"C:\\a.htm", u"D:\\b.htm"}},
      {u"C:\\a.htm \\\\server\\share\\b.htm", {u"C:\\a.htm", u"\\\\server\\share\\b.htm"}},
      {u"/home/me/a.htm /home/me/my b.htm", {u"/home/me/a.htm", u"/home/me/my b.htm"}},
      {u"\"C:\\open ended.htm", {u"\"C:\\open ended.htm"}},
      {u"a.htm \"b.htm\"", {u"a.htm", u"b.htm"}},
      {u"a b.htm \"c.htm\" d.htm", {u"a b.htm", u"c.htm", u"d.htm"}},
      {u"\"\" \"x.htm\"", {u"x.htm"}},
      {u"", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(Split(c.line), c.names);
}

TEST(LaunchCommandTest, LongListsArriveWholeAndNamesCanBecomeAddresses) {
  std::u16string line;
  std::vector<std::u16string> expected;
  for (int i = 0; i < 400; ++i) {
    // The letter repeats after 26 names, so the list holds duplicates, which must all come back in
    // order. Each name has 26 characters; 400 of them with 399 spaces make 10799.
    const std::u16string name = u"C:\\site\\page" + std::u16string(10, static_cast<char16_t>(u'a' + i % 26)) + u".htm";
    line += (i ? u" " : u"") + name;
    expected.push_back(name);
  }
  ASSERT_GT(line.size(), 8000u);
  EXPECT_EQ(Split(line.c_str()), expected);
  // The space is followed by "b.htm", not by an absolute path, so one address is expected. Only
  // its beginning and end are compared, which leaves open how the space is written.
  const std::vector<std::u16string> addresses = Split(u"/tmp/a b.htm", true);
  ASSERT_EQ(addresses.size(), 1u);
  EXPECT_EQ(addresses[0].rfind(u"file:", 0), 0u);
  EXPECT_EQ(addresses[0].substr(addresses[0].size() - 5), u"b.htm");
}

}  // namespace
