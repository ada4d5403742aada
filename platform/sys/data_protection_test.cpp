/*
 * Tests sealing and opening against a real key file in a scratch settings folder. The fixture
 * redirects XDG_CONFIG_HOME before each test, so the first ProtectData call finds no key and makes
 * one. Later steps then read, damage or replace that file, or switch to another folder, and watch
 * whether values still seal and open.
 */
#include "platform/sys/data_protection.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "platform/fs/scratch_folder.h"

namespace {

namespace fs = std::filesystem;

// Points the user's settings folder at a scratch folder for one test.
class DataProtection : public ::testing::Test {
 protected:
  void SetUp() override {
    // Stays nullopt when the variable was unset, so TearDown can unset it again instead of leaving
    // an empty string.
    if (const char* old = std::getenv("XDG_CONFIG_HOME")) old_ = old;
    UseConfigHome(home_.path());
  }
  void TearDown() override {
    if (old_) {
      setenv("XDG_CONFIG_HOME", old_->c_str(), 1);
    } else {
      unsetenv("XDG_CONFIG_HOME");
    }
  }
  static void UseConfigHome(const std::string& folder) { setenv("XDG_CONFIG_HOME", folder.c_str(), 1); }
  // Has to match the path the code under test builds, since the tests inspect and swap this file
  // directly.
  fs::path KeyFile() const { return fs::path(home_.path()) / "quillory" / "data-protection.key"; }
  static std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }

  pl::ScratchFolder home_{"ql-protect"};
  std::optional<std::string> old_;
};

TEST_F(DataProtection, SealsUnderAPrivateKeyAndOpensWhatItSealed) {
  const std::optional<std::string> sealed = pl::ProtectData("s3cret-pw", "User PW");
  ASSERT_TRUE(sealed);
  EXPECT_EQ(sealed->find("s3cret-pw"), std::string::npos);
  EXPECT_EQ(pl::UnprotectData(*sealed, "User PW"), "s3cret-pw");

  struct stat info {};
  ASSERT_EQ(::stat(KeyFile().c_str(), &info), 0);
  EXPECT_TRUE(S_ISREG(info.st_mode));
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  EXPECT_EQ(info.st_size, 32);
  // The key is kept: a second seal uses it, with its own nonce.
  const std::string key = Read(KeyFile());
  const std::optional<std::string> again = pl::ProtectData("s3cret-pw", "User PW");
  ASSERT_TRUE(again);
  EXPECT_NE(*again, *sealed);
  EXPECT_EQ(Read(KeyFile()), key);
  EXPECT_EQ(pl::UnprotectData(*again, "User PW"), "s3cret-pw");

  // The result must be an empty string, which is distinct from the nullopt of a failure.
  const std::optional<std::string> empty = pl::ProtectData("", "Host");
  ASSERT_TRUE(empty);
  EXPECT_EQ(pl::UnprotectData(*empty, "Host"), "");
}

TEST_F(DataProtection, AChangedMovedOrForeignValueDoesNotOpen) {
  const std::optional<std::string> sealedOrNone = pl::ProtectData("s3cret-pw", "User PW");
  ASSERT_TRUE(sealedOrNone);
  const std::string sealed = *sealedOrNone;
  // Flips the lowest bit of one byte. The body starts at 13, after the format byte and 12 nonce
  // bytes, so offset 14 is its second byte.
  auto flipped = [&](size_t at) {
    std::string changed = sealed;
    changed[at] = static_cast<char>(changed[at] ^ 0x01);
    return changed;
  };
  // The sealed value has 38 bytes. Cut to 37, it passes the length check but its last 16 bytes are
  // no longer the tag; cut to 20, it is below the minimum of 29 and is refused before a key is
  // read.
  const struct {
    const char* what;
    std::string value;
    const char* purpose;
  } cases[] = {
      {"format byte", flipped(0), "User PW"},
      {"nonce", flipped(3), "User PW"},
      {"body", flipped(14), "User PW"},
      {"tag", flipped(sealed.size() - 1), "User PW"},
      {"cut short", sealed.substr(0, sealed.size() - 1), "User PW"},
      {"too short to hold a tag", sealed.substr(0, 20), "User PW"},
      {"empty", std::string(), "User PW"},
      {"other purpose", sealed, "Host"},
  };
  for (const auto& c : cases) EXPECT_FALSE(pl::UnprotectData(c.value, c.purpose)) << c.what;

  // Another user's key (another settings folder) opens nothing sealed here.
  pl::ScratchFolder other("ql-protect-other");
  // No key exists in this folder, so the call below makes one, and the value fails on its tag
  // rather than for want of a key.
  UseConfigHome(other.path());
  EXPECT_FALSE(pl::UnprotectData(sealed, "User PW"));
}

TEST_F(DataProtection, AKeyOthersCouldReadOrALinkedKeyIsNotUsedNorReplaced) {
  ASSERT_TRUE(pl::ProtectData("x", "p"));
  const std::string key = Read(KeyFile());

  // Group read alone is enough for a refusal, and the bytes must stay as they were.
  fs::permissions(KeyFile(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_FALSE(pl::ProtectData("x", "p"));
  EXPECT_EQ(Read(KeyFile()), key);

  pl::ScratchFolder elsewhere("ql-protect-elsewhere");
  const fs::path target = fs::path(elsewhere.path()) / "key";
  // The target is a valid key with private permissions, so only the link itself can cause the
  // refusal.
  fs::rename(KeyFile(), target);
  fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write);
  fs::create_symlink(target, KeyFile());
  EXPECT_FALSE(pl::ProtectData("x", "p"));
  EXPECT_TRUE(fs::is_symlink(KeyFile()));

  // A key of the wrong size is no key either.
  fs::remove(KeyFile());
  // Five bytes instead of 32, with permissions put right so that the size is the only thing wrong.
  std::ofstream(KeyFile(), std::ios::binary) << "short";
  fs::permissions(KeyFile(), fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::replace);
  EXPECT_FALSE(pl::ProtectData("x", "p"));
  EXPECT_EQ(Read(KeyFile()), "short");
}

TEST_F(DataProtection, WithoutASettingsFolderNothingIsSealed) {
  // No folder can be made beneath a regular file, so there is nowhere to put a key.
  const fs::path file = fs::path(home_.path()) / "plain-file";
  std::ofstream(file) << "not a folder";
  UseConfigHome(file.string());
  EXPECT_FALSE(pl::ProtectData("x", "p"));
}

}  // namespace
