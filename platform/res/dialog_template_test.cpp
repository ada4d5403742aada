/*
 * Tests what a dialog template holds and when its controls are read. Each test writes a script to
 * a scratch folder, has ParseResourceScript fill a bundle from it, and asks FindDialogTemplate for
 * dialogs by number. The first goes through header options, control keywords and default styles;
 * the second runs a table of scripts whose blocks have ends that are hard to find. Diagnostics
 * about controls depend on the first lookup, so the order of calls matters.
 */
#include "platform/res/dialog_template.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/fs/scratch_folder.h"
#include "platform/res/rc_parser.h"

namespace pl {
namespace {

// WS_CHILD (0x40000000) and WS_VISIBLE (0x10000000), the part common to the expected styles of all
// controls.
constexpr DWORD kChildVisible = 0x50000000;

TEST(DialogTemplate, ReadsHeaderOptionsAndEveryControlKind) {
  ScratchFolder scratch;
  scratch.Write("dlg.rc",
                "#define IDD_LOGIN 882\n#define IDC_USER 1026\n"
                "IDD_LOGIN DIALOGEX 10, 20, 220, 110, 77\n"
                "STYLE DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU\n"
                "EXSTYLE WS_EX_CONTROLPARENT\n"
                "CAPTION \"Log in\"\n"
                "FONT 8, \"MS Shell Dlg\", 700, 1, 0x1\n"
                "BEGIN\n"
                "  LTEXT \"&User:\", -1, 7, 9, 40, 8\n"
                "  EDITTEXT IDC_USER, 50, 7, 100, 14, ES_AUTOHSCROLL | NOT WS_BORDER\n"
                "  AUTOCHECKBOX \"Remember\", 10308, 7, 30, 80, 10\n"
                "  AUTORADIOBUTTON \"One\", 5, 7, 44, 40, 10, WS_GROUP | WS_TABSTOP\n"
                "  GROUPBOX \"Group\", 6, 1, 1, 100, 60\n"
                "  LISTBOX 7, 1, 1, 50, 40, LBS_OWNERDRAWFIXED | WS_VSCROLL, WS_EX_CLIENTEDGE\n"
                "  COMBOBOX 8, 1, 1, 50, 80, CBS_DROPDOWNLIST\n"
                "  SCROLLBAR 9, 1, 1, 50, 10\n"
                "  ICON 128, 10, 1, 1\n"
                "  CONTROL \"Go\", IDOK, \"Button\", BS_DEFPUSHBUTTON | WS_TABSTOP, 160, 90, 50, 14\n"
                "  CONTROL \"\", 11, Static, SS_ETCHEDHORZ, 0, 80, 220, 1\n"
                "  BOGUS 1, 2\n"
                "  COMBOBOX 12, 1, 1, 50, 80, CBS_DROPDOWN | WS_VSCROLL\n"
                "  COMBOBOX 13, 1, 1, 50, 80, WS_VSCROLL\n"
                "END\n"
                "5 DIALOG 0, 0, 100, 50\n"
                "CAPTION \"Old\"\n"
                "BEGIN\n"
                "  PUSHBUTTON \"Close\", IDCANCEL, 1, 1, 40, 14\n"
                "END\n");
  ResourceBundle bundle(scratch.path());
  ASSERT_TRUE(ParseResourceScript(scratch / "dlg.rc", bundle));
  // The controls are read when the dialog is first asked for; what is wrong
  // with them is said then, on the error output too once the bundle reports.
  EXPECT_TRUE(bundle.Diagnostics().empty());
  // The capture spans both the report and the lookup. No diagnostic exists yet when
  // ReportDiagnostics runs, so the text found can only come from the lookup.
  testing::internal::CaptureStderr();
  bundle.ReportDiagnostics();
  const auto* dialog = FindDialogTemplate(bundle, ResourceId::Number(882));
  EXPECT_NE(testing::internal::GetCapturedStderr().find("dlg.rc:20: unknown dialog control BOGUS"), std::string::npos);
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(dialog->extended);
  EXPECT_EQ(dialog->x, 10);
  EXPECT_EQ(dialog->cy, 110);
  EXPECT_EQ(dialog->helpId, 77u);
  // WS_POPUP 0x80000000, WS_CAPTION 0x00C00000, WS_SYSMENU 0x00080000 and DS_MODALFRAME 0x80 make
  // up 0x80C80080.
  EXPECT_EQ(dialog->style, 0x80C80080u | 0x40u);  // DS_SETFONT comes with FONT
  EXPECT_EQ(dialog->exStyle, 0x00010000u);
  EXPECT_EQ(dialog->caption, u"Log in");
  EXPECT_EQ(dialog->face, u"MS Shell Dlg");
  EXPECT_EQ(dialog->pointSize, 8);
  EXPECT_EQ(dialog->weight, 700);
  EXPECT_EQ(dialog->italic, 1);

  struct Expected {
    std::u16string_view className;
    DWORD id;
    DWORD style;
    DWORD exStyle;
  };
  // One row per control in script order, none for BOGUS. Id -1 comes back as 0xFFFFFFFF. NOT
  // WS_BORDER takes 0x00800000 from the edit; the list box keeps it, which with WS_VSCROLL
  // (0x00200000) gives 0x00A00000. A combo box gets CBS_SIMPLE (1) only if its style names no
  // kind: box 13 has 1, box 12 has 2 and not 3.
  const Expected expected[] = {
      {u"Static", 0xFFFFFFFF, kChildVisible | 0x00020000, 0},
      {u"Edit", 1026, kChildVisible | 0x00010000 | 0x80, 0},
      {u"Button", 10308, kChildVisible | 0x00010000 | 0x3, 0},
      {u"Button", 5, kChildVisible | 0x00030000 | 0x9, 0},
      {u"Button", 6, kChildVisible | 0x7, 0},
      {u"ListBox", 7, kChildVisible | 0x00A00000 | 0x11, 0x200},
      {u"ComboBox", 8, kChildVisible | 0x00010000 | 0x3, 0},
      {u"ScrollBar", 9, kChildVisible, 0},
      {u"Static", 10, kChildVisible | 0x3, 0},
      {u"Button", 1, kChildVisible | 0x00010000 | 0x1, 0},
      {u"Static", 11, kChildVisible | 0x10, 0},
      {u"ComboBox", 12, kChildVisible | 0x00210000 | 0x2, 0},
      {u"ComboBox", 13, kChildVisible | 0x00210000 | 0x1, 0},
  };
  ASSERT_EQ(dialog->items.size(), std::size(expected));
  for (size_t i = 0; i < std::size(expected); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(dialog->items[i].className, expected[i].className);
    EXPECT_EQ(dialog->items[i].id, expected[i].id);
    EXPECT_EQ(dialog->items[i].style, expected[i].style);
    EXPECT_EQ(dialog->items[i].exStyle, expected[i].exStyle);
  }
  EXPECT_EQ(dialog->items[0].text.name, u"&User:");
  EXPECT_EQ(dialog->items[1].x, 50);
  EXPECT_EQ(dialog->items[1].cx, 100);
  // ICON gives a resource number in place of a text, and the line has no width, so cx stays 0.
  EXPECT_EQ(dialog->items[8].text.number, 128u);
  EXPECT_EQ(dialog->items[8].cx, 0);
  EXPECT_EQ(dialog->items[9].y, 90);

  const auto* old = FindDialogTemplate(bundle, ResourceId::Number(5));
  ASSERT_NE(old, nullptr);
  EXPECT_FALSE(old->extended);
  EXPECT_EQ(old->style, 0x80C80000u);  // the default popup with a caption
  ASSERT_EQ(old->items.size(), 1u);
  EXPECT_EQ(old->items[0].id, 2u);

  // The same pointer comes back and the diagnostics stay at one, so the controls were not read a
  // second time.
  EXPECT_EQ(FindDialogTemplate(bundle, ResourceId::Number(882)), dialog);
  ASSERT_EQ(bundle.Diagnostics().size(), 1u);
  EXPECT_NE(bundle.Diagnostics()[0].find("dlg.rc:20: unknown dialog control BOGUS"), std::string::npos);
  EXPECT_EQ(FindDialogTemplate(bundle, ResourceId::Number(6)), nullptr);
}

// A dialog's controls are read when it is first asked for, as the script
// stood where they are: later #defines do not reach them, and what hides the
// block's bounds from a quick look (a directive inside, a macro spelling END)
// has the block read at once.
TEST(DialogTemplate, ControlsReadLaterReadAsTheyStoodInTheScript) {
  struct Case {
    const char* name;
    const char* script;
    std::vector<DWORD> ids;  // of dialog 1's controls
    const char* diagnostic;  // the one expected, if any
  };
  // IDC_A is 10 where dialog 1 stands and 20 by the time it is asked for; 10 must win. X is not
  // defined, so the second script yields the #else control, 6. In the last one, END and braces
  // inside the string and comments do not count, while the data's { 1, 2 } goes one level deeper
  // and back.
  const Case cases[] = {
      {"a macro defined again later",
       "#define IDC_A 10\n1 DIALOG 0, 0, 9, 9\nBEGIN\n  LTEXT \"a\", IDC_A, 1, 1, 1, 1\nEND\n"
       "#undef IDC_A\n#define IDC_A 20\n2 DIALOG 0, 0, 9, 9\nBEGIN\n  LTEXT \"b\", IDC_A, 1, 1, 1, 1\nEND\n",
       {10},
       nullptr},
      {"a directive inside the block",
       "1 DIALOG 0, 0, 9, 9\nBEGIN\n#ifdef X\n  LTEXT \"a\", 5, 1, 1, 1, 1\n#else\n  LTEXT \"b\", 6, 1, 1, 1, 1\n"
       "#endif\nEND\n2 DIALOG 0, 0, 9, 9\nBEGIN\nEND\n",
       {6},
       nullptr},
      {"a macro that spells END",
       "#define CLOSE END\n1 DIALOG 0, 0, 9, 9\nBEGIN\n  LTEXT \"a\", 7, 1, 1, 1, 1\nCLOSE\n"
       "2 DIALOG 0, 0, 9, 9\nBEGIN\nEND\n",
       {7},
       nullptr},
      {"bounds spelled in strings, comments and control data",
       "1 DIALOGEX 0, 0, 9, 9\n{\n  LTEXT \"END } {\", 8, 1, 1, 1, 1 // END\n  /* BEGIN\n  END */\n"
       "  CONTROL \"x\", 9, \"Button\", 0, 1, 1, 1, 1\n  { 1, 2 }\n  BOGUS 1\n  LTEXT L\"a\"\"\", 10, 1, 1, 1, 1\n}\n"
       "2 DIALOG 0, 0, 9, 9\nBEGIN\nEND\n",
       {8, 9, 10},
       "x.rc:8: unknown dialog control BOGUS; line skipped"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchFolder scratch;
    scratch.Write("x.rc", c.script);
    ResourceBundle bundle(scratch.path());
    ASSERT_TRUE(ParseResourceScript(scratch / "x.rc", bundle));
    const DialogTemplate* dialog = FindDialogTemplate(bundle, ResourceId::Number(1));
    ASSERT_NE(dialog, nullptr);
    std::vector<DWORD> ids;
    for (const DialogItemTemplate& item : dialog->items) ids.push_back(item.id);
    EXPECT_EQ(ids, c.ids);
    // The next statement was found where the block ended.
    EXPECT_NE(FindDialogTemplate(bundle, ResourceId::Number(2)), nullptr);
    if (c.diagnostic) {
      ASSERT_EQ(bundle.Diagnostics().size(), 1u);
      // A diagnostic starts with the script's path in the scratch folder; cut at the file name,
      // the rest can be compared whole.
      EXPECT_EQ(bundle.Diagnostics()[0].substr(bundle.Diagnostics()[0].find("x.rc")), c.diagnostic);
    } else {
      // The streamed entry is evaluated only when the check fails, which means there is at least
      // one.
      EXPECT_TRUE(bundle.Diagnostics().empty()) << bundle.Diagnostics()[0];
    }
  }
}

}  // namespace
}  // namespace pl
