/*
 * Runs short scripts against the installed QV library and compares the text of their results, then
 * looks at what they left behind: files in a work folder, the current cursor and registry values.
 * The fixture keeps files and registry under one scratch folder. The tests separate two kinds of
 * failure: work that did not succeed answers "0" or an empty text, while missing arguments make
 * the script call itself fail.
 */
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "extlibs/testing/extension_library_test.h"
#include "platform/gdi/gui_runtime.h"
#include "platform/reg/registry.h"
#include "platform/win/input/cursor.h"

namespace extlib_test {
namespace {

// A file that cannot be opened reads as an empty text, so a missing file fails a comparison with
// expected content.
std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class QVTest : public ExtensionLibraryTest {
 protected:
  static void SetUpTestSuite() { gdi::EnsureGuiApplication(); }

  void SetUp() override {
    ExtensionLibraryTest::SetUp();
    // The registry folder is set before QV is installed and its scripts run, so that their writes
    // land in the scratch folder.
    setenv("QUILLORY_REGISTRY_DIR", (scratch_ / "registry").c_str(), 1);
    std::filesystem::create_directories(scratch_ / "work");
    Install("QV");
  }
  void TearDown() override {
    unsetenv("QUILLORY_REGISTRY_DIR");
    ExtensionLibraryTest::TearDown();
  }

  // The command is placed between double quotes and so cannot contain a double quote itself.
  std::u16string Shell(const std::string& command) const { return Quoted("/bin/sh -c \"" + command + "\""); }
};

TEST_F(QVTest, TheWaitCursorRestoresTheCursorBeforeTheFirstCall) {
  // The I-beam differs from the wait cursor, so a wrong restore shows up in the comparison.
  const HCURSOR before = LoadCursorW(nullptr, IDC_IBEAM);
  SetCursor(before);
  Run(u"QV.clearBusyCursor()");
  EXPECT_EQ(GetCursor(), before);
  EXPECT_EQ(Run(u"typeof QV.setBusyCursor()"), "undefined");
  EXPECT_EQ(GetCursor(), LoadCursorW(nullptr, IDC_WAIT));
  // This second call must not save the wait cursor as the one to restore; one clear then brings
  // the I-beam back.
  Run(u"QV.setBusyCursor()");
  Run(u"QV.clearBusyCursor()");
  EXPECT_EQ(GetCursor(), before);
}

TEST_F(QVTest, CreateProcessStartsTheCommandLineWithItsFolderAndOutput) {
  // No application: the command line alone names the program.
  EXPECT_EQ(
      Run(u"QV.createProcess('null', " + Shell("echo one > first.txt") + u", -1, 0, " + QuotedPath("work") + u")"),
      "1");
  // The file can be read at once because createProcess, with a time-out of -1, has waited for the
  // shell to end.
  EXPECT_EQ(ReadFile(scratch_ / "work/first.txt"), "one\n");
  // With five arguments the fifth is the folder only: nothing is redirected.
  EXPECT_EQ(Run(u"QV.createProcess(undefined, " + Shell("pwd") + u", -1, 1, " + QuotedPath("work") + u")"), "1");
  // The one entry is first.txt from the call before; a redirected output would have added a
  // second.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(scratch_ / "work"), {}), 1);
  EXPECT_EQ(Run(u"QV.createProcess('', " + Shell("echo out; echo err >&2") + u", 5000, 0, " + QuotedPath("work") +
                u", " + QuotedPath("work/out.txt") + u")"),
            "1");
  // Output and errors share one handle, so both lines arrive in the order they were written.
  EXPECT_EQ(ReadFile(scratch_ / "work/out.txt"), "out\nerr\n");
  // An output file that cannot be made leaves the child unredirected.
  EXPECT_EQ(Run(u"QV.createProcess('NULL', " + Shell("echo ran > ran.txt") + u", -1, 0, " + QuotedPath("work") + u", " +
                QuotedPath("missing/out.txt") + u")"),
            "1");
  EXPECT_EQ(ReadFile(scratch_ / "work/ran.txt"), "ran\n");
  EXPECT_FALSE(std::filesystem::exists(scratch_ / "missing"));
  EXPECT_EQ(Run(u"QV.createProcess('null', 'no-such-program-here')"), "0");
  EXPECT_TRUE(Fails(u"QV.createProcess()"));
  EXPECT_TRUE(Fails(u"QV.createProcess('null')"));
}

TEST_F(QVTest, RegistryValuesByRootNameOfAnyLength) {
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"Software\\Ext", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  RegCloseKey(key);
  // Seventy characters must come back whole, which a short fixed buffer in the reading code would
  // not allow.
  const std::string seventy(70, 'v');
  EXPECT_EQ(Run(u"QV.regSetValue('HKEY_CURRENT_USER', 'Software\\\\Ext', 'long', '" + pl::FromUtf8(seventy) + u"')"),
            "1");
  EXPECT_EQ(Run(u"QV.regGetValue('HKEY_CURRENT_USER', 'Software\\\\Ext', 'long')"), seventy);
  EXPECT_EQ(Run(u"QV.regGetValue('hkey_current_user', 'Software\\\\Ext', 'long')"), "");
  EXPECT_EQ(Run(u"QV.regSetValue('HKEY_CURRENT_USER', 'Software\\\\Ext', '', 'default')"), "1");
  // An empty value name when writing and no value name when reading both mean the key's default
  // value.
  EXPECT_EQ(Run(u"QV.regGetValue('HKEY_CURRENT_USER', 'Software\\\\Ext')"), "default");
  EXPECT_EQ(Run(u"QV.regGetValue('HKEY_CURRENT_USER', 'Software\\\\Ext', 'none')"), "");
  EXPECT_EQ(Run(u"QV.regSetValue('HKEY_CURRENT_USER', 'Software\\\\Missing', 'v', 'x')"), "0");
  // The failed write above must not have created the key.
  EXPECT_NE(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Missing", 0, KEY_READ, &key), ERROR_SUCCESS);
  EXPECT_EQ(Run(u"QV.regSetValue('HKEY_Current_User', 'Software\\\\Ext', 'v', 'x')"), "0");
  EXPECT_TRUE(Fails(u"QV.regGetValue('HKEY_CURRENT_USER')"));
}

TEST_F(QVTest, ShellAndCommandCallsCheckTheirArguments) {
  EXPECT_TRUE(Fails(u"QV.shellExecute('a', 'b')"));
  EXPECT_EQ(Run(u"QV.shellExecute('/bin/sh', '-c \"echo x > shell.txt\"', " + QuotedPath("work") + u")"), "1");
  EXPECT_EQ(Run(u"QV.runCommandLine(" + Quoted("echo y > '" + (scratch_ / "work/cmd.txt") + "'") + u")"), "1");
  EXPECT_EQ(ReadFile(scratch_ / "work/cmd.txt"), "y\n");
  // The count can be negative, so only its type is tested.
  EXPECT_EQ(Run(u"typeof QV.getTickCount()"), "number");
  EXPECT_EQ(Run(u"QV.runDataLinkDialog()"), "");
}

}  // namespace
}  // namespace extlib_test
