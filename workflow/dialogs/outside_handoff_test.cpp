// Handing addresses and mails to outside programs: the programs here are
// scripts that write the arguments they got, one a line, so each test sees
// exactly what a browser or mail program would have been given.
#include "workflow/dialogs/outside_handoff.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "media/preview/browser_list.h"
#include "platform/base/strings/utf.h"
#include "platform/fs/native_path.h"
#include "platform/fs/scratch_folder.h"
#include "platform/shell/testing/private_xdg.h"

namespace {

// Gives each test its own registry, opener and program folder inside a scratch folder. The browser
// list is emptied, so web addresses pass that route and reach the registered command or the
// opener, where a recorder script notes what it was given. Recorder creates such a script and
// Recorded collects its notes; the two agree on the file name "<name>.args".
class OutsideHandoffTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The three variables are saved before they are changed, because TearDown puts back exactly
    // what Save saw.
    Save("QUILLORY_REGISTRY_DIR");
    Save("QUILLORY_OPENER");
    Save("PATH");
    setenv("QUILLORY_REGISTRY_DIR", (scratch_ / "registry").c_str(), 1);
    setenv("QUILLORY_OPENER", Recorder("opener").c_str(), 1);
    const char* path = std::getenv("PATH");
    // The scratch "bin" comes first, so a recorder named "xdg-email" is found before an installed
    // one. The rest of the path stays, as the scripts themselves need "mv".
    setenv("PATH", (scratch_ / "bin" + ":" + (path ? path : "/usr/bin:/bin")).c_str(), 1);
    GetBrowserList().Clear();
  }
  void TearDown() override {
    GetBrowserList().Clear();
    // A variable that was not set before is removed again, not left behind as an empty one.
    for (const auto& [name, value] : saved_) {
      if (value)
        setenv(name.c_str(), value->c_str(), 1);
      else
        unsetenv(name.c_str());
    }
  }

  void Save(const std::string& name) {
    // The value is copied into a string at once, since a later setenv may invalidate the pointer
    // getenv returned.
    const char* value = std::getenv(name.c_str());
    saved_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
  }

  // A program in the scratch "bin" folder that records its arguments in
  // <name>.args; its native path.
  std::string Recorder(const std::string& name) {
    const std::string out = scratch_ / (name + ".args");
    // The script writes to a ".part" file and renames it when done. Recorded waits for the final
    // name to appear, so it cannot read a half-written list.
    const std::string path =
        scratch_.Write("bin/" + name, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" + out +
                                          ".part'\nmv '" + out + ".part' '" + out + "'\n");
    // Without the execute bits the script could not be started; the same bits make
    // IsHandOutDocument refuse it as a document.
    chmod(path.c_str(), 0755);
    return path;
  }
  // The recorded arguments, waiting for a program started in the
  // background; nullopt when it never ran.
  std::optional<std::vector<std::string>> Recorded(const std::string& name) {
    const std::string out = scratch_ / (name + ".args");
    // Waits at most 100 times 50 ms, five seconds. A test that expects nullopt spends all of that
    // time here.
    for (int i = 0; i < 100 && !std::filesystem::exists(out); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (!std::filesystem::exists(out)) return std::nullopt;
    std::vector<std::string> lines;
    std::string text = pl::ScratchFolder::Read(out);
    for (size_t start = 0; start < text.size();) {
      const size_t end = text.find('\n', start);
      // Each newline ends a line, so "a\nb\n" gives "a" and "b" without an empty third. If the
      // last newline is missing, end is npos and substr stops at the end of the text.
      lines.push_back(text.substr(start, end - start));
      start = end == std::string::npos ? text.size() : end + 1;
    }
    // Removed so that the next case cannot take this record for its own.
    std::filesystem::remove(out);
    return lines;
  }

  static void SetClassText(const std::u16string& key, const std::u16string& text) {
    HKEY handle = nullptr;
    // Written below the current user's classes, which HKEY_CLASSES_ROOT shows as part of its
    // merged view; the code under test reads it there.
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, (u"Software\\Classes\\" + key).c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                              nullptr, &handle, nullptr),
              ERROR_SUCCESS);
    // The size is in bytes and includes the terminator: 8 characters make 18 bytes.
    ASSERT_EQ(RegSetValueExW(handle, u"", 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                             static_cast<DWORD>((text.size() + 1) * 2)),
              ERROR_SUCCESS);
    RegCloseKey(handle);
  }
  // The extension's class opens with the command.
  static void RegisterCommand(const std::u16string& extension, const std::u16string& command) {
    // Every extension is given the same class, so a later call replaces the command of an earlier
    // one.
    SetClassText(extension, u"testfile");
    SetClassText(u"testfile\\shell\\open\\command", command);
  }
  static std::u16string Windows(const std::string& native) { return pl::FromNative(native); }

  pl::ScratchFolder scratch_{"handoff"};
  pl::PrivateXdg xdg_;
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST_F(OutsideHandoffTest, ARegisteredCommandGetsTheAddressAsOneArgumentOfItsOwn) {
  const std::u16string program = Windows(Recorder("viewer"));
  // Holds a blank, both kinds of quote and a percent escape, so splitting or decoding the address
  // anywhere on its way would show in the recorded arguments.
  const std::string address = "http://s.test/a%20b/it's \"x y\".htm";
  struct Case {
    std::u16string command;
    std::vector<std::string> expected;
  };
  // The cases cover "%1" as an argument, no "%1" (the address goes last), no arguments at all, and
  // "%1" twice, once inside a longer argument. The last command has its program unquoted, which
  // works only while the scratch path contains no blank.
  const Case cases[] = {
      {u"\"" + program + u"\" \"%1\" --flag", {address, "--flag"}},
      {u"\"" + program + u"\" -new-window", {"-new-window", address}},
      {u"\"" + program + u"\"", {address}},
      {u"  " + program + u" \"--url=%1\" \"%1\"", {"--url=" + address, address}},
  };
  for (const Case& c : cases) {
    RegisterCommand(u".htm", c.command);
    EXPECT_TRUE(handoff::OpenURLInExternalBrowser(CString(pl::FromUtf8(address).c_str()))) << pl::ToUtf8(c.command);
    EXPECT_EQ(Recorded("viewer"), c.expected) << pl::ToUtf8(c.command);
  }
  EXPECT_EQ(Recorded("opener"), std::nullopt) << "a registered program leaves the desktop's opener alone";
}

TEST_F(OutsideHandoffTest, WithoutAUsableCommandTheDesktopOpenerGetsTheAddress) {
  const std::u16string program = Windows(Recorder("viewer"));
  struct Case {
    const char* name;
    std::u16string command;
    bool dde;
  };
  // Each case fails at another check of GetRegisteredOpenCommand: the "ddeexec" text, FileExists,
  // and SplitCommandLine.
  const Case cases[] = {
      {"talks DDE", u"\"" + program + u"\" \"%1\"", true},
      {"program missing", u"\"" + program + u"-gone\" \"%1\"", false},
      {"unclosed quote", u"\"" + program + u" %1", false},
  };
  for (const Case& c : cases) {
    RegisterCommand(u".html", c.command);
    if (c.dde) SetClassText(u"testfile\\shell\\open\\ddeexec", u"[open]");
    EXPECT_TRUE(handoff::OpenURLInExternalBrowser(u"https://s.test/index.html")) << c.name;
    EXPECT_EQ(Recorded("opener"), std::vector<std::string>{"https://s.test/index.html"}) << c.name;
    // Without this the "ddeexec" key of the first case would remain, and the later cases would be
    // turned down for that reason instead of their own.
    pl::RegDeleteKeyTree(HKEY_CURRENT_USER, u"Software\\Classes\\testfile");
  }
  EXPECT_EQ(Recorded("viewer"), std::nullopt);
}

TEST_F(OutsideHandoffTest, OnlyWebMailAndDocumentAddressesLeaveTheProgram) {
  const std::string document = scratch_.Write("page.htm", "<p>x</p>");
  const std::string program = Recorder("tool");
  struct Case {
    std::u16string address;
    bool leaves;
  };
  // "http:" fails on its length alone, the recorder on its execute bits and the "-missing" file
  // because it does not exist. "HTTP:" passes since schemes are compared in lower case.
  const Case cases[] = {
      {u"javascript:alert(1)", false},
      {u"JavaScript:alert(1)", false},
      {u"ftp://s.test/page.htm", false},
      {u"vbscript:x", false},
      {u"http:", false},
      {u"file://" + pl::FromUtf8(program), false},
      {u"file://" + pl::FromUtf8(document) + u"-missing", false},
      {u"file://" + pl::FromUtf8(document), true},
      {u"HTTP://s.test/", true},
      {u"mailto:someone@s.test", true},
  };
  for (const Case& c : cases) {
    const CString address(c.address.c_str());
    EXPECT_EQ(handoff::IsHandOutAddress(address), c.leaves) << pl::ToUtf8(c.address);
    EXPECT_EQ(handoff::OpenURLInExternalBrowser(address), c.leaves) << pl::ToUtf8(c.address);
    // No command is registered in this test, so the opener's record alone tells whether an address
    // left. Each refused one costs the full wait.
    const auto recorded = Recorded("opener");
    EXPECT_EQ(recorded.has_value(), c.leaves) << pl::ToUtf8(c.address);
  }
  EXPECT_EQ(Recorded("tool"), std::nullopt);
}

TEST_F(OutsideHandoffTest, AMailAddressNeverMatchesAFileType) {
  // A command for ".htm" must exist, or the mail address would be refused merely for want of one.
  RegisterCommand(u".htm", u"\"" + Windows(Recorder("viewer")) + u"\" \"%1\"");
  CString program;
  CString arguments;
  EXPECT_FALSE(handoff::GetOpenCommandForURL(u"mailto:someone@s.test?subject=a.htm", program, arguments));
  EXPECT_FALSE(handoff::GetOpenCommandForURL(u"http://s.test/folder/", program, arguments)) << "no extension";
  EXPECT_TRUE(handoff::GetOpenCommandForURL(u"http://s.test/a.htm", program, arguments));
  EXPECT_EQ(program, CString(Windows(scratch_ / "bin/viewer").c_str()));
  // The arguments come back as registered, with "%1" not yet filled in.
  EXPECT_EQ(arguments, CString(u"\"%1\""));
}

TEST_F(OutsideHandoffTest, CommandLinesSplitIntoProgramAndArguments) {
  struct Case {
    const char16_t* command;
    bool ok;
    const char16_t* program;
    const char16_t* arguments;
  };
  const Case cases[] = {
      {u"  \"C:\\Program Files\\b.exe\"   \"%1\" -x", true, u"C:\\Program Files\\b.exe", u"\"%1\" -x"},
      {u"C:\\b.exe\t%1", true, u"C:\\b.exe", u"%1"},
      {u"C:\\b.exe", true, u"C:\\b.exe", u""},
      {u"\"C:\\b.exe", false, u"", u""},
      {u"   ", false, u"", u""},
  };
  for (const Case& c : cases) {
    CString command(c.command);
    // Text from before the call shows whether a command without arguments really empties it.
    CString arguments(u"left over");
    EXPECT_EQ(handoff::SplitCommandLine(command, arguments), c.ok) << pl::ToUtf8(c.command);
    if (!c.ok) continue;
    EXPECT_EQ(command, CString(c.program));
    EXPECT_EQ(arguments, CString(c.arguments));
  }
}

TEST_F(OutsideHandoffTest, RegistryTextsLongerThanTheFirstBufferAreReadWhole) {
  const std::u16string longText(250, u'x');
  SetClassText(u".long", longText);
  CString text;
  EXPECT_TRUE(handoff::ReadRegistryText(HKEY_CLASSES_ROOT, u".long", text));
  EXPECT_EQ(text, CString(longText.c_str()));
  // text still holds the 250 characters here, so the next check proves that a failed read clears
  // it.
  EXPECT_FALSE(handoff::ReadRegistryText(HKEY_CLASSES_ROOT, u".absent", text));
  EXPECT_TRUE(text.IsEmpty());
}

TEST_F(OutsideHandoffTest, AMailLeavesAsOneEscapedMailtoAddress) {
  Recorder("xdg-email");
  EXPECT_TRUE(
      handoff::SendMailMessage(CString(), u"Review: Caf\u00e9 & more", u"Look at\r\n    http://s.test/a?b=1\r\n"));
  // The empty recipient leaves nothing between "mailto:" and "?". Line ends become "%0D%0A", and
  // the address in the body has its own "?", "=" and "/" escaped, so it adds no fields to the
  // mail.
  EXPECT_EQ(
      Recorded("xdg-email"),
      std::vector<std::string>{"mailto:?subject=Review%3A%20Caf%C3%A9%20%26%20more&body=Look%20at%0D%0A%20%20%20%20"
                               "http%3A%2F%2Fs.test%2Fa%3Fb%3D1%0D%0A"});
  EXPECT_TRUE(handoff::SendMailMessage(u"-x@s.test", u"s", u"b"));
  EXPECT_EQ(Recorded("xdg-email"), std::vector<std::string>{"mailto:-x@s.test?subject=s&body=b"})
      << "the address cannot be read as an option";
  std::filesystem::remove(scratch_ / "bin/xdg-email");
  // Only the scratch folder stays on the path, so an installed launcher cannot stand in for the
  // removed recorder.
  setenv("PATH", (scratch_ / "bin").c_str(), 1);
  EXPECT_FALSE(handoff::SendMailMessage(CString(), u"s", u"b")) << "no mail launcher";
}

}  // namespace
