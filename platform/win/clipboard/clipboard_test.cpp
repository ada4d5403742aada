/*
 * Checks the clipboard by writing blocks, closing, and reading them back, first inside one process
 * on the offscreen platform. Malformed HTML headers and calls from a thread that has not opened
 * the clipboard must fail with the right error. The last two tests work as a pair: one starts an X
 * server and runs this same binary twice, as writer and as reader, and the other is the body of
 * those child processes, which an environment variable tells apart.
 */
#include "platform/win/clipboard/clipboard.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "platform/base/system/last_error.h"
#include "platform/base/system/winerror.h"
#include "platform/gdi/gui_runtime.h"
#include "platform/win/testing/xvfb_session.h"
#include "platform/win/windows/window_automation.h"

using namespace std::literals;

namespace {

// The caller owns the block until SetClipboardData accepts it.
HGLOBAL Block(const void* data, size_t size) {
  HGLOBAL block = GlobalAlloc(GHND, size);
  std::memcpy(GlobalLock(block), data, size);
  GlobalUnlock(block);
  return block;
}

// The added unit is the ending zero, and each UTF-16 unit takes two bytes.
HGLOBAL WideBlock(const std::u16string& text) { return Block(text.c_str(), (text.size() + 1) * 2); }
HGLOBAL TextBlock(const std::string& text) { return Block(text.c_str(), text.size() + 1); }

std::string ReadBlock(HANDLE handle) {
  HGLOBAL block = reinterpret_cast<HGLOBAL>(handle);
  if (!block) return {};
  std::string bytes(static_cast<const char*>(GlobalLock(block)), GlobalSize(block));
  GlobalUnlock(block);
  return bytes;
}

// Cuts at the first zero; without one, find gives npos and substr keeps the whole text.
std::u16string ReadWide(HANDLE handle) {
  const std::string bytes = ReadBlock(handle);
  std::u16string text(bytes.size() / 2, u'\0');
  std::memcpy(text.data(), bytes.data(), text.size() * 2);
  return text.substr(0, text.find(u'\0'));
}

// The fragment lies at bytes 38 to 49 here: 18 bytes of text and a 20-byte mark stand before it,
// and it is 11 bytes long.
const std::string kPage = "<html><body>before<!--StartFragment--><b>bold</b><!--EndFragment-->after</body></html>";

// Sets text and "HTML Format" as the program does.
bool SetTextAndHtml() {
  const UINT html = RegisterClipboardFormatW(u"HTML Format");
  if (!OpenClipboard(nullptr)) return false;
  EmptyClipboard();
  // The html block is created only if the text was accepted, because && stops at the first null.
  const bool ok = SetClipboardData(CF_UNICODETEXT, WideBlock(u"caf\u00E9 text")) &&
                  SetClipboardData(html, TextBlock(MakeHtmlFormat(kPage)));
  CloseClipboard();
  return ok;
}

class ClipboardTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Set before the application object exists, since the platform is chosen when that is created.
    // Child processes have a role and keep the X display they were given.
    if (!std::getenv("QUILLORY_CLIPBOARD_ROLE")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    gdi::EnsureGuiApplication();
  }
};

TEST_F(ClipboardTest, TextHtmlFilesAndPrivateFormatsComeBack) {
  ASSERT_TRUE(SetTextAndHtml());
  // Differs in case from the registered name on purpose: both must yield the same number.
  const UINT html = RegisterClipboardFormatW(u"html format");
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_UNICODETEXT));
  EXPECT_TRUE(IsClipboardFormatAvailable(html));
  ASSERT_TRUE(OpenClipboard(nullptr));
  EXPECT_EQ(ReadWide(GetClipboardData(CF_UNICODETEXT)), u"caf\u00E9 text");
  std::string page, fragment;
  ASSERT_TRUE(HtmlFormatFragment(ReadBlock(GetClipboardData(html)), page, fragment));
  EXPECT_EQ(page, kPage);
  EXPECT_EQ(fragment, "<b>bold</b>");
  EXPECT_EQ(GetClipboardData(CF_HDROP), nullptr);

  const UINT mine = RegisterClipboardFormatW(u"Quillory Run Tree");
  // From here reads see the new, empty pending set, and at closing the text and HTML written above
  // are replaced.
  EmptyClipboard();
  ASSERT_NE(SetClipboardData(mine, TextBlock("\x01\x02 runs")), nullptr);
  // The sv suffix keeps the zeros inside the literal, where a plain pointer would end at the first
  // one.
  const std::u16string files(u"Z:\\tmp\\a b.htm\0Z:\\tmp\\c.css\0"sv);
  std::string drop(sizeof(DROPFILES), '\0');
  // The name list starts right behind the header, and fWide marks its names as 16-bit.
  DROPFILES header{sizeof(DROPFILES), {0, 0}, FALSE, TRUE};
  std::memcpy(drop.data(), &header, sizeof header);
  // One unit more than size() copies the string's own terminator, which serves as the second zero
  // that ends the list.
  drop.append(reinterpret_cast<const char*>(files.data()), (files.size() + 1) * 2);
  ASSERT_NE(SetClipboardData(CF_HDROP, Block(drop.data(), drop.size())), nullptr);
  CloseClipboard();

  EXPECT_FALSE(IsClipboardFormatAvailable(CF_UNICODETEXT));
  ASSERT_TRUE(OpenClipboard(nullptr));
  // Eight bytes: two control characters, a space, four letters and the ending zero, so the size
  // must come back exactly.
  EXPECT_EQ(ReadBlock(GetClipboardData(mine)), std::string("\x01\x02 runs\0", 8));
  const std::string back = ReadBlock(GetClipboardData(CF_HDROP));
  ASSERT_GT(back.size(), sizeof(DROPFILES));
  std::u16string names((back.size() - sizeof(DROPFILES)) / 2, u'\0');
  std::memcpy(names.data(), back.data() + sizeof(DROPFILES), names.size() * 2);
  EXPECT_EQ(names, std::u16string(u"Z:\\tmp\\a b.htm\0Z:\\tmp\\c.css\0\0"sv));
  CloseClipboard();
}

TEST_F(ClipboardTest, MalformedHtmlFormatIsRefusedAndNothingChanges) {
  ASSERT_TRUE(SetTextAndHtml());
  const UINT html = RegisterClipboardFormatW(u"HTML Format");
  const std::string body = "<html>x</html>";
  // Each header breaks one rule of the offsets, so that no check can stand in for another that is
  // absent.
  const char* headers[] = {
      "Version:0.9\r\nStartHTML:60\r\nEndHTML:50\r\nStartFragment:55\r\nEndFragment:56\r\n",    // start after end
      "Version:0.9\r\nStartHTML:10\r\nEndHTML:9999\r\nStartFragment:20\r\nEndFragment:30\r\n",  // past the size
      "Version:0.9\r\nStartHTML:70\r\nEndHTML:84\r\nStartFragment:5\r\nEndFragment:80\r\n",     // fragment outside
      "Version:0.9\r\nStartHTML:-1\r\nEndHTML:20\r\nStartFragment:0\r\nEndFragment:10\r\n",     // negative
      "Version:0.9\r\nStartHTML:70\r\nEndHTML:84\r\n",                                          // no fragment
      "Version:0.9\r\nStartHTML:abc\r\nEndHTML:84\r\nStartFragment:70\r\nEndFragment:84\r\n",   // not a number
  };
  // The clipboard is not emptied, so after these refusals there is no pending set and closing must
  // leave the earlier text published.
  ASSERT_TRUE(OpenClipboard(nullptr));
  for (const char* header : headers) {
    // Clears the error so that a value left by the previous case cannot satisfy the check below.
    SetLastError(0);
    HGLOBAL block = TextBlock(header + body);
    EXPECT_EQ(SetClipboardData(html, block), nullptr) << header;
    EXPECT_EQ(GetLastError(), ERROR_INVALID_DATA) << header;
    // A refused block still belongs to the caller.
    GlobalFree(block);
  }
  CloseClipboard();
  ASSERT_TRUE(OpenClipboard(nullptr));
  EXPECT_EQ(ReadWide(GetClipboardData(CF_UNICODETEXT)), u"caf\u00E9 text");
  CloseClipboard();
}

TEST_F(ClipboardTest, OnlyTheOpenerUsesIt) {
  // The check for being open comes before the check of the handle, so even a null block reports
  // that the clipboard is not open.
  EXPECT_EQ(SetClipboardData(CF_UNICODETEXT, nullptr), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_CLIPBOARD_NOT_OPEN);
  ASSERT_TRUE(OpenClipboard(nullptr));
  BOOL other = TRUE;
  // The join makes sure that the result is written before it is read.
  std::thread([&] { other = OpenClipboard(nullptr); }).join();
  EXPECT_FALSE(other);
  EXPECT_TRUE(CloseClipboard());
  // The first close cleared the owner, so the second finds the clipboard not open.
  EXPECT_FALSE(CloseClipboard());
}

// The roles of the processes of the X clipboard test.
TEST_F(ClipboardTest, XClipboardChild) {
  // In an ordinary run the role is unset and the test skips itself.
  const char* role = std::getenv("QUILLORY_CLIPBOARD_ROLE");
  if (!role) GTEST_SKIP() << "run by XClipboardIsReadByASecondProcess";
  const std::string out = std::getenv("QUILLORY_CLIPBOARD_OUT");
  if (std::string(role) == "write") {
    ASSERT_TRUE(SetTextAndHtml());
    // Written only after the data is published, because the parent starts the reader on seeing it.
    std::ofstream(out) << "ready";
    // The owner of the X selection serves it until the reader is done.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // The parent deletes the file to end this loop; the time limit ends it if the parent died.
    while (std::filesystem::exists(out) && std::chrono::steady_clock::now() < until) {
      // Requests from the reader arrive as events, so they are answered only while events are
      // pumped.
      PumpUntilIdle();
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return;
  }
  const UINT html = RegisterClipboardFormatW(u"HTML Format");
  std::string text, fragment, page;
  // The selection may not be visible at once. With 100 attempts and 50 ms between them, the reader
  // waits about five seconds before it writes whatever it has, even if that is empty.
  for (int attempt = 0; attempt < 100 && text.empty(); ++attempt) {
    PumpUntilIdle();
    if (OpenClipboard(nullptr)) {
      text = QString::fromStdU16String(ReadWide(GetClipboardData(CF_UNICODETEXT))).toStdString();
      HtmlFormatFragment(ReadBlock(GetClipboardData(html)), page, fragment);
      CloseClipboard();
    }
    if (text.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  std::ofstream(out) << text << "\n" << fragment << "\n";
}

TEST_F(ClipboardTest, XClipboardIsReadByASecondProcess) {
  // Keeps a child from starting children of its own.
  if (std::getenv("QUILLORY_CLIPBOARD_ROLE")) GTEST_SKIP() << "child";
  if (!testkit::HaveXvfb()) GTEST_SKIP() << "Xvfb is not installed (scripts/install-deps)";
  testkit::XvfbSession server;
  ASSERT_TRUE(server.Started());
  const std::string self = testkit::SelfPath();
  // Named per run: copies of this test in other checkouts may run at once.
  const std::string tag = std::to_string(getpid());
  const std::filesystem::path dir = std::filesystem::path(testing::TempDir());
  const std::filesystem::path writerOut = dir / ("clip-writer-" + tag), readerOut = dir / ("clip-reader-" + tag);
  std::filesystem::remove(writerOut);
  std::filesystem::remove(readerOut);
  const std::vector<std::string> common = server.Environment();
  // Adds to the server's environment the role and the file through which the child reports.
  auto env = [&](const char* role, const std::filesystem::path& out) {
    std::vector<std::string> e = common;
    e.push_back(std::string("QUILLORY_CLIPBOARD_ROLE=") + role);
    e.push_back("QUILLORY_CLIPBOARD_OUT=" + out.string());
    return e;
  };
  const std::vector<std::string> args = {self, "--gtest_filter=ClipboardTest.XClipboardChild"};
  const pid_t writer = testkit::Spawn(args, env("write", writerOut));
  ASSERT_GT(writer, 0);
  // Waits up to about ten seconds, 200 times 50 ms. If the writer never gets ready, the reader
  // still runs and the comparison at the end fails.
  for (int i = 0; i < 200 && testkit::Slurp(writerOut) != "ready"; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  const pid_t reader = testkit::Spawn(args, env("read", readerOut));
  int status = 0;
  // The writer must stay alive until the reader has exited, so its file is removed only after this
  // wait.
  waitpid(reader, &status, 0);
  std::filesystem::remove(writerOut);  // lets the writer go
  waitpid(writer, &status, 0);
  // The two escaped bytes are the UTF-8 form of U+00E9, which the writer set as UTF-16.
  EXPECT_EQ(testkit::Slurp(readerOut), "caf\xC3\xA9 text\n<b>bold</b>\n");
}

}  // namespace
