/*
 * Drives dialogs, property sheets and message boxes through their window API and checks what a
 * program would see. One resource script is written to a scratch folder and loaded as a library,
 * and the tests build their dialogs from its templates by number. Modeless tests create a dialog,
 * feed it input, pump messages and read the controls back. Modal ones first hand a callback to
 * pl::SetDialogAutomation, because the modal call returns only once the box has ended. The fixture
 * drops that callback after its tests; the message box tests, which have no fixture, drop it by
 * hand.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <fstream>
#include <string>
#include <vector>

#include "platform/afx/win_app.h"
#include "platform/base/strings/utf.h"
#include "platform/commctrl/common_controls.h"
#include "platform/commctrl/list_view.h"
#include "platform/dlg/afx_controls.h"
#include "platform/dlg/afx_dialog.h"
#include "platform/dlg/ddx.h"
#include "platform/dlg/property_sheet.h"
#include "platform/dlg/testing/dialog_testing.h"
#include "platform/fs/scratch_folder.h"
#include "platform/gdi/afxgdi.h"
#include "platform/win/system/message_box.h"
#include "platform/win/windows/window_pos.h"

namespace {

// Must equal IDD_SAMPLE in the script below, since the dialogs are looked up by number.
constexpr UINT kSample = 300;

// Template 300 is the dialog most tests use; 310 to 312 are property pages, 313 is a page placed
// inside another dialog, and 320 holds a list. The order of the statements matters: it is the tab
// order, a label hands its Alt letter to the control after it, and WS_GROUP on 104 and again on
// 106 bounds the radio group to 104 and 105. Moving or adding a control can change the positions,
// key order and radio results expected below.
constexpr char kSampleScript[] =
    "#define IDD_SAMPLE 300\n"
    "IDD_SAMPLE DIALOGEX 0, 0, 200, 120\n"
    "STYLE DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU\n"
    "CAPTION \"Sample\"\n"
    "FONT 8, \"Quillory Test Font\"\n"
    "BEGIN\n"
    "  LTEXT \"&Name:\", -1, 7, 9, 40, 8\n"
    "  EDITTEXT 101, 50, 7, 100, 14, ES_AUTOHSCROLL\n"
    "  LTEXT \"&Count:\", -1, 7, 27, 40, 8\n"
    "  EDITTEXT 102, 50, 25, 40, 14\n"
    "  AUTOCHECKBOX \"&Remember\", 103, 7, 45, 80, 10\n"
    "  GROUPBOX \"Kind\", -1, 7, 58, 120, 38\n"
    "  AUTORADIOBUTTON \"&One\", 104, 14, 70, 40, 10, WS_GROUP | WS_TABSTOP\n"
    "  AUTORADIOBUTTON \"&Two\", 105, 14, 82, 40, 10\n"
    "  COMBOBOX 106, 130, 45, 60, 60, CBS_DROPDOWNLIST | WS_VSCROLL | WS_GROUP | WS_TABSTOP\n"
    "  LISTBOX 107, 130, 62, 60, 30, LBS_NOTIFY | WS_VSCROLL | WS_TABSTOP\n"
    "  CONTROL \"\", 109, \"Static\", SS_ETCHEDHORZ, 7, 98, 186, 1\n"
    "  SCROLLBAR 108, 7, 104, 60, 10\n"
    "  DEFPUSHBUTTON \"OK\", IDOK, 90, 102, 50, 14\n"
    "  PUSHBUTTON \"Cancel\", IDCANCEL, 143, 102, 50, 14\n"
    "END\n"
    "310 DIALOGEX 0, 0, 160, 60\nSTYLE WS_CHILD | WS_CAPTION\nCAPTION \"First\"\nFONT 8, \"Quillory Test Font\"\n"
    "BEGIN\n  EDITTEXT 201, 7, 7, 100, 14\nEND\n"
    "311 DIALOGEX 0, 0, 180, 80\nSTYLE WS_CHILD | WS_CAPTION\nCAPTION \"Second\"\nFONT 8, \"Quillory Test Font\"\n"
    "BEGIN\n  EDITTEXT 201, 7, 7, 100, 14\nEND\n"
    "312 DIALOGEX 0, 0, 100, 40\nSTYLE WS_CHILD | WS_CAPTION\nCAPTION \"Third\"\nFONT 8, \"Quillory Test Font\"\n"
    "BEGIN\n  EDITTEXT 201, 7, 7, 100, 14\nEND\n"
    "313 DIALOGEX 0, 0, 160, 60\nSTYLE DS_CONTROL | WS_CHILD | WS_VISIBLE\nFONT 8, \"Quillory Test Font\"\n"
    "BEGIN\n  AUTORADIOBUTTON \"&Mail\", 202, 7, 7, 60, 10, WS_GROUP | WS_TABSTOP\n"
    "  LTEXT \"&Key:\", -1, 7, 22, 40, 8\n  EDITTEXT 201, 50, 20, 100, 14\nEND\n"
    "320 DIALOGEX 0, 0, 160, 100\nSTYLE DS_MODALFRAME | WS_POPUP | WS_CAPTION\nCAPTION \"Rows\"\n"
    "FONT 8, \"Quillory Test Font\"\nBEGIN\n"
    "  CONTROL \"\", 401, \"SysListView32\", 0x800D | WS_BORDER | WS_TABSTOP, 7, 7, 146, 60\n"
    "  PUSHBUTTON \"Cancel\", IDCANCEL, 103, 75, 50, 14\nEND\n";

// Loads the script afresh for each test and makes it the current resource library, so that the
// CDialog and CPropertyPage classes here find their templates by number alone. The handle that was
// current before is kept and put back.
class DialogTest : public testing::Test {
 protected:
  void SetUp() override {
    gdi::EnsureGuiApplication();
    pl::RegisterDialogClasses();
    // The temporary stream closes at the end of this statement, so the script is fully on disk
    // before the folder is loaded.
    std::ofstream(scratch_ / "sample.rc") << kSampleScript;
    const std::u16string folder = pl::FromUtf8(scratch_.path());
    library_ = pl::LoadResourceLibrary(folder.c_str());
    ASSERT_NE(library_, nullptr);
    previous_ = AfxGetResourceHandle();
    AfxSetResourceHandle(library_);
  }
  void TearDown() override {
    AfxSetResourceHandle(previous_);
    // The callbacks capture locals of their test by reference, so one left set would reach dead
    // variables when a later test opens a modal box.
    pl::SetDialogAutomation(nullptr);
  }

  const pl::DialogTemplate* Sample() const { return pl::FindDialogTemplate(library_, pl::ResourceId::Number(kSample)); }

  pl::ScratchFolder scratch_{"dialog-test"};
  HINSTANCE library_ = nullptr;
  HINSTANCE previous_ = nullptr;
};

// Ids of the buttons pressed, in order, written by both dialog procedures here. The fixture does
// not empty it, so a test that reads it clears it first.
std::vector<int> commands;

INT_PTR CALLBACK RecordingDialogProc(HWND, UINT message, WPARAM wParam, LPARAM) {
  // BN_CLICKED is 0, so a WM_COMMAND that Enter or Escape causes without a notification code is
  // recorded like a click, while an edit's EN_CHANGE is not.
  if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) commands.push_back(LOWORD(wParam));
  // TRUE for WM_INITDIALOG lets the dialog give the focus to its first tab stop, control 101 in
  // the sample. FALSE for the rest leaves the message to the dialog's own handling, which the key
  // tests depend on.
  return message == WM_INITDIALOG ? TRUE : FALSE;
}

TEST_F(DialogTest, ControlsSitAtTheDialogUnitsOfTheTemplateFont) {
  const HWND dialog = CreateDialogIndirectParamW(library_, Sample(), nullptr, &RecordingDialogProc, 0);
  ASSERT_NE(dialog, nullptr);
  // The test font: 8 points are 11 pixels, every advance 5 pixels, so a
  // horizontal unit is 5/4 pixel and a vertical one 11/8.
  RECT units{4, 8, 8, 16};
  // Four horizontal units are one average character width and eight vertical ones are one
  // character height, so 4 becomes 5 pixels and 8 becomes 11.
  ASSERT_TRUE(MapDialogRect(dialog, &units));
  EXPECT_EQ(units.left, 5);
  EXPECT_EQ(units.top, 11);
  RECT client{};
  GetClientRect(dialog, &client);
  // 200 units across are 200 * 5 / 4 = 250 pixels and 120 down are 120 * 11 / 8 = 165. The
  // template's size is that of the client area, not of the window with its caption.
  EXPECT_EQ(client.right, 250);
  EXPECT_EQ(client.bottom, 165);
  struct Place {
    int id;
    RECT rect;
  };
  // Position and size are each rounded to the nearest pixel on their own, halves upwards. Edit 101
  // at 50, 7, 100, 14 gives 62.5 -> 63, 9.625 -> 10, 125 and 19.25 -> 19. The right edge is the
  // sum of two rounded numbers: for OK it is 113 + 63 = 176, though its 140 units taken at once
  // would give 175.
  const Place places[] = {
      {101, {63, 10, 63 + 125, 10 + 19}},     {103, {9, 62, 9 + 100, 62 + 14}},  {105, {18, 113, 18 + 50, 113 + 14}},
      {IDOK, {113, 140, 113 + 63, 140 + 19}}, {108, {9, 143, 9 + 75, 143 + 14}},
  };
  for (const Place& p : places) {
    RECT r{};
    GetWindowRect(GetDlgItem(dialog, p.id), &r);
    // GetWindowRect answers in screen coordinates. Passed as two points, the rectangle moves into
    // the dialog's client area, where the template places its controls.
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
    EXPECT_EQ(r.left, p.rect.left) << p.id;
    EXPECT_EQ(r.top, p.rect.top) << p.id;
    EXPECT_EQ(r.right, p.rect.right) << p.id;
    EXPECT_EQ(r.bottom, p.rect.bottom) << p.id;
  }
  // A combo box is as high as it is drawn closed, whatever the template's list height.
  RECT combo{};
  GetWindowRect(GetDlgItem(dialog, 106), &combo);
  // The template's 60 units would be 82.5 pixels, so a height below 60 shows that the list height
  // was not used.
  EXPECT_LT(combo.bottom - combo.top, 60);
  // The control answers with the very font handle of the dialog, not with a copy of the font.
  EXPECT_EQ(SendMessageW(GetDlgItem(dialog, 101), WM_GETFONT, 0, 0), SendMessageW(dialog, WM_GETFONT, 0, 0));
  DestroyWindow(dialog);
}

// A font the program gives a dialog after it is made is the program's to
// keep (a shared interface font); the dialog frees only its template's.
TEST_F(DialogTest, ClosingADialogFreesItsTemplateFontAndNotOneItWasGiven) {
  const HWND dialog = CreateDialogIndirectParamW(library_, Sample(), nullptr, &RecordingDialogProc, 0);
  ASSERT_NE(dialog, nullptr);
  // Asked before WM_SETFONT, because afterwards the dialog answers with the new font and the
  // template's handle could no longer be learnt.
  const auto own = reinterpret_cast<HGDIOBJ>(SendMessageW(dialog, WM_GETFONT, 0, 0));
  ASSERT_EQ(GetObjectType(own), static_cast<DWORD>(OBJ_FONT));
  LOGFONTW lf{};
  lf.lfHeight = -12;
  // Six units are the five letters and the terminating zero.
  std::copy_n(u"Arial", 6, lf.lfFaceName);
  const HFONT shared = CreateFontIndirectW(&lf);
  SendMessageW(dialog, WM_SETFONT, reinterpret_cast<WPARAM>(shared), FALSE);
  DestroyWindow(dialog);
  EXPECT_EQ(GetObjectType(shared), static_cast<DWORD>(OBJ_FONT));
  // GetObjectType answers 0 for a handle that no longer names an object, so this one must be gone
  // while the shared font is still there to be deleted below.
  EXPECT_EQ(GetObjectType(own), 0u);
  DeleteObject(shared);
}

// Each key goes to whichever window holds the focus at that moment, so a step depends on where the
// one before it ended.
TEST_F(DialogTest, KeysFollowTabOrderGroupsAndTheDefaultButton) {
  commands.clear();
  const HWND dialog = CreateDialogIndirectParamW(library_, Sample(), nullptr, &RecordingDialogProc, 0);
  ASSERT_NE(dialog, nullptr);
  ShowWindow(dialog, SW_SHOW);
  dlgtest::Pump(dialog);
  EXPECT_EQ(GetFocus(), GetDlgItem(dialog, 101));
  EXPECT_EQ(LOWORD(SendMessageW(dialog, DM_GETDEFID, 0, 0)), IDOK);

  // Counted from 101. Radio button 105 and scroll bar 108 are passed over, so the radio group is a
  // single stop, and after Cancel the order wraps to 101.
  const int tabOrder[] = {102, 103, 104, 106, 107, IDOK, IDCANCEL, 101};
  for (int id : tabOrder) {
    dlgtest::PressKey(GetFocus(), VK_TAB, dialog);
    EXPECT_EQ(GetDlgCtrlID(GetFocus()), id);
  }
  dlgtest::PressKey(GetFocus(), VK_TAB, dialog, /*shift=*/true);
  EXPECT_EQ(GetDlgCtrlID(GetFocus()), IDCANCEL);
  dlgtest::PressKey(GetFocus(), VK_TAB, dialog, /*shift=*/true);
  EXPECT_EQ(GetDlgCtrlID(GetFocus()), IDOK);

  // Arrows move within the radio group, checking as they go, and wrap.
  SetFocus(GetDlgItem(dialog, 104));
  dlgtest::PressKey(GetFocus(), VK_DOWN, dialog);
  EXPECT_EQ(GetDlgCtrlID(GetFocus()), 105);
  EXPECT_EQ(IsDlgButtonChecked(dialog, 105), BST_CHECKED);
  EXPECT_EQ(IsDlgButtonChecked(dialog, 104), BST_UNCHECKED);
  // The control after 105 is the combo box, but its WS_GROUP starts a new group, so Down goes back
  // to 104 instead of on to 106.
  dlgtest::PressKey(GetFocus(), VK_DOWN, dialog);
  EXPECT_EQ(GetDlgCtrlID(GetFocus()), 104);
  EXPECT_EQ(IsDlgButtonChecked(dialog, 104), BST_CHECKED);

  // Enter in an edit presses the default button; on a push button, that button.
  commands.clear();
  SetFocus(GetDlgItem(dialog, 101));
  dlgtest::PressKey(GetFocus(), VK_RETURN, dialog);
  SetFocus(GetDlgItem(dialog, IDCANCEL));
  dlgtest::PressKey(GetFocus(), VK_RETURN, dialog);
  SetFocus(GetDlgItem(dialog, 102));
  dlgtest::PressKey(GetFocus(), VK_ESCAPE, dialog);
  // Enter in 101 gives the default button's IDOK, Enter on Cancel gives IDCANCEL, and Escape gives
  // IDCANCEL although the focus is in edit 102.
  EXPECT_EQ(commands, (std::vector<int>{IDOK, IDCANCEL, IDCANCEL}));
  // Alt+letter reaches the control its label names.
  PostMessageW(GetFocus(), WM_SYSCHAR, u'n', 1 << 29);
  dlgtest::Pump(dialog);
  // A label cannot take the focus itself, so the letter of "&Name:" lands on the control after it,
  // edit 101.
  EXPECT_EQ(GetDlgCtrlID(GetFocus()), 101);
  DestroyWindow(dialog);
}

// A page shown inside a plain window of its dialog (as a wizard shows its
// pages): Alt+letter reaches the page's own controls, and still the
// dialog's around it.
TEST_F(DialogTest, AltLetterReachesTheControlsOfAPageInsideTheDialog) {
  const HWND dialog = CreateDialogIndirectParamW(library_, Sample(), nullptr, &RecordingDialogProc, 0);
  ASSERT_NE(dialog, nullptr);
  ShowWindow(dialog, SW_SHOW);
  // This static window stands between the two dialogs, so the page's controls are not found by
  // looking through the outer dialog's direct children alone.
  const HWND view =
      CreateWindowExW(0, u"Static", u"", WS_CHILD | WS_VISIBLE, 0, 0, 300, 120, dialog, nullptr, nullptr, nullptr);
  const HWND page = CreateDialogIndirectParamW(library_, pl::FindDialogTemplate(library_, pl::ResourceId::Number(313)),
                                               view, &RecordingDialogProc, 0);
  ASSERT_NE(page, nullptr);
  dlgtest::Pump(dialog);
  SetFocus(GetDlgItem(page, 202));
  // Bit 29 of lParam is the context code, set while Alt is held. The letter belongs to the page's
  // "&Key:" label, which passes it on to edit 201.
  PostMessageW(GetFocus(), WM_SYSCHAR, u'k', 1 << 29);
  dlgtest::Pump(dialog);
  EXPECT_EQ(GetFocus(), GetDlgItem(page, 201));
  // Sent from inside the page, where no control has this letter, so the search must go on to
  // "&Name:" in the dialog around it.
  PostMessageW(GetFocus(), WM_SYSCHAR, u'n', 1 << 29);
  dlgtest::Pump(dialog);
  EXPECT_EQ(GetFocus(), GetDlgItem(dialog, 101));
  DestroyWindow(dialog);
}

// The keys a list takes in a dialog, from no row chosen: where the focus
// and the selection are after each.
TEST_F(DialogTest, AListTakesArrowsHomeEndAndSpace) {
  // Registers the list view class, without which the list in template 320 could not be created.
  InitCommonControls();
  const HWND dialog = CreateDialogIndirectParamW(
      library_, pl::FindDialogTemplate(library_, pl::ResourceId::Number(320)), nullptr, &RecordingDialogProc, 0);
  ASSERT_NE(dialog, nullptr);
  ShowWindow(dialog, SW_SHOW);
  const HWND list = GetDlgItem(dialog, 401);
  LVCOLUMNW column{};
  column.mask = LVCF_WIDTH;
  column.cx = 100;
  SendMessageW(list, LVM_INSERTCOLUMNW, 0, reinterpret_cast<LPARAM>(&column));
  for (const char16_t* name : {u"one", u"two", u"three"}) {
    LVITEMW item{};
    item.mask = LVIF_TEXT;
    // An index past the end appends, so the three names become rows 0, 1 and 2 in the order given.
    item.iItem = 99;
    item.pszText = const_cast<LPWSTR>(name);
    SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
  }
  // Starting from -1 searches from the first row on. The answer is -1 when no row is selected.
  const auto selected = [&] {
    return static_cast<int>(SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
  };
  struct Step {
    int key;
    int row;
    bool unselectFirst = false;  // the current row stays current
  };
  // Space with no current row takes row 0, End goes to 2, Home to 0, Down to 1, Space leaves 1
  // selected and Up returns to 0. Before each of the last two steps the selection is taken away
  // while row 0 stays current, so Home and Space must select it again although the current row
  // does not move.
  for (const Step& step : {Step{VK_SPACE, 0},
                           {VK_END, 2},
                           {VK_HOME, 0},
                           {VK_DOWN, 1},
                           {VK_SPACE, 1},
                           {VK_UP, 0},
                           {VK_HOME, 0, true},
                           {VK_SPACE, 0, true}}) {
    if (step.unselectFirst) {
      // A state of zero with LVIS_SELECTED in the mask clears that bit alone, and item -1 applies
      // it to every row.
      LVITEMW none{};
      none.stateMask = LVIS_SELECTED;
      SendMessageW(list, LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&none));
    }
    SetFocus(list);
    dlgtest::Pump(dialog);
    dlgtest::PressKey(list, step.key, dialog);
    EXPECT_EQ(GetFocus(), list) << step.key;
    EXPECT_EQ(selected(), step.row) << step.key;
  }
  DestroyWindow(dialog);
}

TEST_F(DialogTest, ItemHelpersReadAndWriteControls) {
  const HWND dialog = CreateDialogIndirectParamW(library_, Sample(), nullptr, &RecordingDialogProc, 0);
  ASSERT_NE(dialog, nullptr);
  struct Case {
    const char16_t* text;
    BOOL isSigned;
    UINT value;
    BOOL translated;
  };
  // Spaces around the digits are accepted, letters after them are not. The range is that of the
  // type asked for: 4294967295 fits an unsigned number and 4294967296 does not, while 2147483648
  // is one more than the largest signed one. A failure answers 0 with the flag FALSE, as "-7" does
  // when read as unsigned; read as signed it comes back as the UINT 4294967289.
  const Case cases[] = {
      {u" 42 ", TRUE, 42, TRUE},
      {u"-7", TRUE, static_cast<UINT>(-7), TRUE},
      {u"-7", FALSE, 0, FALSE},
      {u"12x", TRUE, 0, FALSE},
      {u"", TRUE, 0, FALSE},
      {u"4294967295", FALSE, 4294967295u, TRUE},
      {u"4294967296", FALSE, 0, FALSE},
      {u"2147483648", TRUE, 0, FALSE},
  };
  for (const Case& c : cases) {
    SetDlgItemTextW(dialog, 102, c.text);
    // Starts as the opposite of the expected answer, so a call that leaves the flag alone fails
    // the check.
    BOOL translated = !c.translated;
    EXPECT_EQ(GetDlgItemInt(dialog, 102, &translated, c.isSigned), c.value) << pl::ToUtf8(c.text);
    EXPECT_EQ(translated, c.translated) << pl::ToUtf8(c.text);
  }
  SetDlgItemInt(dialog, 102, static_cast<UINT>(-15), TRUE);
  char16_t buffer[32];
  // The count leaves out the terminating zero, so "-15" is 3.
  EXPECT_EQ(GetDlgItemTextW(dialog, 102, buffer, 32), 3u);
  EXPECT_EQ(std::u16string(buffer), u"-15");
  CheckRadioButton(dialog, 104, 105, 105);
  EXPECT_EQ(IsDlgButtonChecked(dialog, 105), BST_CHECKED);
  // Checking 104 must also clear 105, since both lie in the range passed.
  CheckRadioButton(dialog, 104, 105, 104);
  EXPECT_EQ(IsDlgButtonChecked(dialog, 104), BST_CHECKED);
  EXPECT_EQ(IsDlgButtonChecked(dialog, 105), BST_UNCHECKED);
  CheckDlgButton(dialog, 103, BST_CHECKED);
  EXPECT_EQ(IsDlgButtonChecked(dialog, 103), BST_CHECKED);
  // No control has this id yet, so the lookup gives null. The child window made below then takes
  // the same id.
  EXPECT_EQ(GetDlgItem(dialog, 999), nullptr);
  // A control made after a pop-up the dialog owns is still found.
  HWND owned = CreateWindowExW(0, u"STATIC", u"", WS_POPUP, 0, 0, 10, 10, dialog, nullptr, nullptr, nullptr);
  HWND later = CreateWindowExW(0, u"STATIC", u"", WS_CHILD, 0, 0, 10, 10, dialog,
                               reinterpret_cast<HMENU>(static_cast<INT_PTR>(999)), nullptr, nullptr);
  EXPECT_EQ(GetDlgItem(dialog, 999), later);
  DestroyWindow(owned);
  DestroyWindow(dialog);
}

// Exchanges four members with the controls of the sample. The member kind is an index into the
// radio group that begins at 104, so the initial 1 means 105 is checked and 0 would mean 104.
class SampleDialog : public CDialog {
 public:
  SampleDialog() : CDialog(kSample) {}
  CString name = u"Ann";
  int count = 3;
  int remember = BST_CHECKED;
  int kind = 1;
  int initCalls = 0;

 protected:
  BOOL OnInitDialog() override {
    ++initCalls;
    return CDialog::OnInitDialog();
  }
  // Runs in both directions, filling the controls at the start and reading them on OK. Each DDV
  // line directly follows the DDX line of its field, because a refusal concerns the control
  // exchanged last. A refusal ends the pass: members of earlier lines already hold the new values,
  // those of later lines are untouched.
  void DoDataExchange(CDataExchange* pDX) override {
    DDX_Text(pDX, 101, name);
    DDV_MaxChars(pDX, name, 8);
    DDX_Text(pDX, 102, count);
    DDV_MinMaxInt(pDX, count, 1, 10);
    DDX_Check(pDX, 103, remember);
    DDX_Radio(pDX, 104, kind);
  }
};

TEST_F(DialogTest, DataExchangeRoundTripsAndRefusalKeepsTheDialogOpen) {
  // Catches the boxes that refusals show, so that none waits for a user. Shown() adds up over both
  // dialogs below.
  pl::ScriptedMessageBoxes boxes;
  SampleDialog dialog;
  bool sawInitialValues = false;
  bool stayedOpen = false;
  HWND focusAfterRefusal = nullptr;
  // Runs inside DoModal while the dialog is up. What it finds is kept in locals and checked after
  // DoModal has returned.
  pl::SetDialogAutomation([&](HWND hwnd) {
    sawInitialValues = dlgtest::TextOf(GetDlgItem(hwnd, 101)) == u"Ann" &&
                       dlgtest::TextOf(GetDlgItem(hwnd, 102)) == u"3" && IsDlgButtonChecked(hwnd, 103) == BST_CHECKED &&
                       IsDlgButtonChecked(hwnd, 105) == BST_CHECKED && IsDlgButtonChecked(hwnd, 104) == BST_UNCHECKED;
    SetDlgItemTextW(hwnd, 101, u"Bob");
    // 42 lies outside 1 to 10, so the first OK is refused. The second one, with 7, goes through.
    SetDlgItemTextW(hwnd, 102, u"42");
    SendMessageW(hwnd, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(hwnd, IDOK)));
    stayedOpen = IsWindowVisible(hwnd) && !pl::DialogEnded(hwnd);
    focusAfterRefusal = GetFocus();
    SetDlgItemTextW(hwnd, 102, u"7");
    // Clicking 104 moves the radio choice to index 0 and clicking 103 turns the check mark off, so
    // all four members differ from their initial values after the second OK.
    SendMessageW(GetDlgItem(hwnd, 104), BM_CLICK, 0, 0);
    SendMessageW(GetDlgItem(hwnd, 103), BM_CLICK, 0, 0);
    SendMessageW(hwnd, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(hwnd, IDOK)));
  });
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_TRUE(sawInitialValues);
  EXPECT_TRUE(stayedOpen);
  // OK was pressed twice, but only the first press was refused.
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(boxes.Shown()[0].text, u"Please enter an integer between 1 and 10.");
  EXPECT_EQ(dialog.initCalls, 1);
  EXPECT_EQ(dialog.name, CString(u"Bob"));
  EXPECT_EQ(dialog.count, 7);
  EXPECT_EQ(dialog.remember, BST_UNCHECKED);
  EXPECT_EQ(dialog.kind, 0);
  // The object outlives its window and lets go of the handle when the modal call ends.
  EXPECT_EQ(dialog.m_hWnd, nullptr);
  (void)focusAfterRefusal;

  // A field that is not a number is refused before its range is looked at;
  // Cancel then leaves the members as they were.
  pl::SetDialogAutomation([&](HWND hwnd) {
    SetDlgItemTextW(hwnd, 102, u"many");
    SendMessageW(hwnd, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    focusAfterRefusal = GetFocus();
    SendMessageW(hwnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
  });
  // Starts again from the default values. The text "many" is refused by DDX_Text before count is
  // assigned, which is why count is still 3 below.
  SampleDialog second;
  EXPECT_EQ(second.DoModal(), IDCANCEL);
  // The box of the first dialog is still listed, so the new one is at index 1.
  ASSERT_EQ(boxes.Shown().size(), 2u);
  EXPECT_EQ(boxes.Shown()[1].text, u"Please enter an integer.");
  EXPECT_EQ(second.count, 3);
  EXPECT_EQ(second.name, CString(u"Ann"));
}

// A button whose handler destroys its own dialog, pressed from the
// keyboard: the control's key replay must not touch the freed control.
INT_PTR CALLBACK ClosesOnCancel(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  if (message == WM_COMMAND && LOWORD(wParam) == IDCANCEL && HIWORD(wParam) == BN_CLICKED) {
    commands.push_back(IDCANCEL);
    // After this call neither the dialog nor the button that sent the message exists, so the id is
    // recorded before it and only the return follows.
    DestroyWindow(dialog);
    return TRUE;
  }
  return message == WM_INITDIALOG ? TRUE : FALSE;
}

TEST_F(DialogTest, AHandlerMayDestroyItsDialogWhileAKeyPressesItsButton) {
  commands.clear();
  const HWND dialog = CreateDialogIndirectParamW(library_, Sample(), nullptr, &ClosesOnCancel, 0);
  ASSERT_NE(dialog, nullptr);
  ShowWindow(dialog, SW_SHOW);
  dlgtest::Pump(dialog);
  const HWND cancel = GetDlgItem(dialog, IDCANCEL);
  SetFocus(cancel);
  // The key goes to the button's window as the user's key would, not
  // through the dialog's own keyboard handling.
  PostMessageW(cancel, WM_KEYDOWN, VK_SPACE, 0);
  PostMessageW(cancel, WM_CHAR, u' ', 0);
  PostMessageW(cancel, WM_KEYUP, VK_SPACE, 0);
  // No dialog is passed here, unlike above, because the dialog is destroyed while the queue is
  // being emptied.
  dlgtest::Pump();
  EXPECT_FALSE(IsWindow(dialog));
  // One entry only: key down, character and key up together make a single press.
  EXPECT_EQ(commands, std::vector<int>{IDCANCEL});
}

TEST_F(DialogTest, ModalDialogBoxEndsWithItsResult) {
  // The callback ends the box with 77, and DialogBoxParamW must return that number unchanged.
  pl::SetDialogAutomation([](HWND hwnd) { EndDialog(hwnd, 77); });
  EXPECT_EQ(DialogBoxParamW(library_, MAKEINTRESOURCE(kSample), nullptr, &RecordingDialogProc, 0), 77);
  // No template has the number 999, so no dialog is made and the answer is -1.
  EXPECT_EQ(DialogBoxParamW(library_, MAKEINTRESOURCE(999), nullptr, &RecordingDialogProc, 0), -1);
}

TEST_F(DialogTest, GrabbedPictureIsStableFromRunToRun) {
  std::vector<QByteArray> pictures;
  // Each run builds the dialog from nothing and writes its own file; the two files are compared
  // byte for byte at the end.
  for (int run = 0; run < 2; ++run) {
    const HWND dialog = CreateDialogIndirectParamW(library_, Sample(), nullptr, &RecordingDialogProc, 0);
    ASSERT_NE(dialog, nullptr);
    SetDlgItemTextW(dialog, 101, u"Text");
    SendDlgItemMessageW(dialog, 107, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"Item"));
    ShowWindow(dialog, SW_SHOW);
    // With the focus on a button no edit shows a blinking caret, which could differ from one run
    // to the next.
    SetFocus(GetDlgItem(dialog, IDOK));
    dlgtest::Pump(dialog);
    const std::string path = scratch_ / ("sample-" + std::to_string(run) + ".png");
    const std::u16string widePath = pl::FromUtf8(path);
    ASSERT_TRUE(GrabWindowToPng(dialog, widePath.c_str()));
    QFile file(QString::fromStdString(path));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    pictures.push_back(file.readAll());
    const QImage image(QString::fromStdString(path));
    RECT r{};
    GetWindowRect(dialog, &r);
    // The picture has the size of the whole window with its frame and caption, not of the client
    // area.
    EXPECT_EQ(image.width(), r.right - r.left);
    EXPECT_EQ(image.height(), r.bottom - r.top);
    DestroyWindow(dialog);
    dlgtest::Pump();
  }
  EXPECT_EQ(pictures[0], pictures[1]);
}

// Binds control objects to the template's controls by id. They are attached during the first data
// exchange, so they have no window until the dialog has been created.
class AttachingDialog : public CDialog {
 public:
  AttachingDialog() : CDialog(kSample) {}
  CButton remember;
  CComboBox kinds;
  CListBox items;
  CEdit name;

 protected:
  void DoDataExchange(CDataExchange* pDX) override {
    DDX_Control(pDX, 103, remember);
    DDX_Control(pDX, 106, kinds);
    DDX_Control(pDX, 107, items);
    DDX_Control(pDX, 101, name);
  }
};

TEST_F(DialogTest, ControlObjectsAttachThroughDataExchange) {
  AttachingDialog dialog;
  // Create makes the window and runs the first exchange; the control objects can be used only
  // after this line.
  ASSERT_TRUE(dialog.Create(kSample));
  ASSERT_EQ(dialog.remember.m_hWnd, dialog.GetDlgItem(103)->m_hWnd);
  dialog.remember.SetCheck(BST_CHECKED);
  EXPECT_EQ(dialog.IsDlgButtonChecked(103), BST_CHECKED);
  // AddString answers the index of the new entry, and neither the combo box nor the list box of
  // the template sorts.
  EXPECT_EQ(dialog.kinds.AddString(u"alpha"), 0);
  EXPECT_EQ(dialog.kinds.AddString(u"beta"), 1);
  dialog.kinds.SetCurSel(1);
  CString text;
  dialog.kinds.GetLBText(dialog.kinds.GetCurSel(), text);
  EXPECT_EQ(text, CString(u"beta"));
  dialog.items.AddString(u"one");
  // Only the address is stored with the row; the list does not own what it points to.
  dialog.items.SetItemDataPtr(0, &dialog);
  EXPECT_EQ(dialog.items.GetItemDataPtr(0), &dialog);
  dialog.items.GetText(0, text);
  EXPECT_EQ(text, CString(u"one"));
  dialog.name.SetWindowText(u"abc");
  // From 1 to 2 selects the "b" of "abc", as the end is not included.
  dialog.name.SetSel(1, 2);
  int start = 0, end = 0;
  dialog.name.GetSel(start, end);
  EXPECT_EQ(start, 1);
  EXPECT_EQ(end, 2);
  dialog.DestroyWindow();
}

// Answers the colour questions with its own brushes: green for the dialog's face, yellow for check
// box 103, the default for the others. Whoever asks paints with the returned brush without owning
// it, so the brushes live as long as the object and are freed in its destructor.
class ColouredDialog : public CDialog {
 public:
  ColouredDialog() : CDialog(kSample) {}
  ~ColouredDialog() override {
    DeleteObject(green_);
    DeleteObject(yellow_);
  }
  std::vector<UINT> asked;

 protected:
  HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) override {
    // Recorded before any decision, so that questions answered by the base class are listed too.
    asked.push_back(nCtlColor);
    if (nCtlColor == CTLCOLOR_DLG) return green_;
    if (nCtlColor == CTLCOLOR_STATIC && pWnd->GetDlgCtrlID() == 103) {
      // The background colour goes behind the text and the brush fills the rest, so both must be
      // the same yellow or the label would stand in a patch.
      pDC->SetBkColor(RGB(255, 255, 0));
      return yellow_;
    }
    return CDialog::OnCtlColor(pDC, pWnd, nCtlColor);
  }

 private:
  HBRUSH green_ = CreateSolidBrush(RGB(0, 160, 0));
  HBRUSH yellow_ = CreateSolidBrush(RGB(255, 255, 0));
};

TEST_F(DialogTest, OwnerColoursReachTheDialogAndItsControls) {
  ColouredDialog dialog;
  ASSERT_TRUE(dialog.Create(kSample));
  dialog.ShowWindow(SW_SHOW);
  dialog.Invalidate();
  dlgtest::Pump(dialog.m_hWnd);
  const QImage whole = pl::WidgetOf(dialog.m_hWnd)->grab().toImage();
  POINT corner{246, 3};  // an empty spot of the client area
  POINT origin{0, 0};
  ClientToScreen(dialog.m_hWnd, &origin);
  RECT frame{};
  GetWindowRect(dialog.m_hWnd, &frame);
  // The picture begins at the corner of the window, so the client point is moved by the distance
  // from there to the client area, that is by the frame and the caption.
  EXPECT_EQ(QColor(whole.pixel(corner.x + origin.x - frame.left, corner.y + origin.y - frame.top)), QColor(0, 160, 0));
  const QImage box = pl::WidgetOf(dialog.GetDlgItem(103)->m_hWnd)->grab().toImage();
  // The check box is 100 by 14 pixels, so this looks at 98, 7. The label's eight letters of 5
  // pixels end well before that, and only the brush shows there.
  EXPECT_EQ(QColor(box.pixel(box.width() - 2, box.height() / 2)), QColor(255, 255, 0));
  EXPECT_NE(std::find(dialog.asked.begin(), dialog.asked.end(), CTLCOLOR_EDIT), dialog.asked.end());
  dialog.DestroyWindow();
}

// A property page with one edit that counts the calls its sheet makes. It marks itself changed
// when the user edits the field, and refuses to give up a text shorter than minimumLength.
class CountingPage : public CPropertyPage {
 public:
  explicit CountingPage(UINT id) : CPropertyPage(id) {}
  CString value;
  int minimumLength = 0;
  int applied = 0;
  int activated = 0;
  int reset = 0;

  BOOL OnSetActive() override {
    ++activated;
    return TRUE;
  }
  BOOL OnApply() override {
    ++applied;
    return CPropertyPage::OnApply();
  }
  void OnReset() override { ++reset; }

 private:
  bool ready_ = false;

 protected:
  void DoDataExchange(CDataExchange* pDX) override {
    DDX_Text(pDX, 201, value);
    // Checked only while reading the control. Filling the field at the start passes here with an
    // empty value, which a minimum of 3 would refuse at once.
    if (pDX->m_bSaveAndValidate && value.GetLength() < minimumLength) {
      AfxMessageBox(u"Too short");
      pDX->Fail();
    }
  }
  // Filling the fields says EN_CHANGE too; only the user's changes count.
  BOOL OnInitDialog() override {
    CPropertyPage::OnInitDialog();
    ready_ = true;
    return TRUE;
  }
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
    // SetModified is what turns the sheet's Apply button on, so a change heard before the field
    // was first filled must not reach it.
    if (ready_ && HIWORD(wParam) == EN_CHANGE) SetModified(TRUE);
    return CPropertyPage::OnCommand(wParam, lParam);
  }
};

TEST_F(DialogTest, PropertySheetAppliesEveryChangedPage) {
  pl::ScriptedMessageBoxes boxes;
  CountingPage first(310), second(311), third(312);
  second.minimumLength = 3;
  CPropertySheet sheet(u"Settings");
  sheet.AddPage(&first);
  sheet.AddPage(&second);
  sheet.AddPage(&third);
  bool applyWasOff = false, applyWentOn = false, keptSecond = false;
  pl::SetDialogAutomation([&](HWND hwnd) {
    applyWasOff = !IsWindowEnabled(GetDlgItem(hwnd, ID_APPLY_NOW));
    SetWindowTextW(GetDlgItem(first.m_hWnd, 201), u"one");
    applyWentOn = IsWindowEnabled(GetDlgItem(hwnd, ID_APPLY_NOW)) != FALSE;
    // A page gets its window when it is first shown, so second.m_hWnd can be used only after this
    // call, while the first page is there from the start.
    EXPECT_TRUE(sheet.SetActivePage(1));
    SetWindowTextW(GetDlgItem(second.m_hWnd, 201), u"tw");
    // Too short: the page refuses to be left and stays up.
    EXPECT_FALSE(sheet.SetActivePage(0));
    keptSecond = sheet.GetActiveIndex() == 1 && IsWindowVisible(second.m_hWnd);
    SetWindowTextW(GetDlgItem(second.m_hWnd, 201), u"two");
    // OK checks the page that is up once more, now with three characters, and then applies the
    // pages that were made.
    sheet.PressButton(PSBTN_OK);
  });
  EXPECT_EQ(sheet.DoModal(), IDOK);
  EXPECT_TRUE(applyWasOff);
  EXPECT_TRUE(applyWentOn);
  EXPECT_TRUE(keptSecond);
  // The one box comes from the refused change of page.
  EXPECT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(first.applied, 1);
  EXPECT_EQ(second.applied, 1);
  EXPECT_EQ(third.applied, 0);  // never shown, never made
  EXPECT_EQ(third.activated, 0);
  EXPECT_EQ(first.value, CString(u"one"));
  EXPECT_EQ(second.value, CString(u"two"));
  EXPECT_FALSE(first.IsModified());

  // Cancel resets every page made, and applies nothing.
  CPropertySheet again(u"Settings");
  CountingPage fourth(310);
  again.AddPage(&fourth);
  // Replaces the callback of the first sheet, whose pages and handles are no longer open.
  pl::SetDialogAutomation([&](HWND) { again.PressButton(PSBTN_CANCEL); });
  EXPECT_EQ(again.DoModal(), IDCANCEL);
  EXPECT_EQ(fourth.reset, 1);
  EXPECT_EQ(fourth.applied, 0);
}

}  // namespace

namespace {

// There is no fixture here, so the test prepares the application and the window classes itself and
// drops the callback at its end.
TEST(MessageBoxDialog, ShowsTheTypesButtonsAndAnswersThePressedOne) {
  gdi::EnsureGuiApplication();
  pl::RegisterDialogClasses();
  std::u16string caption, text;
  int defaultId = 0;
  // hasCancel begins as true and the others as false, so the checks after the box fail if the
  // callback never runs.
  bool hasYes = false, hasNo = false, hasCancel = true, stayedAfterEscape = false;
  pl::SetDialogAutomation([&](HWND hwnd) {
    caption = dlgtest::TextOf(hwnd);
    // 0xFFFF is the id -1 cut to 16 bits, under which the box's message text is found.
    text = dlgtest::TextOf(GetDlgItem(hwnd, 0xFFFF));
    defaultId = LOWORD(SendMessageW(hwnd, DM_GETDEFID, 0, 0));
    hasYes = GetDlgItem(hwnd, IDYES) != nullptr;
    hasNo = GetDlgItem(hwnd, IDNO) != nullptr;
    hasCancel = GetDlgItem(hwnd, IDCANCEL) != nullptr;
    // MB_DEFBUTTON2 makes the second button, No, the default and also gives it the focus.
    EXPECT_EQ(GetFocus(), GetDlgItem(hwnd, IDNO));
    // A yes/no box has no Cancel: Escape does nothing.
    SendMessageW(hwnd, WM_COMMAND, IDCANCEL, 0);
    stayedAfterEscape = !pl::DialogEnded(hwnd);
    // Yes is pressed while No is the default, so the result must come from the button pressed.
    SendMessageW(GetDlgItem(hwnd, IDYES), BM_CLICK, 0, 0);
  });
  EXPECT_EQ(MessageBoxW(nullptr, u"Replace the file?", u"Quillory", MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2), IDYES);
  EXPECT_EQ(caption, u"Quillory");
  EXPECT_EQ(text, u"Replace the file?");
  EXPECT_EQ(defaultId, IDNO);
  EXPECT_TRUE(hasYes && hasNo);
  EXPECT_FALSE(hasCancel);
  EXPECT_TRUE(stayedAfterEscape);

  // A box with OK alone answers Escape with OK.
  pl::SetDialogAutomation([](HWND hwnd) { SendMessageW(hwnd, WM_COMMAND, IDCANCEL, 0); });
  EXPECT_EQ(MessageBoxW(nullptr, u"Done.", nullptr, MB_OK | MB_ICONINFORMATION), IDOK);
  pl::SetDialogAutomation(nullptr);
}

// The loop of a modal box hands a message posted to the thread (a later
// start's hand-over) to the thread's own handling instead of losing it.
class ThreadMessageCatcher : public CWinApp {
 public:
  static constexpr UINT kForThread = WM_USER + 21;
  // TRUE says the message has been dealt with; FALSE leaves the others to the usual handling.
  BOOL ProcessThreadMessage(MSG* msg) override {
    if (msg->message != kForThread) return FALSE;
    taken.push_back(msg->wParam);
    return TRUE;
  }
  std::vector<WPARAM> taken;
};

TEST(MessageBoxDialog, AMessageForTheThreadReachesTheThreadWhileTheBoxIsUp) {
  gdi::EnsureGuiApplication();
  pl::RegisterDialogClasses();
  ThreadMessageCatcher app;
  // Constructing the application object makes it the current thread's object. The check makes sure
  // that the box's loop will ask this one.
  ASSERT_EQ(AfxGetThread(), &app);
  pl::SetDialogAutomation([](HWND hwnd) {
    // Posted ahead of the click, so the loop meets it while the box is still up. It belongs to no
    // window, so dispatching it alone would drop it.
    PostThreadMessage(GetCurrentThreadId(), ThreadMessageCatcher::kForThread, 5, 0);
    PostMessageW(GetDlgItem(hwnd, IDOK), BM_CLICK, 0, 0);
  });
  EXPECT_EQ(MessageBoxW(nullptr, u"Done.", nullptr, MB_OK), IDOK);
  pl::SetDialogAutomation(nullptr);
  EXPECT_EQ(app.taken, std::vector<WPARAM>{5});
}

}  // namespace
