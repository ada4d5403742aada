// The preview browsers and help at start-up, the browser entries stored
// back at exit, and the file dialogs' last folder in a real registry file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <list>
#include <string>
#include <vector>

#include "platform/base/strings/utf.h"
#include "platform/fs/native_path.h"
#include "platform/fs/scratch_folder.h"
#include "platform/fs/test_files.h"
#include "platform/reg/profile.h"
#include "platform/res/resource_library.h"
#include "platform/win/system/message_box.h"
#include "shell/app/corvel_app.h"
#include "shell/app/prefs/store/prefs_model.h"
#include "shell/app/utilities/last_folder.h"

namespace {

// A browser list of two entries; the second lacks its third field.
class RecordingBrowsers : public AppServices {
 public:
  void SetBrowserListName(const CString& name) override { log.push_back("named " + Utf8(name)); }
  // The test sets the answer in advance; the log entry shows when the question was asked.
  BOOL BrowserListHasProblem() override {
    log.push_back("checked");
    return problem;
  }
  int BrowserEntryCount() override { return 2; }
  // Each text encodes its position: entry 1, field 3 gives "e13". Entry 1, field 2 returns null,
  // to stand for a field that is not there.
  const CString* BrowserEntryText(int index, int field) override {
    if (index == 1 && field == 2) return nullptr;
    CString text;
    text.Format(u"e%d", index * 10 + field);
    texts_.push_back(text);
    return &texts_.back();
  }
  void UpdateBrowserEntry(int index, int field, const CString& text) override {
    log.push_back("stored " + std::to_string(index) + "." + std::to_string(field) + "=" + Utf8(text));
  }
  void InitHelpSystem() override { log.push_back("help"); }
  CString ScriptFolderText() override { return u"C:\\scripts\\"; }
  // No main frame, so the problem message is shown without an owner window.
  CWnd* GetMainFrame() override { return nullptr; }

  static std::string Utf8(const CString& text) { return pl::ToUtf8(text.GetString()); }

  BOOL problem = FALSE;
  std::vector<std::string> log;

 private:
  // Pointers to these texts are handed out. A list keeps its elements in place as it grows, where
  // a vector could move them and leave earlier pointers dangling.
  std::list<CString> texts_;
};

class BrowsersAndFoldersTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    pl::InstallStringResourceLoader();
    previousResources_ = AfxGetResourceHandle();
    AfxSetResourceHandle(pl::LoadResourceLibrary(pl::FromNative(pl::SourceDir() + "/resources").c_str()));
  }
  static void TearDownTestSuite() { AfxSetResourceHandle(previousResources_); }
  void SetUp() override { app_.SetServices(&browsers_); }

  static inline HINSTANCE previousResources_ = nullptr;
  // Comes before app_ so that the services are destroyed after the application using them.
  RecordingBrowsers browsers_;
  CorvelApp app_;
};

TEST_F(BrowsersAndFoldersTest, TheBrowserListIsNamedCheckedAndHelpStartsAfterIt) {
  // The log must be the same both times: a problem adds a message box but does not keep help from
  // starting.
  for (BOOL problem : {FALSE, TRUE}) {
    browsers_.log.clear();
    browsers_.problem = problem;
    pl::ScriptedMessageBoxes boxes;
    app_.InitBrowsersAndHelp();
    EXPECT_EQ(browsers_.log, (std::vector<std::string>{"named Preview Browsers", "checked", "help"}));
    if (!problem) {
      EXPECT_TRUE(boxes.Shown().empty());
      continue;
    }
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].type, static_cast<UINT>(MB_OK | MB_ICONERROR));
    EXPECT_EQ(boxes.Shown()[0].caption, std::u16string(app_.m_pszAppName.GetString()));
    // The three parts of the message, joined.
    EXPECT_EQ(boxes.Shown()[0].text.rfind(u"Some of the browsers", 0), 0u);
    // This wording lies beyond the opening of the message, so finding it shows that later parts
    // were appended to the first.
    EXPECT_NE(boxes.Shown()[0].text.find(u"will not start. Check the browser list"), std::u16string::npos);
  }
}

TEST_F(BrowsersAndFoldersTest, EveryFieldOfEveryBrowserEntryIsStoredBack) {
  app_.UpdateBrowserEntries();
  std::vector<std::string> expected;
  for (int index = 0; index < 2; ++index) {
    for (int field = 0; field < 5; ++field) {
      // Skips the field that has no text, which leaves 2 * 5 - 1 = 9 stored entries, in order of
      // entry and then field.
      if (index == 1 && field == 2) continue;
      expected.push_back("stored " + std::to_string(index) + "." + std::to_string(field) + "=e" +
                         std::to_string(index * 10 + field));
    }
  }
  EXPECT_EQ(browsers_.log, expected);
}

TEST_F(BrowsersAndFoldersTest, TheScriptFolderTextComesFromTheScriptRuntime) {
  // Starts with other text, so the test also shows that the call replaces what was there.
  CString folder = u"old";
  app_.GetScriptFolderText(folder);
  EXPECT_EQ(folder, u"C:\\scripts\\");
}

TEST_F(BrowsersAndFoldersTest, TheLastFolderIsStoredInTheEditingPreferencesAnEmptyOneIsIgnoredAndItsNumberIsNotStored) {
  pl::ScratchFolder scratch("last-folder");
  // The registry is pointed at the scratch folder before the key is set and anything is stored, so
  // the writes below stay inside the test.
  setenv("QUILLORY_REGISTRY_DIR", (scratch.path() + "/registry").c_str(), 1);
  pl::AppProfile().SetRegistryKey(u"Orvanel", u"Quillory 3");
  // The preferences model is shared by the process; this copy is put back at the end.
  const EditorPrefsValues before = GetPrefsModel().general;

  SetLastFolder(u"C:\\work\\site\\");
  CString folder;
  GetLastFolder(folder);
  EXPECT_EQ(folder, u"C:\\work\\site\\");
  // The folder must have reached the stored profile too, not just the model. The default "(none)"
  // would show up if it had not.
  EXPECT_EQ(pl::AppProfile().GetProfileString(u"Settings", u"LastDirectory", u"(none)"), u"C:\\work\\site\\");

  // The empty text must leave the folder from before; the next call shows that a real one still
  // gets through.
  app_.SetLastFolderIfAny(u"");
  GetLastFolder(folder);
  EXPECT_EQ(folder, u"C:\\work\\site\\");
  app_.SetLastFolderIfAny(u"D:\\other\\");
  GetLastFolder(folder);
  EXPECT_EQ(folder, u"D:\\other\\");
  EXPECT_EQ(pl::AppProfile().GetProfileString(u"Settings", u"LastDirectory", u"(none)"), u"D:\\other\\");

  // The number beside the folder lives for the run only: storing a folder
  // keeps it, and the record as stored starts it at 0 in the next run.
  EXPECT_EQ(GetFileDialogOption(), 0);
  // Starts from the current values and changes only the number, so the assignment leaves the other
  // preferences as they are.
  EditorPrefsValues withOption = GetPrefsModel().general;
  withOption.runValue = 7;
  GetPrefsModel().AssignEditingPrefs(withOption, false);
  SetLastFolder(u"E:\\third\\");
  EXPECT_EQ(GetFileDialogOption(), 7);
  // A fresh block loaded from the profile plays the part of the next run: it finds the folder but
  // not the 7.
  EditorPrefsBlock nextRun;
  nextRun.Load();
  EXPECT_EQ(nextRun.runValue, 0);
  EXPECT_EQ(nextRun.lastDirectory, u"E:\\third\\");

  // Undoes the changes that outlast the fixture: the model's values, the profile's key and the
  // environment variable.
  GetPrefsModel().AssignEditingPrefs(before, false);
  pl::AppProfile().SetRegistryKey(u"", u"");
  unsetenv("QUILLORY_REGISTRY_DIR");
}

}  // namespace
