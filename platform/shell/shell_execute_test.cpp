/*
 * Runs real shell requests inside a scratch folder and judges them by the code that comes back and
 * by what the started process wrote to disk. The fixture points $QUILLORY_OPENER at a small script
 * that writes its arguments to a file beside itself, so each document request is checked by
 * reading that file. Execute waits for the process to end, which makes reading straight afterwards
 * reliable; the one call that goes around it has to poll.
 */
#include "platform/shell/shell_execute.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include <gtest/gtest.h>

#include "platform/base/strings/utf.h"
#include "platform/base/system/last_error.h"
#include "platform/fs/file_url.h"
#include "platform/fs/native_path.h"
#include "platform/fs/scratch_folder.h"

namespace pl {
namespace {

class ShellExecuteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A stand-in for the desktop's opener that notes what it was given.
    opener_ = scratch_.Write("opener", "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$(dirname \"$0\")/opened\"\n");
    chmod(opener_.c_str(), 0755);
    setenv("QUILLORY_OPENER", opener_.c_str(), 1);
  }
  void TearDown() override { unsetenv("QUILLORY_OPENER"); }

  // Runs the request to its end; returns hInstApp.
  INT_PTR Execute(const char16_t* verb, const std::u16string& file, const char16_t* parameters = nullptr) {
    SHELLEXECUTEINFOW info = {};
    info.cbSize = sizeof info;
    // Without SEE_MASK_NOCLOSEPROCESS no process handle would come back, and there would be
    // nothing to wait on below.
    info.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_FLAG_NO_UI;
    info.lpVerb = verb;
    info.lpFile = file.c_str();
    info.lpParameters = parameters;
    info.nShow = SW_SHOW;
    const BOOL ok = ShellExecuteEx(&info);
    const INT_PTR code = reinterpret_cast<INT_PTR>(info.hInstApp);
    // The two ways of reporting have to agree: TRUE goes with a code above 32, FALSE with 32 or
    // less.
    EXPECT_EQ(ok != FALSE, code > 32);
    if (info.hProcess) {
      EXPECT_EQ(WaitForSingleObject(info.hProcess, INFINITE), WAIT_OBJECT_0);
      CloseHandle(info.hProcess);
    }
    return code;
  }
  std::string Opened() { return ScratchFolder::Read(scratch_ / "opened"); }

  ScratchFolder scratch_;
  std::string opener_;
};

TEST_F(ShellExecuteTest, DocumentsFoldersAndUrlsGoToTheOpener) {
  const std::string page = scratch_.Write("site/Page One.htm", "<p>");
  // Asked for in the wrong case, SITE/page one.htm must still reach the opener as it is spelled on
  // disk, site/Page One.htm.
  EXPECT_GT(Execute(u"open", FromNative(scratch_ / "SITE/page one.htm")), 32);
  EXPECT_EQ(Opened(), page + "\n");
  // A file URL, with no verb, must arrive as the plain native path.
  EXPECT_GT(Execute(nullptr, PathToFileURL(FromNative(page))), 32);
  EXPECT_EQ(Opened(), page + "\n");
  EXPECT_GT(Execute(u"explore", FromNative(scratch_ / "site")), 32);
  EXPECT_EQ(Opened(), scratch_ / "site" + "\n");
  EXPECT_GT(Execute(u"open", u"https://example.org/a b?x=1"), 32);
  EXPECT_EQ(Opened(), "https://example.org/a b?x=1\n");
  // The plain call does not wait for the opener.
  EXPECT_GT(reinterpret_cast<INT_PTR>(
                ShellExecute(nullptr, u"open", u"mailto:someone@example.org", nullptr, nullptr, SW_SHOWNORMAL)),
            32);
  // Up to 500 tries 10 ms apart, about five seconds; until the opener has run, the file still
  // holds the previous URL.
  for (int i = 0; i < 500 && Opened() != "mailto:someone@example.org\n"; ++i) usleep(10000);
  EXPECT_EQ(Opened(), "mailto:someone@example.org\n");
}

TEST_F(ShellExecuteTest, ProgramsStartWithTheirParameters) {
  const std::string program = scratch_.Write(
      "tools/tool.sh", "#!/bin/sh\nfor a in \"$@\"; do printf '[%s]' \"$a\"; done > \"$(dirname \"$0\")/ran\"\n");
  chmod(program.c_str(), 0755);
  MapDrive(u'Q', scratch_.path());
  EXPECT_GT(Execute(u"open", u"Q:\\tools\\tool.sh", u"one \"two three\" a\\\"b Q:\\site\\x.htm"), 32);
  MapDrive(u'Q', "");
  // Quotes group "two three" into one parameter, \" gives a literal quote, and the path on the
  // mapped drive arrives in native form although no such file exists.
  EXPECT_EQ(ScratchFolder::Read(scratch_ / "tools/ran"), "[one][two three][a\"b][" + scratch_ / "site/x.htm" + "]");
}

TEST_F(ShellExecuteTest, FailuresAnswerShellCodes) {
  EXPECT_EQ(Execute(u"open", FromNative(scratch_ / "missing.htm")), SE_ERR_FNF);
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(Execute(u"open", FromNative(scratch_ / "no/dir/x.htm")), SE_ERR_PNF);
  scratch_.Write("doc.txt", "x");
  EXPECT_EQ(Execute(u"print", FromNative(scratch_ / "doc.txt")), SE_ERR_NOASSOC);
  EXPECT_EQ(Execute(u"explore", FromNative(scratch_ / "doc.txt")), SE_ERR_NOASSOC);
  // An opener that cannot be started counts as a missing association, not as a missing file:
  // doc.txt itself is there.
  setenv("QUILLORY_OPENER", "/no/such/opener", 1);
  EXPECT_EQ(Execute(u"open", FromNative(scratch_ / "doc.txt")), SE_ERR_NOASSOC);
  EXPECT_EQ(GetLastError(), ERROR_NO_ASSOCIATION);
}

}  // namespace
}  // namespace pl
