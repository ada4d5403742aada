// The site file views' hooks in the running program, without a site
// window: a linked read-only picture of a folder site edited in the outside
// editor the helper-application preferences name, the saved-file notices
// answered by the file views, and configuration folders listed through
// their manifests.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "SiteFTP/definitions/commands/site_views.h"
#include "SiteFTP/definitions/site_info.h"
#include "SiteFTP/definitions/site_list.h"
#include "engine/view/commands/object_command_services.h"
#include "platform/afx/frame_wnd.h"
#include "platform/base/strings/utf.h"
#include "platform/dlg/dialog_manager.h"
#include "platform/fs/file_ops.h"
#include "platform/fs/native_path.h"
#include "script/api/application/application_neighbours.h"
#include "script/api/application/trees/tree_builder.h"
#include "shell/app/prefs/store/prefs_model.h"
#include "shell/dialogs/questions/read_only_dialog.h"
#include "testing/running_program.h"

// Named: the program tests share unity batches.
namespace saved_file_hook_program_test {

std::string Snippet(const std::string& name) { return "<snippet name=\"" + name + "\"></snippet>"; }

// Runs the file views with a plain frame as the site window. The tests add a site or an editor
// only when they need one, and the members below tell TearDown what there is to undo.
class SavedFileHookProgramTest : public RunningProgramTest {
 protected:
  void AdjustConfiguration(const std::filesystem::path& program) override {
    const std::filesystem::path kept = program / "Snippets" / "Kept";
    std::filesystem::create_directories(kept);
    // The manifest spells the name "Shown.CSN" while the file is "shown.csn", so the snippet
    // appears only if names are matched without regard to case. The hidden file is left out of the
    // manifest on purpose.
    std::ofstream(kept / "_manifest_quillorist.txt") << "<included-files>\nShown.CSN\n";
    std::ofstream(kept / "shown.csn") << Snippet("Shown");
    std::ofstream(kept / "hidden.csn") << Snippet("Hidden");
  }

  void SetUp() override {
    RunningProgramTest::SetUp();
    // The site list shows its current site in a site window; this one
    // stands for it.
    siteWindow_ = new CFrameWnd;
    ASSERT_TRUE(siteWindow_->Create(nullptr, u"Site", WS_OVERLAPPEDWINDOW, RECT{0, 0, 400, 300}));
    CSites::Get().m_pSiteFrame = siteWindow_;
  }

  void TearDown() override {
    // The site list lets go of the window before it is destroyed, so it never holds a pointer to a
    // dead one.
    CSites::Get().m_pSiteFrame = nullptr;
    if (siteWindow_) siteWindow_->DestroyWindow();
    if (site_) CSites::Get().RemoveSite(site_);
    CSites::Get().m_CurrentSite = -1;
    // Erases the first group, which is the test's own because UsePictureEditor inserts it at the
    // front; a group put before it later would be erased in its place.
    if (editorGroupAdded_) GetPrefsModel().helperApps.groups.erase(GetPrefsModel().helperApps.groups.begin());
    RunningProgramTest::TearDown();
  }

  // A site whose server is a folder, with a read-only picture.
  std::string FolderSiteWithReadOnlyPicture() {
    const std::filesystem::path local = std::filesystem::path(scratch_.path()) / "pictures";
    std::filesystem::create_directories(local / "img");
    std::filesystem::create_directories(scratch_ / "server");
    auto site = std::make_unique<CSiteInfo>();
    site->m_SiteName = u"Pictures";
    // The closing backslash is part of the root, as folder and file names are appended to it
    // directly.
    site->m_LocalDirectory = CString(pl::FromNative(local.string())) + u"\\";
    // The server is a folder on disk, so the test needs no network.
    site->m_RemoteAccess.m_AccessType = kAccessLocalFolder;
    site->m_RemoteAccess.m_RemoteDirectory = CString(pl::FromNative(scratch_ / "server"));
    // The list takes over ownership; the pointer is kept only so that TearDown can remove the
    // site.
    site_ = CSites::Get().AddSite(std::move(site));
    const std::string picture = (local / "img" / "logo.png").string();
    // Written before the mode changes, since a file with mode 0444 could not normally be opened
    // for writing.
    std::ofstream(picture) << "png";
    ::chmod(picture.c_str(), 0444);
    return picture;
  }

  // An outside editor of pictures that records its folder and arguments.
  void UsePictureEditor() {
    record_ = scratch_ / "editor-run.txt";
    const std::string editor = scratch_ / "picture-editor.sh";
    // The script writes its working folder on the first line and each argument on a line of its
    // own. It fills a ".tmp" file and renames it at the end, so Recorded never reads a
    // half-written record.
    std::ofstream(editor) << "#!/bin/sh\nout='" << record_ << ".tmp'\npwd > \"$out\"\n"
                          << "for a in \"$@\"; do printf '%s\\n' \"$a\" >> \"$out\"; done\n"
                          << "mv \"$out\" '" << record_ << "'\n";
    ::chmod(editor.c_str(), 0755);
    HelperExtensionGroup group;
    group.SetExtensionsText(u".png");
    group.SetPrimaryEditor(group.AddEditor(CString(pl::FromNative(editor)), CString()));
    GetPrefsModel().helperApps.groups.insert(GetPrefsModel().helperApps.groups.begin(), group);
    editorGroupAdded_ = true;
  }

  // The editor runs as a process of its own, so its record may come late. Waits up to 500 times 10
  // ms, about five seconds, and gives no lines if the record never appears, which fails the
  // caller's count.
  std::vector<std::string> Recorded() {
    for (int i = 0; i < 500 && !std::filesystem::exists(record_); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::ifstream in(record_);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

  CFrameWnd* siteWindow_ = nullptr;
  CSiteInfo* site_ = nullptr;
  bool editorGroupAdded_ = false;
  std::string record_;
};

// Follows one edit from end to end: opening the picture raises the read-only question, the first
// choice makes the file writable, the hook makes the picture's site current, and the editor starts
// in the picture's folder.
TEST_F(SavedFileHookProgramTest, ALinkedReadOnlyPictureMadeWritableTurnsTheSiteListToItsSite) {
  const std::string picture = FolderSiteWithReadOnlyPicture();
  UsePictureEditor();
  // Starts with no current site, so the index found afterwards can only have been set during the
  // run.
  CSites::Get().m_CurrentSite = -1;
  bool asked = false;
  pl::SetDialogAutomation([&](HWND dialog) {
    // Records whether the dialog was the read-only one, then presses its first choice so that the
    // modal call can return.
    asked = dynamic_cast<CReadOnlyDlg*>(CWnd::FromHandlePermanent(dialog)) != nullptr;
    ::SendMessageW(::GetDlgItem(dialog, kReadOnlyFirstChoice), BM_CLICK, 0, 0);
  });
  const auto open = GetObjectCommandServices().openLinkedFile;
  ASSERT_TRUE(open);
  ASSERT_EQ(open(CString(pl::FromNative(picture))), 1) << messages_;
  EXPECT_TRUE(asked);
  EXPECT_EQ(CSites::Get().m_CurrentSite, CSites::Get().FindSiteIndexByName(u"Pictures"))
      << "the file views' hook heard of the file";
  EXPECT_EQ(GetFileAttributesW(CString(pl::FromNative(picture))) & FILE_ATTRIBUTE_READONLY, 0u);
  const std::vector<std::string> lines = Recorded();
  // One line for the working folder and one for the only argument, the picture's path.
  ASSERT_EQ(lines.size(), 2u);
  // The canonical path is used because the scratch folder may be reached through links that the
  // script's working folder shows resolved.
  EXPECT_EQ(std::filesystem::path(lines[0]), std::filesystem::canonical(scratch_ / "pictures/img"));
  EXPECT_EQ(lines[1], picture);
}

// Sends the same notice twice and changes only the file's mode in between, so the different
// answers come from the file's state on disk at the time of each call.
TEST_F(SavedFileHookProgramTest, SavedFileNoticesAreAnsweredByTheFileViews) {
  const std::string picture = FolderSiteWithReadOnlyPicture();
  CSites::Get().m_CurrentSite = -1;
  LocalFileSavedArgs notice;
  notice.path = CString(pl::FromNative(picture));
  EXPECT_EQ(GetSiteViews().OnLocalFileSaved(notice), kLocalFileNotWritable);
  // The answer is not the only effect: the notice also makes the site that holds the file current.
  EXPECT_EQ(CSites::Get().m_CurrentSite, CSites::Get().FindSiteIndexByName(u"Pictures"));
  ::chmod(picture.c_str(), 0644);
  EXPECT_EQ(GetSiteViews().OnLocalFileSaved(notice), kLocalFileWritable);
}

TEST_F(SavedFileHookProgramTest, ASnippetsFolderShowsOnlyWhatItsManifestIncludes) {
  const auto make = GetApplicationNeighbours().snippetsTree;
  ASSERT_TRUE(make);
  CString text;
  ASSERT_TRUE(make(nullptr)->GetText(text));
  const std::string tree = pl::ToUtf8(text);
  // The folder's own name must show as well, so that a missing "Hidden" cannot come from a folder
  // that was never listed.
  EXPECT_NE(tree.find("Kept"), std::string::npos) << tree;
  EXPECT_NE(tree.find("Shown"), std::string::npos) << tree;
  EXPECT_EQ(tree.find("Hidden"), std::string::npos) << tree;
}

}  // namespace saved_file_hook_program_test
