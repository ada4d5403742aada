// The site definition dialog's cloaking and editor-compatibility pages on
// the program's own templates on the offscreen platform: what they show,
// what they write into the working copy and when, and what OK keeps.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/strings/string_tables.h"
#include "platform/dlg/dialog_manager.h"
#include "platform/fs/native_path.h"
#include "platform/fs/scratch_folder.h"
#include "platform/gdi/gui_runtime.h"
#include "shell/controls/choosers/question_dialogs.h"
#include "shell/controls/choosers/yes_to_all_dialog.h"
#include "siteviews/shared/definition/definition_test_support.h"
#include "siteviews/shared/definition/site_definition_dialog.h"
#include "siteviews/shared/definition/site_edit_page_cloaking.h"
#include "siteviews/shared/definition/site_edit_page_compatibility.h"
#include "siteviews/shared/definition/site_edit_page_site_map.h"
#include "siteviews/shared/definition/site_edit_page_workflow.h"

namespace {

using definition_testing::SiteListTest;

// Each test prepares Shop(), the site at index 0 of the list, then calls Run, whose steps work the
// open dialog by sending window messages to its real controls. During the steps
// dialog.Definition().site is the working copy and Shop() the listed site, so comparing the two
// shows when an edit crosses over.
class DefinitionPages : public SiteListTest {
 protected:
  DefinitionPages() : scratch_("ql-definition-pages") {}
  void SetUp() override {
    SiteListTest::SetUp();
    gdi::EnsureGuiApplication();
    pl::RegisterDialogClasses();
    std::filesystem::create_directories(ShopFolder());
    root_ = pl::FromNative(scratch_.path()) + u"\\Shop\\";
    AddSite(u"Shop", root_.GetString());
  }
  void TearDown() override {
    // A test that stopped early can leave its hook set, and some hooks hold references to the
    // test's locals, so the hook is dropped before the rest is torn down.
    pl::SetDialogAutomation(nullptr);
    SiteListTest::TearDown();
  }

  // Runs the dialog for the site at index 0 on a page; steps acts on it
  // once it is shown and must end it.
  static int Run(int page, const std::function<void(SiteDefnDlg&)>& steps) {
    SiteDefnDlg dialog(nullptr, 0, false, kAdvancedMode, page);
    pl::SetDialogAutomation([steps](HWND window) {
      auto* shown = dynamic_cast<SiteDefnDlg*>(CWnd::FromHandlePermanent(window));
      if (!shown) return;
      // Cleared before the steps run, so they cannot start twice and the slot is free for a hook
      // of their own, such as the one for the file picker.
      pl::SetDialogAutomation(nullptr);
      steps(*shown);
    });
    return static_cast<int>(dialog.DoModal());
  }
  static HWND Control(SiteDefnDlg& dialog, int page, int id) {
    return ::GetDlgItem(dialog.EditSheet().Page(page)->m_hWnd, id);
  }
  static std::u16string TextOf(SiteDefnDlg& dialog, int page, int id) {
    CString text;
    CWnd::FromHandle(Control(dialog, page, id))->GetWindowText(text);
    return text.GetString();
  }
  // As typed over the whole text: a multi-line edit reports no change
  // for a window text set by the program.
  static void Type(SiteDefnDlg& dialog, int page, int id, const char16_t* text) {
    ::SendMessageW(Control(dialog, page, id), EM_SETSEL, 0, -1);
    ::SendMessageW(Control(dialog, page, id), EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(text));
  }
  // BM_CLICK flips the box and notifies the parent as a mouse click would. SendMessage returns
  // only when the handlers are through, so a message box or picker the click raises runs inside
  // this call.
  static void Click(SiteDefnDlg& dialog, int page, int id) {
    ::SendMessageW(Control(dialog, page, id), BM_CLICK, 0, 0);
  }
  static bool Checked(SiteDefnDlg& dialog, int page, int id) {
    return ::SendMessageW(Control(dialog, page, id), BM_GETCHECK, 0, 0) == BST_CHECKED;
  }
  static void ChoosePage(SiteDefnDlg& dialog, int page) {
    CListSheet& sheet = dialog.Sheet();
    sheet.pageList.SetCurSel(page);
    // SetCurSel moves the selection without notifying the parent, so the LBN_SELCHANGE that a
    // user's click would cause is sent by hand.
    sheet.SendMessage(WM_COMMAND, MAKEWPARAM(CListSheet::kPageList, LBN_SELCHANGE),
                      reinterpret_cast<LPARAM>(sheet.pageList.m_hWnd));
  }
  // IDOK does not have to close the dialog: a failed check leaves it up, and the steps must then
  // press again or cancel.
  static void Press(SiteDefnDlg& dialog, int id) {
    ::SendMessageW(dialog.m_hWnd, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
  }
  static CSiteInfo& Shop() { return *CSites::Get().GetAt(0); }

  static void Write(const std::filesystem::path& path) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path) << "x";
  }
  std::filesystem::path ShopFolder() const { return std::filesystem::path(scratch_.path()) / "Shop"; }

  pl::ScratchFolder scratch_;
  CString root_;
  pl::ScriptedMessageBoxes boxes_;
};

// OK splits the text at blanks and tabs and lower-cases it: the three patterns typed give exactly
// three entries, the double space adding no empty one. The second run shows them joined by single
// spaces.
TEST_F(DefinitionPages, CloakedPatternsAreKeptAndShownInLowerCase) {
  Shop().m_CloakByPattern = false;
  ASSERT_EQ(Run(kCloakingPage,
                [&](SiteDefnDlg& dialog) {
                  EXPECT_TRUE(Checked(dialog, kCloakingPage, kCloakingEnableBox));
                  EXPECT_FALSE(::IsWindowEnabled(Control(dialog, kCloakingPage, kCloakedPatternsEdit)));
                  Click(dialog, kCloakingPage, kCloakByPatternBox);
                  EXPECT_TRUE(::IsWindowEnabled(Control(dialog, kCloakingPage, kCloakedPatternsEdit)));
                  EXPECT_TRUE(dialog.Definition().site.m_CloakByPattern) << "the switch reaches the copy at once";
                  EXPECT_FALSE(Shop().m_CloakByPattern);
                  Type(dialog, kCloakingPage, kCloakedPatternsEdit, u".PSD  .Fla\t.TMP");
                  Press(dialog, IDOK);
                }),
            IDOK);
  EXPECT_TRUE(Shop().m_CloakByPattern);
  EXPECT_EQ(Shop().m_CloakedPatterns, (std::vector<CString>{u".psd", u".fla", u".tmp"}));
  EXPECT_TRUE(boxes_.Shown().empty());
  Run(kCloakingPage, [&](SiteDefnDlg& dialog) {
    EXPECT_EQ(TextOf(dialog, kCloakingPage, kCloakedPatternsEdit), u".psd .fla .tmp");
    Press(dialog, IDCANCEL);
  });
}

// Three clicks on the enable box: off greys both other controls, on brings both back because the
// pattern switch was not touched, and off again is what OK stores.
TEST_F(DefinitionPages, CloakingOffDisablesBothOtherControlsAndReachesTheCopyAtOnce) {
  Shop().m_CloakByPattern = true;
  Run(kCloakingPage, [&](SiteDefnDlg& dialog) {
    const HWND patternBox = Control(dialog, kCloakingPage, kCloakByPatternBox);
    const HWND patterns = Control(dialog, kCloakingPage, kCloakedPatternsEdit);
    EXPECT_TRUE(::IsWindowEnabled(patternBox));
    EXPECT_TRUE(::IsWindowEnabled(patterns));
    Click(dialog, kCloakingPage, kCloakingEnableBox);
    EXPECT_FALSE(::IsWindowEnabled(patternBox));
    EXPECT_FALSE(::IsWindowEnabled(patterns));
    EXPECT_FALSE(dialog.Definition().site.m_CloakingEnabled);
    EXPECT_TRUE(Shop().m_CloakingEnabled) << "the list waits for OK";
    Click(dialog, kCloakingPage, kCloakingEnableBox);
    EXPECT_TRUE(::IsWindowEnabled(patternBox));
    EXPECT_TRUE(::IsWindowEnabled(patterns)) << "cloaking by pattern was still on";
    Click(dialog, kCloakingPage, kCloakingEnableBox);
    Press(dialog, IDOK);
  });
  EXPECT_FALSE(Shop().m_CloakingEnabled);
}

// Upper case and a missing dot are both recognised, so ".DWT" and "lbi" warn. "x.dwt" is more than
// the bare extension and does not, and ".lbi" passes while cloaking by pattern is off.
TEST_F(DefinitionPages, CloakingTemplatesOrLibraryItemsByPatternIsWarnedAbout) {
  struct Case {
    const char16_t* patterns;
    bool byPattern;
    bool warned;
  } const cases[] = {{u".DWT", true, true},
                     {u"lbi .png", true, true},
                     {u".lbi", false, false},
                     {u"x.dwt", true, false},
                     {u".png", true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(pl::ToUtf8(c.patterns));
    Shop().m_CloakByPattern = c.byPattern;
    pl::ScriptedMessageBoxes boxes;
    Run(kCloakingPage, [&](SiteDefnDlg& dialog) {
      Type(dialog, kCloakingPage, kCloakedPatternsEdit, c.patterns);
      Press(dialog, IDOK);
    });
    ASSERT_EQ(boxes.Shown().size(), c.warned ? 1u : 0u);
    if (c.warned) {
      EXPECT_EQ(boxes.Shown()[0].text, LookupNumberedString(kCloakedSiteFilesText));
    }
  }
}

TEST_F(DefinitionPages, TheCompatibilityAddressIsStoredAsTypedOrAsAFullAddress) {
  struct Case {
    const char16_t* typed;
    const char16_t* stored;
  } const cases[] = {{u" shop.test ", u" shop.test "},
                     {u"  http://shop.test/a ", u"http://shop.test/a/"},
                     {u"http://", u"http://"},
                     {u"https://shop.test/", u"https://shop.test/"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(pl::ToUtf8(c.typed));
    Shop().m_RootURL = u"http://old.test/";
    Run(kCompatibilityPage, [&](SiteDefnDlg& dialog) {
      const HWND address = Control(dialog, kCompatibilityPage, kCompatibilityAddressEdit);
      // The site already has an address, yet box and field start out empty, so what OK stores can
      // only come from the typing below.
      EXPECT_FALSE(Checked(dialog, kCompatibilityPage, kCompatibilityBox));
      EXPECT_FALSE(::IsWindowVisible(address));
      EXPECT_EQ(TextOf(dialog, kCompatibilityPage, kCompatibilityAddressEdit), u"") << "the page starts empty";
      Click(dialog, kCompatibilityPage, kCompatibilityBox);
      EXPECT_FALSE(::IsWindowVisible(address)) << "the field appears when the page is shown again";
      ChoosePage(dialog, kLocalFolderPage);
      ChoosePage(dialog, kCompatibilityPage);
      EXPECT_TRUE(::IsWindowVisible(address));
      EXPECT_TRUE(::IsWindowVisible(Control(dialog, kCompatibilityPage, 11022)));
      Type(dialog, kCompatibilityPage, kCompatibilityAddressEdit, c.typed);
      Press(dialog, IDOK);
    });
    EXPECT_EQ(Shop().m_RootURL, c.stored);
  }
}

// The field is hidden while the box is clear, but messages still reach a hidden control, so text
// can get in. The box decides whether it is stored.
TEST_F(DefinitionPages, AnAddressTypedWithTheBoxClearedIsNotStored) {
  Shop().m_RootURL = u"http://old.test/";
  Run(kCompatibilityPage, [&](SiteDefnDlg& dialog) {
    Type(dialog, kCompatibilityPage, kCompatibilityAddressEdit, u"http://new.test");
    Press(dialog, IDOK);
  });
  EXPECT_EQ(Shop().m_RootURL, u"http://old.test/");
}

// Refusing to create the page keeps the dialog open, and the next OK asks afresh. The third answer
// agrees, so start.htm is written with some content and the dialog closes with IDOK.
TEST_F(DefinitionPages, AMissingHomePageIsOfferedForCreationEachTimeUntilItExists) {
  boxes_.Answer(IDCANCEL);
  boxes_.Answer(IDCANCEL);
  boxes_.Answer(IDOK);
  int tries = 0;
  ASSERT_EQ(Run(kSiteMapPage,
                [&](SiteDefnDlg& dialog) {
                  Type(dialog, kSiteMapPage, kSiteMapHomePageEdit, u"start.htm");
                  for (tries = 1; tries <= 3 && ::IsWindow(dialog.m_hWnd); ++tries) Press(dialog, IDOK);
                }),
            IDOK);
  // The counter ends one past the last press, so 4 means three presses; a dialog that closed at
  // the second would have left 3.
  EXPECT_EQ(tries, 4);
  CString question;
  FormatNumberedString(question, kCreateHomePageText, u"start.htm");
  ASSERT_EQ(boxes_.Shown().size(), 3u) << Texts(boxes_.Shown());
  for (const auto& box : boxes_.Shown()) EXPECT_EQ(box.text, question.GetString());
  EXPECT_EQ(Shop().m_HomePage, root_ + u"start.htm") << "a bare name is taken in the local root";
  EXPECT_TRUE(std::filesystem::is_regular_file(ShopFolder() / "start.htm"));
  EXPECT_GT(std::filesystem::file_size(ShopFolder() / "start.htm"), 0u);
}

// The stored home page does not exist, so choosing a label already raises the creation question;
// Cancel declines it, but the choice stays. The folder typed next lies outside the root and brings
// the warning about the root, not a second creation question, and OK still saves the label choice.
TEST_F(DefinitionPages, ALabelChoiceChecksTheHomePageFirstAndAHomePageOutsideTheRootIsWarnedAbout) {
  Shop().m_HomePage = root_ + u"gone.htm";
  boxes_.Answer(IDCANCEL);
  Run(kSiteMapPage, [&](SiteDefnDlg& dialog) {
    Click(dialog, kSiteMapPage, kSiteMapPageTitlesChoice);
    EXPECT_EQ(boxes_.Shown().size(), 1u) << "the choice runs the page's checks";
    EXPECT_TRUE(Checked(dialog, kSiteMapPage, kSiteMapPageTitlesChoice));
    EXPECT_FALSE(Checked(dialog, kSiteMapPage, kSiteMapFileNamesChoice));
    std::filesystem::create_directories(std::filesystem::path(scratch_.path()) / "Other");
    Type(dialog, kSiteMapPage, kSiteMapHomePageEdit, (pl::FromNative(scratch_.path()) + u"\\Other\\").c_str());
    Press(dialog, IDOK);
  });
  ASSERT_EQ(boxes_.Shown().size(), 2u) << Texts(boxes_.Shown());
  EXPECT_EQ(boxes_.Shown()[1].text, LookupNumberedString(kHomePageNotInRootText));
  EXPECT_TRUE(Shop().m_ShowPageTitles);
}

// The single widths go only when the common width changes. It starts at 125, so typing 125 keeps
// them; the second case goes from 125 to 90 and clears the list.
TEST_F(DefinitionPages, ANewColumnWidthDropsTheWidthsOfSingleColumns) {
  struct Case {
    const char16_t* columns;
    const char16_t* width;
    bool dropped;
  } const cases[] = {{u"4", u"125", false}, {u"200", u"90", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(pl::ToUtf8(c.width));
    Shop().m_SiteViewColumns.clear();
    Shop().m_SiteViewColumns.push_back(std::make_unique<SiteViewColumn>(SiteViewColumn{160, 2}));
    Run(kSiteMapPage, [&](SiteDefnDlg& dialog) {
      Type(dialog, kSiteMapPage, kSiteMapColumnsEdit, c.columns);
      Type(dialog, kSiteMapPage, kSiteMapWidthEdit, c.width);
      Press(dialog, IDOK);
    });
    EXPECT_EQ(Shop().m_SiteViewColumns.empty(), c.dropped);
    EXPECT_EQ(Shop().m_ColumnWidth, std::stoi(pl::ToUtf8(c.width)));
    EXPECT_EQ(Shop().m_PagesPerRow, std::stoi(pl::ToUtf8(c.columns)));
  }
  EXPECT_TRUE(boxes_.Shown().empty()) << Texts(boxes_.Shown());
}

// 69 fails the range check: one box appears, the dialog stays open and the width remains 125.
TEST_F(DefinitionPages, ANumberOutOfRangeKeepsTheDialog) {
  Run(kSiteMapPage, [&](SiteDefnDlg& dialog) {
    Type(dialog, kSiteMapPage, kSiteMapWidthEdit, u"69");
    Press(dialog, IDOK);
    EXPECT_TRUE(::IsWindow(dialog.m_hWnd) && ::IsWindowVisible(dialog.m_hWnd));
    Press(dialog, IDCANCEL);
  });
  EXPECT_EQ(boxes_.Shown().size(), 1u);
  EXPECT_EQ(Shop().m_ColumnWidth, 125);
}

TEST_F(DefinitionPages, TheBrowseButtonPicksTheHomePageInTheLocalRoot) {
  Write(ShopFolder() / "pages" / "home.htm");
  const CString chosen = root_ + u"pages\\home.htm";
  CString pickerTitle;
  Run(kSiteMapPage, [&](SiteDefnDlg& dialog) {
    // The picker is modal and opens inside the click, so its hook must be set before the button is
    // pressed. Control 1148 marks the window as the picker and takes the path.
    pl::SetDialogAutomation([&](HWND picker) {
      if (!::GetDlgItem(picker, 1148)) return;
      pl::SetDialogAutomation(nullptr);
      CWnd::FromHandle(picker)->GetWindowText(pickerTitle);
      ::SetDlgItemTextW(picker, 1148, chosen.GetString());
      ::SendMessageW(picker, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    });
    Click(dialog, kSiteMapPage, kSiteMapBrowseButton);
    EXPECT_EQ(TextOf(dialog, kSiteMapPage, kSiteMapHomePageEdit), chosen.GetString());
    EXPECT_EQ(dialog.Definition().site.m_HomePage, chosen) << "the choice reaches the copy at once";
    Press(dialog, IDOK);
  });
  EXPECT_EQ(pickerTitle, LookupNumberedString(kHomePagePickerTitleText));
  EXPECT_EQ(Shop().m_HomePage, chosen);
  EXPECT_TRUE(boxes_.Shown().empty()) << Texts(boxes_.Shown());
}

// Nothing is typed: the index.html found in the local root is filled into the field, and OK stores
// it like typed text.
TEST_F(DefinitionPages, TheFirstShowingOffersTheDefaultPageOfTheLocalRoot) {
  {
    std::ofstream page(ShopFolder() / "index.html");
    page << "<html></html>";
  }
  Run(kSiteMapPage, [&](SiteDefnDlg& dialog) {
    EXPECT_EQ(TextOf(dialog, kSiteMapPage, kSiteMapHomePageEdit), (root_ + u"index.html").GetString());
    Press(dialog, IDOK);
  });
  EXPECT_EQ(Shop().m_HomePage, root_ + u"index.html");
}

// A local folder with notes of existing pages, orphaned notes, other files
// in "_notes" folders, script folders and a link to a folder outside.
class DesignNotes : public DefinitionPages {
 protected:
  void SetUp() override {
    DefinitionPages::SetUp();
    // With sharing on, clearing a box would first ask about the columns and use up an answer meant
    // for the clean-up.
    Shop().m_ShareColumns = false;
    MakeFiles();
  }
  void MakeFiles() {
    // Starting from nothing lets a test call this again for its next case. Creating a link fails
    // where one exists, so the old tree goes first; remove_all deletes a link, not its target.
    std::filesystem::remove_all(ShopFolder());
    std::filesystem::remove_all(Outside());
    // A note carries its page's name plus .qno and lies in "_notes" beside the page:
    // _notes/a.htm.qno belongs to a.htm. The gone.htm notes have no page. Neither have those in
    // the two script folders, so their survival shows that those folders are skipped.
    for (const char* file : {"a.htm", "_notes/a.htm.qno", "_notes/gone.htm.qno", "_notes/readme.txt", "sub/d.htm",
                             "sub/_notes/d.htm.qno", "sub/_notes/gone.htm.qno", "sub/_notes/other.txt",
                             "_qvDBScripts/_notes/x.htm.qno", "_qvServerScripts/sub/_notes/y.htm.qno"})
      Write(ShopFolder() / file);
    Write(Outside() / "_notes" / "z.htm.qno");
    // Two ways out of the local folder: a link to a folder containing "_notes", and below a
    // "_notes" that is itself a link. z.htm.qno has no page, so following either would delete it.
    std::filesystem::create_directory_symlink(Outside(), ShopFolder() / "linked");
    std::filesystem::create_directories(ShopFolder() / "sub" / "more");
    std::filesystem::create_directory_symlink(Outside() / "_notes", ShopFolder() / "sub" / "more" / "_notes");
  }
  std::filesystem::path Outside() const { return std::filesystem::path(scratch_.path()) / "Outside"; }
  // The files left, relative to the local folder, links not followed.
  std::vector<std::string> Left() const {
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(ShopFolder())) {
      if (!entry.is_symlink() && entry.is_regular_file())
        left.push_back(std::filesystem::relative(entry.path(), ShopFolder()).generic_string());
    }
    std::sort(left.begin(), left.end());
    return left;
  }
  // Answers each per-note question with the next answer.
  static void AnswerNoteQuestions(std::vector<int>& answers, int& asked) {
    // Unlike the hook in Run this one stays set, as questions follow one another. It refers to
    // answers and asked, so the caller must clear it before they go. The answer is posted, so the
    // question takes it in its own message loop.
    pl::SetDialogAutomation([&answers, &asked](HWND window) {
      if (!dynamic_cast<CYNDlg*>(CWnd::FromHandlePermanent(window))) return;
      // Past the end of the list the answer is Cancel, so a surplus question shows as a wrong
      // count instead of a hang.
      const int answer = static_cast<size_t>(asked) < answers.size() ? answers[asked] : IDCANCEL;
      ++asked;
      ::PostMessageW(window, WM_COMMAND, MAKEWPARAM(answer, BN_CLICKED), 0);
    });
  }
};

// The button deletes from disk at once, so the files are gone although the dialog is cancelled.
// Only the two gone.htm notes go; readme.txt and other.txt are not notes.
TEST_F(DesignNotes, CleanUpWithNotesOnDeletesOnlyOrphanedNotes) {
  boxes_.Answer(IDYES);
  Run(kDesignNotesPage, [&](SiteDefnDlg& dialog) {
    Click(dialog, kDesignNotesPage, kCleanUpNotesButton);
    Press(dialog, IDCANCEL);
  });
  ASSERT_EQ(boxes_.Shown().size(), 1u) << Texts(boxes_.Shown());
  EXPECT_EQ(boxes_.Shown()[0].text, LookupNumberedString(kCleanUpNotesText));
  EXPECT_EQ(Left(), (std::vector<std::string>{"_notes/a.htm.qno", "_notes/readme.txt", "_qvDBScripts/_notes/x.htm.qno",
                                              "_qvServerScripts/sub/_notes/y.htm.qno", "a.htm", "sub/_notes/d.htm.qno",
                                              "sub/_notes/other.txt", "sub/d.htm"}));
  EXPECT_TRUE(std::filesystem::exists(Outside() / "_notes" / "z.htm.qno")) << "links are not followed";
}

// Two notes have pages, a.htm and sub/d.htm, so No twice and OK twice each take two questions, and
// a No does not end the run. Yes to all covers both after one question. The orphaned gone.htm note
// goes in each case.
TEST_F(DesignNotes, CleanUpWithNotesOffAsksForEachKeptNote) {
  struct Case {
    std::vector<int> answers;
    int asked;
    bool keptNotesLeft;
  } const cases[] = {{{kAnswerNo, kAnswerNo}, 2, true}, {{kAnswerYesToAll}, 1, false}, {{IDOK, IDOK}, 2, false}};
  for (const Case& c : cases) {
    MakeFiles();
    std::vector<int> answers = c.answers;
    int asked = 0;
    pl::ScriptedMessageBoxes boxes;
    boxes.Answer(IDYES);
    Run(kDesignNotesPage, [&](SiteDefnDlg& dialog) {
      // Only the page's box is cleared, nothing is saved, and the clean-up already acts as for a
      // site without notes.
      Click(dialog, kDesignNotesPage, kMaintainNotesBox);
      AnswerNoteQuestions(answers, asked);
      Click(dialog, kDesignNotesPage, kCleanUpNotesButton);
      pl::SetDialogAutomation(nullptr);
      Press(dialog, IDCANCEL);
    });
    EXPECT_EQ(asked, c.asked);
    const std::vector<std::string> left = Left();
    EXPECT_EQ(std::count(left.begin(), left.end(), "_notes/a.htm.qno"), c.keptNotesLeft ? 1 : 0);
    EXPECT_EQ(std::count(left.begin(), left.end(), "sub/_notes/d.htm.qno"), c.keptNotesLeft ? 1 : 0);
    EXPECT_EQ(std::count(left.begin(), left.end(), "_notes/gone.htm.qno"), 0);
    EXPECT_EQ(std::count(left.begin(), left.end(), "_qvDBScripts/_notes/x.htm.qno"), 1);
  }
}

// One Yes covers every note, without a question for each. In sub the whole "_notes" folder goes,
// other.txt included, while the root's folder loses its notes but keeps readme.txt.
TEST_F(DesignNotes, TurningNotesOffOffersToDeleteEveryNoteButTheRootKeepsItsOtherFiles) {
  boxes_.Answer(IDYES);
  ASSERT_EQ(Run(kDesignNotesPage,
                [&](SiteDefnDlg& dialog) {
                  Click(dialog, kDesignNotesPage, kMaintainNotesBox);
                  EXPECT_FALSE(::IsWindowEnabled(Control(dialog, kDesignNotesPage, kUploadNotesBox)));
                  Press(dialog, IDOK);
                }),
            IDOK);
  ASSERT_EQ(boxes_.Shown().size(), 1u) << Texts(boxes_.Shown());
  EXPECT_EQ(boxes_.Shown()[0].text, LookupNumberedString(kDeleteAllNotesText));
  EXPECT_EQ(Left(), (std::vector<std::string>{"_notes/readme.txt", "_qvDBScripts/_notes/x.htm.qno",
                                              "_qvServerScripts/sub/_notes/y.htm.qno", "a.htm", "sub/d.htm"}));
  EXPECT_FALSE(std::filesystem::exists(ShopFolder() / "sub" / "_notes"));
  EXPECT_TRUE(std::filesystem::exists(Outside() / "_notes" / "z.htm.qno"));
  EXPECT_FALSE(Shop().m_UseMetafile);
  EXPECT_FALSE(Shop().m_UploadMetafile);
}

// Cancel undoes the first click, so nothing changes. OK to the second question clears uploading
// and sharing together. Notes themselves stay on, so closing the dialog offers no deletion and the
// count ends at two.
TEST_F(DesignNotes, KeepingTheColumnsSharedLeavesBothBoxesSet) {
  Shop().m_ShareColumns = true;
  boxes_.Answer(IDCANCEL);
  boxes_.Answer(IDOK);
  Run(kDesignNotesPage, [&](SiteDefnDlg& dialog) {
    Click(dialog, kDesignNotesPage, kMaintainNotesBox);
    EXPECT_TRUE(Checked(dialog, kDesignNotesPage, kMaintainNotesBox));
    EXPECT_TRUE(Checked(dialog, kDesignNotesPage, kUploadNotesBox));
    EXPECT_TRUE(dialog.Definition().site.m_ShareColumns);
    Click(dialog, kDesignNotesPage, kUploadNotesBox);
    EXPECT_FALSE(dialog.Definition().site.m_ShareColumns) << "agreeing stops the sharing";
    EXPECT_FALSE(dialog.Definition().site.m_UploadMetafile);
    Press(dialog, IDOK);
  });
  ASSERT_EQ(boxes_.Shown().size(), 2u) << Texts(boxes_.Shown());
  EXPECT_EQ(boxes_.Shown()[0].text, LookupNumberedString(kStopSharingColumnsText));
  EXPECT_TRUE(Shop().m_UseMetafile);
  EXPECT_FALSE(Shop().m_UploadMetafile);
  EXPECT_FALSE(Shop().m_ShareColumns);
}

TEST(SiteAddress, OnlyAFullAddressIsNormalized) {
  struct Case {
    const char16_t* text;
    bool full;
    const char16_t* after;
  } const cases[] = {{u" http://a.test ", true, u"http://a.test/"},
                     {u"ftp://a/b/", true, u"ftp://a/b/"},
                     {u"  ", false, u""},
                     {u"a.test", false, u"a.test"},
                     {u" http:// ", false, u"http://"}};
  for (const Case& c : cases) {
    CString text = c.text;
    EXPECT_EQ(NormalizeSiteAddress(text), c.full) << pl::ToUtf8(c.text);
    EXPECT_EQ(text, c.after) << pl::ToUtf8(c.text);
  }
}

}  // namespace
