// The review mail reaches the desktop's mail program as its argument list:
// a stand-in "xdg-email" on the PATH records what it was given.
#include "workflow/messaging/ui/review_mail.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "SiteFTP/definitions/site_info.h"
#include "platform/win/input/activation.h"
#include "platform/win/system/message_box.h"
#include "platform/win/windows/window.h"
#include "platform/win/windows/window_state.h"
#include "shell/dialogs/testing/program_dialog_test.h"
#include "workflow/messaging/ui/mail_message.h"

namespace {

namespace fs = std::filesystem;

// Runs each test with a PATH made of the scratch "bin" folder alone, so the mail program found is
// the one the test put there, or none.
class ReviewMailTest : public ProgramDialogTest {
 protected:
  void SetUp() override {
    ProgramDialogTest::SetUp();
    SetUpDialogs(u"Quillory Mail Test", {"messaging.xml", "site_administration.xml", "workspace.xml"});
    // Copied into a string before the change, since setenv may invalidate the pointer that getenv
    // returned.
    formerPath_ = std::getenv("PATH") ? std::getenv("PATH") : "";
    fs::create_directories(scratch_ / "bin");
    setenv("PATH", (scratch_ / "bin").c_str(), 1);
  }
  void TearDown() override {
    // The environment belongs to the whole process, so later tests would otherwise look for
    // programs in this test's folder.
    setenv("PATH", formerPath_.c_str(), 1);
    ProgramDialogTest::TearDown();
  }

  // The stand-in writes each argument followed by a NUL and exits with the code.
  void InstallMailProgram(int exitCode) {
    const fs::path program = fs::path(scratch_ / "bin") / "xdg-email";
    // A NUL ends each argument because the mail body may hold line breaks but no argument can hold
    // a NUL. The temporary stream closes at the end of the statement, so the script is complete
    // before it is run.
    std::ofstream(program) << "#!/bin/sh\nfor a in \"$0\" \"$@\"; do printf '%s\\0' \"$a\"; done > \""
                           << (scratch_ / "argv") << "\"\nexit " << exitCode << "\n";
    ::chmod(program.c_str(), 0755);
  }
  std::vector<std::string> RecordedArguments() {
    std::ifstream in(scratch_ / "argv", std::ios::binary);
    std::vector<std::string> arguments;
    // Empty arguments are kept as empty strings; the last NUL adds none. When the program was
    // never started there is no file and the result is empty.
    for (std::string argument; std::getline(in, argument, '\0');) arguments.push_back(argument);
    // The shell's $0 is the path the script was started by; only its file name is the same on each
    // run.
    if (!arguments.empty()) arguments.front() = fs::path(arguments.front()).filename().string();
    return arguments;
  }
  static std::string Text(const char16_t* key) { return pl::ToUtf8(std::u16string_view(LookupLocalizedString(key))); }

  std::string formerPath_;
};

TEST_F(ReviewMailTest, AReviewMailWithoutCommentCarriesTheNoCommentTextToEachRecipient) {
  InstallMailProgram(0);
  pl::ScriptedMessageBoxes boxes;
  CSiteInfo site;
  site.m_RootURL = u"http://shop.test/";
  // Given as bo, al but expected below as al, bo, because the set sorts the addresses.
  SendReviewMail({u"bo@shop.test", u"al@shop.test"}, CString(), &site, u"Prices");
  CString subject, body;
  FormatLocalizedString(subject, u"czWorkflow/email/subject", CString(u"Prices"));
  FormatLocalizedString(body, u"czWorkflow/email/body", CString(u"Prices"), CString(u"shop.test/"),
                        CString(LookupLocalizedString(u"czWorkflow/workflow console/last comment/no comment")));
  // The exact comparison below formats its expected body from the same template, so it would also
  // pass if the template left the comment out; this line rules that out.
  EXPECT_NE(pl::ToUtf8(body).find(Text(u"czWorkflow/workflow console/last comment/no comment")), std::string::npos);
  EXPECT_EQ(RecordedArguments(), (std::vector<std::string>{"xdg-email", "--subject", pl::ToUtf8(subject), "--body",
                                                           pl::ToUtf8(body), "al@shop.test", "bo@shop.test"}));
  EXPECT_TRUE(boxes.Shown().empty());
}

TEST_F(ReviewMailTest, TextsAndAttachmentsReachTheMailProgramUntouchedAndOptionsAreRefused) {
  InstallMailProgram(0);
  MAPIMailMessage message;
  message.subject = u"Q&A \"today\"";
  // Quotes, "$(...)", backticks and a line break would all be altered if a shell parsed the text
  // on its way to the program.
  message.noteText = u"Line one\n$(touch gone); 'x' `y` mailto:a@b?cc=c";
  EXPECT_TRUE(message.AddAttachment(u"/tmp/key file.qck", u"Key"));
  EXPECT_TRUE(message.AddRecipient(u"bo@shop.test"));
  // An address that starts with "--" would reach the program as an option. It is refused when
  // added, and the message can still be sent to the recipient accepted before it.
  EXPECT_FALSE(message.AddRecipient(u"--attach=/etc/passwd"));
  EXPECT_EQ(message.ErrorState(), MAPIMailMessage::kBadRecipient);
  EXPECT_TRUE(message.Send(MAPIMailMessage::kDialogFlag, true));
  // The attachment is passed by its path, space included, as a single argument; its display name
  // "Key" does not appear.
  EXPECT_EQ(RecordedArguments(), (std::vector<std::string>{"xdg-email", "--subject", "Q&A \"today\"", "--body",
                                                           "Line one\n$(touch gone); 'x' `y` mailto:a@b?cc=c",
                                                           "--attach", "/tmp/key file.qck", "bo@shop.test"}));
  EXPECT_FALSE(fs::exists("gone"));
}

// While the mail program's compose window is open the program's windows
// take no input; afterwards the active one is enabled and active again.
TEST_F(ReviewMailTest, TheProgramsWindowsWaitForTheMailProgram) {
  const fs::path program = fs::path(scratch_ / "bin") / "xdg-email";
  const fs::path go = scratch_ / "go";
  {
    // Written aside and moved in whole, so that no writer holds the file
    // the program is started from.
    const fs::path written = scratch_ / "xdg-email.new";
    std::ofstream(written) << "#!/bin/sh\nwhile [ ! -e \"" << go.string() << "\" ]; do sleep 0.05; done\nexit 0\n";
    ::chmod(written.c_str(), 0755);
    fs::rename(written, program);
  }
  const HWND window = ::CreateWindowExW(0, u"STATIC", u"Owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 100,
                                        nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(window, nullptr);
  ::SetActiveWindow(window);
  std::atomic<bool> disabledMeanwhile = false;
  std::thread watcher([&] {
    // After 30 seconds the watcher writes the file anyway: Send then returns and the test fails on
    // disabledMeanwhile instead of hanging.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (::IsWindowEnabled(window) && std::chrono::steady_clock::now() < end)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    disabledMeanwhile = !::IsWindowEnabled(window);
    std::ofstream(go) << "go";
  });
  MAPIMailMessage message;
  message.subject = u"Subject";
  EXPECT_TRUE(message.AddRecipient(u"bo@shop.test"));
  EXPECT_TRUE(message.Send(MAPIMailMessage::kDialogFlag, true));
  // Joined before the flag is read and before the window is destroyed, as the watcher still uses
  // both until it ends.
  watcher.join();
  EXPECT_TRUE(disabledMeanwhile);
  EXPECT_TRUE(::IsWindowEnabled(window));
  EXPECT_EQ(::GetActiveWindow(), window);
  ::DestroyWindow(window);
}

TEST_F(ReviewMailTest, AMailProgramThatFailsOrIsMissingIsReportedToTheUser) {
  struct Case {
    bool installed;
    const char16_t* key;
  };
  // A program that is there but exits with 3 gives the first text; no program at all gives the
  // second.
  for (const Case& c :
       {Case{true, u"workspace/error/no email client"}, Case{false, u"workspace/error/email client not found"}}) {
    SCOPED_TRACE(pl::ToUtf8(std::u16string_view(c.key)));
    // The first round finds nothing to remove, which is no error; the second removes the program
    // that the first installed.
    fs::remove(fs::path(scratch_ / "bin") / "xdg-email");
    // 3 is what a refused log-in to the mail program gives: a failure too.
    if (c.installed) InstallMailProgram(3);
    // Availability depends on the program being present, not on its success: it is true even for
    // the one that exits with 3.
    EXPECT_EQ(IsMAPIAvailable(), c.installed);
    pl::ScriptedMessageBoxes boxes;
    EXPECT_EQ(SendMailToRecipients({u"bo@shop.test"}, u"Subject", u"Body"), 0);
    ASSERT_FALSE(boxes.Shown().empty());
    CString expected;
    FormatLocalizedString(expected, c.key, CString(LookupLocalizedString(u"app/title")));
    EXPECT_EQ(boxes.Shown().back().text, std::u16string(expected.GetString()));
  }
}

}  // namespace
