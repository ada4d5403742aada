// The preferences dialog in the running program: opened from Edit >
// Preferences and the commands that ask for a page, its pages' values
// written only on OK, and the start-up password set on its security page
// and asked for at start-up.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "SiteFTP/definitions/site_info.h"
#include "SiteFTP/definitions/site_list.h"
#include "engine/document/core/corvel_doc.h"
#include "engine/model/history/doc_state.h"
#include "engine/model/history/edit_descriptor.h"
#include "engine/model/history/edit_listener.h"
#include "engine/model/runs/run.h"
#include "engine/model/selection/corvel_selection_manager.h"
#include "engine/view/services/view_services.h"
#include "engine/view/view/corvel_view.h"
#include "media/preview/browser_list.h"
#include "platform/dlg/dialog_manager.h"
#include "platform/reg/profile.h"
#include "platform/win/windows/window_text.h"
#include "script/runtime/js_evaluate.h"
#include "script/runtime/js_interp.h"
#include "script/runtime/script_host.h"
#include "shell/app/frames/download/download_size.h"
#include "shell/app/prefs/dialog/prefs_dialog.h"
#include "shell/app/prefs/dialog/prefs_helper_apps_page.h"
#include "shell/app/prefs/dialog/prefs_office_page.h"
#include "shell/app/prefs/dialog/prefs_security_page.h"
#include "shell/app/prefs/dialog/prefs_site_ftp_page.h"
#include "shell/app/startup/startup_services.h"
#include "shell/dialogs/password/login_password.h"
#include "shell/dialogs/password/remembered_password.h"
#include "shell/dialogs/password/startup_check_value.h"
#include "testing/running_program.h"

namespace {

// SendMessage returns only after the dialog has handled the click, so a test can ask directly
// afterwards whether the dialog closed.
void PressPrefsButton(HWND window, int id) { ::SendMessageW(window, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }
void TypeInto(HWND page, int id, const char16_t* text) { ::SetWindowTextW(::GetDlgItem(page, id), text); }
// OK and Cancel both count as closed; the result code is dropped, and tests read the outcome from
// what the dialog call returns.
bool PrefsDialogClosed(HWND dialog) {
  INT_PTR result = 0;
  return pl::DialogEnded(dialog, &result);
}
// BM_CLICK acts as a user's click, which tells the page through BN_CLICKED. Setting the check
// state alone would change the box without the page hearing of it.
void ClickCheckBox(HWND page, int id) { ::SendMessageW(::GetDlgItem(page, id), BM_CLICK, 0, 0); }
// The default of -1 marks a missing entry, which keeps "never written" apart from a stored 0.
int StoredNumber(const char16_t* group, const char16_t* name) {
  return static_cast<int>(pl::AppProfile().GetProfileInt(group, name, -1));
}
CString StoredPref(const char16_t* group, const char16_t* name) {
  return pl::AppProfile().GetProfileString(group, name, u"<none>");
}

// The dialog is modal, so a test installs its steps first, then makes the call that opens the
// dialog, and checks the profile, the model and firstPage_ once that call has returned.
class PreferencesProgramTest : public RunningProgramTest {
 protected:
  void TearDown() override {
    // The site list is shared by the whole process. A server site left in it would change the next
    // test's security page, where existing sites keep the password from being switched off.
    CSites::Get().RemoveAll();
    // The model outlives the program; the next start must not ask.
    GetPrefsModel().AssignSecurity(SecurityPrefs{}, false);
    RunningProgramTest::TearDown();
  }

  // Runs the steps on the dialog once it waits, then Cancel when they left
  // it open; the page shown first is noted.
  void Steps(std::function<void(DlgPrefs&)> steps) {
    // The steps run after this function has returned, so they are captured by value. What a test's
    // own steps capture by reference has to live until the dialog call is over.
    pl::SetDialogAutomation([this, steps](HWND window) {
      auto* dialog = dynamic_cast<DlgPrefs*>(CWnd::FromHandlePermanent(window));
      // Other dialogs are left alone, and firstPage_ then keeps its earlier value.
      if (!dialog) return;
      firstPage_ = dialog->GetCurrentPage() ? dialog->GetCurrentPage()->GetPageId() : -1;
      steps(*dialog);
      // OK leaves the dialog open when a page refuses its values. Cancel then ends the modal call,
      // which would otherwise keep waiting, and the caller sees the dialog as not accepted.
      if (!PrefsDialogClosed(window)) PressPrefsButton(window, IDCANCEL);
    });
  }
  static HWND Page(DlgPrefs& dialog, int id) {
    // Selecting comes first so that GetCurrentPage is the page asked for. The window returned is
    // of use only inside the steps, while the dialog is open.
    dialog.SelectPageById(id);
    return dialog.GetCurrentPage()->m_hWnd;
  }
  void AddServerSite() {
    CSiteInfo definition;
    definition.m_SiteName = u"Served";
    definition.m_pRemoteAccess->m_AccessType = kAccessFTP;
    CSites::Get().Add(std::move(definition));
  }
  void StorePassword(const char16_t* password) {
    SecurityPrefs security = GetPrefsModel().security;
    security.requirePassword = 1;
    security.hashedPassword = MakeStartupCheckValue(password);
    // Passing true puts the values in the profile as well as in the model:
    // ThePasswordStaysOnWhileSitesExist finds Require PWD stored as 1 although its dialog was
    // refused. TearDown passes false and resets the model alone.
    GetPrefsModel().AssignSecurity(security, true);
  }

  // Still 0 when no preferences dialog came up; -1 when one came up without a current page.
  int firstPage_ = 0;
};

TEST_F(PreferencesProgramTest, EditPreferencesOpensOnTheLastPageAndRemembersTheNextOne) {
  CorvelDoc* page = nullptr;
  ASSERT_TRUE(OpenPage("a.html", "<html><body>a</body></html>"));
  page = GetActiveCorvelView()->GetCorvelDocument();
  // The page to open on is set in the running program, not in the profile, and the steps then move
  // to another page before OK. The first and the remembered page therefore cannot be confused.
  app_->lastPreferencesPage = kPrefsSiteFTPTemplate;
  Steps([](DlgPrefs& dialog) {
    dialog.SelectPageById(kPrefsOfficeTemplate);
    PressPrefsButton(dialog.m_hWnd, IDOK);
  });
  SetJSCurrentDocument(page);
  CString result;
  // The menu command runs the modal dialog inside the script, so the steps are finished and
  // firstPage_ is set when the evaluation returns.
  ASSERT_EQ(JSEvaluateInDocument(nullptr, page, u"tl.doMenuCommand('TLMenu_Edit_Preferences')", u"menu.js", CString(),
                                 1, u"test", &result, 0, true, true, true, true, 0, false),
            0);
  EXPECT_EQ(firstPage_, kPrefsSiteFTPTemplate);
  EXPECT_EQ(app_->lastPreferencesPage, static_cast<int>(kPrefsOfficeTemplate));
  // The literal pins the number as stored: a renumbered template would make settings already saved
  // open another page, and the comparison with the constant above would not notice.
  EXPECT_EQ(StoredNumber(u"Settings", u"LastPreferencesPage"), 1130);
}

TEST_F(PreferencesProgramTest, APageAskedForIsShownWithoutBecomingTheLastPage) {
  // A number put there beforehand shows up any write: it must still be 611 after OK on a page that
  // a command asked for.
  pl::AppProfile().WriteProfileInt(u"Settings", u"LastPreferencesPage", 611);
  Steps([](DlgPrefs& dialog) { PressPrefsButton(dialog.m_hWnd, IDOK); });
  // The image's outside editor asked for while none is set up for its
  // kind: the helper applications are shown.
  ASSERT_TRUE(
      OpenPage("picture.html", "<html><body><p><img src=\"loaf.jpg\" width=\"40\" height=\"30\"></p></body></html>"));
  CorvelDoc* page = GetActiveCorvelView()->GetCorvelDocument();
  // The list and its separate count are emptied together so that the model does not claim groups
  // it no longer has.
  GetPrefsModel().helperApps.groups.clear();
  GetPrefsModel().helperApps.numberOfGroups = 0;
  SetJSCurrentDocument(page);
  CString result;
  // The command works on the selected image. nodeToOffsets gives the start and end of the IMG in
  // the source, and selecting from at[0] to at[1] covers exactly that tag.
  ASSERT_EQ(JSEvaluateInDocument(nullptr, page,
                                 u"var dom = tl.getDocumentDOM();"
                                 u"var at = dom.nodeToOffsets(dom.getElementsByTagName('IMG')[0]);"
                                 u"dom.setSelection(at[0], at[1]);",
                                 u"select.js", CString(), 1, u"test", &result, 0, true, true, true, true, 0, false),
            0);
  RunMenuCommandIn(page, u"TLMenu_Format_Image_OutsideEditor");
  EXPECT_EQ(firstPage_, static_cast<int>(kPrefsHelperAppsTemplate));
  EXPECT_EQ(StoredNumber(u"Settings", u"LastPreferencesPage"), 611);
}

TEST_F(PreferencesProgramTest, AcceptingWithoutChangesRewritesTheGroupsAsTheyWere) {
  const pl::Profile& profile = pl::AppProfile();
  // Not each value comes back as stored: SPAN is rewritten as DIV and the empty visibility as
  // "default", while the timeout of 90 and the lock colour must survive unchanged.
  profile.WriteProfileString(u"Layers Defaults", u"Tag", u"SPAN");
  profile.WriteProfileString(u"Layers Defaults", u"Visibility", u"");
  profile.WriteProfileInt(u"Site Preferences", u"FTP Timeout", 90);
  profile.WriteProfileString(u"Library", u"Template Lock Color", u"#123456");
  // The browsers are the dialog's to write, whether or not their page was
  // shown.
  ASSERT_EQ(StoredNumber(u"Browser Launch Menus", u"Count"), -1);
  Steps([](DlgPrefs& dialog) { PressPrefsButton(dialog.m_hWnd, IDOK); });
  ASSERT_TRUE(RunPreferencesDialog(kPrefsOfficeTemplate, 0));
  // The count was missing before the dialog ran, so a number equal to the list's shows that OK
  // wrote the browsers although only the office page was opened.
  EXPECT_EQ(StoredNumber(u"Browser Launch Menus", u"Count"), GetBrowserList().Count());
  EXPECT_EQ(StoredPref(u"Layers Defaults", u"Tag"), u"DIV");
  EXPECT_EQ(StoredPref(u"Layers Defaults", u"Visibility"), u"default");
  EXPECT_EQ(StoredNumber(u"Site Preferences", u"FTP Timeout"), 90);
  EXPECT_EQ(StoredPref(u"Library", u"Template Lock Color"), u"#123456");
  EXPECT_EQ(StoredPref(u"Validator Settings", u"Validate For Spec"), u"FALSE");
  EXPECT_EQ(StoredPref(u"Optional Dialog Windows", u"Move File/Folder on Server"), u"FALSE");
  EXPECT_EQ(StoredPref(u"General Preferences", u"Drop Office Action"), u"prompt");
}

TEST_F(PreferencesProgramTest, StoredColoursUnitsAndSpacesAreTakenInTheProgramsOwnForm) {
  const pl::Profile& profile = pl::AppProfile();
  profile.WriteProfileString(u"Library", u"Mouseover Highlight", u"#ff7070");
  profile.WriteProfileString(u"Library", u"Third Party Tag Color", u"no colour");
  profile.WriteProfileString(u"Download Stats Preferences", u"Units", u"seconds");
  profile.WriteProfileBool(u"HTML Preferences", u"Double Byte NBSP", true);
  // The model is set against the profile's TRUE. That it is true afterwards shows that the dialog
  // took its values from the profile and handed them to the model on OK.
  GetPrefsModel().htmlOutput.doubleByteNBSP = false;
  Steps([](DlgPrefs& dialog) { PressPrefsButton(dialog.m_hWnd, IDOK); });
  ASSERT_TRUE(RunPreferencesDialog(kPrefsOfficeTemplate, 0));
  EXPECT_EQ(StoredPref(u"Library", u"Mouseover Highlight"), u"#FF7070");
  // Text that is no colour is written back empty, while a valid colour only has its letters
  // raised: #ff7070 becomes #FF7070.
  EXPECT_EQ(StoredPref(u"Library", u"Third Party Tag Color"), u"");
  EXPECT_EQ(StoredPref(u"Download Stats Preferences", u"Units"), u"Seconds");
  EXPECT_TRUE(DownloadEstimateInSeconds());
  EXPECT_EQ(StoredPref(u"HTML Preferences", u"Double Byte NBSP"), u"TRUE");
  EXPECT_TRUE(GetPrefsModel().htmlOutput.doubleByteNBSP);
  // The unit and the model's flag belong to the process and not to this test's profile, so both
  // are put back for the tests that follow.
  SetDownloadEstimateInSeconds(false);
  GetPrefsModel().htmlOutput.doubleByteNBSP = false;
}

// Counts the translations of the open pages it would ask for.
class RetranslationCountingPrefs : public DlgPrefs {
 public:
  RetranslationCountingPrefs() : DlgPrefs(kPrefsOfficeTemplate, 0) {}
  int retranslations = 0;

 protected:
  // Counting replaces the real work, so the open page is not translated and the test sees only
  // whether OK asked for it.
  void RetranslateOpenPages() override { ++retranslations; }
};

TEST_F(PreferencesProgramTest, OnlyAChangedServerMarkupSettingTranslatesTheOpenPagesAgain) {
  ASSERT_TRUE(OpenPage("a.html", "<html><body><p>a</p></body></html>"));
  CorvelDoc* page = GetActiveCorvelView()->GetCorvelDocument();
  // Cleared before the dialogs run, so that a flag found set at the end can only come from them.
  page->SetModifiedFlag(FALSE);
  // Each edit is made relative to the present value, by adding a letter or flipping a flag. It is
  // therefore a real change whatever an earlier case left behind when it was accepted.
  const struct {
    const char* change;
    void (*edit)(DlgPrefs&);
    int retranslations;
  } cases[] = {
      {"nothing", [](DlgPrefs&) {}, 0},
      {"the dynamic text format", [](DlgPrefs& d) { d.invisibles.dynamicTextFormat += u"x"; }, 1},
      {"translating includes", [](DlgPrefs& d) { d.invisibles.translateSSIs = !d.invisibles.translateSSIs; }, 1},
      {"the invisibles shown", [](DlgPrefs& d) { d.invisibles.show ^= 1; }, 0},
  };
  for (const auto& c : cases) {
    // The dialog's copy stands for what a page changed in it.
    Steps([&c](DlgPrefs& dialog) {
      c.edit(dialog);
      PressPrefsButton(dialog.m_hWnd, IDOK);
    });
    // The counting class has to be run directly, since RunPreferencesDialog takes only a page and
    // could not be given it. A new object per case starts the count at 0, and Steps finds it
    // because it derives from DlgPrefs.
    RetranslationCountingPrefs dialog;
    ASSERT_EQ(dialog.DoModal(), IDOK) << c.change;
    EXPECT_EQ(dialog.retranslations, c.retranslations) << c.change;
  }
  // Selecting the page's selection again afterwards is no change to save.
  EXPECT_FALSE(page->IsModified());
}

// What a page's listeners are told of its edits.
class EditNotes : public EditListener {
 public:
  int OnEditBegin(const RunRange&, const EditDescriptor* descriptor) override {
    // An edit told without a descriptor is noted as -1, so it still takes its place in the list.
    opcodes.push_back(descriptor ? descriptor->GetOpcode() : -1);
    return 0;
  }
  int OnRangeChanged(const RunRange&, int) override { return 0; }
  int OnRangeWillChange(const RunRange&, int) override { return 0; }
  // The comma counts the commit and still returns 0, as the other callbacks do.
  int OnSelectionCommitted(const RunRange&) override { return ++commits, 0; }
  int OnEditEnd() override { return 0; }
  int OnDeferredRefresh() override { return 0; }
  int OnRefresh(int, int) override { return 0; }

  std::vector<int> opcodes;
  int commits = 0;
};

TEST_F(PreferencesProgramTest, OkSelectsTheActivePagesSelectionAgainAndEveryOpenPageAsksItsFormattingAfresh) {
  ASSERT_TRUE(OpenPage("other.html", "<html><body><p>other</p></body></html>"));
  CorvelDoc* other = GetActiveCorvelView()->GetCorvelDocument();
  ASSERT_TRUE(OpenPage("a.html", "<html><body><p>bold</p></body></html>"));
  CorvelView* view = GetActiveCorvelView();
  CorvelDoc* page = view->GetCorvelDocument();
  // Two separate documents are needed: the active one shows the selection being made again, the
  // other shows that pages in the background are reached too.
  ASSERT_NE(page, other);
  ::Run* text = page->GetBodyRun()->FirstChildRaw()->FirstChildRaw();
  ASSERT_TRUE(text && text->IsText());
  // As the user's click does: the caret in the page, whose view the
  // selection manager then follows.
  view->SetFocus();
  // Offset 2 puts the caret in the middle of "bold", between "bo" and "ld", so a caret moved to
  // either end of the text would be noticed.
  ASSERT_TRUE(view->PlaceCaret(RunPos{text, 2}));
  PumpUntilIdle();
  CorvelSelectionManager* selections = ViewSelectionManager();
  selections->Update();
  ICorvelSelection* selection = nullptr;
  ICorvelSelectionProvider* provider = nullptr;
  ASSERT_EQ(selections->GetSelection(&selection), S_OK);
  ASSERT_EQ(selection->GetProvider(&provider), S_OK);
  // The manager must already follow this view; with another provider the checks after the dialog
  // would say nothing about the page's selection.
  ASSERT_EQ(provider, static_cast<ICorvelSelectionProvider*>(view));
  // Taken as a copy, since the view's own range may change while the dialog is accepted.
  const RunRange selected = *view->GetSelectionRange();
  ASSERT_TRUE(selected.IsValid());
  // Both pages have a formatting state worked out for a range.
  for (CorvelDoc* doc : {page, other}) {
    RunRange whole;
    // The body run is both start and end of the span. Compute then leaves a valid range behind;
    // without that, finding an invalid one after OK would prove nothing.
    whole.SetRunSpan(doc->GetBodyRun(), doc->GetBodyRun());
    ASSERT_EQ(doc->GetDocState().Compute(whole), S_OK);
    RunRange known;
    doc->GetDocState().GetRange(&known);
    ASSERT_TRUE(known.IsValid());
  }
  EditNotes notes;
  EditListenerNode* node = nullptr;
  // Listening starts only now, so the notes hold no edits from opening the page or placing the
  // caret.
  ASSERT_EQ(page->AddListener(&notes, 0, &node), S_OK);
  Steps([](DlgPrefs& dialog) { PressPrefsButton(dialog.m_hWnd, IDOK); });
  const bool accepted = RunPreferencesDialog(kPrefsOfficeTemplate, 0);
  // The listener is a local object, so it is taken off before an assertion can leave the test and
  // the page keep a pointer to it.
  page->RemoveListener(&notes);
  ASSERT_TRUE(accepted);
  // Other edits may be told as well, so the opcode is searched for and the commits are only
  // required to be at least one.
  EXPECT_NE(std::find(notes.opcodes.begin(), notes.opcodes.end(), 125), notes.opcodes.end())
      << testing::PrintToString(notes.opcodes);
  EXPECT_GE(notes.commits, 1);
  EXPECT_TRUE(*view->GetSelectionRange() == selected);
  for (CorvelDoc* doc : {page, other}) {
    RunRange known;
    doc->GetDocState().GetRange(&known);
    EXPECT_FALSE(known.IsValid()) << "the next question works the state out again";
  }
}

TEST_F(PreferencesProgramTest, TheOfficePageKnowsOnlyItsOwnWords) {
  // The words are matched with regard to case: "link" checks its own button and is kept, while
  // "Link" is unknown, checks the button at offset 3 and is written back as "prompt".
  const struct {
    const char16_t* stored;
    int button;
    const char16_t* written;
  } cases[] = {
      {u"link", kDropContentRadio + 2, u"link"},
      {u"Link", kDropContentRadio + 3, u"prompt"},
      {u"skellion", kDropContentRadio + 1, u"skellion"},
  };
  for (const auto& c : cases) {
    pl::AppProfile().WriteProfileString(u"General Preferences", u"Drop Office Action", c.stored);
    bool checked = false;
    Steps([&](DlgPrefs& dialog) {
      // The button is read inside the steps because the page's window exists only while the dialog
      // is open.
      checked = ::IsDlgButtonChecked(Page(dialog, kPrefsOfficeTemplate), c.button) == BST_CHECKED;
      PressPrefsButton(dialog.m_hWnd, IDOK);
    });
    ASSERT_TRUE(RunPreferencesDialog(kPrefsOfficeTemplate, 0));
    EXPECT_TRUE(checked) << pl::ToUtf8(c.stored);
    EXPECT_EQ(StoredPref(u"General Preferences", u"Drop Office Action"), c.written);
  }
}

TEST_F(PreferencesProgramTest, APortOutOfRangeKeepsTheDialogOnTheFTPPageUntilCancel) {
  pl::AppProfile().WriteProfileInt(u"Site Preferences", u"Firewall Port", 21);
  bool stayed = false;
  int shownPage = 0;
  CString copied;
  Steps([&](DlgPrefs& dialog) {
    HWND page = Page(dialog, kPrefsSiteFTPTemplate);
    TypeInto(page, kFirewallHostEdit, u"gate.example");
    // Above 65535, the highest port number, so OK has to refuse it.
    TypeInto(page, kFirewallPortEdit, u"70000");
    PressPrefsButton(dialog.m_hWnd, IDOK);
    // Noted right after OK, before Steps presses Cancel and closes the dialog in any case.
    stayed = !PrefsDialogClosed(dialog.m_hWnd);
    shownPage = dialog.GetCurrentPage()->GetPageId();
    // The refused text has already been copied from the page into the dialog's values, so these
    // can hold input that was not accepted; only the profile shows what was.
    copied = dialog.values.Text(kFirewallPortValue);
  });
  EXPECT_FALSE(RunPreferencesDialog(kPrefsSiteFTPTemplate, 0));
  EXPECT_TRUE(stayed);
  EXPECT_EQ(shownPage, static_cast<int>(kPrefsSiteFTPTemplate));
  EXPECT_EQ(copied, u"70000");
  // Nothing is written when one value is refused: the old port stays, and the host typed beside
  // it, though acceptable, is not stored either.
  EXPECT_EQ(StoredNumber(u"Site Preferences", u"Firewall Port"), 21);
  EXPECT_EQ(StoredPref(u"Site Preferences", u"Firewall Host"), u"<none>");
}

TEST_F(PreferencesProgramTest, ANewPasswordTypedTwiceGetsAFreshCheckValue) {
  CString values[2];
  // The same password is set in two runs. Their check values must differ and yet both match it, so
  // a check value can be tested only with MatchesStartupCheckValue and not by comparing it with a
  // newly made one.
  for (CString& value : values) {
    Steps([](DlgPrefs& dialog) {
      HWND page = Page(dialog, kPrefsSecurityTemplate);
      // In the second round the box is already checked from the first; an unconditional click
      // would switch the password off.
      if (::IsDlgButtonChecked(page, kRequirePasswordCheck) != BST_CHECKED) ClickCheckBox(page, kRequirePasswordCheck);
      TypeInto(page, kNewPasswordEdit, u"Sesame9");
      TypeInto(page, kConfirmNewPasswordEdit, u"Sesame9");
      PressPrefsButton(dialog.m_hWnd, IDOK);
    });
    ASSERT_TRUE(RunPreferencesDialog(kPrefsSecurityTemplate, 0)) << messages_;
    value = StoredPref(u"Security Preferences", u"HCPWD");
    EXPECT_EQ(value.GetLength(), 240);
    EXPECT_TRUE(MatchesStartupCheckValue(u"Sesame9", value));
  }
  EXPECT_NE(values[0], values[1]);
  EXPECT_EQ(StoredNumber(u"Security Preferences", u"Require PWD"), 1);
  CString remembered;
  ASSERT_TRUE(LoadRememberedPassword(remembered));
  EXPECT_EQ(remembered, u"Sesame9");

  // OK without touching the edits keeps the value.
  Steps([](DlgPrefs& dialog) {
    // The page is shown so that it takes part in OK with its edits untouched, which must not count
    // as a new password.
    Page(dialog, kPrefsSecurityTemplate);
    PressPrefsButton(dialog.m_hWnd, IDOK);
  });
  ASSERT_TRUE(RunPreferencesDialog(kPrefsSecurityTemplate, 0));
  EXPECT_EQ(StoredPref(u"Security Preferences", u"HCPWD"), values[1]);
}

TEST_F(PreferencesProgramTest, ThePasswordStaysOnWhileSitesExist) {
  StorePassword(u"Sesame9");
  // With a site in the list, an unverified run finds the page's controls disabled. The password
  // has to count as accepted here, or the click below would not test the warning.
  app_->startupPasswordAccepted = TRUE;
  AddServerSite();
  // Messages add up over the test, so the search starts at this length and finds only what the
  // dialog says from here on.
  const size_t before = messages_.size();
  Steps([](DlgPrefs& dialog) {
    // StorePassword left the requirement on, so this click takes it off.
    ClickCheckBox(Page(dialog, kPrefsSecurityTemplate), kRequirePasswordCheck);
    PressPrefsButton(dialog.m_hWnd, IDOK);
  });
  // The refused OK leaves the dialog open, and the Cancel from Steps makes the call return false.
  EXPECT_FALSE(RunPreferencesDialog(kPrefsSecurityTemplate, 0));
  EXPECT_NE(
      messages_.find(pl::ToUtf8(LookupLocalizedString(u"czSecurity/prefsSecurity/SitesRemainingWarning")), before),
      std::string::npos);
  EXPECT_EQ(StoredNumber(u"Security Preferences", u"Require PWD"), 1);

  // Without sites it goes off, and the run counts as verified.
  CSites::Get().RemoveAll();
  // Set to FALSE so that the TRUE expected below can come only from accepting the dialog. The
  // steps installed above run again for this second call.
  app_->startupPasswordAccepted = FALSE;
  ASSERT_TRUE(RunPreferencesDialog(kPrefsSecurityTemplate, 0));
  EXPECT_EQ(StoredNumber(u"Security Preferences", u"Require PWD"), 0);
  EXPECT_TRUE(app_->startupPasswordAccepted);
}

TEST_F(PreferencesProgramTest, AnUnverifiedRunWithSitesCannotChangeTheSecurityPage) {
  StorePassword(u"Sesame9");
  // Check values differ from one making to the next, so the stored text itself is kept for the
  // comparison.
  const CString stored = StoredPref(u"Security Preferences", u"HCPWD");
  app_->startupPasswordAccepted = FALSE;
  AddServerSite();
  bool anyEnabled = false;
  Steps([&](DlgPrefs& dialog) {
    HWND page = Page(dialog, kPrefsSecurityTemplate);
    // One enabled control is enough to set the flag, so the expectation below covers the labels as
    // well as the boxes and edits.
    for (int id : {kRequirePasswordCheck, kAlwaysPromptCheck, kNewPasswordEdit, kConfirmNewPasswordEdit,
                   kNewPasswordLabel, kConfirmNewPasswordLabel})
      anyEnabled = anyEnabled || ::IsWindowEnabled(::GetDlgItem(page, id));
    // Setting the text works on a disabled edit too. The new password therefore does reach the
    // controls, and the page has to ignore it on OK.
    TypeInto(page, kNewPasswordEdit, u"Other1");
    TypeInto(page, kConfirmNewPasswordEdit, u"Other1");
    PressPrefsButton(dialog.m_hWnd, IDOK);
  });
  // OK is accepted here and not refused: the page passes its old values on, so the rest of the
  // dialog can still be saved in an unverified run.
  ASSERT_TRUE(RunPreferencesDialog(kPrefsSecurityTemplate, 0));
  EXPECT_FALSE(anyEnabled);
  EXPECT_EQ(StoredPref(u"Security Preferences", u"HCPWD"), stored);
  EXPECT_FALSE(app_->startupPasswordAccepted);
}

TEST_F(PreferencesProgramTest, StartUpAsksForThePasswordAndGivesThreeAttempts) {
  StorePassword(u"Sesame9");
  int asked = 0;
  // Installed directly, because Steps passes over a window that is not a DlgPrefs and the login
  // dialog would stay unanswered.
  pl::SetDialogAutomation([&](HWND dialog) {
    ++asked;
    for (const char16_t* typed : {u"one", u"two", u"three"}) {
      // A dialog that ends before the words run out must not be sent further input.
      if (PrefsDialogClosed(dialog)) break;
      ::SetWindowTextW(::GetDlgItem(dialog, kLoginPasswordEdit), typed);
      PressPrefsButton(dialog, IDOK);
    }
    if (!PrefsDialogClosed(dialog)) PressPrefsButton(dialog, IDCANCEL);
  });
  CString password;
  EXPECT_FALSE(app_->Startup().AcceptStartupPassword(password));
  // The three attempts belong to one dialog; a new dialog for each wrong entry would give 3.
  EXPECT_EQ(asked, 1);
  EXPECT_TRUE(password.IsEmpty());
  EXPECT_NE(messages_.find(pl::ToUtf8(LookupLocalizedString(u"czSecurity/loginPasswordDialog/loginFailure"))),
            std::string::npos);
}

}  // namespace

namespace {

TEST_F(PreferencesProgramTest, AcceptedSiteValuesReachTheSiteListSoItsOwnWriteKeepsThem) {
  const pl::Profile& profile = pl::AppProfile();
  // The profile says whether to show the dialog and the site list whether to hide it, so the
  // stored FALSE has to arrive as true in the list.
  profile.WriteProfileString(u"Site Preferences", u"Show Dependent File Dialog On Get/Check Out", u"FALSE");
  CSites& sites = CSites::Get();
  // The list starts with values opposite to the expected ones, so the checks below fail if the
  // dialog writes only the profile.
  sites.m_HideDependentDialogOnGet = false;
  sites.m_FirewallHost = u"old.example";
  Steps([](DlgPrefs& dialog) {
    HWND page = Page(dialog, kPrefsSiteFTPTemplate);
    TypeInto(page, kFirewallHostEdit, u"gate.example");
    TypeInto(page, kFirewallPortEdit, u"2121");
    PressPrefsButton(dialog.m_hWnd, IDOK);
  });
  ASSERT_TRUE(RunPreferencesDialog(kPrefsSiteFTPTemplate, 0));
  EXPECT_EQ(sites.m_FirewallHost, CString(u"gate.example"));
  // The port typed as text arrives in the list as a number.
  EXPECT_EQ(sites.m_FirewallPort, 2121);
  EXPECT_TRUE(sites.m_HideDependentDialogOnGet);
  // The site list writes its settings at exit: what the user accepted stays.
  sites.SaveToRegistry(1, false);
  // Had the list kept old.example, its own save would have put that back over the host just
  // accepted.
  EXPECT_EQ(StoredPref(u"Site Preferences", u"Firewall Host"), u"gate.example");
  EXPECT_EQ(StoredNumber(u"Site Preferences", u"Firewall Port"), 2121);
  EXPECT_EQ(StoredPref(u"Site Preferences", u"Show Dependent File Dialog On Get/Check Out"), u"FALSE");
}

}  // namespace
