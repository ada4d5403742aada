// The helper-applications page of the running program's preferences: group
// texts typed into the group list with injected keys and checked against
// the other groups and the program's page types, groups emptied away,
// editors chosen in the file dialog and their primary marker, all written
// to the preferences only by OK.
#include <gtest/gtest.h>

#include <QKeyEvent>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "foundation/strings/string_tables.h"
#include "platform/afx/routed_pump.h"
#include "platform/base/strings/utf.h"
#include "platform/dlg/dialog_manager.h"
#include "platform/dlg/file_dialog.h"
#include "platform/dlg/testing/dialog_testing.h"
#include "platform/fs/native_path.h"
#include "platform/reg/profile.h"
#include "platform/win/input/activation.h"
#include "shell/app/prefs/dialog/prefs_dialog.h"
#include "shell/app/prefs/dialog/prefs_helper_apps_page.h"
#include "testing/running_program.h"

namespace {

// Sends the page the command a click on the button would send, then drains the queue so that work
// the click posted is done before the caller looks at the lists.
void ClickHelperButton(PrefsHelperApps& page, int id) {
  ::SendMessageW(page.m_hWnd, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
  PumpRoutedUntilIdle();
}

// Keys as the toolkit delivers them to the focused control, routed through
// PreTranslateMessage as the program's loop routes them.
void HelperKey(int vk, const QString& text = {}) {
  // The focus is looked up again for the release, because the press may close the row's edit box
  // or move the focus. When nothing has the focus by then, the release is left out.
  QWidget* target = dlgtest::KeyTarget(::GetFocus());
  ASSERT_NE(target, nullptr);
  dlgtest::SendKey(target, QEvent::KeyPress, vk, Qt::NoModifier, text);
  PumpRoutedUntilIdle();
  if (QWidget* focus = dlgtest::KeyTarget(::GetFocus())) dlgtest::SendKey(focus, QEvent::KeyRelease, vk);
  PumpRoutedUntilIdle();
}
void HelperType(const std::u16string& text) {
  // The control is found anew for every character, as handling one may change the focus. The keys
  // carry their text with a key code of 0, so what is typed does not depend on a keyboard layout.
  for (char16_t c : text) {
    QWidget* target = dlgtest::KeyTarget(::GetFocus());
    ASSERT_NE(target, nullptr);
    const QString s{QChar(c)};
    dlgtest::SendKey(target, QEvent::KeyPress, 0, Qt::NoModifier, s);
    dlgtest::SendKey(target, QEvent::KeyRelease, 0, Qt::NoModifier, s);
    PumpRoutedUntilIdle();
  }
}

// The first column from top to bottom, copied out so that it can still be compared after the
// dialog and its lists are gone.
std::vector<std::u16string> HelperRows(CListCtrl& list) {
  std::vector<std::u16string> rows;
  for (int r = 0; r < list.GetItemCount(); ++r) rows.emplace_back(list.GetItemText(r, 0).View());
  return rows;
}

std::u16string BadExtensionText() {
  CString text;
  return std::u16string(GetLocalizedString(text, u"file naming/bad extension").View());
}

// Built from text, so that ".b .c" is split into extensions by the group's own code instead of by
// the test.
HelperExtensionGroup GroupOf(const char16_t* text) {
  HelperExtensionGroup group;
  group.SetExtensionsText(text);
  return group;
}

// A test sets the model's groups, runs its steps inside the modal preferences dialog and then
// checks the model and the profile. The dialogs are driven by one automation callback, which
// shares the queue of files to choose and the flag that the steps have run.
class HelperAppsProgramTest : public RunningProgramTest {
 protected:
  void UseGroups(std::vector<HelperExtensionGroup> groups) {
    // Starts from a copy of the current preferences, so the settings beside the groups stay as
    // they are.
    HelperAppPrefs prefs = GetPrefsModel().helperApps;
    prefs.groups = std::move(groups);
    GetPrefsModel().AssignHelperApps(prefs, true);
  }
  // Runs the steps on the helper page once the dialog waits; the file
  // dialog the page opens gets the next of chosenFiles_. Cancel ends a
  // dialog the steps left open.
  bool OnHelperPage(std::function<void(PrefsHelperApps&, HWND dialog)> steps) {
    // The callback serves whichever dialog is waiting, and the type of its window object tells the
    // preferences dialog from the others. The file dialog opens while the steps are still running,
    // so the callback is entered again from within them.
    pl::SetDialogAutomation([this, steps](HWND window) {
      auto* dialog = dynamic_cast<DlgPrefs*>(CWnd::FromHandlePermanent(window));
      if (!dialog) {
        // A dialog without a file name box, or one for which no file is queued, is cancelled so
        // that its modal loop ends and the steps can go on.
        const bool choose = ::GetDlgItem(window, kFileDialogNameBox) && !chosenFiles_.empty();
        if (choose) {
          ::SetDlgItemTextW(window, kFileDialogNameBox, chosenFiles_.front().GetString());
          chosenFiles_.erase(chosenFiles_.begin());
        }
        ::SendMessageW(window, WM_COMMAND, MAKEWPARAM(choose ? IDOK : IDCANCEL, BN_CLICKED), 0);
        return;
      }
      // The dialog can come to wait again after the steps began, and they must run once for each
      // opening.
      if (pageRun_) return;
      pageRun_ = true;
      ::SetActiveWindow(window);
      dialog->SelectPageById(kPrefsHelperAppsTemplate);
      auto* page = dynamic_cast<PrefsHelperApps*>(dialog->GetCurrentPage());
      ASSERT_NE(page, nullptr);
      PumpRoutedUntilIdle();
      steps(*page, window);
      // Steps that pressed OK have ended the dialog already. Steps left early by a failed ASSERT
      // return to here, and without this Cancel the modal call below would not come back.
      if (!pl::DialogEnded(window, nullptr)) ::SendMessageW(window, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    });
    // Cleared before each run, since a test may open the dialog several times, as the table of
    // typed texts does.
    pageRun_ = false;
    const bool accepted = RunPreferencesDialog(kPrefsHelperAppsTemplate, 0);
    // The steps hold references to the test's locals, so the callback must be gone before those
    // are.
    pl::SetDialogAutomation(nullptr);
    return accepted;
  }
  static void PressOk(HWND dialog) { ::SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0); }
  // A program file the file dialog can choose.
  CString Program(const std::string& name) {
    const std::string path = scratch_ / ("tools/" + name);
    std::filesystem::create_directories(scratch_ / "tools");
    std::ofstream(path) << "#!/bin/sh\n";
    return CString(pl::FromNative(path));
  }
  // Opens the file dialog from the add button and chooses the file.
  void AddEditor(PrefsHelperApps& page, const CString& path) {
    // Replaces whatever was queued. The callback takes the path out when it fills in the file
    // dialog, so an empty queue afterwards shows that the dialog came up.
    chosenFiles_ = {path};
    ClickHelperButton(page, kHelperAddEditor);
    EXPECT_TRUE(chosenFiles_.empty()) << "the file dialog opened";
  }

  std::vector<CString> chosenFiles_;
  bool pageRun_ = false;
};

TEST_F(HelperAppsProgramTest, ANewGroupsTextIsCheckedWholeAgainstOtherGroupsAndPageTypes) {
  // ".png" is refused beside ".PNG" because case does not count, but accepted beside ".pn", which
  // is merely its beginning. "x .htm" clashes with no group and is still refused, with the bad
  // extension text.
  const struct {
    const char16_t* other;
    const char16_t* typed;
    bool accepted;
    std::u16string message;
  } cases[] = {
      {u".PNG", u".png", false, std::u16string(LookupNumberedString(10037))},
      {u".pn", u".png", true, u""},
      {u".gif", u"x .htm", false, BadExtensionText()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(pl::ToUtf8(c.typed));
    // Every case starts again from one group, because an accepted case leaves two in the model.
    UseGroups({GroupOf(c.other)});
    messages_.clear();
    std::vector<std::u16string> rows;
    EXPECT_TRUE(OnHelperPage([&](PrefsHelperApps& page, HWND dialog) {
      ClickHelperButton(page, kHelperAddGroup);
      // The second click comes while the new row is still open for typing, and must not add
      // another: one group and one new row make 2.
      ClickHelperButton(page, kHelperAddGroup);
      EXPECT_EQ(page.groupList.GetItemCount(), 2) << "Add group twice adds one row";
      ASSERT_EQ(::GetFocus(), page.groupList.GetEditControl()->m_hWnd) << "the new row is open";
      HelperType(c.typed);
      HelperKey(VK_RETURN, QStringLiteral("\r"));
      // Read before OK, as the list goes away with the dialog.
      rows = HelperRows(page.groupList);
      PressOk(dialog);
    }));
    const HelperAppPrefs& stored = GetPrefsModel().helperApps;
    ASSERT_EQ(stored.groups.size(), c.accepted ? 2u : 1u);
    EXPECT_EQ(rows.size(), stored.groups.size()) << "a refused row goes";
    if (c.accepted) {
      EXPECT_EQ(stored.groups[1].extensions, std::vector<CString>{c.typed});
      // The accepted group has to reach the stored profile as well as the model: one group from
      // the start and the typed one give 2.
      EXPECT_EQ(pl::AppProfile().GetProfileInt(u"Helper Applications Preferences", u"Number of Groups", 0), 2u);
    } else {
      EXPECT_NE(messages_.find(pl::ToUtf8(c.message)), std::string::npos) << messages_;
    }
  }
}

TEST_F(HelperAppsProgramTest, EmptyingAGroupsTextRemovesItAndTheWebPageGroupShowsItsLabel) {
  HelperExtensionGroup pages(true, 0);
  pages.SetExtensionsText(u".htm .html");
  UseGroups({GroupOf(u".a"), GroupOf(u".b .c"), pages});
  std::vector<std::u16string> before;
  std::vector<std::u16string> after;
  EXPECT_TRUE(OnHelperPage([&](PrefsHelperApps& page, HWND dialog) {
    before = HelperRows(page.groupList);
    // The first choice of a row shows its editors, the second opens it.
    for (int choice = 0; choice < 2; ++choice) {
      page.groupList.MoveToCell(1, 0);
      PumpRoutedUntilIdle();
      EXPECT_EQ(page.groupList.IsEditing() != FALSE, choice == 1);
    }
    ASSERT_TRUE(page.groupList.IsEditing());
    // One backspace has to clear all of ".b .c", so this relies on the row opening with its whole
    // text selected. Return then commits the empty text, which removes the group.
    HelperKey(VK_BACK);
    HelperKey(VK_RETURN, QStringLiteral("\r"));
    after = HelperRows(page.groupList);
    PressOk(dialog);
  }));
  CString label;
  GetLocalizedString(label, u"preferences/external editor/web page source");
  EXPECT_EQ(before, (std::vector<std::u16string>{u".a", u".b .c", std::u16string(label.View())}));
  EXPECT_EQ(after, (std::vector<std::u16string>{u".a", std::u16string(label.View())}));
  const HelperAppPrefs& stored = GetPrefsModel().helperApps;
  ASSERT_EQ(stored.groups.size(), 2u);
  // The web page group moves from index 2 to 1 and keeps its real extensions, though its row shows
  // the label in their place.
  EXPECT_EQ(stored.groups[1].extensions, (std::vector<CString>{u".htm", u".html"}));
}

TEST_F(HelperAppsProgramTest, TheFirstEditorBecomesPrimaryAndRemovingTheMiddlePrimaryMovesItUp) {
  UseGroups({GroupOf(u".png")});
  const CString first = Program("first.bin");
  const CString second = Program("second.bin");
  const CString third = Program("third.bin");
  const std::u16string marker(LookupNumberedString(10041));
  std::vector<std::vector<std::u16string>> shown;
  std::vector<int> primaries;
  EXPECT_TRUE(OnHelperPage([&](PrefsHelperApps& page, HWND dialog) {
    AddEditor(page, first);
    shown.push_back(HelperRows(page.editorList));
    AddEditor(page, second);
    AddEditor(page, third);
    // The same file again: the dialog opens and takes the path, so the helper's own check passes,
    // while the list must stay at three rows.
    AddEditor(page, second);
    shown.push_back(HelperRows(page.editorList));
    // Picks "second" by its index. It is made primary and then removed, after which index 0,
    // "first", is expected to carry the marker.
    page.currentEditor = 1;
    ClickHelperButton(page, kHelperMakePrimary);
    shown.push_back(HelperRows(page.editorList));
    ClickHelperButton(page, kHelperRemoveEditor);
    shown.push_back(HelperRows(page.editorList));
    primaries.push_back(page.prefs.groups[0].primaryEditor);
    PressOk(dialog);
  }));
  EXPECT_EQ(shown[0], std::vector<std::u16string>{u"first" + marker});
  EXPECT_EQ(shown[1], (std::vector<std::u16string>{u"first" + marker, u"second", u"third"}))
      << "a second editor leaves the primary; one listed already is not added";
  EXPECT_EQ(shown[2], (std::vector<std::u16string>{u"first", u"second" + marker, u"third"}));
  EXPECT_EQ(shown[3], (std::vector<std::u16string>{u"first" + marker, u"third"}));
  EXPECT_EQ(primaries, std::vector<int>{0});
  EXPECT_NE(messages_.find(pl::ToUtf8(LookupNumberedString(10036))), std::string::npos);
  CString editor;
  // The group was entered as ".png", so asking for ".PNG" also checks that case is ignored. In the
  // profile the remaining editors close up: first is number 0 and third becomes number 1.
  ASSERT_TRUE(GetPrefsModel().helperApps.FindEditorForExtension(u".PNG", editor));
  EXPECT_EQ(editor, first);
  EXPECT_EQ(pl::AppProfile().GetProfileString(u"Helper Applications Preferences\\Editor Group0", u"Editor Path1", u""),
            third);
}

TEST_F(HelperAppsProgramTest, CancelLeavesThePreferencesAsTheyWere) {
  UseGroups({GroupOf(u".png")});
  // The steps do not press OK, so OnHelperPage cancels the dialog after them and returns false.
  // The added editor is in the page's copy of the preferences and must not reach the model.
  EXPECT_FALSE(OnHelperPage([&](PrefsHelperApps& page, HWND) {
    AddEditor(page, Program("kept.bin"));
    EXPECT_EQ(page.prefs.groups[0].editors.size(), 1u);
  }));
  EXPECT_TRUE(GetPrefsModel().helperApps.groups[0].editors.empty());
}

}  // namespace
