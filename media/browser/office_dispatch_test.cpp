// The Office command codes over a recorded automation object standing for
// the document the browse view hosts: codes out of range, argument checks,
// the copy flags behind paste, the numbered temporary copies, the dirty
// state, and the browse pane's edit commands routed to the codes.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "engine/view/commands/command_ids.h"
#include "foundation/neighbours/app_neighbours.h"
#include "media/browser/browser_test_support.h"
#include "media/browser/embedded_app_wrapper.h"
#include "media/browser/office_dispatch.h"
#include "media/browser/tl_browser_ie_win.h"
#include "media/browser/tl_browser_view_ie_win.h"
#include "media/office/testing/recording_automation.h"
#include "platform/base/system/winerror.h"
#include "platform/fs/file_url.h"
#include "platform/fs/native_path.h"
#include "platform/fs/scratch_folder.h"

namespace {

using office_test::Answer;

// Logs saves in call order and lets them succeed, so a test can compare the whole sequence. The
// answer to IsDirty is set by the test.
class RecordingFile final : public OfficeDocumentFile {
 public:
  HRESULT Save(const CString& path, bool remember) override {
    calls.push_back("save " + pl::ToUtf8(path.View()) + (remember ? " remember" : ""));
    return S_OK;
  }
  HRESULT SaveCompleted(const CString& path) override {
    calls.push_back("completed " + pl::ToUtf8(path.View()));
    return S_OK;
  }
  HRESULT IsDirty() override { return dirtyAnswer; }

  std::vector<std::string> calls;
  HRESULT dirtyAnswer = S_OK;
};

// Owns the automation object but merely points at the file, which may be null and otherwise must
// outlive the document.
class RecordedDocument final : public HostedOfficeDocument {
 public:
  RecordedDocument(std::unique_ptr<AutomationObject> object, RecordingFile* file)
      : object_(std::move(object)), file_(file) {}
  AutomationObject& Object() override { return *object_; }
  OfficeDocumentFile* File() override { return file_; }
  void HideToolbars() override {}

 private:
  std::unique_ptr<AutomationObject> object_;
  RecordingFile* file_;
};

class OfficeDispatchTest : public BrowserWindowTest {
 protected:
  void SetUp() override {
    ASSERT_NE(Make(kPageBrowser), nullptr);
    // The state is shared beyond one wrapper, so it is reset here; the temporary copy tests count
    // on starting at 0.
    GetOfficeWrapperState() = OfficeWrapperState();
    // Answers are keyed by member number. Member 0 gives the name and 3 the folder, which OwnPath
    // joins to C:\docs\report.doc; 1 leads to the application, and 102 is the save that writes a
    // file.
    automation_.objects["doc"] = {{0, Answer::Text(u"report.doc")},
                                  {1, Answer::Object("app")},
                                  {3, Answer::Text(u"C:\\docs")},
                                  {102, SaveAsWritesFile()}};
    automation_.objects["app"] = {{5, Answer::Object("sel")}};
    // A selection running from 4 to 9.
    automation_.objects["sel"] = {{3, Answer::Integer(4)}, {4, Answer::Integer(9)}};
    automation_.objects["book"] = {{148, Answer::Object("xlapp")}, {284, SaveAsWritesFile()}};
    automation_.objects["xlapp"] = {{147, Answer::Object("range")}};
    automation_.objects["range"] = {};
    // Gives the range's copy member a number to be found by name, which then shows up in the
    // recorded calls as range.42().
    automation_.names["range.copy"] = 42;
    // The Office copies go beside the per-user data folder.
    users_ = scratch_ / "users";
    std::filesystem::create_directories(users_ + "/Data");
    GetAppNeighbours().getUserDataFolder = [](CString& folder) {
      folder = CString(pl::FromNative(UsersFolder())) + u"\\Data\\";
      return true;
    };
  }
  // The folder hook is global and the hosted document uses this fixture's automation, so both are
  // let go before the base class takes the browser down.
  void TearDown() override {
    GetAppNeighbours().getUserDataFolder = nullptr;
    View()->HostOfficeDocument(nullptr, CString());
    BrowserWindowTest::TearDown();
  }
  // The folder hook is a lambda without captures, so it reaches the test's path through this
  // static string rather than through the fixture.
  static std::string& UsersFolder() {
    static std::string folder;
    return folder;
  }
  // The application writes the copy it is asked for.
  static Answer SaveAsWritesFile() {
    // Writes a real file at the path in the first argument, since the tests look on disk to see
    // which copies remain.
    return Answer::Effect([](const std::vector<AutomationArg>& args) {
      std::string native;
      ASSERT_EQ(pl::ToNative(std::get<CString>(args[0]).View(), pl::PathLookup::kCreate, native), 0u);
      std::ofstream(native) << "copy";
    });
  }
  TLBrowserViewIEWin* View() { return static_cast<TLBrowserIEWin*>(browser_.get())->PageView(); }
  // The document of that automation name hosted in the view.
  void Host(const std::string& name, const char16_t* type) {
    // The document takes the value file_ has now, so a test that changes file_ must host again.
    // Clearing the calls afterwards leaves just those of the commands under test.
    View()->HostOfficeDocument(std::make_shared<RecordedDocument>(automation_.Create(pl::FromUtf8(name)), file_), type);
    automation_.calls.clear();
  }
  int Run(const char16_t* location, int code) { return browser_->RunOfficeCommand(location, code); }
  bool Called(const std::string& line) const {
    return std::find(automation_.calls.begin(), automation_.calls.end(), line) != automation_.calls.end();
  }
  // The copies land in OLEData, a sibling of the Data folder that the hook reports.
  bool TempCopyExists(const std::string& name) const {
    return std::filesystem::exists(scratch_ / ("users/OLEData/" + name));
  }

  pl::ScratchFolder scratch_{"quillory-office-dispatch"};
  std::string& users_ = UsersFolder();
  office_test::RecordingAutomation automation_;
  RecordingFile* file_ = nullptr;
};

TEST_F(OfficeDispatchTest, CodesOutsideTheTableAndMissingArgumentsChangeNothing) {
  Host("doc", u"doc");
  // 21 is one past the last code, kOfficeIsDirty.
  EXPECT_EQ(Run(u"http://example.test/report.doc", 21), 0);
  EXPECT_TRUE(automation_.calls.empty());
  CStringArray none;
  // An empty argument array gives -1, not the 0 of a failed operation.
  EXPECT_EQ(browser_->RunOfficeCommandWithArgs(u"http://example.test/report.doc", kOfficeSaveCopyTo, none), -1);
  EXPECT_EQ(Run(u"http://example.test/report.doc", kOfficeFind), 1);
  // Neither the refused save nor the Word find reached the automation object, although the find
  // answered 1.
  EXPECT_TRUE(automation_.calls.empty());
  // Another kind of document has no wrapper at all.
  EXPECT_EQ(Run(u"http://example.test/report.htm", kOfficeFind), 0);
  CString name(u"left over");
  // The name query hands back the wrapper's own 0, so success shows in the text, which also
  // replaces what the caller had left in it.
  EXPECT_EQ(browser_->RunOfficeCommandForText(u"http://example.test/report.doc", kOfficeGetName, name), 0);
  EXPECT_EQ(pl::ToUtf8(name.View()), "report.doc");
}

TEST_F(OfficeDispatchTest, ExcelPasteFollowsCopyButNotCut) {
  Host("book", u"xls");
  // The upper-case extension also checks that the wrapper is chosen without regard to case.
  const char16_t* book = u"http://example.test/prices.XLS";
  Run(book, kOfficeCut);
  // A cut in Excel does not make paste available, unlike the copy that follows.
  EXPECT_EQ(Run(book, kOfficeCanPaste), 0);
  EXPECT_EQ(Run(book, kOfficeCopy), 1);
  // The member is first looked up by name and then called by the number found, 42.
  EXPECT_TRUE(Called("range.?copy"));
  EXPECT_TRUE(Called("range.42()"));
  EXPECT_EQ(Run(book, kOfficeCanPaste), 1);
  // A failing member answers 0 and leaves nothing behind.
  automation_.objects["book"][148] = Answer::Failure();
  // Member 148 leads from the workbook to its application; its failure is caught in the dispatcher
  // and comes out as 0.
  EXPECT_EQ(Run(book, kOfficeCopy), 0);
}

TEST_F(OfficeDispatchTest, ExcelKeepsOnlyItsNewestTemporaryCopy) {
  Host("book", u"xls");
  const char16_t* book = u"http://example.test/prices.xls";
  EXPECT_EQ(Run(book, kOfficeSaveTempCopy), 1);
  EXPECT_TRUE(TempCopyExists("temp0.xls"));
  EXPECT_EQ(Run(book, kOfficeSaveTempCopy), 1);
  EXPECT_TRUE(TempCopyExists("temp1.xls"));
  EXPECT_FALSE(TempCopyExists("temp0.xls"));
  EXPECT_EQ(Run(book, kOfficeSaveTempCopy), 1);
  EXPECT_TRUE(TempCopyExists("temp2.xls"));
  EXPECT_FALSE(TempCopyExists("temp1.xls"));
  // In the recorded call ~ stands for a missing argument and w marks a 16-bit number.
  const std::string& last = automation_.calls.back();
  EXPECT_NE(last.find("temp2.xls',~,~,~,~,0w,3,~,0w,~,~)"), std::string::npos) << last;
}

TEST_F(OfficeDispatchTest, WordKeepsItsTwoNewestTemporaryCopies) {
  Host("doc", u"doc");
  bool oldGoneFirst = false;
  const Answer writes = SaveAsWritesFile();
  // Looks at the disk at the moment of the third save, which shows that copy 0 is deleted before
  // copy 2 is written and not after it.
  automation_.objects["doc"][102] = Answer::Effect([&](const std::vector<AutomationArg>& args) {
    if (pl::ToUtf8(std::get<CString>(args[0]).View()).ends_with("temp2.doc"))
      oldGoneFirst = !TempCopyExists("temp0.doc");
    writes.effect(args);
  });
  const char16_t* report = u"http://example.test/report.doc";
  // The passes use counters 0, 1 and 2; the last one removes number 2 - 2 = 0.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Run(report, kOfficeSaveTempCopy), 1) << i;
  EXPECT_TRUE(oldGoneFirst);
  EXPECT_FALSE(TempCopyExists("temp0.doc"));
  EXPECT_TRUE(TempCopyExists("temp1.doc"));
  EXPECT_TRUE(TempCopyExists("temp2.doc"));
  // Eleven arguments in all: the path at index 0 and the 0 for recent files at index 4, with the
  // rest missing.
  EXPECT_NE(automation_.calls.back().find("temp2.doc',~,~,~,0w,~,~,~,~,~,~)"), std::string::npos)
      << automation_.calls.back();
}

TEST_F(OfficeDispatchTest, DirtyUnlessTheFileSaysClean) {
  Host("doc", u"doc");
  const char16_t* report = u"http://example.test/report.doc";
  // Hosted without a file interface, the document counts as changed.
  EXPECT_EQ(Run(report, kOfficeIsDirty), 1);
  RecordingFile file;
  file_ = &file;
  // Hosted again so that the new document carries the file just set.
  Host("doc", u"doc");
  struct Case {
    HRESULT answer;
    int dirty;
  };
  // S_FALSE alone means unchanged. An error counts as changed, so work is not taken for saved when
  // the file cannot tell.
  for (const Case c : {Case{S_OK, 1}, Case{S_FALSE, 0}, Case{E_FAIL, 1}}) {
    file.dirtyAnswer = c.answer;
    EXPECT_EQ(Run(report, kOfficeIsDirty), c.dirty) << c.answer;
  }
  EXPECT_EQ(Run(report, kOfficeSave), 1);
  // A save without a path goes to the document's own path, and the completion follows the save.
  EXPECT_EQ(file.calls,
            (std::vector<std::string>{"save C:\\docs\\report.doc remember", "completed C:\\docs\\report.doc"}));
  // Setting the saved mark to true is recorded as the 16-bit value -1, the automation form of
  // true.
  EXPECT_TRUE(Called("doc.40=-1w"));
}

TEST_F(OfficeDispatchTest, TheBrowsePaneSendsCutToAWordDocumentOnly) {
  const std::string page = scratch_.Write("report.doc", "not markup");
  // Loading the page gives the browser a location ending in .doc, which the menu command needs to
  // find the Word wrapper.
  ASSERT_TRUE(Load(CString(pl::PathToFileURL(pl::FromUtf8(page)))));
  Host("doc", u"doc");
  View()->SendMessage(WM_COMMAND, kCutCommand, 0);
  EXPECT_TRUE(Called("sel.119()"));
  EXPECT_TRUE(GetOfficeWrapperState().wordCopied);
  // The location still ends in .doc and just the hosted type differs, so it is the type that keeps
  // the cut from the document.
  Host("doc", u"html");
  View()->SendMessage(WM_COMMAND, kCutCommand, 0);
  EXPECT_TRUE(automation_.calls.empty());
}

TEST_F(OfficeDispatchTest, AReleasedDocumentIsLetGoAndTakesNoMoreCommands) {
  const std::string page = scratch_.Write("report.doc", "not markup");
  ASSERT_TRUE(Load(CString(pl::PathToFileURL(pl::FromUtf8(page)))));
  auto document = std::make_shared<RecordedDocument>(automation_.Create(u"doc"), file_);
  // A weak pointer does not keep the document alive, so it expires once the last shared owner lets
  // go. The local gives up its share in the move below.
  const std::weak_ptr<HostedOfficeDocument> held = document;
  View()->HostOfficeDocument(std::move(document), u"doc");
  automation_.calls.clear();
  browser_->ReleaseOfficeDocument();
  EXPECT_TRUE(held.expired()) << "the pane keeps no hold on the document";
  EXPECT_TRUE(browser_->GetDocumentType().IsEmpty());
  // The loaded location is still a Word one, but with no document hosted the cut has nothing to
  // act on.
  View()->SendMessage(WM_COMMAND, kCutCommand, 0);
  EXPECT_TRUE(automation_.calls.empty());
  browser_->ReleaseOfficeDocument();  // nothing left to release
}

}  // namespace
