/*
 * Runs LaunchVyrel against a fake page and a shell script that stands for the editor, then
 * compares the script's log with the expected arguments. The fixture keeps the registry, temporary
 * files, movie and page in a scratch folder, so each test begins with no editor version installed.
 * A test installs the 6.0 key when it wants the page copy and the read-only question, sets the
 * fake's answers, launches, and waits for the log before reading it. What the launch asked of the
 * page is read back from the fake's fields.
 */
#include "images/outside/movie_editor_launch.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "platform/base/strings/utf.h"
#include "platform/fs/file_info.h"
#include "platform/fs/file_ops.h"
#include "platform/fs/native_path.h"
#include "platform/fs/scratch_folder.h"
#include "platform/fs/test_files.h"
#include "platform/reg/registry.h"
#include "platform/win/system/message_box.h"

namespace {

CString MovieTestPath(const std::string& native) { return CString(pl::FromNative(native).c_str()); }

// The read-only question's button that makes the files writable.
constexpr int kMakeWritableAnswer = 32900;

// Answers calls from its fields and records what it was given, so a test sets the answers before
// Launch and reads the records after. The default answer is IDCANCEL, so a question a test did not
// expect shows up as a cancelled launch.
class RecordingMoviePage : public MovieRoundTripPage {
 public:
  CString LocalPath() override { return localPath; }
  bool WriteCopy(const CString& path) override {
    std::string native;
    pl::ToNative(path.View(), pl::PathLookup::kExisting, native);
    std::ofstream(native) << "<html>copy</html>";
    copies.push_back(path);
    return true;
  }
  CString MovieSource(const CString&, bool& siteFile) override {
    siteFile = sourceInSite;
    return source;
  }
  int AskAboutReadOnly(const CString& fileNames) override {
    asked.push_back(pl::ToUtf8(fileNames.View()));
    return answer;
  }
  int SiteFileToBeWritten(const CString& path) override {
    toldSiteView.push_back(path);
    return siteViewAnswer;
  }
  void WatchResponse(const CString& movie, const CString& response, const CString& html) override {
    watchedMovie = movie;
    responseFile = response;
    htmlFile = html;
    ++watched;
  }

  CString localPath, source, watchedMovie, responseFile, htmlFile;
  bool sourceInSite = false;
  int answer = IDCANCEL, siteViewAnswer = 0, watched = 0;
  std::vector<CString> copies, toldSiteView;
  std::vector<std::string> asked;
};

// The stand-in editor writes each argument on a line of its own into the
// file named by $FAKE_EDITOR_LOG.
class MovieEditorLaunchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("QUILLORY_REGISTRY_DIR", (scratch_ / "registry").c_str(), 1);
    setenv("TMPDIR", scratch_.path().c_str(), 1);
    // The script writes to a .part file and renames it, so the log appears with all its lines or
    // not at all; WaitForLog needs this because it reads the log as soon as the name exists.
    editor_ = scratch_.Write("bin/movie editor",
                             "#!/bin/sh\n{ for a in \"$@\"; do printf '%s\\n' \"$a\"; done; } "
                             "> \"$FAKE_EDITOR_LOG.part\" && mv \"$FAKE_EDITOR_LOG.part\" \"$FAKE_EDITOR_LOG\"\n");
    chmod(editor_.c_str(), 0755);
    log_ = scratch_ / "editor.log";
    setenv("FAKE_EDITOR_LOG", log_.c_str(), 1);
    movie_ = scratch_.Write("site/intro.swf", "FWS");
    page_.localPath = MovieTestPath(scratch_.Write("site/index.htm", "<html></html>"));
  }
  void TearDown() override {
    unsetenv("QUILLORY_REGISTRY_DIR");
    unsetenv("TMPDIR");
    unsetenv("FAKE_EDITOR_LOG");
  }
  static void InstallVersion(const char16_t* key) {
    HKEY handle = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, key, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &handle, nullptr),
              ERROR_SUCCESS);
    RegCloseKey(handle);
  }
  std::string WaitForLog() {
    // The log may appear after Launch has returned, so it is polled: 200 turns of 25 ms, about
    // five seconds in all. A missing log yields a text that then shows in the failed comparison.
    for (int i = 0; i < 200 && !std::filesystem::exists(log_); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
    return std::filesystem::exists(log_) ? pl::ReadFileBytes(log_) : std::string("(the editor never ran)");
  }
  static std::string Native(const CString& path) {
    std::string native;
    pl::ToNative(path.View(), pl::PathLookup::kExisting, native);
    return native;
  }
  static void MakeReadOnly(const std::string& native) { chmod(native.c_str(), 0444); }
  static bool Writable(const std::string& native) {
    return (std::filesystem::status(native).permissions() & std::filesystem::perms::owner_write) !=
           std::filesystem::perms::none;
  }
  int Launch(bool& cancelled, bool placeholder = false) {
    return LaunchVyrel(page_, MovieTestPath(movie_), MovieTestPath(editor_), cancelled, placeholder);
  }

  pl::ScratchFolder scratch_{"movie-editor-launch"};
  std::string editor_, log_, movie_;
  RecordingMoviePage page_;
};

TEST_F(MovieEditorLaunchTest, ANewEditorGetsThePageCopyAndTheExactArguments) {
  InstallVersion(u"Software\\Orvanel\\Vyrel\\6.0");
  // Starts true so that the check below proves LaunchVyrel resets it.
  bool cancelled = true;
  ASSERT_EQ(Launch(cancelled), 1);
  EXPECT_FALSE(cancelled);
  ASSERT_EQ(page_.copies.size(), 1u);
  EXPECT_EQ(page_.htmlFile, page_.copies[0]);
  EXPECT_EQ(Native(page_.htmlFile), scratch_ / "site/index.htm.TMP") << "a page copy beside the page";
  EXPECT_EQ(page_.watchedMovie, MovieTestPath(movie_));
  EXPECT_EQ(WaitForLog(), "-qvlaunchandedit\n-qvresponsefile=" + Native(page_.responseFile) +
                              "\n-qvhtmlsource=" + Native(page_.htmlFile) + "\n-qvhostname=Quillory\n" + movie_ + "\n");
  EXPECT_TRUE(page_.asked.empty()) << "writable files are not asked about";
}

TEST_F(MovieEditorLaunchTest, AnOldEditorOrAPlaceholderWithoutAPageGetsTheShortForm) {
  bool cancelled = false;
  ASSERT_EQ(Launch(cancelled), 1) << "no version 6 installed";
  EXPECT_TRUE(page_.copies.empty());
  EXPECT_EQ(WaitForLog(), "-qvlaunchandedit\n-qvresponsefile=" + Native(page_.responseFile) +
                              "\n-qvhtmlsource=\n-qvhostname=Quillory\n" + movie_ + "\n");
  // The second launch writes to the same log name; left in place, the first run's log would
  // satisfy WaitForLog at once.
  std::filesystem::remove(log_);

  InstallVersion(u"Software\\Orvanel\\Vyrel\\6.0");
  // With no local path and a placeholder asked for, PrepareMoviePageCopy returns no copy, so the
  // arguments fall back to the launchandedit form.
  page_.localPath.Empty();
  ASSERT_EQ(Launch(cancelled, true), 1);
  EXPECT_TRUE(page_.copies.empty()) << "a placeholder of a page without a file has no copy";
  EXPECT_TRUE(page_.watchedMovie.IsEmpty());
  EXPECT_EQ(WaitForLog(), "-qvlaunchandedit\n-qvresponsefile=" + Native(page_.responseFile) +
                              "\n-qvhtmlsource=\n-qvhostname=Quillory\n" + movie_ + "\n");
}

TEST_F(MovieEditorLaunchTest, AReadOnlyMovieOrSourceIsAskedAbout) {
  InstallVersion(u"Software\\Orvanel\\Vyrel\\6.0");
  const std::string source = scratch_.Write("site/src/intro.fla", "x");
  page_.source = MovieTestPath(source);
  page_.sourceInSite = true;
  struct Case {
    const char* what;
    int answer, siteViewAnswer;
    bool started, writable, toldSiteView;
  };
  const Case cases[] = {
      {"Cancel starts nothing", IDCANCEL, 0, false, false, false},
      {"the site's file view gives up", kMakeWritableAnswer, -1, false, false, true},
      {"leave them read-only", 1, 0, true, false, false},
      {"make them writable", kMakeWritableAnswer, 0, true, true, true},
  };
  for (const Case& c : cases) {
    // The round before may have made either file writable, so both are set read-only again.
    MakeReadOnly(movie_);
    MakeReadOnly(source);
    page_.asked.clear();
    page_.toldSiteView.clear();
    page_.watched = 0;
    page_.answer = c.answer;
    page_.siteViewAnswer = c.siteViewAnswer;
    // Removing a log that does not exist is no error, as in the first round.
    std::filesystem::remove(log_);
    bool cancelled = false;
    EXPECT_EQ(Launch(cancelled), c.started ? 1 : 0) << c.what;
    EXPECT_EQ(cancelled, !c.started) << c.what;
    EXPECT_EQ(page_.asked, std::vector<std::string>{"intro.swf, intro.fla"}) << c.what;
    EXPECT_EQ(page_.watched, c.started ? 1 : 0) << c.what;
    EXPECT_EQ(!page_.toldSiteView.empty(), c.toldSiteView) << c.what;
    // Both files must be writable to count: when the site view gives up, the movie has been
    // changed but the source has not, and that row expects false.
    EXPECT_EQ(Writable(movie_) && Writable(source), c.writable) << c.what;
    // Rows that start nothing skip the wait, which would otherwise run its full five seconds.
    if (c.started) {
      EXPECT_NE(WaitForLog(), "(the editor never ran)") << c.what;
    }
  }
}

}  // namespace
