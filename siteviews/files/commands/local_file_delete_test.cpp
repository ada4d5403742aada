// A local file deleted with its lock files and design notes, into a
// scratch trash.
#include "siteviews/files/commands/local_file_delete.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/base/strings/utf.h"
#include "platform/fs/native_path.h"
#include "platform/fs/scratch_folder.h"

namespace {

namespace fs = std::filesystem;

// The trash of a scratch data home, so that nothing lands in the user's.
class LocalFileDeleteTest : public testing::Test {
 protected:
  void SetUp() override {
    // The value is copied into a string because setenv below may invalidate the pointer getenv
    // returned.
    if (const char* saved = std::getenv("XDG_DATA_HOME")) savedDataHome_ = saved;
    // Tells an unset variable from an empty one, so that TearDown unsets the first and restores
    // the second.
    hadDataHome_ = std::getenv("XDG_DATA_HOME") != nullptr;
    fs::create_directories(scratch_.path() + "/data");
    setenv("XDG_DATA_HOME", (scratch_.path() + "/data").c_str(), 1);
  }
  void TearDown() override {
    if (hadDataHome_)
      setenv("XDG_DATA_HOME", savedDataHome_.c_str(), 1);
    else
      unsetenv("XDG_DATA_HOME");
  }
  std::string Site(const std::string& relative) const { return scratch_.path() + "/site/" + relative; }
  CString Path(const std::string& relative) const { return CString(pl::FromNative(Site(relative))); }
  void Make(const std::string& relative) { scratch_.Write("site/" + relative, relative); }
  // Lists the names in the scratch trash, sorted because directory_iterator gives no fixed order.
  // No trash folder yet means an empty list.
  std::vector<std::string> Trashed() const {
    std::vector<std::string> names;
    const fs::path files = scratch_.path() + "/data/Trash/files";
    if (fs::exists(files))
      for (const auto& entry : fs::directory_iterator(files)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  pl::ScratchFolder scratch_{"ql-file-delete"};
  std::string savedDataHome_;
  bool hadDataHome_ = false;
};

TEST_F(LocalFileDeleteTest, ALongNameTakesItsLockFilesAndNotesUnderTheirCutNames) {
  const std::string name = "abcdefghijklmnopqrstuvwxyz0123456789.htm";  // 40 characters
  ASSERT_EQ(name.size(), 40u);
  // The cut form is the first 27 characters, here the alphabet and "0", with the ending added
  // after it.
  const std::string cut = name.substr(0, 27);
  Make(name);
  Make(cut + ".LCK");
  Make(name + ".LCK");
  Make("_notes/" + cut + ".qno");
  // Another file's lock in the same folder, which must survive.
  Make("other.htm.LCK");
  ASSERT_TRUE(DeleteLocalFileWithCompanions(Path(name)));
  for (const std::string& gone : {name, cut + ".LCK", name + ".LCK", std::string("_notes")})
    EXPECT_FALSE(fs::exists(Site(gone))) << gone;
  EXPECT_TRUE(fs::exists(Site("other.htm.LCK")));
  // "_notes" is missing from the list because the emptied folder is removed and not sent to the
  // trash. The cut names sort first, as "." comes before the "1" that follows in the full name.
  EXPECT_EQ(Trashed(), (std::vector<std::string>{cut + ".LCK", cut + ".qno", name, name + ".LCK"}));
}

// The three cases are a notes folder that was empty from the start, one emptied by the delete, and
// one that still holds the note of b.htm.
TEST_F(LocalFileDeleteTest, TheNotesFolderGoesOnlyWhenEmpty) {
  struct Case {
    std::vector<std::string> files;
    bool notesFolderStays;
  } const cases[] = {
      {{"a.htm", "_notes/"}, false},
      {{"a.htm", "_notes/a.htm.qno"}, false},
      {{"a.htm", "_notes/a.htm.qno", "_notes/b.htm.qno"}, true},
  };
  for (const Case& c : cases) {
    // Removes what the case before left, as all cases share one scratch folder.
    fs::remove_all(Site(""));
    for (const std::string& file : c.files) {
      // A trailing slash stands for an empty folder; other entries are written as files.
      if (file.back() == '/')
        fs::create_directories(Site(file));
      else
        Make(file);
    }
    EXPECT_TRUE(DeleteLocalFileWithCompanions(Path("a.htm")));
    EXPECT_FALSE(fs::exists(Site("a.htm")));
    EXPECT_FALSE(fs::exists(Site("_notes/a.htm.qno")));
    EXPECT_EQ(fs::exists(Site("_notes")), c.notesFolderStays) << c.files.size();
  }
}

// The lock without its file stays, since the existence check comes before any companion is looked
// for.
TEST_F(LocalFileDeleteTest, AMissingFileTouchesNothing) {
  Make("gone.htm.LCK");
  EXPECT_FALSE(DeleteLocalFileWithCompanions(Path("gone.htm")));
  EXPECT_TRUE(fs::exists(Site("gone.htm.LCK")));
  EXPECT_TRUE(Trashed().empty());
}

}  // namespace
