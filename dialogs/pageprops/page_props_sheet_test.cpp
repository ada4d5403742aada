// The page properties sheet, its pages and the encoding dialog on real
// windows over real pages: what opens for which page and role, the start
// pages, the fields' checks and what OK, Apply and the reload write.
#include "dialogs/pageprops/page_props_sheet.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "SiteFTP/definitions/working_online.h"
#include "dialogs/pageprops/page_props_appearance_page.h"
#include "dialogs/pageprops/page_props_encoding_dialog.h"
#include "dialogs/pageprops/page_props_font_page.h"
#include "dialogs/pageprops/page_props_link_pages.h"
#include "dialogs/pageprops/page_props_title_page.h"
#include "engine/document/core/corvel_doc.h"
#include "engine/document/core/corvel_doc_test_support.h"
#include "foundation/desktop/normalization_controls.h"
#include "images/store/store_test_support.h"
#include "images/store/url_object_store.h"
#include "platform/dlg/dialog_manager.h"
#include "platform/dlg/testing/dialog_testing.h"
#include "platform/menu/menu.h"
#include "platform/win/system/message_box.h"
#include "script/api/roles/role_settings.h"
#include "shell/dialogs/testing/program_dialog_test.h"

namespace {

// One static object, because the function that UseRole installs returns its address. SetUp puts it
// back to defaults, so no setting leaks into the next test.
RoleSettings& PagePropsTestRole() {
  static RoleSettings role;
  return role;
}

// Runs the dialogs on documents written to a scratch folder. Open loads a document, RunSheet works
// a sheet from inside its modal loop, and message boxes are answered by a hook that keeps their
// texts in boxes_ and returns answer_.
class PagePropsSheetTest : public ProgramDialogTest {
 protected:
  void SetUp() override {
    ProgramDialogTest::SetUp();
    SetUpDialogs(u"PagePropsSheet", {"page_dialogs.xml", "page_workflow.xml"});
    PagePropsTestRole() = RoleSettings();
    pl::SetMessageBoxHook([this](const pl::MessageBoxRequest& request) {
      boxes_.push_back(pl::ToUtf8(request.text));
      return answer_;
    });
  }
  void TearDown() override {
    // The message box hook captures this fixture, so it has to go before the fixture does.
    // Resetting the neighbours takes away the role that UseRole installed.
    GetRoleSettingsNeighbours() = RoleSettingsNeighbours();
    pl::SetDialogAutomation(nullptr);
    pl::SetMessageBoxHook(nullptr);
    ProgramDialogTest::TearDown();
  }
  // The role every page reads from now on.
  static RoleSettings& UseRole() {
    // Until a test calls this, no role is installed and the mode is CSS. The returned object is
    // the live one, so a later change to it takes effect at the next read.
    GetRoleSettingsNeighbours().currentGroupSettings = [] { return &PagePropsTestRole(); };
    return PagePropsTestRole();
  }

  // Replaces the document of an earlier Open, which is destroyed here; pointers into it must not
  // be kept.
  void Open(const std::string& page, const char* name = "page.html") {
    holder_ = std::make_unique<CorvelDoc>();
    doc_ = holder_.get();
    ASSERT_TRUE(doc_->OnOpenDocument(pages_.Write(name, page)));
  }
  // The body tag is passed whole, so that a test can give it attributes.
  void OpenBody(const std::string& head, const std::string& bodyTag = "<body>") {
    Open("<html><head><title>Old title</title>" + head + "</head>" + bodyTag + "<p>x</p></body></html>");
  }
  // The document as it stands in memory, so edits show without saving.
  std::string Source() {
    CString text;
    EXPECT_TRUE(doc_->WriteSource(text));
    return pl::ToUtf8(text.View());
  }

  // Runs the sheet; act sees it once it waits for input and must end it.
  void RunSheet(int mode, int startPage, const std::function<void(CorvelPPPagePropsGeneral&)>& act) {
    CorvelPPPagePropsGeneral sheet(nullptr, nullptr, mode, CorvelPPPagePropsGeneral::kTemplate, doc_, startPage);
    bool acted = false;
    pl::SetDialogAutomation([&](HWND dialog) {
      // The automation may be called again and for other windows, such as a message box; act runs
      // once and only for this sheet.
      if (acted || dialog != sheet.m_hWnd) return;
      acted = true;
      act(sheet);
      // Ends a sheet that act left open, for example after a refused OK; DoModal would not return
      // otherwise.
      if (!pl::DialogEnded(sheet.m_hWnd)) sheet.EndDialog(IDCANCEL);
    });
    sheet.DoModal();
    // The callback refers to locals of this method, so it is taken away before they end.
    pl::SetDialogAutomation(nullptr);
    // Without this, a sheet that never reached act would pass with none of its checks made.
    EXPECT_TRUE(acted);
  }
  template <class Page>
  static Page* Shown(CorvelPPPagePropsGeneral& sheet) {
    // Null when the page in front is of another class, so a non-null result also tells which page
    // is shown.
    return dynamic_cast<Page*>(sheet.GetCurrentPage());
  }
  // The queue is drained only while the dialog runs: draining it after the
  // dialog ended would take the message its modal loop waits for.
  static void Command(CWnd& window, int id, WORD code) {
    // Same form as a control's own notice to its parent: the id and code in wParam, the control's
    // window in lParam. SendMessage returns after the handler has run.
    window.SendMessage(WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(::GetDlgItem(window.m_hWnd, id)));
    // The window may be a page inside the sheet, while it is the outermost dialog that ends.
    HWND top = window.m_hWnd;
    while (::GetParent(top)) top = ::GetParent(top);
    if (!pl::DialogEnded(top)) PumpUntilIdle();
  }
  // Whether the combo box has an edit field that keeps typed text.
  static bool Editable(CWnd& page, int id) {
    // The two low style bits hold the combo box kind as a number: 1 simple, 2 drop-down, 3
    // drop-down list. All of it is compared, because testing bit 2 alone would also accept the
    // list kind, which keeps no typed text.
    return (::GetWindowLongPtrW(::GetDlgItem(page.m_hWnd, id), GWL_STYLE) & 3) == CBS_DROPDOWN;
  }
  // Sets the text without moving the focus, so a check that runs on losing the focus has to be
  // started with a kill-focus Command.
  static void Type(CWnd& page, int id, const CString& text) {
    ::SetWindowTextW(::GetDlgItem(page.m_hWnd, id), text.GetString());
    PumpUntilIdle();
  }
  static std::u16string TextOf(CWnd& page, int id) { return dlgtest::TextOf(::GetDlgItem(page.m_hWnd, id)); }
  static void ChooseCodePage(CWnd& page, int id, int codePage) {
    const HWND box = ::GetDlgItem(page.m_hWnd, id);
    const auto count = ::SendMessageW(box, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i)
      if (::SendMessageW(box, CB_GETITEMDATA, i, 0) == codePage) ::SendMessageW(box, CB_SETCURSEL, i, 0);
    // CB_SETCURSEL does not notify the parent, so the change notice is sent by hand. It is sent
    // even when the code page is not in the list and the selection stayed as it was.
    Command(page, id, CBN_SELCHANGE);
  }
  static bool Enabled(CWnd& page, int id) { return ::IsWindowEnabled(::GetDlgItem(page.m_hWnd, id)) != FALSE; }

  DocumentTestServices services_;
  ScratchFolder pages_{"page_props_sheet"};
  std::unique_ptr<CorvelDoc> holder_;
  // Borrowed from holder_, which owns the document.
  CorvelDoc* doc_ = nullptr;
  std::vector<std::string> boxes_;
  // What each message box returns; a test sets it before the box is due.
  int answer_ = IDOK;
};

TEST_F(PagePropsSheetTest, WhatOpensFollowsTheDocumentKindTheModeAndTheTemplateRegions) {
  Open("<?xml version=\"1.0\"?><note><to>a</to></note>", "note.xml");
  int mode = -1;
  EXPECT_EQ(ChoosePagePropsOpening(*doc_, mode), PagePropsOpening::kEncodingDialog);

  OpenBody("");
  EXPECT_EQ(ChoosePagePropsOpening(*doc_, mode), PagePropsOpening::kSheet);
  EXPECT_EQ(mode, kPagePropsCSS) << "no role: CSS";
  UseRole().fontUseCss = false;
  // Only the mode is of interest here: the role's fontUseCss alone turns it from CSS to
  // attributes.
  ChoosePagePropsOpening(*doc_, mode);
  EXPECT_EQ(mode, kPagePropsAttributes);

  // An instance whose head is locked but whose body is an editable region.
  Open(
      "<html><!-- InstanceBegin template=\"/Templates/t.dwt\" --><head><title>t</title></head>"
      "<body><!-- InstanceBeginEditable name=\"main\" --><p>x</p><!-- InstanceEndEditable --></body>"
      "<!-- InstanceEnd --></html>");
  ASSERT_TRUE(doc_->IsTemplateInstance());
  UseRole().fontUseCss = true;
  // CSS mode does not take the body into account: with no editable region in the head the answer
  // is kLocked.
  EXPECT_EQ(ChoosePagePropsOpening(*doc_, mode), PagePropsOpening::kLocked);
  UseRole().fontUseCss = false;
  EXPECT_EQ(ChoosePagePropsOpening(*doc_, mode), PagePropsOpening::kLocked) << "the BODY tag itself is locked";

  // The BODY tag inside an editable region: attribute mode may change it.
  Open(
      "<html><!-- InstanceBegin template=\"/Templates/t.dwt\" --><head><title>t</title></head>"
      "<!-- InstanceBeginEditable name=\"page\" --><body><p>x</p></body><!-- InstanceEndEditable -->"
      "<!-- InstanceEnd --></html>");
  ASSERT_TRUE(doc_->IsTemplateInstance());
  // The role still has fontUseCss false from above, as Open does not reset it, so this is
  // attribute mode.
  EXPECT_EQ(ChoosePagePropsOpening(*doc_, mode), PagePropsOpening::kSheet);
  UseRole().fontUseCss = true;
  EXPECT_EQ(ChoosePagePropsOpening(*doc_, mode), PagePropsOpening::kLocked) << "CSS mode needs the head";
}

TEST_F(PagePropsSheetTest, StartPagesAndThePagesOfEachMode) {
  OpenBody("");
  struct Case {
    int mode;
    int startPage;
    int pages;
    int shown;
  };
  // Attribute mode has two pages and CSS mode four, since links and headings are added only there.
  // Start page 1 asks for the number of the CSS form of the appearance page, which attribute mode
  // does not list, so the title page stays in front. Start page 4 asks for 28027, which no page
  // has, with the same result in CSS mode.
  const Case cases[] = {
      {kPagePropsAttributes, 1, 2, PagePropsTitleEncoding::kTemplate},
      {kPagePropsAttributes, 2, 2, PagePropsTitleEncoding::kTemplate},
      {kPagePropsAttributes, 3, 2, PagePropsTitleEncoding::kTemplate},
      {kPagePropsCSS, 0, 4, PagePropsTitleEncoding::kTemplate},
      {kPagePropsCSS, 1, 4, PagePropsAppearance::kCSSTemplate},
      {kPagePropsCSS, 3, 4, PagePropsHeadings::kTemplate},
      {kPagePropsCSS, 4, 4, PagePropsTitleEncoding::kTemplate},
  };
  for (const Case& c : cases)
    RunSheet(c.mode, c.startPage, [&](CorvelPPPagePropsGeneral& sheet) {
      EXPECT_EQ(sheet.Sheet().PageCount(), c.pages) << c.mode << " " << c.startPage;
      EXPECT_EQ(sheet.GetCurrentPage()->GetPageId(), c.shown) << c.mode << " " << c.startPage;
    });
}

TEST_F(PagePropsSheetTest, ATitleOfSpacesIsRefusedAndTheUnicodeOptionsFollowTheEncoding) {
  OpenBody("");
  // Taken before the sheet opens, to compare with the source after the refused OK.
  const std::string before = Source();
  RunSheet(kPagePropsCSS, 0, [&](CorvelPPPagePropsGeneral& sheet) {
    auto* page = Shown<PagePropsTitleEncoding>(sheet);
    ASSERT_NE(page, nullptr);
    // 65001 is UTF-8 and 1252 the Western European Windows code page; the normalization check is
    // offered for the first and greyed for the second.
    ChooseCodePage(*page, PagePropsTitleEncoding::kEncoding, 65001);
    EXPECT_TRUE(Enabled(*page, NormalizationControls::kCheckId));
    ChooseCodePage(*page, PagePropsTitleEncoding::kEncoding, 1252);
    EXPECT_FALSE(Enabled(*page, NormalizationControls::kCheckId));
    // ValidatePageTitle trims the three spaces to nothing, so this counts as an empty title.
    Type(*page, PagePropsTitleEncoding::kTitle, u"   ");
    Command(sheet, IDOK, BN_CLICKED);
    EXPECT_FALSE(pl::DialogEnded(sheet.m_hWnd)) << "the sheet stays open";
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0], "Please type a title for the page.");
    EXPECT_EQ(sheet.GetCurrentPage(), page);
  });
  // The sheet was still open when act returned, so RunSheet cancelled it; neither the refused OK
  // nor the cancel may write.
  EXPECT_EQ(Source(), before);
}

TEST_F(PagePropsSheetTest, ApplyThenOkWritesOnceAndOkIsOneStep) {
  OpenBody("");
  RunSheet(kPagePropsCSS, 0, [&](CorvelPPPagePropsGeneral& sheet) {
    auto* page = Shown<PagePropsTitleEncoding>(sheet);
    Type(*page, PagePropsTitleEncoding::kTitle, u"Applied");
    // Apply keeps the sheet open, so its result can be read from the source while the sheet still
    // runs.
    Command(sheet, CorvelPPPagePropsGeneral::kExtraButton, BN_CLICKED);
    EXPECT_NE(Source().find("<title>Applied</title>"), std::string::npos);
    const std::string applied = Source();
    // Cleared by hand so that any write by OK would set it again. Comparing the text alone would
    // miss a write that puts back the same text.
    doc_->SetModifiedFlag(FALSE);
    Command(sheet, IDOK, BN_CLICKED);
    EXPECT_TRUE(pl::DialogEnded(sheet.m_hWnd));
    EXPECT_EQ(Source(), applied);
    EXPECT_FALSE(doc_->IsModified()) << "nothing written the second time";
  });
}

TEST_F(PagePropsSheetTest, BoldAndItalicArePicturesThatStayDownAndWriteTheStyles) {
  TestStoreHost storeHost;
  CorvelURLObjectStore store;
  // Set before the sheet is made, since its buttons are expected to show pictures from this store.
  SetURLObjectStore(&store);
  // Italic starts set and bold does not, so one click on each button covers both adding a style
  // and removing one.
  OpenBody("<style type=\"text/css\">body,td,th { font-style: italic; }</style>");
  RunSheet(kPagePropsCSS, 1, [&](CorvelPPPagePropsGeneral& sheet) {
    auto* page = Shown<PagePropsAppearance>(sheet);
    ASSERT_NE(page, nullptr);
    const auto button = [&](int id) {
      // FromHandlePermanent gives only an object already attached to the window, not a temporary
      // wrapper, so null means that the page did not attach its own button class.
      return dynamic_cast<CButtonBitmapMasked*>(CWnd::FromHandlePermanent(::GetDlgItem(page->m_hWnd, id)));
    };
    const struct {
      int id;
      int normal;
      int pressed;
      BOOL down;
    } cases[] = {{PagePropsFontHandlerBase::kBold, PagePropsFontHandlerBase::kBoldImage,
                  PagePropsFontHandlerBase::kBoldPressedImage, FALSE},
                 {PagePropsFontHandlerBase::kItalic, PagePropsFontHandlerBase::kItalicImage,
                  PagePropsFontHandlerBase::kItalicPressedImage, TRUE}};
    for (const auto& c : cases) {
      CButtonBitmapMasked* shown = button(c.id);
      ASSERT_NE(shown, nullptr) << c.id;
      EXPECT_EQ(shown->normalImage.image, store.GetResourceImage(c.normal, RGB(255, 0, 0))) << c.id;
      EXPECT_EQ(shown->pressedImage.image, store.GetResourceImage(c.pressed, RGB(255, 0, 0))) << c.id;
      // Two null pictures would pass the comparisons above, so the normal one is also checked for
      // being there.
      EXPECT_NE(shown->normalImage.image, nullptr) << "the picture " << c.normal << " is in the resources";
      EXPECT_EQ(shown->normalImage.width, 16);
      EXPECT_EQ(shown->GetCheck(), c.down) << "the page's style shows as a button held down";
      // A click toggles the button and it stays down.
      shown->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
      shown->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
      EXPECT_EQ(shown->GetCheck(), !c.down) << c.id;
    }
    Command(sheet, IDOK, BN_CLICKED);
  });
  // The store is a local of this test, so the global pointer to it is dropped before it goes.
  SetURLObjectStore(nullptr);
  const std::string written = Source();
  EXPECT_NE(written.find("font-weight: bold"), std::string::npos) << written;
  // The click on the held button must take the style out of the page's own rule, not only add a
  // new one.
  EXPECT_EQ(written.find("italic"), std::string::npos) << written;
}

TEST_F(PagePropsSheetTest, SizesFollowTheRoleUnitsAndEmsAreWrittenDifferentlyByThePages) {
  UseRole().fontUnits = u"ems";
  OpenBody("<style type=\"text/css\">h2 { font-size: 1.5em; }</style>");
  RunSheet(kPagePropsCSS, 1, [&](CorvelPPPagePropsGeneral& sheet) {
    auto* page = Shown<PagePropsAppearance>(sheet);
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(Editable(*page, PagePropsFontHandlerBase::kSize)) << "the size box keeps no typed text";
    const HWND sizes = ::GetDlgItem(page->m_hWnd, PagePropsFontHandlerBase::kSize);
    // 17 is the length of the percentage list, so the role's ems have reached the page.
    ASSERT_EQ(::SendMessageW(sizes, CB_GETCOUNT, 0, 0), 17);
    Type(*page, PagePropsFontHandlerBase::kSize, u"150");
    // Selecting another page makes the one being left store its fields, so the values are read
    // only afterwards.
    sheet.Sheet().SelectPage(3);
    // 150 percent is 1.5 em; the appearance page writes it with two decimals.
    EXPECT_EQ(sheet.Current().bodyFont.size, CString(u"1.50em"));
    auto* headings = Shown<PagePropsHeadings>(sheet);
    ASSERT_NE(headings, nullptr);
    EXPECT_EQ(TextOf(*headings, PagePropsHeadings::kFirstSize + 1), u"150") << "1.5em shows as its percentage";
    // The headings count from 0, so + 1 is h2, which the page's rule sets, and + 2 is h3.
    Type(*headings, PagePropsHeadings::kFirstSize + 2, u"150");
    sheet.Sheet().SelectPage(0);
    // The same 150 typed on the headings page loses the trailing zero, unlike the body font's
    // 1.50em.
    EXPECT_EQ(sheet.Current().headings[2].size, CString(u"1.5em"));
    EXPECT_EQ(sheet.Current().headings[1].size, CString(u"1.5em")) << "left alone";
  });
}

TEST_F(PagePropsSheetTest, SizeListsFollowTheRoleAndPercentagesBecomeEms) {
  UseRole().fontUnits = u"ems";
  const PagePropsSizeChoice percentages = ChoosePagePropsSizes(&PagePropsTestRole());
  EXPECT_TRUE(percentages.percent);
  EXPECT_EQ(percentages.sizes->size(), 17u);
  // fontUnits is still ems, so this shows that fontUseFontTag wins over it: the unit becomes font
  // and the list shrinks to seven sizes.
  UseRole().fontUseFontTag = true;
  const PagePropsSizeChoice tags = ChoosePagePropsSizes(&PagePropsTestRole());
  EXPECT_EQ(tags.unit, CString(u"font"));
  ASSERT_EQ(tags.sizes->size(), 7u);
  EXPECT_EQ(tags.sizes->front(), CString(u"8"));
  EXPECT_EQ(tags.sizes->back(), CString(u"36"));

  struct Case {
    const char16_t* typed;
    const char16_t* twoDecimals;
    const char16_t* shortForm;
  };
  // The short form drops only trailing zeros: 1.50 loses one, 1.00 loses both and the point, and
  // 1.05 keeps its inner zero. 5 checks that a single digit is padded to 0.05 and does not turn
  // into 0.5.
  for (const Case& c : {Case{u"150", u"1.50", u"1.5"}, Case{u"105", u"1.05", u"1.05"}, Case{u"100", u"1.00", u"1"},
                        Case{u"75", u"0.75", u"0.75"}, Case{u"5", u"0.05", u"0.05"}}) {
    CString two, brief;
    ASSERT_TRUE(PercentToEmsTwoDecimals(c.typed, two));
    ASSERT_TRUE(PercentToEmsShort(c.typed, brief));
    EXPECT_EQ(two, CString(c.twoDecimals));
    EXPECT_EQ(brief, CString(c.shortForm));
  }
}

TEST_F(PagePropsSheetTest, ClearingAFamilyALinkedSheetSetsIsRefused) {
  // Written into the same folder as the page, so that the relative href finds it.
  pages_.Write("site.css", "body { font-family: Georgia; }\n");
  OpenBody(
      "<link rel=\"stylesheet\" href=\"site.css\" type=\"text/css\">"
      "<style type=\"text/css\">body { font-family: Arial; }</style>");
  RunSheet(kPagePropsCSS, 1, [&](CorvelPPPagePropsGeneral& sheet) {
    auto* page = Shown<PagePropsAppearance>(sheet);
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(Editable(*page, PagePropsFontHandlerBase::kFamily)) << "the family box keeps no typed text";
    // The page's own later rule wins over the linked Georgia.
    EXPECT_EQ(TextOf(*page, PagePropsFontHandlerBase::kFamily), u"Arial");
    Type(*page, PagePropsFontHandlerBase::kFamily, u"");
    // The refusal comes when the box loses the focus, which Type does not cause.
    Command(*page, PagePropsFontHandlerBase::kFamily, CBN_KILLFOCUS);
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_NE(boxes_[0].find("site.css"), std::string::npos) << boxes_[0];
    // The refused change is taken back in the box too, so it shows the family still in force.
    EXPECT_EQ(TextOf(*page, PagePropsFontHandlerBase::kFamily), u"Arial");
  });
}

TEST_F(PagePropsSheetTest, ColoursAndMarginsAreCheckedByTheMode) {
  OpenBody("", "<body text=\"#000000\">");
  RunSheet(kPagePropsAttributes, 0, [&](CorvelPPPagePropsGeneral& sheet) {
    // In attribute mode no start page leads to the appearance page, so it is picked by its index.
    sheet.Sheet().SelectPage(1);
    auto* page = Shown<PagePropsAppearance>(sheet);
    ASSERT_NE(page, nullptr);
    Type(*page, PagePropsAppearance::kTextEdit, u"blue");
    Command(*page, PagePropsAppearance::kTextEdit, EN_KILLFOCUS);
    EXPECT_TRUE(boxes_.empty());
    EXPECT_EQ(sheet.Current().textColor, CString(u"blue"));
    Type(*page, PagePropsAppearance::kTextEdit, u"bluish");
    Command(*page, PagePropsAppearance::kTextEdit, EN_KILLFOCUS);
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0], "bluish is not a valid color.");
    // The refused name gives way to the last accepted colour, not to the page's #000000.
    EXPECT_EQ(TextOf(*page, PagePropsAppearance::kTextEdit), u"blue");

    Type(*page, PagePropsAppearance::kLeftMargin, u"10px");
    EXPECT_TRUE(page->UpdateData(TRUE));
    EXPECT_EQ(boxes_.size(), 1u) << "a number asks nothing";
    // From here on boxes are answered with No, which turns the question about auto into a failed
    // UpdateData.
    answer_ = IDNO;
    Type(*page, PagePropsAppearance::kLeftMargin, u"auto");
    EXPECT_FALSE(page->UpdateData(TRUE));
    EXPECT_EQ(boxes_.size(), 2u);
  });
  boxes_.clear();
  OpenBody("");
  RunSheet(kPagePropsCSS, 1, [&](CorvelPPPagePropsGeneral& sheet) {
    auto* page = Shown<PagePropsAppearance>(sheet);
    ASSERT_NE(page, nullptr);
    // CSS mode takes auto without a question, where attribute mode asked one; abc still brings up
    // a box and fails.
    Type(*page, PagePropsAppearance::kTopMargin, u"auto");
    EXPECT_TRUE(page->UpdateData(TRUE));
    EXPECT_TRUE(boxes_.empty());
    Type(*page, PagePropsAppearance::kTopMargin, u"abc");
    EXPECT_FALSE(page->UpdateData(TRUE));
    EXPECT_EQ(boxes_.size(), 1u);
  });
}

TEST_F(PagePropsSheetTest, WorkingOfflineGreysTheWebsiteImages) {
  OpenBody("");
  // The online state is shared by the whole program, so it is kept here and put back at the end.
  const bool wasOnline = IsWorkingOnline();
  for (bool online : {true, false}) {
    SetWorkingOnline(online);
    UINT websiteState = 0;
    int popups = 0;
    // Stands in for the popup menu: the item's state is read while the menu exists, and 0 means
    // that nothing was chosen, so Browse goes no further.
    pl::SetPopupMenuHook([&](const pl::PopupMenuRequest& request) -> UINT {
      ++popups;
      websiteState = ::GetMenuState(request.menu, PagePropsAppearance::kOnWebsite, MF_BYCOMMAND);
      return 0;
    });
    RunSheet(kPagePropsCSS, 1, [&](CorvelPPPagePropsGeneral& sheet) {
      auto* page = Shown<PagePropsAppearance>(sheet);
      ASSERT_NE(page, nullptr);
      Command(*page, PagePropsAppearance::kBrowse, BN_CLICKED);
    });
    pl::SetPopupMenuHook(nullptr);
    EXPECT_EQ(popups, 1);
    // Only the grey bit is tested, as the state can carry other flags.
    EXPECT_EQ((websiteState & MF_GRAYED) != 0, !online) << online;
  }
  SetWorkingOnline(wasOnline);
}

TEST_F(PagePropsSheetTest, AMixedUnderlineShowsFiveEntriesAndKeepingItWritesNoDecoration) {
  // Only a:visited has a decoration, so the link states do not agree on one.
  OpenBody("<style type=\"text/css\">a:visited { text-decoration: none; }</style>");
  RunSheet(kPagePropsCSS, 2, [&](CorvelPPPagePropsGeneral& sheet) {
    auto* page = Shown<PagePropsLinks>(sheet);
    ASSERT_NE(page, nullptr);
    const HWND box = ::GetDlgItem(page->m_hWnd, PagePropsLinks::kUnderline);
    EXPECT_EQ(::SendMessageW(box, CB_GETCOUNT, 0, 0), 5);
    // Counted from 0, so this is the last of the five entries.
    EXPECT_EQ(::SendMessageW(box, CB_GETCURSEL, 0, 0), 4);
    Command(sheet, IDOK, BN_CLICKED);
  });
  const std::string source = Source();
  // OK with the choice left alone must not make rules for the states the page says nothing about.
  EXPECT_EQ(source.find("a:link"), std::string::npos) << source;
  EXPECT_EQ(source.find("a:hover"), std::string::npos) << source;
}

TEST_F(PagePropsSheetTest, TheEncodingDialogConvertsOrReloads) {
  // The byte E9 is é in windows-1252 but not valid by itself in UTF-8, so reading the bytes again
  // and converting the text are different operations here.
  Open("<?xml version=\"1.0\" encoding=\"windows-1252\"?><note><to>caf\xe9</to></note>", "note.xml");
  ASSERT_EQ(doc_->GetEncoding(), 1252);
  doc_->SetModifiedFlag(FALSE);
  {
    CorvelPPPagePropsEncoding dialog(nullptr, nullptr, doc_);
    pl::SetDialogAutomation([&](HWND window) {
      if (window != dialog.m_hWnd) return;
      ChooseCodePage(dialog, CorvelPPPagePropsEncoding::kEncoding, 65001);
      // CheckDlgButton changes one button and leaves the other as it is, so both are set.
      dialog.CheckDlgButton(CorvelPPPagePropsEncoding::kChange, BST_UNCHECKED);
      dialog.CheckDlgButton(CorvelPPPagePropsEncoding::kReload, BST_CHECKED);
      Command(dialog, IDOK, BN_CLICKED);
    });
    dialog.DoModal();
  }
  EXPECT_EQ(doc_->GetEncoding(), 65001) << "read again as UTF-8";
  EXPECT_NE(Source().find("encoding=\"windows-1252\""), std::string::npos) << "read again, not converted";
  {
    CorvelPPPagePropsEncoding dialog(nullptr, nullptr, doc_);
    pl::SetDialogAutomation([&](HWND window) {
      if (window != dialog.m_hWnd) return;
      // The two options are not touched this time, so this runs the dialog's default, which
      // converts.
      ChooseCodePage(dialog, CorvelPPPagePropsEncoding::kEncoding, 1252);
      Command(dialog, IDOK, BN_CLICKED);
    });
    dialog.DoModal();
  }
  EXPECT_EQ(doc_->GetEncoding(), 1252);
  EXPECT_TRUE(doc_->IsModified()) << "converted";
}

}  // namespace
