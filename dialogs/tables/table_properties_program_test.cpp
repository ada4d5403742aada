// The table property sheet in the running program: Table > Cell Properties
// with the caret in a cell opens the cell page titled for one cell and
// writes only what the user changed; Table > Table Properties opens the
// table page, refuses a border that is no number and writes the table's
// attributes as one undoable edit.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "dialogs/tables/table_property_sheet.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run_test_tree.h"
#include "engine/tables/cells/table_state.h"
#include "platform/dlg/testing/dialog_testing.h"
#include "platform/win/windows/window_pos.h"
#include "script/runtime/js_evaluate.h"
#include "script/runtime/js_interp.h"
#include "testing/running_program.h"

namespace {

class TablePropertiesProgramTest : public RunningProgramTest {
 protected:
  // Puts the caret before the first text starting with "a", so a table passed here needs such a
  // text in the cell under test. Any failed step gives null, which the tests assert on.
  CorvelView* OpenTable(const std::string& table) {
    frame_ = OpenPage("table.html", "<html><head><title>t</title></head><body>" + table + "</body></html>");
    CorvelView* view = frame_ ? GetActiveCorvelView() : nullptr;
    if (!view) return nullptr;
    ::Run* text = FindTextStartingWith(view->GetCorvelDocument()->GetBodyRun(), u"a");
    if (!text || !view->PlaceCaret(RunPos{text, 0})) return nullptr;
    view->GetCorvelDocument()->CommitSelection(RunRange({text, 0}, {text, 0}, 1));
    return view;
  }
  static std::string Body(CorvelView* view) {
    CString text;
    EXPECT_TRUE(view->GetCorvelDocument()->WriteSource(text));
    const std::string source = pl::ToUtf8(text.View());
    // Skips the six characters of "<body>", so the result is just the markup between the body
    // tags, as the document would write it.
    const size_t start = source.find("<body>") + 6;
    return source.substr(start, source.find("</body>") - start);
  }
  // A control of the sheet or of one of its pages.
  static HWND Control(HWND root, int id) {
    for (HWND child = ::GetWindow(root, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
      // Hidden controls are passed over, so a control that its page hides, or one on a page not
      // shown, comes back as null. The search goes depth first through the child windows.
      if (::GetDlgCtrlID(child) == id && ::IsWindowVisible(child)) return child;
      if (HWND inner = Control(child, id)) return inner;
    }
    return nullptr;
  }
  // Messages such as CB_SETCURSEL change a control without telling its parent, so the tests send
  // the notification themselves, with the control id in the low word and the code in the high
  // word.
  static void Notify(HWND control, int code) {
    ::SendMessageW(::GetParent(control), WM_COMMAND, MAKEWPARAM(::GetDlgCtrlID(control), code),
                   reinterpret_cast<LPARAM>(control));
  }
  void RunMenuItem(CorvelView* view, const char16_t* id, const std::function<void(HWND)>& steps) {
    // The sheet is modal and the script call below does not return until it closes, so the steps
    // must be registered first and run from this hook while the sheet is up.
    pl::SetDialogAutomation([&](HWND sheet) {
      steps(sheet);
      // A failed ASSERT leaves the steps early, before they press OK. Cancelling here ends the
      // modal loop, which would otherwise keep the test waiting.
      if (!pl::DialogEnded(sheet)) ::SendMessageW(sheet, WM_COMMAND, IDCANCEL, 0);
    });
    CorvelDoc* page = view->GetCorvelDocument();
    SetJSCurrentDocument(page);
    CString result;
    const CString script = CString(u"tl.doMenuCommand('") + id + u"')";
    EXPECT_EQ(JSEvaluateInDocument(nullptr, page, script, u"menu.js", CString(), 1, u"test", &result, 0, true, true,
                                   true, true, 0, false),
              0)
        << pl::ToUtf8(result.View());
    // The hook refers to this call's own parameters, so it must be cleared before they go out of
    // scope.
    pl::SetDialogAutomation(nullptr);
    PumpUntilIdle();
  }

  // Set by OpenTable and used by the tests to send commands to the window that holds the page.
  CZCorvelFrame* frame_ = nullptr;
};

// Only the first cell's vertical alignment is changed. Its BGCOLOR and the whole second cell must
// come out as they went in, which shows that Apply does not write untouched groups.
TEST_F(TablePropertiesProgramTest, CellPropertiesWriteOnlyWhatTheUserChanged) {
  CorvelView* view =
      OpenTable("<table><tr><td valign=\"top\" bgcolor=\"#00FF00\">a</td><td valign=\"bottom\">b</td></tr></table>");
  ASSERT_NE(view, nullptr);
  // These start at values the expectations reject, so the test fails if the steps never run.
  bool widthShown = true;
  std::u16string valignShown;
  LRESULT wrapState = -1;
  RunMenuItem(view, u"TLMenu_Table_CellProperties", [&](HWND sheet) {
    widthShown = Control(sheet, TableCZCellDialog::kWidth) != nullptr;
    HWND valign = Control(sheet, TableCZCellDialog::kVAlign);
    ASSERT_NE(valign, nullptr);
    valignShown = dlgtest::TextOf(valign);
    wrapState = ::SendMessageW(Control(sheet, TableCZCellDialog::kWrap), BM_GETCHECK, 0, 0);
    ::SendMessageW(valign, CB_SETCURSEL, 2, 0);
    Notify(valign, CBN_SELCHANGE);
    ::SendMessageW(sheet, WM_COMMAND, IDOK, 0);
  });
  EXPECT_FALSE(widthShown) << "one cell's page has no width";
  EXPECT_EQ(valignShown, u"Top");
  EXPECT_EQ(wrapState, BST_CHECKED);
  EXPECT_EQ(Body(view),
            "<table><tr><td valign=\"middle\" bgcolor=\"#00FF00\">a</td><td valign=\"bottom\">b</td></tr></table>");
  EXPECT_TRUE(view->GetCorvelDocument()->IsModified()) << "the page is to be saved";
}

// Follows the number fields through refusal, trimming and Apply, then checks that a single command
// restores the exact starting markup.
TEST_F(TablePropertiesProgramTest, TablePropertiesRefuseANonNumberAndWriteAsOneEdit) {
  CorvelView* view = OpenTable("<table width=\"50%\" border><tr><td>a</td></tr></table>");
  ASSERT_NE(view, nullptr);
  std::u16string width, border, refused;
  LRESULT unit = -1;
  DWORD topic = 0;
  RECT help{}, apply{}, client{};
  RunMenuItem(view, u"TLMenu_Table_Properties", [&](HWND sheet) {
    // If the window is not the expected sheet, the topic stays 0 and the check below fails instead
    // of crashing.
    if (auto* shown = dynamic_cast<TablePropertySheet*>(CWnd::FromHandlePermanent(sheet))) topic = shown->HelpTopic();
    ::GetWindowRect(::GetDlgItem(sheet, TablePropertySheet::kHelpButton), &help);
    ::GetWindowRect(::GetDlgItem(sheet, TablePropertySheet::kApplyButton), &apply);
    ::GetClientRect(sheet, &client);
    ::MapWindowPoints(nullptr, sheet, reinterpret_cast<POINT*>(&help), 2);
    ::MapWindowPoints(nullptr, sheet, reinterpret_cast<POINT*>(&apply), 2);
    width = dlgtest::TextOf(Control(sheet, TableCZPropDialog::kWidth));
    unit = ::SendMessageW(Control(sheet, TableCZPropDialog::kWidthUnit), CB_GETCURSEL, 0, 0);
    HWND borderEdit = Control(sheet, TableCZPropDialog::kBorder);
    border = dlgtest::TextOf(borderEdit);
    ::SetWindowTextW(borderEdit, u"12a");
    // Setting the text raises EN_CHANGE before the call returns, so the refusal has already
    // happened and the last accepted text is back when it is read.
    refused = dlgtest::TextOf(borderEdit);
    ::SetWindowTextW(borderEdit, u"007");
    // Setting text does not move the focus, so leaving the field is signalled by hand; this is
    // what turns "007" into "7".
    Notify(borderEdit, EN_KILLFOCUS);
    ::SetWindowTextW(Control(sheet, TableCZPropDialog::kWidth), u"2000");
    ::SendMessageW(sheet, WM_COMMAND, IDOK, 0);
  });
  EXPECT_EQ(topic, 145086u);
  // The same offset of 6 that TablePropertySheet::OnInitDialog uses for the Help button.
  EXPECT_EQ(help.left, client.left + 6) << "Help at the left edge";
  EXPECT_GT(apply.left, help.right);
  EXPECT_LE(apply.right, client.right) << "Apply at the right end";
  EXPECT_EQ(width, u"50");
  EXPECT_EQ(unit, 1) << "percent";
  EXPECT_EQ(border, u"1") << "a BORDER without a value";
  EXPECT_EQ(refused, u"1");
  EXPECT_NE(messages_.find("\"12a\""), std::string::npos) << messages_;
  // The unit was left at percent, so the typed 2000 is written as 1000%, and the border as the
  // trimmed 7.
  EXPECT_EQ(Body(view), "<table width=\"1000%\" border=\"7\"><tr><td>a</td></tr></table>");
  EXPECT_TRUE(view->GetCorvelDocument()->IsModified()) << "the page is to be saved";
  // Takes the edit back. Width and border changed together, so both must return at once, including
  // the BORDER that had no value.
  frame_->SendMessage(WM_COMMAND, 57643, 0);
  PumpUntilIdle();
  EXPECT_EQ(Body(view), "<table width=\"50%\" border><tr><td>a</td></tr></table>");
}

// The column's two cells differ in VALIGN and share ALIGN and WIDTH, so one run covers both a
// mixed and a common value.
TEST_F(TablePropertiesProgramTest, AWholeColumnKeepsMixedValuesAndBecomesHeaderCellsInOneEdit) {
  const std::string table =
      "<table><tr><td valign=\"top\" align=\"justify\" width=\"80\">a</td><td>b</td></tr>"
      "<tr><td valign=\"bottom\" align=\"justify\" width=\"80\">c</td><td>d</td></tr></table>";
  CorvelView* view = OpenTable(table);
  ASSERT_NE(view, nullptr);
  ::Run* cell = FindTextStartingWith(view->GetCorvelDocument()->GetBodyRun(), u"a");
  TableState* state = cell ? TableState::OfRun(cell->FindAncestorWithTag(TAG_TABLE)) : nullptr;
  ASSERT_NE(state, nullptr);
  // Selects the first column's two cells, so the sheet is built from the selected cells and not
  // from the caret's cell.
  state->SelectColumn(0, 1);
  const char16_t* title = nullptr;
  std::u16string valign, width, headerLabel;
  LRESULT alignRow = 0;
  int picture = 0;
  RunMenuItem(view, u"TLMenu_Table_CellProperties", [&](HWND sheet) {
    auto* shown = dynamic_cast<TablePropertySheet*>(CWnd::FromHandlePermanent(sheet));
    ASSERT_NE(shown, nullptr);
    // The key points to a constant array, not into the sheet, so it can still be read after the
    // sheet is gone.
    title = shown->CellPage().TitleKey();
    picture = shown->CellPage().AlignPictureShown();
    valign = dlgtest::TextOf(Control(sheet, TableCZCellDialog::kVAlign));
    alignRow = ::SendMessageW(Control(sheet, TableCZCellDialog::kAlign), CB_GETCURSEL, 0, 0);
    width = dlgtest::TextOf(Control(sheet, TableCZCellDialog::kWidth));
    HWND header = Control(sheet, TableCZCellDialog::kHeader);
    headerLabel = dlgtest::TextOf(header);
    ::SendMessageW(header, BM_CLICK, 0, 0);
    ::SendMessageW(Control(sheet, TableCZCellDialog::kWrap), BM_CLICK, 0, 0);
    ::SendMessageW(sheet, WM_COMMAND, IDOK, 0);
  });
  EXPECT_EQ(std::u16string(title ? title : u""), kColumnTitleKey);
  EXPECT_EQ(valign, u"(keep current)") << "the cells' own values differ";
  EXPECT_EQ(alignRow, -1) << "justify is not listed";
  EXPECT_EQ(picture, 995);
  EXPECT_EQ(width, u"80");
  EXPECT_EQ(headerLabel, u"Header column");
  // The new header cells are written out afresh, one a line.
  std::string written = Body(view);
  std::erase(written, '\n');
  // Removes indentation two spaces at a time and leaves the single spaces between attributes
  // alone, so the comparison does not depend on line layout.
  for (size_t indent; (indent = written.find("  ")) != std::string::npos;) written.erase(indent, 2);
  // Each cell keeps its own VALIGN, top and bottom, and the unlisted "justify" survives, because
  // neither list was touched.
  EXPECT_EQ(written,
            "<table><tr><th align=\"justify\" valign=\"top\" nowrap=\"nowrap\">a</th><td>b</td></tr>"
            "<tr><th align=\"justify\" valign=\"bottom\" nowrap=\"nowrap\">c</th><td>d</td></tr></table>");
  frame_->SendMessage(WM_COMMAND, 57643, 0);
  PumpUntilIdle();
  EXPECT_EQ(Body(view), table) << "one Undo takes the whole change back";
}

}  // namespace
