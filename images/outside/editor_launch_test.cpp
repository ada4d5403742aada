/*
 * Tests the launch functions by running a shell script in place of an editor and reading back what
 * it received. The fixture writes the script to a scratch folder, and the script logs its working
 * folder and arguments to a file that WaitForLog waits for. Argument splitting and the bitmap
 * editor's argument lists are checked directly, without starting anything. A fake page stands in
 * for the edited document and records the calls LaunchTindral makes on it.
 */
#include "images/outside/editor_launch.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "images/outside/bitmap_editor_launch.h"
#include "platform/base/strings/utf.h"
#include "platform/fs/native_path.h"
#include "platform/fs/scratch_folder.h"
#include "platform/fs/test_files.h"

namespace {

CString ProgramFormOfNative(const std::string& native) { return CString(pl::FromNative(native).c_str()); }

// An editor that writes its working folder and each argument on a line of
// its own into the file named by $FAKE_EDITOR_LOG.
class EditorLaunchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The script writes to a .part file and renames it at the end. The log therefore appears under
    // its final name only when complete, and WaitForLog cannot read half of it. The space in the
    // script's name also tests program paths with blanks.
    editor_ = scratch_.Write("bin/fake editor",
                             "#!/bin/sh\n{ pwd; for a in \"$@\"; do printf '%s\\n' \"$a\"; done; } "
                             "> \"$FAKE_EDITOR_LOG.part\" && mv \"$FAKE_EDITOR_LOG.part\" "
                             "\"$FAKE_EDITOR_LOG\"\n");
    chmod(editor_.c_str(), 0755);
    log_ = scratch_ / "editor.log";
    // The started script inherits this variable, so it has to be set before a launch.
    setenv("FAKE_EDITOR_LOG", log_.c_str(), 1);
  }
  void TearDown() override { unsetenv("FAKE_EDITOR_LOG"); }

  std::string WaitForLog() {
    // The editor runs detached, so the test has to poll: 200 rounds of 25 ms give it about five
    // seconds. After that a readable text is returned, which makes the comparison fail with a
    // clear message.
    for (int i = 0; i < 200 && !std::filesystem::exists(log_); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
    return std::filesystem::exists(log_) ? pl::ReadFileBytes(log_) : std::string("(the editor never ran)");
  }

  pl::ScratchFolder scratch_{"editor-launch"};
  std::string editor_, log_;
};

TEST_F(EditorLaunchTest, TheEditorGetsExactlyTheArgumentsWithoutAShell) {
  // The blanks, the semicolon and $HOME would be split or expanded by a shell. The test passes
  // only if the name arrives unchanged as one argument.
  const std::string picture = scratch_.Write("pics/my picture; rm -rf $HOME.jpg", "x");
  ASSERT_EQ(LaunchExternalEditor(ProgramFormOfNative(editor_), ProgramFormOfNative(picture), u"/p\"C:\\a page.htm\" -x",
                                 false),
            kEditorStarted);
  // The quotes inside /p"C:\a page.htm" group the blank and vanish, while the backslash stays
  // because no quote follows it.
  EXPECT_EQ(WaitForLog(), scratch_.path() + "/pics\n" + picture + "\n/pC:\\a page.htm\n-x\n");
}

TEST_F(EditorLaunchTest, ArgumentsMayComeFirstAndMoviesGoAlone) {
  const std::string page = scratch_.Write("page.css", "x");
  ASSERT_EQ(LaunchExternalEditor(ProgramFormOfNative(editor_), ProgramFormOfNative(page), u"/s\"body\"", true),
            kEditorStarted);
  EXPECT_EQ(WaitForLog(), scratch_.path() + "\n/sbody\n" + page + "\n");
  // Without this, WaitForLog would find the first run's log and return it at once.
  std::filesystem::remove(log_);
  // The capitals check that the extension is compared without regard to case.
  const std::string movie = scratch_.Write("intro.SWF", "x");
  ASSERT_EQ(LaunchExternalEditor(ProgramFormOfNative(editor_), ProgramFormOfNative(movie), u"-ignored", false),
            kEditorStarted);
  EXPECT_EQ(WaitForLog(), scratch_.path() + "\n" + movie + "\n");
}

TEST_F(EditorLaunchTest, EachFailureHasItsOwnAnswer) {
  const std::string file = scratch_.Write("a.gif", "x");
  const std::string notRunnable = scratch_.Write("bin/plain", "text");
  struct Case {
    CString exe, file;
    int expected;
  };
  // The last row names a folder: it exists, so it gets past the path check, but it is not a
  // regular file. A missing editor and a missing file share one answer.
  const Case cases[] = {
      {u"", ProgramFormOfNative(file), kNoValidEditor},
      {ProgramFormOfNative(scratch_ / "bin/missing"), ProgramFormOfNative(file), kInvalidEditorPath},
      {ProgramFormOfNative(editor_), ProgramFormOfNative(scratch_ / "missing.gif"), kInvalidEditorPath},
      {ProgramFormOfNative(notRunnable), ProgramFormOfNative(file), kEditorNotRunnable},
      {ProgramFormOfNative(scratch_ / "bin"), ProgramFormOfNative(file), kEditorNotRunnable},
  };
  for (const Case& c : cases)
    EXPECT_EQ(LaunchExternalEditor(c.exe, c.file, u"", false), c.expected) << pl::ToUtf8(c.exe.GetString());
  // All these cases return before a process is spawned, so there is nothing to wait for.
  EXPECT_FALSE(std::filesystem::exists(log_));
}

TEST(SplitCommandArgumentsTest, SplitsAsWindowsProgramsDo) {
  struct Case {
    const char16_t* text;
    std::vector<CString> arguments;
  };
  // The C++ escapes hide the real text. The fifth row reads a\\b "c\"d" "": two backslashes stay
  // before a plain letter, an escaped quote becomes part of c"d, and the empty pair gives an empty
  // argument. In the last row two backslashes before a quote become one, and the quote then opens
  // a group.
  const Case cases[] = {
      {u"", {}},
      {u"  a  b\t c ", {u"a", u"b", u"c"}},
      {u"\"a b\" c", {u"a b", u"c"}},
      {u"/p\"C:\\x y\\p.htm\" /s\"h1\"", {u"/pC:\\x y\\p.htm", u"/sh1"}},
      {u"a\\\\b \"c\\\"d\" \"\"", {u"a\\\\b", u"c\"d", u""}},
      {u"x\\\\\"y z\"", {u"x\\y z"}},
  };
  for (const Case& c : cases) EXPECT_EQ(SplitCommandArguments(c.text), c.arguments) << pl::ToUtf8(c.text);
}

// A page whose copy is written as the test says, and whose watched response
// is kept.
class FakeRoundTripPage : public RoundTripPage {
 public:
  CString LocalPath() override { return localPath; }
  bool WriteCopy(const CString& path) override {
    // Only the path is noted; nothing is written to the file.
    copies.push_back(path);
    return writable;
  }
  void MarkPlaceholder(bool on) override { marks.push_back(on); }
  void WatchResponse(const CString& image, const CString& response, const CString& html) override {
    watchedImage = image;
    watchedResponse = response;
    watchedHtml = html;
  }
  CString localPath, watchedImage, watchedResponse, watchedHtml;
  std::vector<CString> copies;
  std::vector<bool> marks;
  bool writable = true;
};

TEST_F(EditorLaunchTest, AFileOutsideAnyPageGetsTheShortFormInItsFolder) {
  const std::string picture = scratch_.Write("site/logo.gif", "x");
  ASSERT_NE(LaunchTindralForFile(ProgramFormOfNative(picture), ProgramFormOfNative(editor_)), 0);
  // The first line is the picture's folder, not the editor's, and the response argument holds the
  // bare file name.
  EXPECT_EQ(WaitForLog(),
            scratch_.path() + "/site\n-qvlaunchandedit=.gif.jpg.png\n-qvresponsefile=logo.gif\n" + picture + "\n");
}

TEST_F(EditorLaunchTest, WithoutPageCopiesTheEditorGetsTheResponseFileAndThePicture) {
  // No version 4 editor is registered in the test's machine hive.
  setenv("QUILLORY_REGISTRY_DIR", (scratch_ / "registry").c_str(), 1);
  const std::string picture = scratch_.Write("site/photo.jpg", "x");
  FakeRoundTripPage page;
  // The page has a local path and could be copied, so a missing copy can only come from the
  // version check.
  page.localPath = ProgramFormOfNative(scratch_.Write("site/page.htm", "<p>"));
  ASSERT_EQ(LaunchTindral(page, ProgramFormOfNative(picture), ProgramFormOfNative(editor_), false), 1);
  unsetenv("QUILLORY_REGISTRY_DIR");
  EXPECT_TRUE(page.copies.empty());
  EXPECT_TRUE(page.watchedHtml.IsEmpty());
  EXPECT_EQ(page.watchedImage, ProgramFormOfNative(picture));
  std::string response;
  // LaunchTindral has already created the response file, so its name can be looked up as an
  // existing one and compared with the native path the script logged.
  pl::ToNative(std::u16string_view(page.watchedResponse.GetString()), pl::PathLookup::kExisting, response);
  EXPECT_EQ(WaitForLog(), scratch_.path() + "/site\n-qvlaunchandedit=.gif.jpg.png\n-qvresponsefile=" + response + "\n" +
                              picture + "\n");
}

TEST(BitmapEditorArgumentsTest, PageCopiesAddTheHtmlAndTheHostName) {
  // Only the lists are built here, so none of these files has to exist.
  const std::vector<CString> edit = BitmapEditorPageArguments(u"/tmp/r", u"/tmp/p.htm", u"/tmp/i.png", false);
  EXPECT_EQ(edit, (std::vector<CString>{u"-qvlaunchandedit=.gif.jpg.png", u"-qvresponsefile=/tmp/r",
                                        u"-qvhtml=/tmp/p.htm", u"-qvapp=Quillory", u"/tmp/i.png"}));
  const std::vector<CString> create = BitmapEditorPageArguments(u"/tmp/r", u"/tmp/p.htm", u"/tmp/i.png", true);
  // The placeholder switch takes the place of the type list, so the count stays at five.
  EXPECT_EQ(create[0], u"-qvcreateplaceholder");
  EXPECT_EQ(create.size(), 5u);
}

}  // namespace
