// The utility run as a process over a temporary registry, as an installer runs it.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/fs/scratch_folder.h"
#include "platform/fs/test_files.h"
#include "platform/reg/registry.h"

namespace {

// An exit code of -2 means the utility did not start or did not exit normally. It cannot be
// mistaken for a real exit status, which lies between 0 and 255.
struct UtilRun {
  int exitCode = -2;
  std::string output;
};

class PrinterUtilTest : public ::testing::Test {
 protected:
  // The child process inherits this variable, so the utility and the test's own registry calls
  // work on the same scratch registry.
  void SetUp() override { setenv("QUILLORY_REGISTRY_DIR", (scratch_ / "registry").c_str(), 1); }
  void TearDown() override { unsetenv("QUILLORY_REGISTRY_DIR"); }

  static UtilRun Run(const std::vector<std::string>& arguments) {
    std::string line = pl::BuiltFile(QUILLORY_SKELLION_UTIL);
    // Single quotes carry double quotes and "%1" through the shell unchanged; an argument must
    // therefore not contain a single quote itself.
    for (const std::string& argument : arguments) line += " '" + argument + "'";
    UtilRun run;
    FILE* pipe = popen(line.c_str(), "r");
    if (!pipe) return run;
    char chunk[256];
    while (size_t read = std::fread(chunk, 1, sizeof chunk, pipe)) run.output.append(chunk, read);
    // The pipe is read to its end before closing, so the output is complete when the status is
    // taken.
    const int status = pclose(pipe);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -2;
    return run;
  }

  // Creates the key if needed and writes the text with its terminator; without a value name it
  // sets the key's default value.
  static void SetText(HKEY root, const std::u16string& path, const std::u16string& text,
                      const char16_t* valueName = nullptr) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(root, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueExW(key, valueName, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                             static_cast<DWORD>((text.size() + 1) * 2)),
              ERROR_SUCCESS);
    RegCloseKey(key);
  }

  // The default text of a key of HKEY_CLASSES_ROOT; "<none>" when missing.
  static std::u16string ClassText(const std::u16string& path) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CLASSES_ROOT, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return u"<none>";
    char16_t text[600] = {};
    // Two bytes are held back so that the last unit stays zero and the text always ends.
    DWORD size = sizeof text - 2, type = 0;
    const LONG error = RegQueryValueExW(key, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(text), &size);
    RegCloseKey(key);
    // Tells a key that exists without a default text from one that is missing altogether.
    return error == ERROR_SUCCESS ? std::u16string(text) : u"<no value>";
  }

  // Lists the verbs in enumeration order, which the comparisons below rely on; a type without a
  // shell key gives an empty list.
  static std::vector<std::u16string> Verbs(const std::u16string& type) {
    std::vector<std::u16string> names;
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CLASSES_ROOT, (type + u"\\shell").c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return names;
    char16_t name[260];
    DWORD length = 260;
    // The length is reset along with the index, since each call overwrites it with the length of
    // the name it returned.
    for (DWORD i = 0; RegEnumKeyExW(key, i, name, &length, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
         ++i, length = 260)
      names.emplace_back(name);
    RegCloseKey(key);
    return names;
  }

  // A printable type in the user's hive, one in the machine's, one that
  // only opens, and an extension naming a type that does not exist.
  void MakeFileTypes() {
    SetText(HKEY_CLASSES_ROOT, u".htm", u"htmlfile");
    SetText(HKEY_CLASSES_ROOT, u"htmlfile\\shell\\Printto\\command", u"browser.exe /pt \"%1\" \"%2\"");
    SetText(HKEY_LOCAL_MACHINE, u"Software\\Classes\\.doc", u"docfile");
    SetText(HKEY_LOCAL_MACHINE, u"Software\\Classes\\docfile\\shell\\Printto\\command", u"writer.exe /pt \"%1\"");
    SetText(HKEY_CLASSES_ROOT, u".txt", u"txtfile");
    SetText(HKEY_CLASSES_ROOT, u"txtfile\\shell\\open\\command", u"notes.exe \"%1\"");
    // No key "gonefile" is made, so opening the type fails as missing and the walk must carry on.
    SetText(HKEY_CLASSES_ROOT, u".gone", u"gonefile");
    // Has no leading dot, so the walk must not take it for an extension.
    SetText(HKEY_CLASSES_ROOT, u"htmlfile2", u"not an extension");
  }

  pl::ScratchFolder scratch_{"printer-util"};
};

// Differs from the text built into the utility, so finding it in the registry also shows that the
// resource script was read.
const std::u16string kVerbText = u"\u8F6C\u6362\u4E3AVyrel (.swf)";

TEST_F(PrinterUtilTest, InstallAddsTheVerbToPrintableTypesOnly) {
  MakeFileTypes();
  const UtilRun run = Run({"i", "\"/opt/conv\" \"%1\""});
  EXPECT_EQ(run.exitCode, 0);
  // Types passed over on the way, "txtfile" and the missing "gonefile", must not cause a message.
  EXPECT_EQ(run.output, "");
  for (const std::u16string type : {u"htmlfile", u"docfile"}) {
    EXPECT_EQ(ClassText(type + u"\\shell\\PrinttoSK"), kVerbText);
    EXPECT_EQ(ClassText(type + u"\\shell\\PrinttoSK\\command"), u"\"/opt/conv\" \"%1\"");
  }
  EXPECT_EQ(ClassText(u"htmlfile\\shell\\Printto\\command"), u"browser.exe /pt \"%1\" \"%2\"");
  EXPECT_EQ(ClassText(u"docfile\\shell\\Printto\\command"), u"writer.exe /pt \"%1\"");
  EXPECT_EQ(Verbs(u"txtfile"), std::vector<std::u16string>{u"open"});
  // Installing must not create a type just because an extension names it.
  EXPECT_EQ(ClassText(u"gonefile"), u"<none>");
}

TEST_F(PrinterUtilTest, InstallingTwiceKeepsOneVerbWithTheLatestCommand) {
  MakeFileTypes();
  // "I" and "install" select the same mode, as only the first letter counts and its case does not
  // matter.
  ASSERT_EQ(Run({"I", "first \"%1\""}).exitCode, 0);
  ASSERT_EQ(Run({"install", "second \"%1\""}).exitCode, 0);
  // The second run reuses the key, so one PrinttoSK remains beside the original verb.
  EXPECT_EQ(Verbs(u"htmlfile"), (std::vector<std::u16string>{u"Printto", u"PrinttoSK"}));
  EXPECT_EQ(ClassText(u"htmlfile\\shell\\PrinttoSK\\command"), u"second \"%1\"");
  EXPECT_EQ(ClassText(u"docfile\\shell\\PrinttoSK\\command"), u"second \"%1\"");
}

TEST_F(PrinterUtilTest, InstallAloneTakesTheConverterFromItsInstallation) {
  MakeFileTypes();
  // The version text "2.0" becomes part of the path of the key that holds AppPath, so the two
  // entries must agree.
  SetText(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Orvanel\\Skellion Printer", u"2.0", u"CurrentVersion");
  SetText(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Orvanel\\Skellion Printer\\2.0\\Installation", u"/opt/vyrel/convert",
          u"AppPath");
  const UtilRun run = Run({"i"});
  EXPECT_EQ(run.exitCode, 0);
  // With no command argument, the utility quotes the path it found and adds the "%1" itself.
  EXPECT_EQ(ClassText(u"htmlfile\\shell\\PrinttoSK\\command"), u"\"/opt/vyrel/convert\" \"%1\"");
}

TEST_F(PrinterUtilTest, UninstallRemovesTheVerbSilently) {
  MakeFileTypes();
  // Removing a verb that was never installed must succeed without a message.
  const UtilRun nothingToDo = Run({"u"});
  EXPECT_EQ(nothingToDo.exitCode, 0);
  EXPECT_EQ(nothingToDo.output, "");
  ASSERT_EQ(Run({"i", "conv \"%1\""}).exitCode, 0);
  // Makes sure there is a verb to remove, so that the checks after the uninstall prove something.
  ASSERT_EQ(ClassText(u"htmlfile\\shell\\PrinttoSK\\command"), u"conv \"%1\"");
  const UtilRun run = Run({"Uninstall"});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.output, "");
  // Only the added verb goes; the type's own Printto stays, in the user's hive and in the
  // machine's.
  EXPECT_EQ(Verbs(u"htmlfile"), std::vector<std::u16string>{u"Printto"});
  EXPECT_EQ(Verbs(u"docfile"), std::vector<std::u16string>{u"Printto"});
  EXPECT_EQ(ClassText(u"htmlfile\\shell\\Printto\\command"), u"browser.exe /pt \"%1\" \"%2\"");
}

TEST_F(PrinterUtilTest, AFailureOtherThanAMissingKeyEndsTheWalkWithItsMessage) {
  MakeFileTypes();
  // A type name longer than its buffer, between the printable types and ".txt".
  SetText(HKEY_CLASSES_ROOT, u".long", std::u16string(300, u'l'));
  // Makes ".txt" printable, so that its missing verb can only come from the walk having stopped.
  SetText(HKEY_CLASSES_ROOT, u"txtfile\\shell\\Printto\\command", u"notes.exe /pt \"%1\"");
  const UtilRun run = Run({"i", "conv \"%1\""});
  // A broken walk shows in the output alone; the exit code stays 0.
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.output, "RegEnumKeyExW() error!\n");
  // What was written before the failure is kept, not rolled back.
  EXPECT_EQ(ClassText(u"htmlfile\\shell\\PrinttoSK\\command"), u"conv \"%1\"");
  EXPECT_EQ(ClassText(u"txtfile\\shell\\PrinttoSK"), u"<none>");
}

TEST_F(PrinterUtilTest, OtherArgumentsPrintTheUsage) {
  MakeFileTypes();
  const std::string usage =
      "\nRegUtil [i | u] \n\n         i - Install. A command argument is optional. If the VyrelPrinter\n"
      "             app is already installed, the command argument can be left out.\n"
      "             e.g. RegUtil i (if VyrelPrinter is already installed) or\n"
      "                  RegUtil i <VyrelPrinter path in quotes percent-1 in quotes>\n\n"
      "         u - Uninstall \n\n";
  // An unknown letter, no argument, an install with no converter registered, and an empty
  // argument.
  const std::vector<std::vector<std::string>> cases = {{"x"}, {}, {"i"}, {""}};
  for (const auto& arguments : cases) {
    const UtilRun run = Run(arguments);
    // The utility returns -1, of which the process status keeps the low eight bits: 255.
    EXPECT_EQ(run.exitCode, 255) << arguments.size();
    EXPECT_EQ(run.output, usage) << arguments.size();
  }
  // The refused install must end before anything is written to the registry.
  EXPECT_EQ(Verbs(u"htmlfile"), std::vector<std::u16string>{u"Printto"});
}

}  // namespace
