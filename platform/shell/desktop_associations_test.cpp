// The desktop's associations read from a private set of XDG folders: the
// default application of an extension's type, its edit action, Exec quoting
// and field codes, and the entry of a program.
#include "platform/shell/desktop_associations.h"

#include <gtest/gtest.h>

#include "platform/shell/testing/private_xdg.h"

namespace pl {
namespace {

// Each case pairs an Exec= value with the arguments expected from it. A field code vanishes even
// inside a word, so --title=%c leaves --title=, while an escaped quote inside a quoted path stays
// in the argument. The unclosed quote must give no arguments at all, not a partial list.
TEST(DesktopExec, QuotingEscapesAndFieldCodes) {
  const struct {
    const char* exec;
    std::vector<std::string> args;
  } cases[] = {
      {"\"/opt/my tools/bin/pic edit\" --new %F", {"/opt/my tools/bin/pic edit", "--new"}},
      {"/usr/bin/viewer %u --title=%c 100%%", {"/usr/bin/viewer", "--title=", "100%"}},
      {"\"/opt/a \\\"b\\\"/run\" -x", {"/opt/a \"b\"/run", "-x"}},
      {"  spaced   out  ", {"spaced", "out"}},
      {"\"/opt/unclosed -x", {}},
      {"", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(SplitDesktopExec(c.exec), c.args) << c.exec;
  // The path contains a slash, so it comes back without a PATH lookup; the test creates no such
  // file.
  EXPECT_EQ(DesktopExecProgram("\"/opt/my tools/bin/pic edit\" --new %F"), "/opt/my tools/bin/pic edit");
  // The folder of sh differs between machines, so only the leading slash and the last name are
  // checked.
  const std::string shell = DesktopExecProgram("sh -c 'x'");
  EXPECT_TRUE(shell.starts_with("/") && shell.ends_with("/sh")) << "a bare name is looked up on PATH: " << shell;
  EXPECT_EQ(DesktopExecProgram("no-such-program-anywhere %f"), "");
}

// The lookup starts from the upper-case .JPG and must still reach image/jpeg. Its list names
// missing.desktop first, which was never added, so pictures.desktop answers.
TEST(DesktopAssociations, DefaultApplicationOfAnExtension) {
  PrivateXdg xdg;
  xdg.AddEntry("pictures.desktop",
               "[Desktop Entry]\nType=Application\nName=Picture Tool\n"
               "Exec=\"/opt/pic tools/view\" %U\nActions=Print;EditIt;\n\n"
               "[Desktop Action Print]\nName=Print\nExec=/opt/pic/print %f\n\n"
               "[Desktop Action EditIt]\nName=Edit picture\nExec=/opt/pic/edit %f\n");
  // Hidden=true makes the entry count as deleted, although its program exists.
  xdg.AddEntry("hidden.desktop", "[Desktop Entry]\nName=Gone\nExec=/bin/true\nHidden=true\n");
  xdg.SetDefault("image/jpeg", "missing.desktop;pictures.desktop");
  xdg.SetDefault("image/png", "hidden.desktop");

  DesktopEntry entry;
  ASSERT_TRUE(FindDefaultDesktopEntry(u".JPG", entry)) << "the first listed entry that exists";
  EXPECT_EQ(entry.id, "pictures.desktop");
  EXPECT_EQ(entry.name, u"Picture Tool");
  ASSERT_EQ(entry.actions.size(), 2u);
  // Index 1 is EditIt because it is the second id in Actions=.
  EXPECT_EQ(entry.actions[1].name, u"Edit picture");
  EXPECT_EQ(entry.actions[1].exec, "/opt/pic/edit %f");
  EXPECT_FALSE(FindDefaultDesktopEntry(u".png", entry)) << "a hidden entry is no application";
  EXPECT_FALSE(FindDefaultDesktopEntry(u".gif", entry)) << "no default for the type";
  EXPECT_FALSE(FindDefaultDesktopEntry(u".nosuchextension", entry));
  EXPECT_FALSE(FindDefaultDesktopEntry(u"", entry));
}

// The match goes by the program an entry runs: a-other.desktop is there as a second candidate and
// must not be returned.
TEST(DesktopAssociations, EntryOfAProgram) {
  PrivateXdg xdg;
  const std::string program = xdg.AddProgram("bin/painter");
  xdg.AddEntry("a-other.desktop", "[Desktop Entry]\nName=Other\nExec=/bin/true\n");
  // The blanks around the name are deliberate; they must be trimmed when the entry is read.
  xdg.AddEntry("painter.desktop", "[Desktop Entry]\nName= Painter Deluxe \nExec=" + program + " %F\n");
  DesktopEntry entry;
  ASSERT_TRUE(FindDesktopEntryForProgram(program, entry));
  EXPECT_EQ(entry.name, u"Painter Deluxe");
  EXPECT_FALSE(FindDesktopEntryForProgram(xdg.Folder() / "bin/none", entry));
  EXPECT_FALSE(FindDesktopEntryForProgram("", entry));
}

}  // namespace
}  // namespace pl
