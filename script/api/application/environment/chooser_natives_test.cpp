// Documents made by scripts, the file choosers through the dialogs'
// automation and a real message box hook, and the program's folders.
#include <QApplication>
#include <QFileDialog>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/dlg/file_dialog.h"
#include "platform/dlg/testing/dialog_testing.h"
#include "platform/win/system/message_box.h"
#include "script/api/api_test_fixture.h"
#include "script/api/application/application_neighbours.h"
#include "script/api/application/environment/chooser_natives.h"
#include "script/runtime/script_messages.h"
#include "shell/app/corvel_app.h"

namespace {

using api_test::ScriptApiTest;
using api_test::Utf8;

// The function put into openNewDocument captures nothing and finds the running test's list here;
// it is null between tests.
std::vector<std::string>* g_documentsMade = nullptr;

// Gives each test an open page and records the document types asked for instead of opening
// documents. Tests that need other neighbours or dialog answers install them on their own.
class ChooserNativesTest : public ScriptApiTest {
 protected:
  void SetUp() override {
    // The base comes first because the scratch folder and OpenPage used below belong to it.
    ScriptApiTest::SetUp();
    // The application object keeps its settings in the test's folder.
    setenv("QUILLORY_REGISTRY_DIR", (scratch_ / "registry").c_str(), 1);
    g_documentsMade = &opened_;
    GetApplicationNeighbours().openNewDocument = [](const CString& type) {
      g_documentsMade->push_back(Utf8(type));
      // Claims success without opening anything, so page_ stays the current document. The tests
      // can therefore compare a native's result with the script's own document.
      return true;
    };
    page_ = OpenPage("choosers.htm", "<html><body><p>x</p></body></html>");
  }

  void TearDown() override {
    unsetenv("QUILLORY_REGISTRY_DIR");
    // The automation and the hook capture local variables of a test by reference, so neither may
    // outlive it.
    pl::SetDialogAutomation(nullptr);
    pl::SetMessageBoxHook(nullptr);
    g_documentsMade = nullptr;
    ScriptApiTest::TearDown();
  }

  // Evaluated as a script that may not open documents.
  std::string EvaluateWithoutDocuments(const char16_t* script) {
    SetJSCurrentDocument(page_);
    CString result;
    EXPECT_NE(JSEvaluateInDocument(nullptr, page_, script, u"test.js", CString(), 1, u"test", &result, 0, true, false,
                                   true, true, 0, false),
              0);
    // The text includes the report of a script error, which lets a caller search it for the
    // expected message.
    return Utf8(result);
  }

  std::vector<std::string> opened_;
  CorvelDoc* page_ = nullptr;
};

TEST_F(ChooserNativesTest, DocumentsAreMadeOfTheNamedTypeOrTheDefaultOne) {
  Evaluate(page_,
           u"tl.createDocument(false, 'xml'); tl.createDocument(false, 'NoSuchType'); tl.createDocument(); "
           u"tl.createDocument(false, 'XSLT', 3); tl.createXHTMLDocument()");
  // 'xml' finds the type in any case and is passed on under its own id. The unknown name and the
  // missing one fall back to the default type, and so does 'XSLT', because a type name counts only
  // with exactly two arguments. The XHTML call asks for the default type too.
  EXPECT_EQ(opened_, (std::vector<std::string>{"XML", "HTML", "HTML", "HTML", "HTML"}));
  EXPECT_EQ(Evaluate(page_, u"tl.createDocument(false, 'XML') === document"), "true");
  const std::string refused = EvaluateWithoutDocuments(u"tl.createDocument(false, 'XML')");
  EXPECT_NE(refused.find(Utf8(FormatScriptMessage(kMsgMayNotOpenDocuments))), std::string::npos) << refused;
  EvaluateWithoutDocuments(u"tl.newDocument()");
  // Five types come from the first script and one from the comparison after it; the two refused
  // calls add none.
  EXPECT_EQ(opened_.size(), 6u);
  // No dialog is installed yet, so the call ends in an error instead of an undefined result.
  const std::string undecided = Evaluate(page_, u"tl.newDocument(true)", false);
  EXPECT_NE(undecided.find("newDocument could not be carried out"), std::string::npos) << undecided;
  // The new-document dialog decides; nothing made leaves the result undefined.
  GetApplicationNeighbours().runNewDocumentDialog = [](bool) { return false; };
  EXPECT_EQ(Evaluate(page_, u"typeof tl.newDocument(true)"), "undefined");
  // Answers with the script's own flag, so the true passed below counts as a document made.
  GetApplicationNeighbours().runNewDocumentDialog = [](bool flag) { return flag; };
  EXPECT_EQ(Evaluate(page_, u"tl.newDocument(true) === document"), "true");
  // A template that yields no document leaves the result undefined and raises no error.
  EXPECT_EQ(Evaluate(page_, u"typeof tl.newFromTemplate('file:///C|/site/Templates/a.qvt')"), "undefined");
}

TEST_F(ChooserNativesTest, SavingOverAnExistingFileAnsweredNoAsksAgain) {
  gdi::EnsureGuiApplication();
  pl::RegisterDialogClasses();
  const std::string existing = scratch_.Write("site/taken.htm", "old");
  const CString existingPath = CString(pl::FromNative(existing));
  int dialogs = 0;
  pl::SetDialogAutomation([&](HWND dialog) {
    // Only the first dialog accepts the existing file. Later ones cancel, since otherwise the
    // answer No would make the save loop run for ever.
    if (++dialogs == 1) {
      SetDlgItemTextW(dialog, kFileDialogNameBox, existingPath);
      SendMessageW(dialog, WM_COMMAND, IDOK, 0);
    } else {
      SendMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    }
  });
  std::vector<UINT> questions;
  pl::SetMessageBoxHook([&](const pl::MessageBoxRequest& request) {
    questions.push_back(request.type);
    return IDNO;
  });
  // The No brings up a second dialog, and its cancel gives the empty result. One question is
  // recorded, because a cancel asks nothing.
  EXPECT_EQ(Evaluate(page_, u"tl.browseForFileURL('save', 'Keep as')"), "");
  EXPECT_EQ(dialogs, 2);
  EXPECT_EQ(questions, std::vector<UINT>{MB_YESNO | MB_ICONQUESTION});

  // The automation still counts through this variable, so setting it back to 0 makes the next
  // dialog accept the file again.
  dialogs = 0;
  questions.clear();
  pl::SetMessageBoxHook([&](const pl::MessageBoxRequest&) { return IDYES; });
  // The capitals show that the operation is read in any case; with Yes one dialog is enough.
  const std::string chosen = Evaluate(page_, u"tl.browseForFileURL('SAVE')");
  EXPECT_EQ(dialogs, 1);
  EXPECT_EQ(chosen.rfind("file:", 0), 0u);
  EXPECT_TRUE(chosen.ends_with("/site/taken.htm")) << chosen;

  // Opening: no question, and the dialog starts where the last one ended.
  dialogs = 0;
  std::vector<std::u16string> titles;
  pl::SetDialogAutomation([&](HWND dialog) {
    titles.push_back(dlgtest::TextOf(dialog));
    SetDlgItemTextW(dialog, kFileDialogNameBox, existingPath);
    SendMessageW(dialog, WM_COMMAND, IDOK, 0);
  });
  // The filter ends with its own bar, as RunFileDialog appends the entry for all files directly
  // behind it.
  EXPECT_EQ(Evaluate(page_, u"tl.browseForFileURL('open', 'Pick a page', false, false, ['Pages|*.htm|'])"), chosen);
  ASSERT_EQ(titles.size(), 1u);
  EXPECT_EQ(Utf8(CString(titles[0])), "Pick a page");
}

// The program's folder chooser starts in the running page's folder, and
// the folder the user went into comes back as a file address.
TEST_F(ChooserNativesTest, TheFolderChooserGivesTheFolderEnteredAsAFileAddress) {
  gdi::EnsureGuiApplication();
  pl::RegisterDialogClasses();
  // The folder must exist before the automation can step into it.
  std::filesystem::create_directories(scratch_ / "site/images");
  std::vector<std::string> titles;
  QString started;
  pl::SetDialogAutomation([&](HWND frame) {
    titles.push_back(Utf8(CString(dlgtest::TextOf(frame))));
    auto* files = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(files, nullptr);
    started = files->directory().absolutePath();
    files->setDirectory(QString::fromStdString(scratch_ / "site/images"));
    // Raised by hand to tell the picker that the folder was entered, as a user's step into it
    // would.
    files->directoryEntered(files->directory().absolutePath());
    SendMessageW(frame, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  });
  const std::string chosen = Evaluate(page_, u"tl.browseForFolderURL('Pictures')");
  EXPECT_EQ(titles, std::vector<std::string>{"Pictures"});
  // No initial address was passed, so the start comes from the running page, which lies in site.
  EXPECT_EQ(started.toStdString(), scratch_ / "site");
  EXPECT_EQ(chosen.rfind("file:", 0), 0u) << chosen;
  EXPECT_TRUE(chosen.ends_with("/site/images/")) << chosen;

  pl::SetDialogAutomation([](HWND frame) { SendMessageW(frame, WM_COMMAND, IDCANCEL, 0); });
  // A cancel gives an empty text and not the initial folder.
  EXPECT_EQ(Evaluate(page_, u"tl.browseForFolderURL('Pictures', 'file:///C|/elsewhere/')"), "");
}

TEST_F(ChooserNativesTest, TheSelectChooserRemembersItsFolderAndPagesWithoutViewsMayRefuse) {
  // Static so that the function below can reach it without a capture, and therefore cleared at the
  // start of each run.
  static std::vector<std::string> asked;
  asked.clear();
  GetApplicationNeighbours().browseForFile = [](CWnd*, int flags, const CString&, const CString& baseURL,
                                                CString& address, int kind, const CString& title, bool flag3, bool,
                                                bool flag7) {
    // The entry 0 2 Image 37 x.gif 0 reads: chooser flags 0 because flag3 is set, kind 2, the
    // title, 3 and 7 for the two flags that are true, the address handed in, and 0 for a base
    // address that is not empty.
    asked.push_back(std::to_string(flags) + " " + std::to_string(kind) + " " + Utf8(title) + " " + (flag3 ? "3" : "-") +
                    (flag7 ? "7" : "-") + " " + Utf8(address) + " " + std::to_string(baseURL.IsEmpty()));
    address = u"file:///C|/site/images/logo.gif";
    return true;
  };
  EXPECT_EQ(Evaluate(page_, u"tl.browseForFileURL('select', 'Image', true, false, null, 'x.gif')"),
            "file:///C|/site/images/logo.gif");
  EXPECT_EQ(Evaluate(page_, u"tl.browseForFileURL('select', '', true, false, null, '', true, 'docs')"),
            "file:///C|/site/images/logo.gif");
  EXPECT_EQ(asked, (std::vector<std::string>{"0 2 Image 37 x.gif 0", "0 2  37 file:///C|/site/images/ 0"}));
  SetObjectDialogsEnabled(false);
  // Called on the application there is no view to serve as parent, so with object dialogs off both
  // choosers give an empty text and the select chooser is not asked a third time.
  EXPECT_EQ(Evaluate(page_, u"tl.browseForFileURL('select') + tl.browseForFolderURL('Where')"), "");
  EXPECT_EQ(asked.size(), 2u);
}

TEST_F(ChooserNativesTest, RelativeAddressesResolveInTheDocumentsFolder) {
  EXPECT_EQ(Evaluate(page_,
                     u"tl.relativeToAbsoluteURL('file:///C|/web/site/a/page.htm', 'file:///C|/web/site/', "
                     u"'pics/b.gif')"),
            "file:///C|/web/site/a/pics/b.gif");
  EXPECT_EQ(Evaluate(page_,
                     u"tl.relativeToAbsoluteURL('file:///C|/web/site/a/page.htm', 'file:///C|/web/site/', "
                     u"'/top.htm')"),
            "file:///C|/web/site/top.htm");
  // The cases cover a page in a folder, a final slash that is skipped, a bare drive, a scheme
  // without slashes and a name without any separator, which comes back whole.
  struct Case {
    const char16_t* address;
    const char* folder;
  } const cases[] = {{u"http://host/site/a/page.htm", "http://host/site/a"},
                     {u"http://host/site/a/", "http://host/site"},
                     {u"file:///C|", "file:///C|"},
                     {u"mailto:x", "mailto:"},
                     {u"page.htm", "page.htm"}};
  for (const Case& c : cases) EXPECT_EQ(Utf8(DocumentFolderOfAddress(c.address)), c.folder) << c.folder;
  const std::string error = Evaluate(page_, u"tl.relativeToAbsoluteURL('a', 'b')", false);
  EXPECT_NE(error.find(Utf8(FormatScriptMessage(kMsgWrongArgumentCount, ""))), std::string::npos) << error;
  // Runs the empty relative address through the native without expecting a particular result.
  Evaluate(page_, u"tl.relativeToAbsoluteURL('file:///C|/a/b.htm', '', '')", false);
}

TEST_F(ChooserNativesTest, TheProgramsFoldersAreFileAddresses) {
  CorvelApp app;
  // The folder ends in a backslash here, so the native must add Temp without a second separator.
  app.userDataFolder = CString(pl::FromNative(scratch_ / "user")) + u"\\";
  const std::filesystem::path temp = std::filesystem::path(scratch_ / "user") / "Temp";
  // The folder has to be missing at first, or the check below would not show that the native makes
  // it.
  ASSERT_FALSE(std::filesystem::exists(temp));
  const std::string url = Evaluate(page_, u"tl.getTempFolderPath()");
  EXPECT_TRUE(std::filesystem::is_directory(temp));
  EXPECT_TRUE(url.rfind("file:", 0) == 0 && url.ends_with("/user/Temp")) << url;
  // The second call finds the folder in place and must give the same address.
  EXPECT_EQ(Evaluate(page_, u"tl.getTempFolderPath()"), url);
  const std::string configuration = Evaluate(page_, u"tl.getConfigurationPath()");
  EXPECT_TRUE(configuration.rfind("file:", 0) == 0 && configuration.ends_with("/Configuration")) << configuration;
  EXPECT_EQ(Evaluate(page_, u"tl.getMenuFile()"), configuration + "/Menus/czmenus.xml");
  EXPECT_EQ(Evaluate(page_, u"tl.getSnippetsFile()"), configuration + "/Snippets/index.xml");
  EXPECT_TRUE(Evaluate(page_, u"tl.getUserConfigurationPath()").ends_with("/user/")) << "the user's data folder";
}

}  // namespace
