// The page properties in the running program: Format > Page Properties
// opens the sheet over the active page; a new title, a background colour
// and link colours are written on OK as one step that Edit > Undo takes
// back; a value written only into the page's style sheet leaves the page
// for File > Save to write; leaving Shift-JIS for UTF-8 asks first and the
// page is saved as UTF-8; an XML file gets the encoding dialog instead of
// the sheet.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "dialogs/pageprops/page_props_appearance_page.h"
#include "dialogs/pageprops/page_props_encoding_dialog.h"
#include "dialogs/pageprops/page_props_link_pages.h"
#include "dialogs/pageprops/page_props_title_page.h"
#include "platform/dlg/testing/dialog_testing.h"
#include "platform/fs/program_folder.h"
#include "script/runtime/js_evaluate.h"
#include "script/runtime/js_interp.h"
#include "testing/running_program.h"

namespace {

// Shared steps for driving Page Properties through window messages. Dialog work is done inside a
// callback passed to RunMenuItem, and a test then reads the outcome from the document's source,
// its encoding or the file on disk.
class PagePropertiesProgramTest : public RunningProgramTest {
 protected:
  // The write is checked with EXPECT because a function that returns a value can't use ASSERT;
  // after a failure the caller still gets whatever text was written.
  static std::string SourceOf(CorvelView* view) {
    CString text;
    EXPECT_TRUE(view->GetCorvelDocument()->WriteSource(text));
    return pl::ToUtf8(text.View());
  }
  // A shown control of the dialog or of one of its pages.
  static HWND Control(HWND root, int id) {
    // Depth first: a child is tested before its own children. A hidden child with the right id is
    // passed over, but its descendants are still searched.
    for (HWND child = ::GetWindow(root, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
      if (::GetDlgCtrlID(child) == id && ::IsWindowVisible(child)) return child;
      if (HWND inner = Control(child, id)) return inner;
    }
    return nullptr;
  }
  // A control of the shown page, itself shown or hidden.
  static HWND AnyControl(HWND root, int id) {
    // Here the parent has to be visible, not the control itself. The colour edits need this, since
    // the appearance page hides them when it is set up, yet they still hold the value. Hidden
    // children are not entered, so a control on a page that isn't showing can't match.
    for (HWND child = ::GetWindow(root, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
      if (::GetDlgCtrlID(child) == id && ::IsWindowVisible(root)) return child;
      if (!::IsWindowVisible(child)) continue;
      if (HWND inner = AnyControl(child, id)) return inner;
    }
    return nullptr;
  }
  // Setting a selection by message sends no notification, so the one a user's action would cause
  // is sent by hand. It goes to the control's direct parent, which for a page's control is the
  // page and not the sheet.
  static void Notify(HWND control, int code) {
    ::SendMessageW(::GetParent(control), WM_COMMAND, MAKEWPARAM(::GetDlgCtrlID(control), code),
                   reinterpret_cast<LPARAM>(control));
    PumpUntilIdle();
  }
  // Shows the page of the sheet's list at the row.
  static void ShowPage(HWND sheet, int row) {
    HWND list = Control(sheet, 10511);
    ::SendMessageW(list, LB_SETCURSEL, row, 0);
    Notify(list, LBN_SELCHANGE);
  }
  // Setting the text alone stores nothing for a colour; the page commits it when the edit loses
  // focus. A missing control ends only this helper, and the calling test carries on.
  static void TypeColor(HWND sheet, int edit, const char16_t* text) {
    HWND control = AnyControl(sheet, edit);
    ASSERT_NE(control, nullptr) << edit;
    ::SetWindowTextW(control, text);
    Notify(control, EN_KILLFOCUS);
  }
  // The callback has to be in place before the menu command runs, because the dialog is worked
  // from inside that command. An ASSERT inside the steps leaves only the steps, so the cleanup
  // below still runs.
  void RunMenuItem(CorvelView* view, const std::function<void(HWND)>& steps) {
    bool ran = false;
    pl::SetDialogAutomation([&](HWND dialog) {
      // The flag is set before the steps run, so a second dialog opened by them does not start
      // them again.
      if (ran) return;
      ran = true;
      steps(dialog);
      // Steps that return early, or that only look, leave the dialog open; it is cancelled here so
      // that the menu command can return.
      if (!pl::DialogEnded(dialog)) ::SendMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    });
    DoMenuCommand(view, u"TLMenu_Format_PageProperties");
    // The callback holds references to locals of this function, so it is removed before they go
    // out of scope. This also drops a callback that the steps put in its place.
    pl::SetDialogAutomation(nullptr);
    PumpUntilIdle();
    EXPECT_TRUE(ran) << "a dialog opened";
  }
  // The shipped menu item, as its menu or its shortcut runs it.
  static void DoMenuCommand(CorvelView* view, const char16_t* item) {
    CorvelDoc* page = view->GetCorvelDocument();
    SetJSCurrentDocument(page);
    CString result;
    // The item name is placed between single quotes as it is, so it must not contain one.
    EXPECT_EQ(JSEvaluateInDocument(nullptr, page, u"tl.doMenuCommand('" + CString(item) + u"')", u"menu.js", CString(),
                                   1, u"test", &result, 0, true, true, true, true, 0, false),
              0)
        << pl::ToUtf8(result.View());
  }
  // Read as binary so that the bytes of a Shift-JIS sample arrive unchanged. A sample that can't
  // be opened gives an empty string, not an error.
  static std::string Sample(const char* relative) {
    std::ifstream in(pl::SourceDir() + "/samples/site/" + relative, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
  }
};

TEST_F(PagePropertiesProgramTest, TitleBackgroundAndLinkColoursAreOneUndoableStep) {
  CZCorvelFrame* frame = OpenPage("about.html", Sample("about.html"));
  ASSERT_NE(frame, nullptr);
  CorvelView* view = GetActiveCorvelView();
  ASSERT_NE(view, nullptr);
  const std::string before = SourceOf(view);
  std::u16string title;
  // Rows 0, 1 and 2 of the list are the title, appearance and links pages. One value or more is
  // changed on each, and a single OK at the end writes them together.
  RunMenuItem(view, [&](HWND sheet) {
    ShowPage(sheet, 0);
    HWND titleEdit = Control(sheet, PagePropsTitleEncoding::kTitle);
    ASSERT_NE(titleEdit, nullptr);
    title = dlgtest::TextOf(titleEdit);
    ::SetWindowTextW(titleEdit, u"Our Bakery");
    Notify(titleEdit, EN_CHANGE);
    ShowPage(sheet, 1);
    TypeColor(sheet, PagePropsAppearance::kBackgroundEdit, u"#FFEEDD");
    ShowPage(sheet, 2);
    TypeColor(sheet, PagePropsFontHandlerBase::kColorEdit, u"#AA0000");
    TypeColor(sheet, PagePropsLinks::kVisitedEdit, u"#550000");
    ::SendMessageW(sheet, WM_COMMAND, IDOK, 0);
  });
  EXPECT_FALSE(title.empty());
  const std::string after = SourceOf(view);
  EXPECT_NE(after.find("<title>Our Bakery</title>"), std::string::npos);
  EXPECT_NE(after.find("background-color: #FFEEDD"), std::string::npos) << after.substr(0, 1200);
  EXPECT_NE(after.find("color: #AA0000"), std::string::npos);
  EXPECT_NE(after.find("color: #550000"), std::string::npos);
  // The undo command is sent once and the whole source is compared, so a change recorded as a step
  // of its own would show up as a difference.
  frame->SendMessage(WM_COMMAND, 57643, 0);
  PumpUntilIdle();
  EXPECT_EQ(SourceOf(view), before) << "Edit > Undo takes back all of it";
}

// With the title unchanged, OK only rewrites the page's STYLE element; the
// page still counts as changed, and File > Save writes it.
TEST_F(PagePropertiesProgramTest, AValueWrittenToThePagesStyleSheetIsSavedByFileSave) {
  // One row per value: the page to create, the list row and edit to type in, and the text expected
  // in the saved file.
  struct StyleSheetCase {
    const char* page;
    int row;
    int edit;
    const char16_t* typed;
    const char* saved;
  };
  const StyleSheetCase cases[] = {
      {"picture.html", 1, PagePropsAppearance::kImage, u"pics/logo.gif", "background-image: url(pics/logo.gif)"},
      {"links.html", 2, PagePropsLinks::kVisitedEdit, u"#550000", "color: #550000"},
  };
  for (const StyleSheetCase& styleCase : cases) {
    const std::string before = "<html><head><title>Start</title></head><body><p>start</p></body></html>";
    ASSERT_NE(OpenPage(styleCase.page, before), nullptr) << styleCase.page;
    CorvelView* view = GetActiveCorvelView();
    ASSERT_NE(view, nullptr);
    RunMenuItem(view, [&](HWND sheet) {
      ShowPage(sheet, styleCase.row);
      HWND edit = AnyControl(sheet, styleCase.edit);
      ASSERT_NE(edit, nullptr) << styleCase.page;
      ::SetWindowTextW(edit, styleCase.typed);
      // The image address is stored on each change and a colour on leaving the edit; sending both
      // lets the same steps serve both cases.
      Notify(edit, EN_CHANGE);
      Notify(edit, EN_KILLFOCUS);
      ::SendMessageW(sheet, WM_COMMAND, IDOK, 0);
    });
    EXPECT_TRUE(view->GetCorvelDocument()->IsModified()) << styleCase.page;
    DoMenuCommand(view, u"TLMenu_File_Save");
    PumpUntilIdle();
    // The bytes come from disk, not from the document, so a save that was skipped would be
    // noticed.
    std::ifstream saved(PagePath(styleCase.page), std::ios::binary);
    std::stringstream bytes;
    bytes << saved.rdbuf();
    EXPECT_NE(bytes.str().find(styleCase.saved), std::string::npos) << styleCase.page << ": " << bytes.str();
    EXPECT_NE(bytes.str().find("<title>Start</title>"), std::string::npos) << bytes.str();
  }
}

TEST_F(PagePropertiesProgramTest, LeavingShiftJisAsksAndTheFileIsSavedAsUtf8) {
  CZCorvelFrame* frame = OpenPage("index.html", Sample("ja/index.html"));
  ASSERT_NE(frame, nullptr);
  CorvelView* view = GetActiveCorvelView();
  // The warning depends on starting from an East Asian code page, so the test stops here if the
  // sample was not read as 932.
  ASSERT_EQ(view->GetCorvelDocument()->GetEncoding(), 932);
  int asked = 0;
  RunMenuItem(view, [&](HWND sheet) {
    ShowPage(sheet, 0);
    HWND box = Control(sheet, PagePropsTitleEncoding::kEncoding);
    ASSERT_NE(box, nullptr);
    const auto count = ::SendMessageW(box, CB_GETCOUNT, 0, 0);
    // The entry is found by its code page, 65001 for UTF-8, so the test does not depend on the
    // list's order or wording.
    for (LRESULT i = 0; i < count; ++i)
      if (::SendMessageW(box, CB_GETITEMDATA, i, 0) == 65001) ::SendMessageW(box, CB_SETCURSEL, i, 0);
    Notify(box, CBN_SELCHANGE);
    // Replaces the running callback before OK is sent, since the warning opens while that message
    // is still being handled. The answer is posted, not sent, so the warning takes it from its own
    // message loop after this callback has returned.
    pl::SetDialogAutomation([&](HWND warning) {
      ++asked;
      ::PostMessageW(warning, WM_COMMAND, IDOK, 0);
    });
    ::SendMessageW(sheet, WM_COMMAND, IDOK, 0);
  });
  EXPECT_EQ(asked, 1) << "the conversion asks first";
  CorvelDoc* doc = view->GetCorvelDocument();
  EXPECT_EQ(doc->GetEncoding(), 65001);
  ASSERT_TRUE(doc->OnSaveDocument(CString(pl::FromUtf8(PagePath("index.html")))));
  std::ifstream saved(PagePath("index.html"), std::ios::binary);
  std::stringstream bytes;
  bytes << saved.rdbuf();
  EXPECT_NE(bytes.str().find("charset=utf-8"), std::string::npos);
  EXPECT_NE(bytes.str().find("\xE3\x83\x8F"), std::string::npos) << "the title's katakana written as UTF-8";
}

TEST_F(PagePropertiesProgramTest, AnXmlFileGetsTheEncodingDialog) {
  // The stream is a temporary, so the file is flushed and closed at the end of this statement,
  // before it is opened below.
  std::ofstream(PagePath("feed.xml")) << "<?xml version=\"1.0\" encoding=\"utf-8\"?><feed><title>x</title></feed>";
  auto* frame = dynamic_cast<CZCorvelFrame*>(
      app_->GetFrameManager()->OpenDocument(CString(pl::FromUtf8(PagePath("feed.xml"))), u"XML", true, false));
  ASSERT_NE(frame, nullptr);
  frame->ShowWindow(SW_SHOW);
  app_->GetFrameManager()->ActivateFrame(frame);
  PumpUntilIdle();
  CorvelView* view = GetActiveCorvelView();
  ASSERT_NE(view, nullptr);
  // Both start at the opposite of what is expected, so the test fails if the callback is not
  // reached.
  bool encodingBox = false, sheetList = true;
  RunMenuItem(view, [&](HWND dialog) {
    encodingBox = Control(dialog, CorvelPPPagePropsEncoding::kReload) != nullptr;
    sheetList = Control(dialog, 10511) != nullptr;
  });
  EXPECT_TRUE(encodingBox);
  EXPECT_FALSE(sheetList);
}

}  // namespace
