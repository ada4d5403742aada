/*
 * Exercises KeychainItem, and the text helpers built on it, against a real profile in a scratch
 * folder. The fixture redirects the registry and configuration folders through the environment and
 * puts them back afterwards. Several tests write to the profile directly, to see what Save stored
 * or to plant values that Load must refuse.
 */
#include "SiteFTP/definitions/keychain_item.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <new>
#include <optional>
#include <string>

#include "SiteFTP/definitions/checks/keychain_text.h"

#include "platform/fs/scratch_folder.h"
#include "platform/reg/profile.h"

namespace {

namespace fs = std::filesystem;

// The environment belongs to the whole process, so each test saves and restores it. Calls that set
// it come before SetRegistryKey, so that the profile is opened under the scratch folder.
class Keychain : public ::testing::Test {
 protected:
  void SetUp() override {
    for (auto& [name, old] : saved_) {
      // Copied into a string, because the pointer from getenv may not survive the setenv calls
      // below.
      if (const char* value = std::getenv(name)) old = value;
    }
    setenv("QUILLORY_REGISTRY_DIR", (fs::path(scratch_.path()) / "registry").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (fs::path(scratch_.path()) / "config").c_str(), 1);
    pl::AppProfile().SetRegistryKey(u"Orvn", u"Quillory 3");
  }
  void TearDown() override {
    pl::AppProfile().SetRegistryKey(u"", u"");
    for (const auto& [name, old] : saved_) {
      // A variable that was not set before is removed, not left as an empty text.
      if (old) {
        setenv(name, old->c_str(), 1);
      } else {
        unsetenv(name);
      }
    }
  }
  static bool Save(KeychainItem& item, const std::string& text) {
    return item.Save(reinterpret_cast<const BYTE*>(text.data()), static_cast<int>(text.size()));
  }

  pl::ScratchFolder scratch_{"ql-keychain"};
  std::pair<const char*, std::optional<std::string>> saved_[2] = {{"QUILLORY_REGISTRY_DIR", {}},
                                                                  {"XDG_CONFIG_HOME", {}}};
};

TEST_F(Keychain, AnItemIsKeptSealedUnderItsServiceAndAccount) {
  KeychainItem ann(u"quillory", u"ann");
  EXPECT_FALSE(ann.Load());
  // The length is given because the text holds a zero byte, at which a plain literal would end.
  ASSERT_TRUE(Save(ann, std::string("key\0bytes", 9)));
  const CString stored = pl::AppProfile().GetProfileString(u"Keychain", u"quillory-ann", u"");
  EXPECT_FALSE(stored.IsEmpty());
  EXPECT_EQ(stored.Find(u"key"), -1);

  KeychainItem again(u"quillory", u"ann");
  ASSERT_TRUE(again.Load());
  EXPECT_EQ(again.Data(), std::string("key\0bytes", 9));
  // Another account's value does not open as this one's.
  pl::AppProfile().WriteProfileString(u"Keychain", u"quillory-bob", stored);
  // The bytes are the ones that opened for ann; only the value name differs, and that is enough to
  // make Load fail.
  KeychainItem bob(u"quillory", u"bob");
  EXPECT_FALSE(bob.Load());

  again.Erase();
  EXPECT_FALSE(KeychainItem(u"quillory", u"ann").Load());
}

TEST_F(Keychain, WithoutAWorkingProtectionNothingIsSaved) {
  const fs::path file = fs::path(scratch_.path()) / "not-a-folder";
  std::ofstream(file) << "x";
  // The configuration folder now names a regular file, which makes the sealing fail.
  setenv("XDG_CONFIG_HOME", file.c_str(), 1);
  KeychainItem item(u"quillory", u"ann");
  EXPECT_FALSE(Save(item, "secret"));
  EXPECT_TRUE(pl::AppProfile().GetProfileString(u"Keychain", u"quillory-ann", u"").IsEmpty());
}

TEST_F(Keychain, AValueSavedWithProtectionDoesNotLoadWithoutIt) {
  KeychainItem item(u"quillory", u"ann");
  ASSERT_TRUE(Save(item, "secret"));
  const fs::path file = fs::path(scratch_.path()) / "not-a-folder";
  std::ofstream(file) << "x";
  // The stored value is unchanged; only the protection is gone, so Load has to fail at opening it.
  setenv("XDG_CONFIG_HOME", file.c_str(), 1);
  EXPECT_FALSE(item.Load());
  EXPECT_EQ(item.Length(), 0);
}

TEST_F(Keychain, AnEmptyTextKeepsItsTerminatingZero) {
  ASSERT_TRUE(SaveKeychainText(u"host-Password", u""));
  KeychainItem item(u"quillory", u"host-Password");
  ASSERT_TRUE(item.Load());
  // The two bytes are the UTF-16 terminator, so an empty text is still a stored value and can be
  // told from a missing one.
  EXPECT_EQ(item.Length(), 2);
  // Starts with other content to show that loading really replaces it.
  CString text(u"unchanged");
  EXPECT_TRUE(LoadKeychainText(u"host-Password", text));
  EXPECT_TRUE(text.IsEmpty());
}

TEST_F(Keychain, ErasingAMissingEntryLeavesTheOthers) {
  ASSERT_TRUE(SaveKeychainText(u"host-User", u"ann"));
  KeychainItem(u"quillory", u"nobody").Erase();
  CString user;
  EXPECT_TRUE(LoadKeychainText(u"host-User", user));
  EXPECT_EQ(user, u"ann");
}

TEST_F(Keychain, NoSecretOutlivesTheItem) {
  ASSERT_TRUE(SaveKeychainText(u"host-Password", u"Zq"));
  // The item is built in storage the test owns, so its bytes can be examined after the destructor
  // has run.
  alignas(KeychainItem) unsigned char storage[sizeof(KeychainItem)];
  auto* item = new (storage) KeychainItem(u"quillory", u"host-Password");
  ASSERT_TRUE(item->Load());
  // Two UTF-16 characters, low byte first, and the terminator: six bytes.
  ASSERT_EQ(item->Data(), std::string("Z\0q\0\0\0", 6));
  item->~KeychainItem();
  const std::string left(reinterpret_cast<const char*>(storage), sizeof(storage));
  // The search covers the whole object, not only the buffer.
  EXPECT_EQ(left.find(std::string("Z\0q\0", 4)), std::string::npos);
}

TEST_F(Keychain, ValuesSaveCouldNotHaveWrittenReadAsNotStored) {
  KeychainItem item(u"quillory", u"ann");
  // Starts from a value that is really sealed, so that the altered copies below differ from a good
  // one only in the named way.
  ASSERT_TRUE(Save(item, "secret"));
  const CString written = pl::AppProfile().GetProfileString(u"Keychain", u"quillory-ann", u"");
  CString lower = written;
  lower.MakeLower();
  // 2050 digits are an even count, so it is the size limit that refuses them. The "G" replaces the
  // first digit instead of being added, which keeps the count even and leaves the character itself
  // as the cause.
  const struct {
    const char* what;
    CString stored;
  } cases[] = {
      {"more digits than the buffer holds", CString(std::u16string(2050, u'A'))},
      {"lower-case digits", lower},
      {"an odd count of digits", written + u"A"},
      {"a character that is no digit", CString(u"G") + written.Mid(1)},
  };
  for (const auto& c : cases) {
    pl::AppProfile().WriteProfileString(u"Keychain", u"quillory-ann", c.stored);
    EXPECT_FALSE(item.Load()) << c.what;
    // The same item serves all cases, so a failed Load must leave it empty each time.
    EXPECT_EQ(item.Length(), 0) << c.what;
  }
}

}  // namespace
