// The saved-file hook without a site window: the site list turns to the
// site holding the file, the file is opened for editing when asked, and the
// answer tells whether the file was there and writable.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "SiteFTP/definitions/site_info.h"
#include "SiteFTP/definitions/site_list.h"
#include "foundation/strings/string_tables.h"
#include "platform/afx/wnd.h"
#include "platform/base/strings/utf.h"
#include "platform/fs/file_ops.h"
#include "platform/fs/native_path.h"
#include "platform/fs/scratch_folder.h"
#include "platform/res/resource_library.h"
#include "platform/shell/shell_folders.h"
#include "platform/win/system/message_box.h"
#include "shell/app/prefs/store/prefs_model.h"
#include "shell/dialogs/questions/read_only_dialog.h"
#include "siteviews/files/site_file_view.h"

namespace {

class LocalFileSavedTest : public testing::Test {
 protected:
  void SetUp() override {
    pl::InstallStringResourceLoader();
    formerResources_ = AfxGetResourceHandle();
    AfxSetResourceHandle(pl::LoadResourceLibrary((pl::GetConfigurationFolderPath() + u"CZResources.dll").c_str()));
    std::filesystem::create_directories(scratch_.path() + "/shop");
    auto site = std::make_unique<CSiteInfo>();
    site->m_SiteName = u"Shop";
    site->m_LocalDirectory = Wide(scratch_.path() + "/shop") + u"\\";
    site_ = CSites::Get().AddSite(std::move(site));
    // With no current site, a test can tell that the hook itself turned the list.
    CSites::Get().m_CurrentSite = -1;
    // A site window shows the site the list turns to.
    CSites::Get().m_pSiteFrame = &siteWindow_;
    record_ = scratch_.path() + "/editor-run.txt";
    const std::string editor = scratch_.path() + "/editor.sh";
    // The script writes under a .tmp name and then renames it, so record_ appears only when
    // complete and EditorRan may test for its mere existence.
    std::ofstream(editor) << "#!/bin/sh\nprintf '%s\\n' \"$1\" > '" << record_ << ".tmp'\nmv '" << record_ << ".tmp' '"
                          << record_ << "'\n";
    ::chmod(editor.c_str(), 0755);
    // The group goes in at the front, ahead of what the preferences already hold, and TearDown
    // erases the front entry; a test that inserts another group before it would break that
    // pairing.
    HelperExtensionGroup group;
    group.SetExtensionsText(u".txt");
    group.SetPrimaryEditor(group.AddEditor(Wide(editor), CString()));
    GetPrefsModel().helperApps.groups.insert(GetPrefsModel().helperApps.groups.begin(), group);
  }
  void TearDown() override {
    GetPrefsModel().helperApps.groups.erase(GetPrefsModel().helperApps.groups.begin());
    CSites& sites = CSites::Get();
    sites.RemoveSite(site_);
    sites.m_pSiteFrame = nullptr;
    sites.m_CurrentSite = -1;
    // These two are changed by the read-only test and would otherwise carry over into the next
    // one.
    sites.m_MultiFileOpen = false;
    sites.m_ReadOnlyAnswer = -1;
    AfxSetResourceHandle(formerResources_);
  }

  static CString Wide(const std::string& path) { return CString(pl::FromNative(path)); }
  std::string File(const std::string& name, bool readOnly) {
    const std::string path = scratch_.path() + "/shop/" + name;
    std::ofstream(path) << "text";
    // Without write permission the file reports FILE_ATTRIBUTE_READONLY, which is the flag the
    // hook looks at.
    if (readOnly) ::chmod(path.c_str(), 0444);
    return path;
  }
  static int Notice(const std::string& path, int edit) {
    LocalFileSavedArgs args;
    args.path = Wide(path);
    args.edit = edit;
    return CSiteFileView::OnLocalFileSaved(args);
  }
  bool EditorRan() {
    // The editor is a separate process and may finish late: 500 waits of 10 ms give it about 5
    // seconds.
    for (int i = 0; i < 500 && !std::filesystem::exists(record_); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return std::filesystem::exists(record_);
  }

  pl::ScratchFolder scratch_{"ql-saved-file"};
  CSiteInfo* site_ = nullptr;
  CWnd siteWindow_;
  std::string record_;
  HINSTANCE formerResources_ = nullptr;
};

TEST_F(LocalFileSavedTest, TheAnswerSaysWhetherTheFileWasThereAndWritable) {
  pl::ScriptedMessageBoxes boxes;
  const struct {
    const char* name;
    bool make;
    bool readOnly;
    int answer;
  } cases[] = {
      {"plain.txt", true, false, kLocalFileWritable},
      {"locked.txt", true, true, kLocalFileNotWritable},
      {"gone.txt", false, false, kLocalFileNotWritable},
  };
  for (const auto& c : cases) {
    // Reset for each case; otherwise the second and third would pass on the index left by the
    // first.
    CSites::Get().m_CurrentSite = -1;
    // A missing file still gets a path under the site's folder, so the list is expected to turn to
    // Shop for it too.
    const std::string path = c.make ? File(c.name, c.readOnly) : scratch_.path() + "/shop/" + c.name;
    EXPECT_EQ(Notice(path, 0), c.answer) << c.name;
    EXPECT_EQ(CSites::Get().m_CurrentSite, CSites::Get().FindSiteIndexByName(u"Shop")) << c.name;
  }
  EXPECT_TRUE(boxes.Shown().empty()) << "only an edit tells of a missing file";
  EXPECT_FALSE(std::filesystem::exists(record_));
}

TEST_F(LocalFileSavedTest, AMissingFileToBeEditedIsToldByName) {
  pl::ScriptedMessageBoxes boxes;
  // The %s in the name shows that it is put into the message as plain text and not read as a
  // format.
  EXPECT_EQ(Notice(scratch_.path() + "/shop/gone 100%s.txt", 1), kLocalFileNotWritable);
  ASSERT_EQ(boxes.Shown().size(), 1u);
  CString text;
  EXPECT_EQ(boxes.Shown()[0].text, std::u16string(FormatNumberedString(text, 7010, CString(u"gone 100%s.txt")).View()));
  EXPECT_FALSE(std::filesystem::exists(record_));
}

TEST_F(LocalFileSavedTest, AReadOnlyFileMadeWritableByTheEditStillAnswersNotWritable) {
  CSites& sites = CSites::Get();
  // With these set, the read-only question is settled without a dialog, and the edit clears the
  // flag.
  sites.m_MultiFileOpen = true;
  sites.m_ReadOnlyAnswer = kReadOnlyLastChoice;
  const std::string path = File("locked.txt", true);
  // The attributes were read before the edit, hence not writable; the second notice below reads
  // them afresh and finds the file writable.
  EXPECT_EQ(Notice(path, 1), kLocalFileNotWritable);
  EXPECT_EQ(GetFileAttributesW(Wide(path)) & FILE_ATTRIBUTE_READONLY, 0u) << "made writable for the editor";
  EXPECT_TRUE(EditorRan());
  EXPECT_EQ(Notice(path, 0), kLocalFileWritable);
}

TEST_F(LocalFileSavedTest, AFileOutsideEverySiteLeavesTheSiteListAlone) {
  CSites::Get().m_CurrentSite = -1;
  // Beside the shop folder, not in it, so no site of this test holds the path.
  const std::string outside = scratch_.path() + "/outside.txt";
  std::ofstream(outside) << "x";
  EXPECT_EQ(Notice(outside, 0), kLocalFileWritable);
  EXPECT_EQ(CSites::Get().m_CurrentSite, -1);
}

}  // namespace
