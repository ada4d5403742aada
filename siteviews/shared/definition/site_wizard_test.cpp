// The site definition dialog's wizard tab on the program's own templates
// on the offscreen platform: the frame's page changes, the step order and
// the buttons, what each step writes into the working copy, the keys, the
// local root made on OK and the switches between the two tabs.
#include "siteviews/shared/definition/site_wizard_sheet.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "foundation/strings/string_tables.h"
#include "images/store/url_object_store.h"
#include "media/preview/browser_list.h"
#include "media/preview/testing/recording_browser.h"
#include "platform/dlg/dialog_manager.h"
#include "platform/fs/native_path.h"
#include "platform/fs/scratch_folder.h"
#include "platform/gdi/gui_runtime.h"
#include "platform/reg/profile.h"
#include "platform/win/windows/window_automation.h"
#include "platform/win/windows/window_text.h"
#include "shell/dialogs/testing/test_pages.h"
#include "siteviews/shared/definition/definition_display.h"
#include "siteviews/shared/definition/definition_test_support.h"
#include "siteviews/shared/definition/definition_validators.h"
#include "siteviews/shared/definition/site_definition_dialog.h"
#include "siteviews/shared/definition/site_definition_page_services.h"
#include "siteviews/shared/definition/site_edit_page_local.h"
#include "siteviews/shared/definition/site_wizard_pages.h"

namespace {

using definition_testing::SiteListTest;

// Gives each test a site "Shop" at index 0 whose root folder exists, a data directory inside a
// scratch folder, and scripted answers for message boxes. Run opens the dialog modally and hands
// it to the test's steps; the small helpers then reach a control by its step and id and act
// through window messages, as a user's input would.
class SiteWizardTest : public SiteListTest {
 protected:
  SiteWizardTest() : scratch_("ql-site-wizard") {}
  void SetUp() override {
    SiteListTest::SetUp();
    const char* data = std::getenv("XDG_DATA_HOME");
    // Copied now, because the setenv below may invalidate the pointer getenv returned.
    if (data) dataHome_ = data;
    hadDataHome_ = data != nullptr;
    setenv("XDG_DATA_HOME", (std::filesystem::path(scratch_.path()) / "data").c_str(), 1);
    gdi::EnsureGuiApplication();
    pl::RegisterDialogClasses();
    // The root is really made, so a test that keeps it is not asked on OK whether to create it.
    std::filesystem::create_directories(std::filesystem::path(scratch_.path()) / "Shop");
    shopRoot_ = pl::FromNative(scratch_.path()) + u"\\Shop\\";
    AddSite(u"Shop", shopRoot_);
  }
  void TearDown() override {
    // A hook that never met its dialog would otherwise outlive the test, along with the references
    // to the test's locals that its steps hold.
    pl::SetDialogAutomation(nullptr);
    // Puts back the exact earlier state: a variable that was not set is removed rather than set to
    // an empty text.
    if (hadDataHome_) {
      setenv("XDG_DATA_HOME", dataHome_.c_str(), 1);
    } else {
      unsetenv("XDG_DATA_HOME");
    }
    SiteListTest::TearDown();
  }

  // The dialog on the wizard tab for the site at index 0; steps acts on it
  // once it is shown and must end it.
  static int Run(const std::function<void(SiteDefnDlg&)>& steps, int mode = kWizardMode, int page = -1,
                 bool isNewSite = false) {
    SiteDefnDlg dialog(nullptr, 0, isNewSite, mode, page);
    pl::SetDialogAutomation([steps](HWND window) {
      auto* shown = dynamic_cast<SiteDefnDlg*>(CWnd::FromHandlePermanent(window));
      // Other windows are passed over and the hook stays in place until the site dialog itself
      // appears.
      if (!shown) return;
      // Taken out before the steps run, so they run once even if they bring up another window.
      pl::SetDialogAutomation(nullptr);
      steps(*shown);
    });
    // Returns only when the steps have ended the dialog, with the id it ended with, such as IDOK
    // or IDCANCEL.
    return static_cast<int>(dialog.DoModal());
  }
  // The dialog's working copy, not the entry in the site list; the list changes only when the
  // dialog ends with OK.
  static CSiteInfo& Copy(SiteDefnDlg& dialog) { return dialog.Definition().site; }
  // Null when the step has no window, so a test shows a step before it reaches for the step's
  // controls.
  static HWND StepControl(SiteDefnDlg& dialog, int step, int id) {
    CWizardPage* page = dialog.WizardSheet().GetPage(step);
    return page && page->m_hWnd ? ::GetDlgItem(page->m_hWnd, id) : nullptr;
  }
  // Replaces the whole text in one go. The edit reports that as EN_CHANGE, which is how the step
  // hears of typing.
  static void Type(SiteDefnDlg& dialog, int step, int id, const char16_t* text) {
    ::SetWindowTextW(StepControl(dialog, step, id), text);
  }
  static void Click(SiteDefnDlg& dialog, int step, int id) {
    ::SendMessageW(StepControl(dialog, step, id), BM_CLICK, 0, 0);
  }
  // The item is a row of the list, one of the kAccessList values, not an access kind. CB_SETCURSEL
  // does not notify the parent, so the selection change is sent to the step by hand.
  static void ChooseAccess(SiteDefnDlg& dialog, int item) {
    const HWND list = StepControl(dialog, kWizardRemoteStep, kWizardAccessList);
    ::SendMessageW(list, CB_SETCURSEL, item, 0);
    ::SendMessageW(dialog.WizardSheet().GetPage(kWizardRemoteStep)->m_hWnd, WM_COMMAND,
                   MAKEWPARAM(kWizardAccessList, CBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
  }
  // Sends the command straight to the dialog, so it arrives even when the button is hidden or
  // disabled. A test that cares about the button's state checks it separately.
  static void Press(SiteDefnDlg& dialog, int id) {
    ::SendMessageW(dialog.m_hWnd, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
  }
  static bool Enabled(SiteDefnDlg& dialog, int id) { return ::IsWindowEnabled(::GetDlgItem(dialog.m_hWnd, id)); }
  // IsWindowVisible is also false while a parent is hidden, so the answer means something only for
  // the step now shown.
  static bool Visible(SiteDefnDlg& dialog, int step, int id) {
    return ::IsWindowVisible(StepControl(dialog, step, id)) != FALSE;
  }
  static std::u16string Text(HWND window) {
    CString text;
    CWnd::FromHandle(window)->GetWindowText(text);
    return std::u16string(text.View());
  }
  static std::string Message(int id) { return pl::ToUtf8(LookupNumberedString(id)); }

  pl::ScratchFolder scratch_;
  CString shopRoot_;
  pl::ScriptedMessageBoxes boxes_;

 private:
  std::string dataHome_;
  // Tells an unset variable from one set to an empty text, which dataHome_ alone could not.
  bool hadDataHome_ = false;
};

TEST_F(SiteWizardTest, APageChangeToTheShownStepIsRefusedAndAnIndexOutOfRangeIsTheFirstStep) {
  Run([&](SiteDefnDlg& dialog) {
    SiteWizardSheet& sheet = dialog.WizardSheet();
    EXPECT_EQ(sheet.PageCount(), 5);
    EXPECT_EQ(sheet.current, kWizardNameStep);
    // The qualified call runs the frame's own SetActivePage, even where the sheet has a version of
    // its own.
    EXPECT_FALSE(sheet.CWizardSheet::SetActivePage(kWizardNameStep)) << "the shown step";
    EXPECT_TRUE(sheet.CWizardSheet::SetActivePage(kWizardWorkflowStep));
    // Seven is past the last of the five steps and so means the first one. The call succeeds
    // because the workflow step was showing; had the first step been showing, it would be a change
    // to the shown step and be refused.
    EXPECT_TRUE(sheet.CWizardSheet::SetActivePage(7));
    EXPECT_EQ(sheet.current, kWizardNameStep) << "out of range is the first step";
    EXPECT_TRUE(::IsWindowVisible(sheet.GetPage(kWizardNameStep)->m_hWnd));
    EXPECT_FALSE(::IsWindowVisible(sheet.GetPage(kWizardWorkflowStep)->m_hWnd));
    Press(dialog, IDCANCEL);
  });
}

// From each step with each site type and access kind, where Next goes.
TEST_F(SiteWizardTest, NextSkipsTheStepsThatDoNotApplyAndBackGoesOneStepBack) {
  // Each row starts on from, presses Next to reach next, then Back to reach back. In the first row
  // site type 2 goes from the local step straight to the summary, yet Back leads to the workflow
  // step: only Next skips.
  struct Case {
    int siteType, accessKind, from, next, back;
  } const cases[] = {
      {2, kAccessFTP, kWizardLocalStep, kWizardSummaryStep, kWizardWorkflowStep},
      {1, kAccessFTP, kWizardLocalStep, kWizardRemoteStep, kWizardLocalStep},
      {1, kAccessLocalFolder, kWizardRemoteStep, kWizardSummaryStep, kWizardWorkflowStep},
      {1, kAccessNone, kWizardRemoteStep, kWizardSummaryStep, kWizardWorkflowStep},
      {1, kAccessFTP, kWizardRemoteStep, kWizardWorkflowStep, kWizardRemoteStep},
      {1, kAccessFTP, kWizardNameStep, kWizardLocalStep, kWizardNameStep},
  };
  CRemoteAccess& access = CSites::Get().GetAt(0)->m_RemoteAccess;
  // Host and folder are filled in so that leaving the remote step finds nothing missing.
  access.m_Host = u"ftp.shop.test";
  access.m_RemoteDirectory = u"/srv/shop";
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.siteType << " " << c.accessKind << " " << c.from);
    // Set in the list before the dialog is made, so its working copy starts with this row's
    // values.
    CSites::Get().GetAt(0)->m_WizardSiteType = c.siteType;
    access.m_AccessType = c.accessKind;
    Run([&](SiteDefnDlg& dialog) {
      SiteWizardSheet& sheet = dialog.WizardSheet();
      {
        // Covers only the jump to the starting step; the Next and Back presses below run with
        // validation on.
        SiteValidationSuppressed quiet;
        sheet.SetActivePage(c.from);
      }
      Copy(dialog).m_WizardSiteType = c.siteType;
      Press(dialog, kWizardNextButton);
      EXPECT_EQ(sheet.current, c.next);
      EXPECT_EQ(sheet.step, c.next);
      // GetDefID returns the button id in the low word and a flag in the high word, hence the
      // mask.
      EXPECT_EQ(dialog.GetDefID() & 0xFFFF, static_cast<DWORD>(kWizardNextButton)) << "Next stays the default";
      Press(dialog, kWizardBackButton);
      EXPECT_EQ(sheet.current, c.back);
      Press(dialog, IDCANCEL);
    });
  }
  // No row may raise a message, which also shows that validation had nothing to object to.
  EXPECT_TRUE(boxes_.Shown().empty()) << Texts(boxes_.Shown());
}

TEST_F(SiteWizardTest, TheButtonsFollowTheStepAndAnEmptyNameDisablesNextAndDone) {
  Run([&](SiteDefnDlg& dialog) {
    EXPECT_FALSE(Enabled(dialog, kWizardBackButton)) << "no step before the name";
    EXPECT_TRUE(::IsWindowVisible(::GetDlgItem(dialog.m_hWnd, kWizardNextButton)));
    EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(dialog.m_hWnd, IDOK)));
    // Clearing the name must disable OK as well as Next, though OK is hidden on this tab.
    Type(dialog, kWizardNameStep, kWizardNameEdit, u"");
    EXPECT_FALSE(Enabled(dialog, kWizardNextButton));
    EXPECT_FALSE(Enabled(dialog, IDOK));
    Type(dialog, kWizardNameStep, kWizardNameEdit, u"B");
    EXPECT_TRUE(Enabled(dialog, kWizardNextButton));
    EXPECT_TRUE(Enabled(dialog, IDOK));
    EXPECT_EQ(Copy(dialog).m_SiteName, u"B");
    EXPECT_EQ(Text(dialog.m_hWnd), u"Site Definition for B") << "the title follows the name";
    dialog.WizardSheet().SetActivePage(kWizardSummaryStep);
    // Called directly, so the checks below rest on UpdateButtons and not on the jump having
    // refreshed the buttons.
    dialog.WizardSheet().UpdateButtons();
    CString done;
    GetLocalizedString(done, u"site/dialog/doneBtn");
    // The last step has nowhere further to go, so the Next button carries the text for finishing.
    EXPECT_EQ(Text(::GetDlgItem(dialog.m_hWnd, kWizardNextButton)), std::u16string(done.View()));
    EXPECT_TRUE(Enabled(dialog, kWizardBackButton));
    EXPECT_TRUE(Enabled(dialog, IDOK));
    Press(dialog, IDCANCEL);
  });
  EXPECT_EQ(CSites::Get().GetAt(0)->m_SiteName, u"Shop") << "Cancel keeps the list as it was";
}

// The host (or folder) is needed for a server or a folder, not for none;
// leaving the step without it names what is missing.
TEST_F(SiteWizardTest, AnEmptyHostKeepsNextDisabledAndLeavingTheStepNamesIt) {
  struct Case {
    int item, message;
  } const cases[] = {{kAccessListServer, kWizardEmptyHostText}, {kAccessListFolder, kWizardEmptyFolderText}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    // A fresh set for each case, so the count checked at the end starts from zero.
    pl::ScriptedMessageBoxes boxes;
    Run([&](SiteDefnDlg& dialog) {
      SiteWizardSheet& sheet = dialog.WizardSheet();
      sheet.SetActivePage(kWizardRemoteStep);
      // Begins with no access, to show that Next becomes disabled because of the choice that
      // follows.
      ChooseAccess(dialog, kAccessListNone);
      sheet.UpdateButtons();
      EXPECT_TRUE(Enabled(dialog, kWizardNextButton)) << "no server: nothing needed";
      ChooseAccess(dialog, c.item);
      Type(dialog, kWizardRemoteStep, kWizardHostEdit, u"");
      EXPECT_FALSE(Enabled(dialog, kWizardNextButton));
      // Back is used because Next is disabled here; going backwards must be stopped by the missing
      // entry as well.
      Press(dialog, kWizardBackButton);
      EXPECT_EQ(sheet.current, kWizardRemoteStep) << "the step keeps the user";
      Type(dialog, kWizardRemoteStep, kWizardHostEdit, u"files.shop.test");
      EXPECT_TRUE(Enabled(dialog, kWizardNextButton));
      Press(dialog, IDCANCEL);
    });
    // Exactly one message, from the Back press: choosing, typing and Cancel raise none.
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(pl::ToUtf8(boxes.Shown()[0].text), Message(c.message));
  }
}

TEST_F(SiteWizardTest, TheStepsWriteWhatIsTypedAndChosenIntoTheWorkingCopy) {
  // Only a path at this point. The folder is not made, so the summary has something to announce
  // and OK something to ask.
  const CString typedRoot = pl::FromNative(scratch_.path()) + u"\\Typed\\";
  Run([&](SiteDefnDlg& dialog) {
    SiteWizardSheet& sheet = dialog.WizardSheet();
    sheet.SetActivePage(kWizardLocalStep);
    Type(dialog, kWizardLocalStep, kWizardLocalRootEdit, typedRoot.GetString());
    EXPECT_EQ(Copy(dialog).m_LocalDirectory, typedRoot) << "the typed root is kept";
    // The second button stands for site type 2 and the first for 1; both are clicked, so the value
    // is seen to change each way.
    Click(dialog, kWizardLocalStep, kWizardLocalTypeSecond);
    EXPECT_EQ(Copy(dialog).m_WizardSiteType, 2);
    Click(dialog, kWizardLocalStep, kWizardLocalTypeFirst);
    EXPECT_EQ(Copy(dialog).m_WizardSiteType, 1);
    sheet.SetActivePage(kWizardRemoteStep);
    ChooseAccess(dialog, kAccessListServer);
    Type(dialog, kWizardRemoteStep, kWizardHostEdit, u"files.shop.test");
    Type(dialog, kWizardRemoteStep, kWizardServerFolderEdit, u"/srv/shop");
    Type(dialog, kWizardRemoteStep, kWizardLoginEdit, u"ann");
    Type(dialog, kWizardRemoteStep, kWizardPasswordEdit, u"secret");
    // Refers into the working copy, so the checks below see each later change without fetching it
    // again. It is good only while the dialog is open.
    const CRemoteAccess& access = Copy(dialog).m_RemoteAccess;
    EXPECT_FALSE(access.m_UseSFTP);
    Click(dialog, kWizardRemoteStep, kWizardSecureBox);
    EXPECT_TRUE(access.m_UseSFTP) << "the secure box chooses SFTP at once";
    EXPECT_EQ(access.m_AccessType, kAccessFTP);
    EXPECT_EQ(access.m_Host, u"files.shop.test");
    EXPECT_EQ(access.m_RemoteDirectory, u"/srv/shop");
    EXPECT_EQ(access.m_User, u"ann");
    EXPECT_EQ(access.m_Password, u"secret");
    EXPECT_TRUE(access.m_SavePassword);
    EXPECT_TRUE(Visible(dialog, kWizardRemoteStep, kWizardLoginEdit)) << "a server shows its login";
    sheet.SetActivePage(kWizardWorkflowStep);
    Click(dialog, kWizardWorkflowStep, kWizardCheckInOutYes);
    // Choosing one button must clear the other, which the step does itself.
    EXPECT_EQ(::SendMessageW(StepControl(dialog, kWizardWorkflowStep, kWizardCheckInOutNo), BM_GETCHECK, 0, 0),
              BST_UNCHECKED);
    EXPECT_TRUE(access.m_EnableCheckInOut);
    EXPECT_TRUE(Visible(dialog, kWizardWorkflowStep, kWizardCheckInOutNote));
    Type(dialog, kWizardWorkflowStep, kWizardCheckOutNameEdit, u"Ann");
    Click(dialog, kWizardWorkflowStep, kWizardCheckInOutNo);
    EXPECT_EQ(::SendMessageW(StepControl(dialog, kWizardWorkflowStep, kWizardCheckInOutYes), BM_GETCHECK, 0, 0),
              BST_UNCHECKED);
    EXPECT_FALSE(access.m_EnableCheckInOut);
    EXPECT_FALSE(Visible(dialog, kWizardWorkflowStep, kWizardCheckInOutNote));
    // Turned on again after the No, so that the saved site can be checked for it after OK.
    Click(dialog, kWizardWorkflowStep, kWizardCheckInOutYes);
    sheet.SetActivePage(kWizardSummaryStep);
    CString newFolder;
    GetLocalizedString(newFolder, u"site/wizard/summary/newFolder");
    // Searched for rather than compared whole, because the note follows the heading's own text.
    EXPECT_NE(Text(StepControl(dialog, kWizardSummaryStep, kWizardLocalHeading)).find(newFolder.View()),
              std::u16string::npos)
        << "a root not made yet is announced";
    // The answer has to be queued first, since the question comes up inside the press on the next
    // line.
    boxes_.Answer(IDYES);
    // On the summary Next finishes the wizard, which asks about the root, makes it and ends the
    // dialog.
    Press(dialog, kWizardNextButton);
  });
  EXPECT_TRUE(std::filesystem::is_directory(std::filesystem::path(scratch_.path()) / "Typed"))
      << "OK made the local root after asking";
  // Read from the site list after the dialog is gone, so these checks cover the way from the
  // working copy back to the list.
  const CSiteInfo& shop = *CSites::Get().GetAt(0);
  EXPECT_EQ(shop.m_LocalDirectory, typedRoot);
  EXPECT_EQ(shop.m_RemoteAccess.m_Host, u"files.shop.test");
  EXPECT_EQ(shop.m_RemoteAccess.m_User, u"ann");
  EXPECT_TRUE(shop.m_RemoteAccess.SpeaksSFTP()) << "the page list kept the wizard's secure choice";
  EXPECT_TRUE(shop.m_RemoteAccess.m_EnableCheckInOut);
  EXPECT_EQ(shop.m_UserAlias, u"Ann");
  // The default of -1 makes the check fail if the tab was never remembered.
  EXPECT_EQ(pl::AppProfile().GetProfileInt(kSitePreferencesGroup, kShowWizardTabValue, -1), kWizardMode);
}

TEST_F(SiteWizardTest, ALocalRootTheUserWillNotHaveMadeKeepsTheDialogOpen) {
  const std::filesystem::path missing = std::filesystem::path(scratch_.path()) / "Missing";
  // Two ways to end up without the folder: the user answers No, or answers Yes and the folder
  // cannot be made.
  for (const bool parentMissing : {false, true}) {
    SCOPED_TRACE(parentMissing);
    // Neither "Gone" nor "Deeper" exists, so making the last level fails for want of its parent.
    const CString root = pl::FromNative(scratch_.path()) + (parentMissing ? u"\\Gone\\Deeper\\" : u"\\Missing\\");
    int stillOpen = 0;
    pl::ScriptedMessageBoxes boxes;
    boxes.Answer(parentMissing ? IDYES : IDNO);
    // Meant for the failure message; when the user says No that message never comes and this
    // answer stays unused.
    boxes.Answer(IDOK);
    const int ended = Run([&](SiteDefnDlg& dialog) {
      dialog.WizardSheet().SetActivePage(kWizardLocalStep);
      Type(dialog, kWizardLocalStep, kWizardLocalRootEdit, root.GetString());
      dialog.WizardSheet().SetActivePage(kWizardSummaryStep);
      Press(dialog, kWizardNextButton);
      // Noted before the Cancel below, after which the dialog is gone whatever the summary step
      // did.
      stillOpen = ::IsWindow(dialog.m_hWnd) && ::IsWindowVisible(dialog.m_hWnd);
      Press(dialog, IDCANCEL);
    });
    EXPECT_EQ(ended, IDCANCEL);
    EXPECT_TRUE(stillOpen);
    ASSERT_EQ(boxes.Shown().size(), parentMissing ? 2u : 1u) << Texts(boxes.Shown());
    CString question;
    // The texts quote the folder as typed, closing separator included, although the separator is
    // cut off for creating it.
    FormatLocalizedString(question, u"site/CreateLocalRoot", root.GetString());
    EXPECT_EQ(boxes.Shown()[0].text, std::u16string(question.View()));
    if (parentMissing) {
      CString failure;
      FormatLocalizedString(failure, u"site/CantCreateFolder", root.GetString());
      EXPECT_EQ(boxes.Shown()[1].text, std::u16string(failure.View())) << "only the last level is made";
    }
  }
  EXPECT_FALSE(std::filesystem::exists(missing));
  // The typed root was in the working copy only, so Cancel leaves the list with the fixture's
  // folder.
  EXPECT_EQ(CSites::Get().GetAt(0)->m_LocalDirectory, shopRoot_);
}

// Keys pressed in the name step's edit or on the sheet itself.
TEST_F(SiteWizardTest, EnterStaysInAStepWhileCtrlEnterAndEscapePressTheDialogsButtons) {
  // Plain Return in the edit is the one row that leaves the dialog open; the same key on the sheet
  // itself ends it with OK. The field ended is 0 where the dialog stays.
  struct Case {
    int key;
    bool ctrl;
    bool onSheet;
    bool endsDialog;
    int ended;
  } const cases[] = {
      {Qt::Key_Return, true, false, true, IDOK}, {Qt::Key_Escape, false, false, true, IDCANCEL},
      {Qt::Key_Return, false, false, false, 0},  {Qt::Key_Return, false, true, true, IDOK},
      {Qt::Key_Return, true, true, true, IDOK},  {Qt::Key_Escape, false, true, true, IDCANCEL},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.key << " " << c.ctrl << " " << c.onSheet);
    // Created without a modal loop, so the test keeps control after the key and can ask whether
    // the dialog has ended.
    SiteDefnDlg dialog(nullptr, 0, false, kWizardMode, -1);
    ASSERT_TRUE(dialog.Create(kSiteDefinitionDialogTemplate, nullptr));
    dialog.ShowWindow(SW_SHOW);
    const HWND target = c.onSheet ? dialog.WizardSheet().m_hWnd : StepControl(dialog, kWizardNameStep, kWizardNameEdit);
    ::SetFocus(target);
    // Stops here if the focus did not move, since the key would then test another window.
    ASSERT_EQ(::GetFocus(), target);
    // Return carries its character as a real key press does; Escape is sent without one.
    dlgtest::PressKeyOn(target, c.key, c.ctrl, c.key == Qt::Key_Return ? QStringLiteral("\r") : QString());
    INT_PTR result = 0;
    EXPECT_EQ(pl::DialogEnded(dialog.m_hWnd, &result), c.endsDialog);
    // The result has a meaning only once the dialog has ended, so 0 stands in for it otherwise.
    EXPECT_EQ(c.endsDialog ? result : 0, c.ended);
  }
}

// Whatever made another button the default, each page change (a refused
// one too) makes Next the default again.
TEST_F(SiteWizardTest, EveryPageChangeMakesNextTheDefaultButton) {
  Run([&](SiteDefnDlg& dialog) {
    SiteWizardSheet& sheet = dialog.WizardSheet();
    CWizardSheet& frame = sheet;
    struct Change {
      const char* what;
      std::function<void()> make;
      int shown;
    } const changes[] = {
        {"to a step", [&] { frame.SetActivePage(kWizardLocalStep); }, kWizardLocalStep},
        {"to the shown step", [&] { frame.SetActivePage(kWizardLocalStep); }, kWizardLocalStep},
        {"out of range", [&] { frame.SetActivePage(7); }, kWizardNameStep},
        {"Next", [&] { Press(dialog, kWizardNextButton); }, kWizardLocalStep},
        {"Back", [&] { Press(dialog, kWizardBackButton); }, kWizardNameStep},
    };
    // The rows share one dialog and depend on their order: local, local again (refused), the name
    // step for 7, Next to local, Back to name.
    for (const Change& change : changes) {
      SCOPED_TRACE(change.what);
      // Makes Cancel the default first; without this a change that leaves the default alone would
      // pass unnoticed.
      dialog.SendMessage(DM_SETDEFID, IDCANCEL);
      ASSERT_EQ(dialog.GetDefID() & 0xFFFF, static_cast<DWORD>(IDCANCEL));
      change.make();
      EXPECT_EQ(sheet.current, change.shown);
      EXPECT_EQ(dialog.GetDefID() & 0xFFFF, static_cast<DWORD>(kWizardNextButton));
    }
    Press(dialog, IDCANCEL);
  });
}

// The server setup takes the wizard's place: the dialog hides while it
// runs and ends as the setup did.
TEST_F(SiteWizardTest, TheNameStepsLinkHandsTheSiteToTheServerSetup) {
  struct Call {
    int calls = 0;
    int siteIndex = -1;
    bool select = false;
    bool force = false;
    bool ftpFirst = false;
    // Starts as true, so a setup that is never called fails the check for a hidden dialog.
    bool dialogShown = true;
  };
  // These are static because the callback captures nothing and so cannot reach the test's ordinary
  // locals.
  static Call call;
  static HWND dialogWindow;
  static bool answer;
  // The services are shared by the whole program, so the earlier set is kept and put back at the
  // end.
  const SiteDefinitionPageServices before = GetSiteDefinitionPageServices();
  SiteDefinitionPageServices services = before;
  services.configureServerForSite = [](int siteIndex, bool select, bool force, bool ftpFirst) {
    // Replaces the whole record in the order of its fields while counting on from the old one, so
    // a second call would show as 2.
    call = {call.calls + 1, siteIndex, select, force, ftpFirst, ::IsWindowVisible(dialogWindow) != FALSE};
    return answer;
  };
  SetSiteDefinitionPageServices(services);
  struct Case {
    bool isNewSite;
    bool cameBack;
    // A setup that came back ends the dialog with OK, one that did not with Cancel. The rows also
    // differ in isNewSite, which both select and force must follow.
    int ended;
  } const cases[] = {{false, true, IDOK}, {true, false, IDCANCEL}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.isNewSite << " " << c.cameBack);
    call = {};
    answer = c.cameBack;
    const int ended = Run(
        [&](SiteDefnDlg& dialog) {
          // Has to be set before the link is pressed, since the callback looks at this window.
          dialogWindow = dialog.m_hWnd;
          const HWND link = StepControl(dialog, kWizardNameStep, kWizardServerSetupLink);
          ASSERT_NE(link, nullptr);
          ::SendMessageW(link, WM_KEYDOWN, VK_SPACE, 0);
          // Ends the dialog if the link failed to; otherwise the modal loop would go on and the
          // test would hang.
          if (!pl::DialogEnded(dialog.m_hWnd)) Press(dialog, IDCANCEL);
        },
        kWizardMode, -1, c.isNewSite);
    EXPECT_EQ(call.calls, 1);
    EXPECT_EQ(call.siteIndex, 0);
    EXPECT_EQ(call.select, c.isNewSite);
    EXPECT_EQ(call.force, c.isNewSite);
    EXPECT_TRUE(call.ftpFirst);
    EXPECT_FALSE(call.dialogShown) << "the dialog hides while the setup runs";
    EXPECT_EQ(ended, c.ended);
  }
  SetSiteDefinitionPageServices(before);
}

// The server step's link shows the maker's support page in the user's
// primary browser.
TEST_F(SiteWizardTest, TheServerStepsLinkShowsTheSupportPageInThePrimaryBrowser) {
  preview_testing::RecordingBrowser browser(scratch_.path(), "browser");
  BrowserList& browsers = GetBrowserList();
  // Leaves the recording browser as the sole entry, so no other one can be taken as primary.
  browsers.Clear();
  browsers.Append(u"Browser", browser.Path(), kBrowserRolePrimary);
  browsers.SortAndIndex();
  Run([&](SiteDefnDlg& dialog) {
    dialog.WizardSheet().SetActivePage(kWizardRemoteStep);
    ::SendMessageW(dialog.WizardSheet().GetPage(kWizardRemoteStep)->m_hWnd, kHyperlinkClickedMessage, 0, 0);
    Press(dialog, IDCANCEL);
  });
  CString page;
  GetLocalizedString(page, u"site/wizard/serverSupportURL");
  // Without a text for the page the comparison below would prove little.
  ASSERT_FALSE(page.IsEmpty());
  EXPECT_EQ(browser.NextArgs(), std::vector<std::string>{pl::ToUtf8(page.View())});
  // The list is shared, so the scratch folder's browser must not stay in it for later tests.
  browsers.Clear();
}

// The header band with the title and the logo, the step band under it.
TEST_F(SiteWizardTest, TheHeaderPaintsItsBandsAndTheLogoOverTheStep) {
  // Declared outside the block so that it outlives the dialog, which uses its pictures; the shared
  // pointer is cleared before the store goes away.
  CorvelURLObjectStore store;
  SetURLObjectStore(&store);
  {
    SiteDefnDlg dialog(nullptr, 0, false, kWizardMode, -1);
    ASSERT_TRUE(dialog.Create(kSiteDefinitionDialogTemplate, nullptr));
    dialog.ShowWindow(SW_SHOW);
    SiteWizardSheet& sheet = dialog.WizardSheet();
    ASSERT_NE(sheet.logo, nullptr) << "the logo is in the picture store";
    EXPECT_GT(sheet.logoWidth, 0);
    // Painted directly, so the pixels can be read at once without waiting for a paint message.
    sheet.PaintHeader();
    const HWND page = sheet.GetActivePage()->m_hWnd;
    RECT client{};
    ::GetClientRect(page, &client);
    const HDC dc = ::GetDC(page);
    // One pixel in from the corner lies in the upper band, and one pixel below kWizardStepBandTop
    // in the step band.
    EXPECT_EQ(::GetPixel(dc, 1, 1), RGB(186, 207, 233));
    EXPECT_EQ(::GetPixel(dc, 1, kWizardStepBandTop + 1), RGB(24, 72, 136));
    int white = 0;
    int keyShown = 0;
    // Looks at each pixel of the header. White ones show that the logo was drawn; a single pixel
    // in its transparent colour would mean it was copied without its mask.
    for (int x = 0; x < client.right; ++x) {
      for (int y = 0; y < kWizardHeaderHeight; ++y) {
        const COLORREF colour = ::GetPixel(dc, x, y);
        white += colour == RGB(255, 255, 255) ? 1 : 0;
        keyShown += colour == kWizardLogoTransparent ? 1 : 0;
      }
    }
    ::ReleaseDC(page, dc);
    EXPECT_GT(white, 100) << "the logo's front page";
    EXPECT_EQ(keyShown, 0) << "the band shows through the logo";
    dialog.DestroyWindow();
  }
  SetURLObjectStore(nullptr);
}

TEST_F(SiteWizardTest, CtrlCInAStepsEditCopiesItsSelection) {
  SiteDefnDlg dialog(nullptr, 0, false, kWizardMode, -1);
  ASSERT_TRUE(dialog.Create(kSiteDefinitionDialogTemplate, nullptr));
  dialog.ShowWindow(SW_SHOW);
  const HWND name = StepControl(dialog, kWizardNameStep, kWizardNameEdit);
  ::SetWindowTextW(name, u"copy me");
  ::SetFocus(name);
  ::SendMessageW(name, EM_SETSEL, 0, -1);
  // Emptied after the selection is made, so the text found afterwards can only come from the key
  // press.
  QGuiApplication::clipboard()->clear();
  dlgtest::PressKeyOn(name, Qt::Key_C, true);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("copy me"));
  // The dialog must still be open after the copy.
  EXPECT_FALSE(pl::DialogEnded(dialog.m_hWnd)) << "Ctrl+C's character does not cancel";
  dialog.DestroyWindow();
}

TEST_F(SiteWizardTest, AFirstNewSiteOpensOnTheWizardAndTheTabsShowTheSameCopy) {
  // Removes the fixture's site, so the one defined here is the first.
  CSites::Get().RemoveAll();
  bool onWizard = false;
  // Sets its own hook instead of using Run, because DefineNewSite makes the dialog itself.
  pl::SetDialogAutomation([&](HWND window) {
    auto* dialog = dynamic_cast<SiteDefnDlg*>(CWnd::FromHandlePermanent(window));
    if (!dialog) return;
    pl::SetDialogAutomation(nullptr);
    // Noted before anything else is done, as the steps below change both the tab and the page.
    onWizard = dialog->Mode() == kWizardMode && dialog->WizardSheet().current == kWizardNameStep;
    Type(*dialog, kWizardNameStep, kWizardNameEdit, u"Blog");
    // Goes to the page list and back without OK, so the name can reach the other tab only through
    // the shared working copy.
    dialog->SwitchToTab(kAdvancedMode);
    EXPECT_EQ(dialog->Sheet().current, kLocalFolderPage);
    CString shownName;
    ::GetDlgItem(dialog->EditSheet().Page(kLocalFolderPage)->m_hWnd, kSiteNameEdit);
    CWnd::FromHandle(::GetDlgItem(dialog->EditSheet().Page(kLocalFolderPage)->m_hWnd, kSiteNameEdit))
        ->GetWindowText(shownName);
    EXPECT_EQ(shownName, u"Blog") << "the page list shows what the wizard took";
    EXPECT_TRUE(::IsWindowVisible(::GetDlgItem(dialog->m_hWnd, IDOK)));
    EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(dialog->m_hWnd, kWizardNextButton)));
    dialog->SwitchToTab(kWizardMode);
    EXPECT_EQ(dialog->WizardSheet().current, kWizardNameStep);
    // OK is sent from the wizard tab, where its button is hidden.
    Press(*dialog, IDOK);
  });
  EXPECT_TRUE(DefineNewSite(nullptr));
  EXPECT_TRUE(onWizard);
  // Asserted, because reading entry 0 of an empty list would make no sense.
  ASSERT_EQ(CSites::Get().GetCount(), 1);
  EXPECT_EQ(CSites::Get().GetAt(0)->m_SiteName, u"Blog");
}

}  // namespace
