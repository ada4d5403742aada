/*
 * Runs FileIterator over real scratch folders and compares the paths it gives, taken relative to
 * the start folder. The plain tests check order and empty input with cloaking off. The CloakedWalk
 * tests add a fixed tree and a CloakingRules object that answers by name and logs its questions,
 * so they can check which entries were asked about as well as which came out.
 */
#include "SiteFTP/transfer/file_iterator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "SiteFTP/transfer/glue/transfer_cells.h"
#include "SiteFTP/transfer/site_file_services.h"
#include "platform/base/strings/utf.h"
#include "platform/fs/native_path.h"
#include "platform/fs/scratch_folder.h"
#include "platform/res/resource_library.h"
#include "platform/shell/shell_folders.h"

namespace {

// The folder must end with a backslash: its length is cut off each path, and without it every
// result would begin with one.
std::vector<std::string> Walk(const CString& folder, int cloaking = 0) {
  FileIterator iterator;
  iterator.SetCloaking(cloaking);
  iterator.Start(folder);
  std::vector<std::string> paths;
  CString path;
  while (iterator.Next(path)) paths.push_back(pl::ToUtf8(path.Mid(folder.GetLength())));
  return paths;
}

TEST(FileIterator, FilesComeBeforeSubfoldersEachSortedWithoutCase) {
  pl::ScratchFolder scratch("ql-iterator");
  scratch.Write("b.htm", "");
  scratch.Write("A.htm", "");
  scratch.Write("img/x.gif", "");
  scratch.Write("C/d/deep.css", "");
  scratch.Write("C/c.js", "");
  std::filesystem::create_directories(scratch / "tmp");
  const CString root = CString(pl::FromNative(scratch.path())) + u"\\";
  EXPECT_EQ(Walk(root), (std::vector<std::string>{"A.htm", "b.htm", "C\\c.js", "C\\d\\deep.css", "img\\x.gif"}));
}

TEST(FileIterator, EmptyAndMissingFoldersGiveNothing) {
  pl::ScratchFolder scratch("ql-iterator");
  // The outer folder is listed because it holds inner. Inner has nothing and is not pushed, so
  // Next pops the outer one and returns false.
  std::filesystem::create_directories(scratch / "empty/inner");
  FileIterator iterator;
  CString path;
  iterator.Start(CString());
  EXPECT_FALSE(iterator.Next(path));
  iterator.Start(CString(pl::FromNative(scratch / "empty")));
  EXPECT_FALSE(iterator.Next(path));
  iterator.Start(CString(pl::FromNative(scratch / "missing")));
  EXPECT_FALSE(iterator.Next(path));
}

// Cloaks every folder and file whose name holds "cloak", and the design-note
// and template folders too; records the files it was asked about.
class CloakingRules final : public SiteFileServices {
 public:
  bool IsCloakedFolder(const CString& folder, CSiteInfo*) override {
    folders.push_back(pl::ToUtf8(folder.View()));
    // Folders arrive as full paths with a closing backslash, so root must be set first for the
    // exact comparisons to match. The root itself leaves an empty name and is not cloaked.
    const CString name = folder.Mid(root.GetLength());
    return name.Find(u"cloak") >= 0 || name == u"_notes\\" || name == u"Templates\\";
  }
  bool IsCloakedFile(const CString& name, CSiteInfo*) override {
    files.push_back(pl::ToUtf8(name.View()));
    return name.Find(u"cloak") >= 0;
  }
  void UpdateLinksForMovedFiles(SiteLinkOwner*, MovedSiteFiles&) override {}
  int FixImageLink(const CString&, const CString&, const CString&, const CString&) override { return 0; }
  CString root;
  std::vector<std::string> folders;
  std::vector<std::string> files;
  // Declared last, so it is set up after the two lists and destroyed before them.
  ScopedClient<SiteFileServices> install_{this};
};

class CloakedWalk : public testing::Test {
 protected:
  void SetUp() override {
    // The folder names and endings that are never cloaked are numbered
    // texts of the program's resource library.
    pl::InstallStringResourceLoader();
    previous_ = AfxGetResourceHandle();
    AfxSetResourceHandle(pl::LoadResourceLibrary((pl::GetConfigurationFolderPath() + u"CZResources.dll").c_str()));
    for (const char* file :
         {"a.htm", "cloaked.htm", "sub-cloak/x.htm", "open/cloak.gif", "open/b.htm", "Templates/cloak.dwt",
          "_notes/a.htm.qno", "_notes/cloak.htm.qno", "Library/cloak.LBI", "Library/cloak.png"})
      scratch_.Write(file, "");
    root_ = CString(pl::FromNative(scratch_.path())) + u"\\";
  }
  // The resource handle and the bypass live outside the fixture, so without this they would carry
  // over into later tests.
  void TearDown() override {
    AfxSetResourceHandle(previous_);
    SetCloakingBypass(false);
  }

  pl::ScratchFolder scratch_{"ql-walk"};
  CString root_;
  HINSTANCE previous_ = nullptr;
};

TEST_F(CloakedWalk, CloakedEntriesAreLeftOutButNeverTheSiteFoldersAndItemEndings) {
  CloakingRules rules;
  rules.root = root_;
  // Of the ten files four drop out: cloaked.htm, sub-cloak\x.htm, open\cloak.gif and
  // Library\cloak.png. Sets are compared below, so order is not checked here.
  const std::vector<std::string> walked = Walk(root_, 1);
  // The design-note and template folders stay, and being cloaked
  // themselves they are walked whole.
  EXPECT_EQ(std::set<std::string>(walked.begin(), walked.end()),
            (std::set<std::string>{"a.htm", "_notes\\a.htm.qno", "_notes\\cloak.htm.qno", "Library\\cloak.LBI",
                                   "open\\b.htm", "Templates\\cloak.dwt"}));
  // The ending is tested before the rules, so a library item is never asked about. That cloak.png
  // beside it was asked about shows the folder's files were being tested.
  for (const std::string& asked : rules.files) EXPECT_EQ(asked.find(".LBI"), std::string::npos) << asked;
  EXPECT_NE(std::find(rules.files.begin(), rules.files.end(), "cloak.png"), rules.files.end());
}

TEST_F(CloakedWalk, WithCloakingOffOrBypassedEverythingIsWalkedUnasked) {
  CloakingRules rules;
  const std::vector<std::string> all = Walk(root_, 0);
  EXPECT_EQ(all.size(), 10u);
  SetCloakingBypass(true);
  EXPECT_EQ(Walk(root_, 1), all);
  EXPECT_TRUE(rules.folders.empty());
  EXPECT_TRUE(rules.files.empty());
}

TEST_F(CloakedWalk, ACloakedStartFolderTurnsThePerEntryTestsOff) {
  CloakingRules rules;
  rules.root = root_;
  // If the start folder's entries were tested, cloak.htm and inner-cloak would both be left out,
  // and deep.htm along with inner-cloak.
  scratch_.Write("cloak-root/cloak.htm", "");
  scratch_.Write("cloak-root/inner-cloak/deep.htm", "");
  const CString start = root_ + u"cloak-root";
  EXPECT_EQ(Walk(start + u"\\", 1), (std::vector<std::string>{"cloak.htm", "inner-cloak\\deep.htm"}));
}

}  // namespace
