// Several files opened from a test-made file browser one after another:
// the read-only question's answer for every file holds for the rest of the
// series, and its Cancel stops the series.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "SiteFTP/definitions/site_list.h"
#include "platform/afx/frame_wnd.h"
#include "platform/base/strings/utf.h"
#include "platform/dlg/dialog_manager.h"
#include "platform/fs/file_ops.h"
#include "platform/fs/native_path.h"
#include "platform/fs/scratch_folder.h"
#include "platform/gdi/gui_runtime.h"
#include "platform/res/resource_library.h"
#include "platform/shell/shell_folders.h"
#include "shell/app/prefs/store/prefs_model.h"
#include "shell/dialogs/questions/read_only_dialog.h"
#include "siteviews/files/file_view.h"

namespace {

// The files are opened for real, by a small script set up as the editor for .txt that notes what
// it was started on. The tests then compare three things: the questions asked, the files started
// and the read-only flags left on disk.
class FileViewOpeningTest : public testing::Test {
 protected:
  void SetUp() override {
    pl::InstallStringResourceLoader();
    // Kept so that TearDown can give the process its former resources back.
    formerResources_ = AfxGetResourceHandle();
    AfxSetResourceHandle(pl::LoadResourceLibrary((pl::GetConfigurationFolderPath() + u"CZResources.dll").c_str()));
    gdi::EnsureGuiApplication();
    record_ = scratch_.path() + "/opened.txt";
    const std::string editor = scratch_.path() + "/editor.sh";
    // The script appends its first argument as one line to opened.txt, so the file holds one line
    // for each start.
    std::ofstream(editor) << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" << record_ << "'\n";
    ::chmod(editor.c_str(), 0755);
    HelperExtensionGroup group;
    group.SetExtensionsText(u".txt");
    group.SetPrimaryEditor(group.AddEditor(CString(pl::FromNative(editor)), CString()));
    // The group goes in at the front, and TearDown erases the first group; the two must stay in
    // step or another group would be removed.
    GetPrefsModel().helperApps.groups.insert(GetPrefsModel().helperApps.groups.begin(), group);
    frame_ = new CFrameWnd;
    ASSERT_TRUE(frame_->Create(nullptr, u"site", WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{0, 0, 600, 400}));
    view_ = new CFileView;
    ASSERT_TRUE(view_->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, RECT{0, 0, 600, 380}, frame_, 1));
  }
  void TearDown() override {
    // The handler holds a pointer to this fixture, so it is taken away before the fixture goes.
    pl::SetDialogAutomation(nullptr);
    frame_->DestroyWindow();
    GetPrefsModel().helperApps.groups.erase(GetPrefsModel().helperApps.groups.begin());
    // OpenPaths clears this flag when it starts but not when it ends, so a cancelled series would
    // otherwise leave it set for later code.
    CSites::Get().m_MultiFileCancelled = false;
    AfxSetResourceHandle(formerResources_);
  }

  std::vector<CString> ReadOnlyFiles(int count) {
    std::vector<CString> paths;
    for (int i = 1; i <= count; ++i) {
      const std::string path = scratch_.path() + "/file" + std::to_string(i) + ".txt";
      // The text is written before the mode is set to 0444, after which the file could not
      // normally be opened for writing.
      std::ofstream(path) << "text";
      ::chmod(path.c_str(), 0444);
      paths.push_back(CString(pl::FromNative(path)));
    }
    return paths;
  }
  // The buttons pressed, one a question; each question's template noted.
  void Answer(std::vector<int> buttons) {
    // The button list is captured by copy, because the parameter is gone by the time the dialogs
    // appear.
    pl::SetDialogAutomation([this, buttons](HWND dialog) {
      auto* question = dynamic_cast<CReadOnlyDlg*>(CWnd::FromHandlePermanent(dialog));
      // Every dialog counts, including an unexpected one, so a surplus question shows up in the
      // tests' check of questions_.
      const size_t asked = questions_++;
      if (!question || asked >= buttons.size()) return;
      // The button for the last choice exists only in the form for several files, so its presence
      // tells which form was shown.
      severalFilesAsked_.push_back(::GetDlgItem(dialog, kReadOnlyLastChoice) != nullptr);
      ::SendMessageW(::GetDlgItem(dialog, buttons[asked]), BM_CLICK, 0, 0);
    });
  }
  // The files the editor was started on, once count of them arrived.
  std::vector<std::string> Opened(size_t count) {
    std::vector<std::string> lines;
    // The editor runs as a process of its own and may write late. The file is read anew up to 500
    // times, 10 ms apart, so about 5 seconds pass before a short list is returned.
    for (int i = 0; i < 500; ++i) {
      lines.clear();
      std::ifstream in(record_);
      for (std::string line; std::getline(in, line);) lines.push_back(line);
      if (lines.size() >= count) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return lines;
  }
  // A path that does not exist also reads as read-only, since the failure value of
  // GetFileAttributesW has every bit set.
  static bool IsReadOnly(const CString& path) { return (GetFileAttributesW(path) & FILE_ATTRIBUTE_READONLY) != 0; }

  pl::ScratchFolder scratch_{"ql-opening-series"};
  std::string record_;
  CFrameWnd* frame_ = nullptr;
  CFileView* view_ = nullptr;
  size_t questions_ = 0;
  std::vector<bool> severalFilesAsked_;
  HINSTANCE formerResources_ = nullptr;
};

TEST_F(FileViewOpeningTest, MakeAllWritableOpensTheRestWithoutAsking) {
  const std::vector<CString> paths = ReadOnlyFiles(3);
  Answer({kReadOnlyLastChoice});
  view_->OpenPaths(paths);
  // Three files but one question: the first answer is kept in m_ReadOnlyAnswer and serves the
  // other two.
  EXPECT_EQ(questions_, 1u);
  EXPECT_EQ(severalFilesAsked_, std::vector<bool>{true}) << "the question offers answers for every file";
  for (const CString& path : paths) EXPECT_FALSE(IsReadOnly(path)) << pl::ToUtf8(path);
  EXPECT_EQ(Opened(3).size(), 3u);
  EXPECT_FALSE(CSites::Get().m_MultiFileOpen) << "the series is over";
  // The kept answer is back at -1, so the next series asks again.
  EXPECT_EQ(CSites::Get().m_ReadOnlyAnswer, -1);
}

TEST_F(FileViewOpeningTest, CancelAtTheSecondOfThreeStopsTheSeries) {
  const std::vector<CString> paths = ReadOnlyFiles(3);
  // The first file is allowed to open and the second is cancelled, which makes OpenPaths leave its
  // loop before it reaches the third.
  Answer({IDOK, IDCANCEL});
  view_->OpenPaths(paths);
  EXPECT_EQ(questions_, 2u);
  const std::vector<std::string> opened = Opened(1);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0], scratch_.path() + "/file1.txt");
  // Opened(1) returns as soon as one line is there, so the pause gives a wrongly started editor
  // time to write a second one.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_EQ(Opened(1).size(), 1u) << "the third is never opened";
  EXPECT_TRUE(IsReadOnly(paths[2]));
}

TEST_F(FileViewOpeningTest, OneFileIsAskedAboutAlone) {
  const std::vector<CString> paths = ReadOnlyFiles(1);
  // A single path makes the series flag false, and the question then comes without the button for
  // every file.
  Answer({kReadOnlyFirstChoice});
  view_->OpenPaths(paths);
  EXPECT_EQ(severalFilesAsked_, std::vector<bool>{false});
  EXPECT_FALSE(IsReadOnly(paths[0]));
  EXPECT_EQ(Opened(1).size(), 1u);
}

}  // namespace
