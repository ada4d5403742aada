/*
 * Exercises the registry calls, the settings batches and Profile against real files in a scratch
 * folder. The fixture points QUILLORY_REGISTRY_DIR at that folder and collects reported file
 * problems in one static list, so a test can check a call's result code, the text that reached
 * user.reg and what the user would be told. Failures are staged by writing damaged files
 * beforehand or by a rename hook that refuses. Because the environment variable, the handler and
 * the hook are process-wide, each test relies on SetUp and TearDown to put them in place and take
 * them away.
 */
#include "platform/reg/registry.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include <gtest/gtest.h>

#include "platform/base/strings/utf.h"
#include "platform/base/system/last_error.h"
#include "platform/base/system/winerror.h"
#include "platform/fs/scratch_folder.h"
#include "platform/reg/profile.h"

namespace pl {
namespace {

// The list is static because the problem handler is a lambda without captures and cannot reach a
// fixture member. It outlives a single test, so SetUp empties it.
std::vector<SettingsProblem>& Problems() {
  static std::vector<SettingsProblem> problems;
  return problems;
}

class Registry : public ::testing::Test {
 protected:
  void SetUp() override {
    // Only the path is chosen here; the folder is left for the registry code to make, which lets
    // the first test check its 0700 mode.
    folder_ = scratch_ / "registry";
    setenv("QUILLORY_REGISTRY_DIR", folder_.c_str(), 1);
    Problems().clear();
    SetSettingsProblemHandler([](const SettingsProblem& p) { Problems().push_back(p); });
  }
  void TearDown() override {
    SetSettingsProblemHandler(nullptr);
    // Tests that install a rename hook may stop early at a failed ASSERT, so the hook is cleared
    // here too and cannot make the next test's writes fail.
    SetSettingsRenameHookForTesting(nullptr);
    unsetenv("QUILLORY_REGISTRY_DIR");
  }

  // A failed create is recorded by EXPECT and gives a null key, so the test runs on. The caller
  // owns the handle and closes it with RegCloseKey.
  static HKEY Create(HKEY parent, const char16_t* path, DWORD* disposition = nullptr) {
    HKEY key = nullptr;
    EXPECT_EQ(RegCreateKeyEx(parent, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, disposition), ERROR_SUCCESS);
    return key;
  }
  static LONG SetText(HKEY key, const char16_t* name, std::u16string_view text) {
    // A string_view need not end in a null, while REG_SZ data is stored here with its terminator.
    // The copy supplies one through c_str().
    std::u16string copy(text);
    // The size is in bytes and counts the terminator: "TRUE" is (4 + 1) * 2 = 10 bytes, the figure
    // the size checks in the first test expect.
    return RegSetValueEx(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(copy.c_str()),
                         static_cast<DWORD>((copy.size() + 1) * 2));
  }
  // Returns an empty string on failure, which looks the same as a stored empty text; pass result
  // to tell them apart. The buffer takes 512 bytes with the terminator.
  static std::u16string GetText(HKEY key, const char16_t* name, LONG* result = nullptr) {
    char16_t buffer[256] = {};
    DWORD size = sizeof buffer;
    DWORD type = 0;
    LONG r = RegQueryValueEx(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size);
    if (result) *result = r;
    return r == ERROR_SUCCESS ? std::u16string(buffer) : std::u16string();
  }
  std::string UserFile() const { return folder_ + "/user.reg"; }

  ScratchFolder scratch_;
  std::string folder_;
};

TEST_F(Registry, KeysAndValuesRoundTripThroughTheFile) {
  DWORD disposition = 0;
  HKEY key = Create(HKEY_CURRENT_USER, u"Software\\Orvanel\\Quillory 3\\General Preferences", &disposition);
  EXPECT_EQ(disposition, static_cast<DWORD>(REG_CREATED_NEW_KEY));
  EXPECT_EQ(SetText(key, u"Show Splash", u"TRUE"), ERROR_SUCCESS);
  // A null name addresses the key's default value, written as @ in the file. Further down the same
  // value is read back with an empty name.
  EXPECT_EQ(SetText(key, nullptr, u"default"), ERROR_SUCCESS);
  const DWORD number = 60;
  EXPECT_EQ(RegSetValueEx(key, u"FTP Timeout", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number), 4), ERROR_SUCCESS);
  RegCloseKey(key);

  struct stat st;
  ASSERT_EQ(stat(folder_.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  ASSERT_EQ(stat(UserFile().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  // The order of the lines matters in this comparison: values appear in the file as they were set,
  // and 60 is written as eight hex digits, 0000003c.
  const std::string text = ScratchFolder::Read(UserFile());
  EXPECT_EQ(text.rfind("Windows Registry Editor Version 5.00\n", 0), 0u);
  EXPECT_NE(text.find("[HKEY_CURRENT_USER\\Software\\Orvanel\\Quillory 3\\General Preferences]\n"
                      "\"Show Splash\"=\"TRUE\"\n@=\"default\"\n\"FTP Timeout\"=dword:0000003c\n"),
            std::string::npos)
      << text;

  // Every part of the path differs in case from the one created, so this open succeeds only if the
  // compare ignores case.
  ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, u"SOFTWARE\\orvanel\\QUILLORY 3\\general preferences", 0, KEY_READ, &key),
            ERROR_SUCCESS);
  EXPECT_EQ(GetText(key, u"show splash"), u"TRUE");
  EXPECT_EQ(GetText(key, u""), u"default");
  // First the size is asked for with no buffer, then a 4-byte buffer is offered for 10 bytes of
  // data. Both calls must answer 10, so a caller can allocate and try again.
  DWORD size = 0;
  DWORD type = 0;
  EXPECT_EQ(RegQueryValueEx(key, u"Show Splash", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
  EXPECT_EQ(size, 10u);
  BYTE small[4];
  size = sizeof small;
  EXPECT_EQ(RegQueryValueEx(key, u"Show Splash", nullptr, &type, small, &size), ERROR_MORE_DATA);
  EXPECT_EQ(size, 10u);
  LONG result = 0;
  GetText(key, u"Missing", &result);
  EXPECT_EQ(result, ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(SetText(key, u"x", u"y"), ERROR_ACCESS_DENIED);  // opened for reading

  char16_t name[64];
  DWORD count = 64;
  std::vector<std::u16string> names;
  // The count goes in as the buffer's room and comes out as the name's length, so the comma
  // expression resets it before each call. Otherwise a short name would shrink the room for the
  // next one.
  for (DWORD i = 0; count = 64, RegEnumValue(key, i, name, &count, nullptr, &type, nullptr, nullptr) == ERROR_SUCCESS;
       ++i) {
    names.push_back(name);
  }
  EXPECT_EQ(names, (std::vector<std::u16string>{u"Show Splash", u"", u"FTP Timeout"}));
  // Starting at 9 shows that the call really writes the 0; a variable that began at 0 would pass
  // untouched.
  DWORD subkeys = 9;
  DWORD values = 0;
  DWORD longestData = 0;
  EXPECT_EQ(RegQueryInfoKey(key, nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, &values, nullptr, &longestData,
                            nullptr, nullptr),
            ERROR_SUCCESS);
  EXPECT_EQ(subkeys, 0u);
  EXPECT_EQ(values, 3u);
  // The longest data is "default": 7 characters and a terminator at 2 bytes each make 16, against
  // 10 for "TRUE" and 4 for the number.
  EXPECT_EQ(longestData, 16u);
  RegCloseKey(key);
  // The handle's value is still in key, but the first close ended its life, so a second close must
  // be refused and not accepted quietly.
  EXPECT_EQ(RegCloseKey(key), ERROR_INVALID_HANDLE);
  EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, u"\\Software", 0, KEY_READ, &key), ERROR_BAD_PATHNAME);
  EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, u"Software\\Nobody", 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
}

TEST_F(Registry, EnumeratesAndDeletesLikeWindows) {
  HKEY root = Create(HKEY_CURRENT_USER, u"Software\\T");
  // Creating gamma\deep also makes gamma on the way. The enumeration below must list gamma as a
  // direct subkey and leave deep out.
  for (const char16_t* sub : {u"beta", u"Alpha", u"gamma\\deep"}) RegCloseKey(Create(root, sub));
  DWORD disposition = 0;
  RegCloseKey(Create(root, u"ALPHA", &disposition));
  EXPECT_EQ(disposition, static_cast<DWORD>(REG_OPENED_EXISTING_KEY));
  char16_t name[8];
  std::vector<std::u16string> names;
  DWORD count = 8;
  for (DWORD i = 0; count = 8, RegEnumKeyEx(root, i, name, &count, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
       ++i) {
    EXPECT_EQ(count, std::u16string(name).size());
    names.push_back(name);
  }
  EXPECT_EQ(names, (std::vector<std::u16string>{u"Alpha", u"beta", u"gamma"}));
  // The third name, gamma, needs 5 characters and a terminator, so room for 3 must give
  // ERROR_MORE_DATA and not a shortened name.
  count = 3;
  EXPECT_EQ(RegEnumKeyEx(root, 2, name, &count, nullptr, nullptr, nullptr, nullptr), ERROR_MORE_DATA);

  // This handle stays open while its key is deleted through the parent. Writing through it must
  // then fail with ERROR_KEY_DELETED and not bring the key back, which the second delete confirms
  // by finding nothing.
  HKEY beta = nullptr;
  ASSERT_EQ(RegOpenKeyEx(root, u"Beta", 0, KEY_ALL_ACCESS, &beta), ERROR_SUCCESS);
  EXPECT_EQ(RegDeleteKey(root, u"gamma"), ERROR_ACCESS_DENIED);  // it has a subkey
  EXPECT_EQ(RegDeleteKey(root, u"BETA"), ERROR_SUCCESS);
  EXPECT_EQ(SetText(beta, u"v", u"w"), ERROR_KEY_DELETED);
  EXPECT_EQ(RegDeleteKey(root, u"beta"), ERROR_FILE_NOT_FOUND);
  // The plain delete refused gamma because of its subkey; the tree delete takes the same key with
  // everything below it.
  EXPECT_EQ(RegDeleteKeyTree(root, u"gamma"), ERROR_SUCCESS);
  EXPECT_EQ(RegDeleteValue(root, u"none"), ERROR_FILE_NOT_FOUND);
  RegCloseKey(beta);
  RegCloseKey(root);
}

TEST_F(Registry, ClassesRootMergesUserOverMachine) {
  HKEY key = Create(HKEY_LOCAL_MACHINE, u"Software\\Classes\\.htm");
  SetText(key, nullptr, u"htmlfile");
  RegCloseKey(key);
  RegCloseKey(Create(HKEY_LOCAL_MACHINE, u"Software\\Classes\\htmlfile\\shell\\open\\command"));
  key = Create(HKEY_CURRENT_USER, u"Software\\Classes\\.txt");
  SetText(key, nullptr, u"txtfile");
  RegCloseKey(key);

  ASSERT_EQ(RegOpenKeyEx(HKEY_CLASSES_ROOT, u".HTM", 0, KEY_READ, &key), ERROR_SUCCESS);
  EXPECT_EQ(GetText(key, nullptr), u"htmlfile");
  RegCloseKey(key);
  ASSERT_EQ(RegOpenKeyEx(HKEY_CLASSES_ROOT, u".txt", 0, KEY_READ, &key), ERROR_SUCCESS);
  EXPECT_EQ(GetText(key, nullptr), u"txtfile");
  RegCloseKey(key);
  DWORD subkeys = 0;
  EXPECT_EQ(RegQueryInfoKey(HKEY_CLASSES_ROOT, nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, nullptr, nullptr,
                            nullptr, nullptr, nullptr),
            ERROR_SUCCESS);
  // The union counts .htm and htmlfile from the machine's hive and .txt from the user's. The
  // deeper shell\open\command keys do not count.
  EXPECT_EQ(subkeys, 3u);

  // A change to a machine class lands in the user's hive.
  ASSERT_EQ(RegOpenKeyEx(HKEY_CLASSES_ROOT, u".htm", 0, KEY_ALL_ACCESS, &key), ERROR_SUCCESS);
  EXPECT_EQ(SetText(key, u"Content Type", u"text/html"), ERROR_SUCCESS);
  RegCloseKey(key);
  HKEY user = nullptr;
  ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, u"Software\\Classes\\.htm", 0, KEY_READ, &user), ERROR_SUCCESS);
  EXPECT_EQ(GetText(user, u"Content Type"), u"text/html");
  // The first write copies the machine key's values into the user's hive along with the new one.
  // Without the copy, the new user key would hide the machine's default value, since a key found
  // in the user's hive is read from there.
  EXPECT_EQ(GetText(user, nullptr), u"htmlfile");
  RegCloseKey(user);
  EXPECT_EQ(RegCreateKeyEx(HKEY_USERS, u"x", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_ACCESS_DENIED);
}

TEST_F(Registry, AnotherProcessesWriteIsSeen) {
  HKEY key = Create(HKEY_CURRENT_USER, u"Software\\Shared");
  SetText(key, u"Value", u"before");
  // This read makes sure the parent has already seen the old value, so the later check proves that
  // a change on disk replaces what the process knew.
  EXPECT_EQ(GetText(key, u"Value"), u"before");
  pid_t child = fork();
  ASSERT_GE(child, 0);
  // The child opens its own handle and reports through its exit status. It leaves by _exit, which
  // skips destructors and exit handlers, so it cannot run the fixture's cleanup under the parent.
  if (child == 0) {
    HKEY own = nullptr;
    bool ok = RegOpenKeyEx(HKEY_CURRENT_USER, u"Software\\Shared", 0, KEY_ALL_ACCESS, &own) == ERROR_SUCCESS &&
              SetText(own, u"Value", u"from the child") == ERROR_SUCCESS &&
              SetText(own, u"Other", u"new") == ERROR_SUCCESS;
    _exit(ok ? 0 : 1);
  }
  int status = 0;
  // Waiting first guarantees that the child's writes are finished before the parent reads; the
  // checks would otherwise race with them.
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(GetText(key, u"Value"), u"from the child");
  EXPECT_EQ(GetText(key, u"Other"), u"new");
  SetText(key, u"Third", u"parent");  // merges with the child's values, losing none
  const std::string text = ScratchFolder::Read(UserFile());
  EXPECT_NE(text.find("\"Other\"=\"new\""), std::string::npos);
  EXPECT_NE(text.find("\"Third\"=\"parent\""), std::string::npos);
  RegCloseKey(key);
}

TEST_F(Registry, AFailedWriteLeavesThePreviousFile) {
  HKEY key = Create(HKEY_CURRENT_USER, u"Software\\Safe");
  SetText(key, u"Value", u"kept");
  const std::string before = ScratchFolder::Read(UserFile());
  // The rename is the step that puts a newly written file in place of the old one. Making it fail
  // stands for a disk error after the new text was written, and errno supplies the cause.
  SetSettingsRenameHookForTesting([](const char*, const char*) {
    errno = EIO;
    return -1;
  });
  EXPECT_EQ(SetText(key, u"Value", u"lost"), static_cast<LONG>(ERROR_CANTWRITE));
  EXPECT_EQ(SetText(key, u"Another", u"lost"), static_cast<LONG>(ERROR_CANTWRITE));
  SetSettingsRenameHookForTesting(nullptr);
  // The user is told once that changes cannot be saved, not once a change.
  ASSERT_EQ(Problems().size(), 1u);
  EXPECT_TRUE(Problems()[0].unsaved);
  EXPECT_EQ(Problems()[0].file, UserFile());
  EXPECT_NE(Problems()[0].reason.find("cannot write"), std::string::npos) << Problems()[0].reason;
  EXPECT_EQ(ScratchFolder::Read(UserFile()), before);
  // The value in memory must go back along with the file. If it still read "lost", the program
  // would show a setting that is gone at the next start.
  EXPECT_EQ(GetText(key, u"Value"), u"kept");
  LONG result = 0;
  GetText(key, u"Another", &result);
  EXPECT_EQ(result, ERROR_FILE_NOT_FOUND);
  // The new text is first written under a name containing .tmp-, and a failed rename must not
  // leave such files behind.
  for (const auto& entry : std::filesystem::directory_iterator(folder_)) {
    EXPECT_EQ(entry.path().filename().string().find(".tmp-"), std::string::npos) << entry.path();
  }
  RegCloseKey(key);
}

TEST_F(Registry, ABatchWritesItsChangesOnceOrNotAtAll) {
  // Being static, these can be used in the hook lambda without a capture, and the loop below can
  // change them while the hook is installed.
  static int renames = 0;
  static bool failing = false;
  SetSettingsRenameHookForTesting([](const char* from, const char* to) {
    ++renames;
    if (!failing) return ::rename(from, to);
    errno = EIO;
    return -1;
  });
  HKEY key = Create(HKEY_CURRENT_USER, u"Software\\Batch");
  SetText(key, u"Before", u"kept");
  const std::string before = ScratchFolder::Read(UserFile());
  struct Case {
    bool failing;
    int renames;
    LONG result;
    bool kept;
  };
  // Both cases expect one rename for a hundred changes. In the failing case that single attempt
  // fails, EndBatch returns ERROR_CANTWRITE and the whole set is dropped.
  for (const Case& c : {Case{false, 1, ERROR_SUCCESS, true}, Case{true, 1, ERROR_CANTWRITE, false}}) {
    SCOPED_TRACE(c.failing ? "failing" : "written");
    // Creating the key and setting Before have already renamed files, so the count starts afresh
    // for each case.
    renames = 0;
    failing = c.failing;
    const std::u16string name = c.failing ? u"Lost" : u"Value";
    UserHive().BeginBatch();
    {
      UserSettingsBatch inner;  // nested: the outer one writes
      for (int i = 0; i < 100; ++i) SetText(key, (name + FromUtf8(std::to_string(i))).c_str(), u"v");
    }
    // The inner batch has ended by now, yet nothing may have been written, because the outer one
    // is still open. Reads must already see the pending values all the same.
    EXPECT_EQ(renames, 0);
    EXPECT_EQ(GetText(key, (name + u"99").c_str()), u"v");
    EXPECT_EQ(UserHive().EndBatch(), static_cast<DWORD>(c.result));
    EXPECT_EQ(renames, c.renames);
    LONG result = 0;
    GetText(key, (name + u"42").c_str(), &result);
    EXPECT_EQ(result == ERROR_SUCCESS, c.kept);
    EXPECT_EQ(GetText(key, u"Before"), u"kept");
  }
  failing = false;
  EXPECT_EQ(ScratchFolder::Read(UserFile()).find("Lost"), std::string::npos);
  // The successful case added its hundred values, so the file must differ from the earlier text
  // while holding nothing from the failed case.
  EXPECT_NE(ScratchFolder::Read(UserFile()), before);
  RegCloseKey(key);
}

TEST_F(Registry, AMalformedFileIsReportedAndKeptAside) {
  scratch_.Write("registry/user.reg", "Windows Registry Editor Version 5.00\n[HKEY_CURRENT_USER\\A]\n\"x\"=dword:zz\n");
  // Clearing the last error shows that the corrupt code comes from this open. The call itself
  // succeeds, so the last error is where a caller learns of the damage.
  SetLastError(0);
  HKEY key = nullptr;
  // The key read before the bad line is kept, the bad value is not.
  ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, u"A", 0, KEY_READ, &key), ERROR_SUCCESS);
  EXPECT_EQ(GetLastError(), ERROR_REGISTRY_CORRUPT);
  LONG missing = ERROR_SUCCESS;
  GetText(key, u"x", &missing);
  EXPECT_EQ(missing, ERROR_FILE_NOT_FOUND);
  RegCloseKey(key);
  ASSERT_EQ(Problems().size(), 1u);
  EXPECT_EQ(Problems()[0].file, UserFile());
  EXPECT_NE(Problems()[0].reason.find("line 3"), std::string::npos);
  ASSERT_FALSE(Problems()[0].keptAs.empty());
  // Searching backwards from position 0 can match only at the start, so this checks that the kept
  // copy's path begins with the original path and .bad-.
  EXPECT_EQ(Problems()[0].keptAs.rfind(UserFile() + ".bad-", 0), 0u);
  EXPECT_NE(ScratchFolder::Read(Problems()[0].keptAs).find("dword:zz"), std::string::npos);

  key = Create(HKEY_CURRENT_USER, u"A");
  EXPECT_EQ(SetText(key, u"x", u"fresh"), ERROR_SUCCESS);
  RegCloseKey(key);
  EXPECT_EQ(Problems().size(), 1u);  // reported once
  EXPECT_NE(ScratchFolder::Read(UserFile()).find("fresh"), std::string::npos);
}

// A file cut short or garbled midway: what stood before the damage is
// read, kept as the new file for the next run, and the report says so; an
// empty file has nothing to keep.
TEST_F(Registry, TheSettingsBeforeTheDamageAreRecovered) {
  // The cut of 6 characters removes Blog, its closing quote and the line break, leaving an open
  // quote in Site1. Site0 is whole in the first two cases and must survive in both.
  const std::string whole =
      "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\Sites\\Site0]\n\"Name\"=\"Shop\"\n\n"
      "[HKEY_CURRENT_USER\\Sites\\Site1]\n\"Name\"=\"Blog\"\n";
  const struct {
    std::string text;
    bool recovered;
  } cases[] = {
      {whole.substr(0, whole.size() - 6), true},  // cut inside the last value
      {whole.substr(0, whole.find("[HKEY_CURRENT_USER\\Sites\\Site1]")) + "\x01garbled\n", true},
      {"", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    Problems().clear();
    // Clears the previous round's file and its kept copies, so that this round's report and
    // recovery come from the new text alone.
    std::filesystem::remove_all(folder_);
    scratch_.Write("registry/user.reg", c.text);
    HKEY key = nullptr;
    const LONG opened = RegOpenKeyEx(HKEY_CURRENT_USER, u"Sites\\Site0", 0, KEY_READ, &key);
    ASSERT_EQ(Problems().size(), 1u);
    EXPECT_EQ(Problems()[0].recovered, c.recovered);
    EXPECT_FALSE(Problems()[0].keptAs.empty());
    // The copy set aside must match the damaged file byte for byte, including the part that could
    // not be read.
    EXPECT_EQ(ScratchFolder::Read(Problems()[0].keptAs), c.text);
    if (!c.recovered) {
      EXPECT_EQ(opened, ERROR_FILE_NOT_FOUND);
      continue;
    }
    ASSERT_EQ(opened, ERROR_SUCCESS);
    EXPECT_EQ(GetText(key, u"Name"), u"Shop");
    RegCloseKey(key);
    EXPECT_NE(ScratchFolder::Read(UserFile()).find("\"Shop\""), std::string::npos) << "kept for the next run";
  }
}

TEST_F(Registry, AFileThatCannotBeMovedAsideIsNeverOverwritten) {
  scratch_.Write("registry/user.reg", "not a settings file");
  SetSettingsRenameHookForTesting([](const char*, const char*) {
    errno = EACCES;
    return -1;
  });
  HKEY key = nullptr;
  EXPECT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, u"A", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
            static_cast<LONG>(ERROR_REGISTRY_CORRUPT));
  // A second attempt must be refused as well: the first failure may not leave an empty hive in
  // memory that would then be written over the unread file.
  EXPECT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, u"B", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
            static_cast<LONG>(ERROR_REGISTRY_CORRUPT));
  SetSettingsRenameHookForTesting(nullptr);
  ASSERT_EQ(Problems().size(), 1u);
  // An empty keptAs tells the user that no copy was made. The problem is reported once although
  // two calls failed.
  EXPECT_TRUE(Problems()[0].keptAs.empty());
  EXPECT_EQ(ScratchFolder::Read(UserFile()), "not a settings file");
}

TEST_F(Registry, ProfileStoresTypedValuesUnderTheMakerKey) {
  Profile profile;
  EXPECT_EQ(profile.GetProfileString(u"Settings", u"Name", u"none"), CString(u"none"));
  // Until SetRegistryKey is called there is no place to store settings: reads give their default
  // and writes return false.
  EXPECT_FALSE(profile.WriteProfileInt(u"Settings", u"Pages", 2));  // no registry key yet
  profile.SetRegistryKey(u"Orvanel", u"Quillory 3");
  EXPECT_EQ(profile.GetProfileString(u"Settings", u"Name", u"none"), CString(u"none"));
  EXPECT_EQ(profile.GetProfileInt(u"Settings\\Deeper", u"Pages", 4), 4u);
  EXPECT_FALSE(std::filesystem::exists(UserFile())) << "reading missing settings writes nothing";

  EXPECT_TRUE(profile.WriteProfileString(u"Settings", u"Name", u"value"));
  EXPECT_EQ(profile.GetProfileString(u"settings", u"NAME"), CString(u"value"));
  EXPECT_TRUE(profile.WriteProfileInt(u"Settings", u"PreviewPages", -3));
  // The number is stored and returned unsigned, so -3 travels as 0xFFFFFFFD and the cast back to
  // int restores it.
  EXPECT_EQ(static_cast<int>(profile.GetProfileInt(u"Settings", u"PreviewPages", 0)), -3);
  EXPECT_EQ(profile.GetProfileInt(u"Settings", u"Name", 7), 7u);  // a string is no integer
  const BYTE blob[] = {1, 2, 3};
  EXPECT_TRUE(profile.WriteProfileBinary(u"Settings", u"Blob", blob, 3));
  BYTE* data = nullptr;
  UINT bytes = 0;
  ASSERT_TRUE(profile.GetProfileBinary(u"Settings", u"Blob", &data, &bytes));
  EXPECT_EQ(std::vector<BYTE>(data, data + bytes), std::vector<BYTE>(blob, blob + 3));
  // The caller owns the array that GetProfileBinary returns and frees it with delete[].
  delete[] data;
  EXPECT_FALSE(profile.GetProfileBinary(u"Settings", u"Missing", &data, &bytes));

  EXPECT_TRUE(profile.WriteProfileBool(u"Sites\\Home-Site0", u"Enabled", true));
  EXPECT_TRUE(profile.GetProfileBool(u"Sites\\Home-Site0", u"Enabled", false));
  EXPECT_NE(ScratchFolder::Read(UserFile())
                .find("[HKEY_CURRENT_USER\\Software\\Orvanel\\Quillory 3\\Sites\\Home-Site0]\n"
                      "\"Enabled\"=\"TRUE\""),
            std::string::npos);
  // Only a missing value gives the default. A text other than TRUE, such as "yes", reads as false
  // even when the default is true.
  profile.WriteProfileString(u"Sites\\Home-Site0", u"Enabled", u"yes");
  EXPECT_FALSE(profile.GetProfileBool(u"Sites\\Home-Site0", u"Enabled", true));
  EXPECT_TRUE(profile.GetProfileBool(u"Sites\\Home-Site0", u"Missing", true));

  EXPECT_TRUE(profile.WriteProfileString(u"Sites\\Home-Site0", u"Enabled", nullptr));
  EXPECT_EQ(profile.GetProfileString(u"Sites\\Home-Site0", u"Enabled", u"gone"), CString(u"gone"));
  // A null value removes one entry; a null entry name removes the section with the subkeys below
  // it, here Home-Site0.
  EXPECT_TRUE(profile.WriteProfileString(u"Sites", nullptr, nullptr));  // the whole group
  HKEY key = nullptr;
  EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, u"Software\\Orvanel\\Quillory 3\\Sites", 0, KEY_READ, &key),
            ERROR_FILE_NOT_FOUND);
}

}  // namespace
}  // namespace pl

namespace pl {
namespace {

// Doubles are written with no more digits than needed to read back equal, so 50 has no decimal
// point, and the exact comparison with c.value is intended.
TEST_F(Registry, NumbersKeptAsTextReadBackEqualAndTheSentinelGivesTheDefault) {
  Profile profile;
  profile.SetRegistryKey(u"Orvanel", u"Quillory 3");
  struct DoubleCase {
    double value;
    const char16_t* text;
  };
  const DoubleCase doubles[] = {
      {0.5, u"0.5"}, {50, u"50"}, {0.1234567, u"0.1234567"}, {-2.25, u"-2.25"}, {1e21, u"1e+21"}};
  for (const DoubleCase& c : doubles) {
    EXPECT_TRUE(profile.WriteProfileDouble(u"Grids Preferences", u"Resolution", c.value));
    EXPECT_EQ(profile.GetProfileString(u"Grids Preferences", u"Resolution"), CString(c.text));
    EXPECT_EQ(profile.GetProfileDouble(u"Grids Preferences", u"Resolution", 7), c.value);
  }
  struct TextCase {
    const char16_t* stored;  // null: no value
    int asLong;
    double asDouble;
  };
  // The sentinel counts only in upper case; _default_ is ordinary text and gives 0. Otherwise the
  // leading number is taken, so "42 apples" gives 42, and "2.75" read as a long stops at the point
  // and gives 2.
  const TextCase texts[] = {{nullptr, 9, 9.5}, {u"_DEFAULT_", 9, 9.5}, {u"_default_", 0, 0}, {u"42 apples", 42, 42},
                            {u" -7", -7, -7},  {u"apples", 0, 0},      {u"2.75", 2, 2.75},   {u"+3", 3, 3}};
  for (const TextCase& c : texts) {
    profile.WriteProfileString(u"Invisibles Defaults", u"Show", c.stored);
    EXPECT_EQ(profile.GetProfileLong(u"Invisibles Defaults", u"Show", 9), c.asLong);
    EXPECT_EQ(profile.GetProfileDouble(u"Invisibles Defaults", u"Show", 9.5), c.asDouble);
  }
  EXPECT_TRUE(profile.WriteProfileLongText(u"Invisibles Defaults", u"Show", 0x405001));
  // The long is stored as decimal text: 0x405001 is 4194304 + 20480 + 1 = 4214785.
  EXPECT_EQ(profile.GetProfileString(u"Invisibles Defaults", u"Show"), CString(u"4214785"));
  EXPECT_EQ(profile.GetProfileLong(u"Invisibles Defaults", u"Show", 0), 0x405001);
}

}  // namespace
}  // namespace pl
