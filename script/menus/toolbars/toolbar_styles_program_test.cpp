// The Formatting toolbar's style list and link button in the running
// program: on a page of a site whose role lets its writers use every style,
// the list holds the page's classes after an entry that takes the class
// away, and choosing one gives the paragraph at the caret that class; the
// link button opens the link dialog; in a narrow window the row drops the
// list and indent labels first, then the alignment and link labels.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "SiteFTP/definitions/site_list.h"
#include "SiteManager/states/file_state_manager.h"
#include "dialogs/links/insert_link_dialog.h"
#include "engine/document/core/corvel_doc.h"
#include "engine/view/view/corvel_view.h"
#include "platform/dlg/dialog_manager.h"
#include "platform/dlg/testing/dialog_testing.h"
#include "platform/fs/native_path.h"
#include "platform/fs/scratch_folder.h"
#include "script/menus/frames/frame_toolbar_lists.h"
#include "script/menus/toolbars/js_toolbar_item_wnd.h"
#include "script/menus/toolbars/js_toolbar_wnd.h"
#include "script/menus/toolbars/toolbar_style_dropdown.h"
#include "server/admin/records/role_lookups.h"
#include "testing/running_program.h"

// Named: the program tests share unity batches.
namespace toolbar_styles_program_test {

constexpr char kHub[] = "qlhub0000000000000styles.qsi";
// The two class rules supply the names the style list is expected to hold, and the single
// paragraph is the one that Paragraph() cuts out and the tests compare.
constexpr char kPage[] =
    "<html><head><style>.lead { color: red } .small { font-size: 9px }</style></head>"
    "<body><p>first words</p></body></html>";

class ToolbarStylesProgramTest : public RunningProgramTest {
 protected:
  void TearDown() override {
    // The automation and the site list outlive a single test, so both are put back before the base
    // class closes the program down.
    pl::SetDialogAutomation(nullptr);
    CSites& sites = CSites::Get();
    // Runs from the end so that a removal does not shift the entries still to be visited.
    for (int i = sites.GetCount() - 1; i >= 0; --i)
      if (sites.GetAt(i)->m_SiteName == u"Styled") sites.RemoveAt(i);
    RunningProgramTest::TearDown();
  }

  // The page in a folder site over the pages folder, its writers' role
  // filtering no style, with the caret in its paragraph.
  CZCorvelFrame* OpenSitePage() {
    const std::filesystem::path pages = scratch_ / "pages";
    std::filesystem::create_directories(pages / "_qv");
    // The hub file sits in the "_qv" folder of the site's local folder, under the same name the
    // site record gets in m_HubFileName below. Its group list holds the one group the writers'
    // role is looked up by.
    std::ofstream(pages / "_qv" / kHub, std::ios::binary)
        << "<?xml version='1.0' encoding='utf-8'?>\r\n"
           "<orvanel_tessaline_hub write_vers_major='3' read_vers_major='5' read_vers_minor='1'>\r\n"
           "<site_name value='Styled' /><group_list><group_list_item><group_name value='Writers' />"
           "</group_list_item></group_list></orvanel_tessaline_hub>\r\n";
    CSiteInfo site;
    site.m_SiteName = u"Styled";
    site.m_RootURL = u"http://www.example.test/";
    site.m_LocalDirectory = CString(pl::FromNative(pages.string())) + u"\\";
    site.m_RemoteAccess.m_AccessType = kAccessLocalFolder;
    site.m_RemoteAccess.m_RemoteDirectory = CString(pl::FromNative(remote_.path())) + u"\\";
    site.m_HubFileName = CString(pl::FromUtf8(kHub));
    // Spelled in lower case here but "Writers" in the hub file; the style list test asserts that
    // group settings are found all the same.
    site.m_GroupName = u"writers";
    CSites::Get().Add(std::move(site));
    CZCorvelFrame* frame = OpenPage("styled.html", kPage);
    // Fatal gtest assertions need a function that returns void, so a page that did not open is
    // passed back as null and the tests assert on the result.
    if (!frame) return nullptr;
    FileStateManager* pageStates = FileStateManager::GetActive();
    // The address lies under the m_RootURL set above, which ties the page to the site by address
    // as well as by folder.
    if (pageStates) pageStates->SetURL(u"http://www.example.test/styled.html");
    // Both ends of the selection get the same offset, the start of the paragraph's text node plus
    // 2, which makes a caret after "fi" of "first words" and selects nothing.
    Evaluate(
        u"var dom = tl.getDocumentDOM();"
        u"var at = dom.nodeToOffsets(dom.getElementsByTagName('P')[0].childNodes[0]);"
        u"dom.setSelection(at[0] + 2, at[0] + 2);");
    return frame;
  }
  // Needs an active view, so it is for use after OpenSitePage has returned a frame.
  CorvelDoc* Page() const { return GetActiveCorvelView()->GetCorvelDocument(); }
  // Makes the page the current script document and then runs the script in it, expecting a result
  // code of 0. A failed assertion leaves only this helper; the calling test carries on.
  void Evaluate(const CString& script) {
    SetJSCurrentDocument(Page());
    CString result;
    ASSERT_EQ(JSEvaluateInDocument(nullptr, Page(), script, u"test.js", CString(), 1, u"test", &result, 0, true, true,
                                   true, true, 0, false),
              0)
        << messages_;
  }
  std::string Paragraph() const {
    CString source;
    EXPECT_TRUE(Page()->WriteSource(source));
    const std::string text = pl::ToUtf8(source.View());
    const size_t from = text.find("<p");
    // Cuts from the opening tag through the closing one, the 4 being the length of "</p>". With no
    // paragraph the whole source is returned, so that a failed comparison shows what the page held
    // instead.
    return from == std::string::npos ? text : text.substr(from, text.find("</p>", from) + 4 - from);
  }
  // Looks through the toolbar lists of all live frames for the one of this frame. Null comes back
  // when the frame has no list or when the toolbar is missing or of another class.
  JSToolbarWnd* Toolbar(CFrameWnd* frame, const char16_t* id) {
    for (ScriptFrameToolbars* toolbars : ScriptFrameToolbars::Live())
      if (toolbars->Frame() == frame) return dynamic_cast<JSToolbarWnd*>(toolbars->FindToolbar(id));
    return nullptr;
  }
  static std::vector<CString> Lines(CComboBox& list) {
    std::vector<CString> lines;
    for (int line = 0; line < list.GetCount(); ++line) {
      CString text;
      list.GetLBText(line, text);
      lines.push_back(text);
    }
    return lines;
  }
  // The line chosen as the user chooses it, the toolbar brought up to date
  // after.
  void Choose(JSToolbarWnd& toolbar, CComboBox& list, const CString& text) {
    // Setting the selection from code sends no notification, so the next line sends the one a
    // user's choice would cause. A text not in the list gives -1, which clears the selection
    // instead of choosing a line.
    list.SetCurSel(list.FindStringExact(-1, text));
    list.SendMessage(WM_COMMAND, MAKEWPARAM(list.GetDlgCtrlID(), CBN_SELENDOK), reinterpret_cast<LPARAM>(list.m_hWnd));
    // Work the choice has queued must run before the toolbar is updated, or the list could be
    // refreshed from the page as it was before.
    PumpUntilIdle();
    toolbar.UpdateItems(true, false);
  }

  // The site's remote folder, kept apart from the local pages folder.
  pl::ScratchFolder remote_{"ql-styled-server"};
};

TEST_F(ToolbarStylesProgramTest, TheStyleListGivesTheParagraphAClassAndTakesItAway) {
  CZCorvelFrame* frame = OpenSitePage();
  ASSERT_NE(frame, nullptr);
  ASSERT_NE(GetCurrentGroupSettings(), nullptr);
  JSToolbarWnd* formatting = Toolbar(frame, u"TL_Toolbar_Text");
  ASSERT_NE(formatting, nullptr);
  // Brings the items in line with the caret set by OpenSitePage before their state and lines are
  // read.
  formatting->UpdateItems(true, false);
  auto* styles = dynamic_cast<JSToolbarDropdown_WYSIWYG_CSS*>(formatting->FindItemWnd(u"TL_Toolbar_Text_Style"));
  ASSERT_NE(styles, nullptr) << "the Formatting toolbar has the style list";
  EXPECT_TRUE(styles->IsWindowEnabled());
  // The entry that removes the class comes first, then the page's classes, here in the order of
  // their rules.
  EXPECT_EQ(Lines(*styles), (std::vector<CString>{u"(No style)", u"lead", u"small"}));

  Choose(*formatting, *styles, u"lead");
  EXPECT_EQ(Paragraph(), "<p class=\"lead\">first words</p>");
  CString shown;
  styles->GetWindowText(shown);
  EXPECT_EQ(shown, u"lead") << "the list shows the class at the caret";
  Choose(*formatting, *styles, u"(No style)");
  // The attribute has to go entirely; an empty class attribute left behind would fail the
  // comparison.
  EXPECT_EQ(Paragraph(), "<p>first words</p>");
  EXPECT_TRUE(messages_.empty()) << messages_;
}

TEST_F(ToolbarStylesProgramTest, TheLinkButtonOpensTheLinkDialog) {
  int dialogs = 0;
  pl::SetDialogAutomation([&](HWND window) {
    auto* dialog = dynamic_cast<InsertLinkDialog*>(CWnd::FromHandlePermanent(window));
    // Skips other dialogs and one that has already ended, so that a dialog is counted and
    // cancelled once even if the callback sees its window again.
    if (!dialog || pl::DialogEnded(window)) return;
    ++dialogs;
    // Sent as a click on the Cancel button: the notification code of a click is 0, so the first
    // parameter is just the button's id.
    dialog->SendMessage(WM_COMMAND, IDCANCEL, reinterpret_cast<LPARAM>(::GetDlgItem(dialog->m_hWnd, IDCANCEL)));
  });
  CZCorvelFrame* frame = OpenSitePage();
  ASSERT_NE(frame, nullptr);
  JSToolbarWnd* formatting = Toolbar(frame, u"TL_Toolbar_Text");
  ASSERT_NE(formatting, nullptr);
  formatting->UpdateItems(true, false);
  JSToolbarItemWnd* link = formatting->FindItemWnd(u"TL_Toolbar_Text_Link");
  ASSERT_NE(link, nullptr);
  EXPECT_TRUE(link->GetWnd()->IsWindowEnabled()) << "a link can be made at the caret";

  link->Execute();
  PumpUntilIdle();
  EXPECT_EQ(dialogs, 1);
  EXPECT_EQ(Paragraph(), "<p>first words</p>") << "Cancel links nothing";
}

TEST_F(ToolbarStylesProgramTest, ANarrowWindowDropsTheListLabelsBeforeTheAlignmentLabels) {
  CZCorvelFrame* frame = OpenSitePage();
  ASSERT_NE(frame, nullptr);
  JSToolbarWnd* formatting = Toolbar(frame, u"TL_Toolbar_Text");
  ASSERT_NE(formatting, nullptr);
  CWnd* row = formatting->GetParent();
  ASSERT_NE(row, nullptr);
  // The toolbar takes its room from the parent row, so the row is resized first and the toolbar
  // then laid out again within it.
  const auto layOutIn = [&](int width) {
    row->SetWindowPos(nullptr, 0, 0, width, 40, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    formatting->RecalcLayout(true, true);
  };
  const auto labelled = [&](const char16_t* id) { return formatting->FindItemWnd(id)->ShowLabel(); };
  layOutIn(4000);
  // The width with ample room for every label. The cases below take pixels off this measured
  // value, so they do not depend on how wide the fonts make the labels.
  const int full = formatting->Width();
  struct Room {
    int missing;
    bool listLabels, alignmentLabels;
  };
  // Less room by a few pixels takes the four list labels; by much more,
  // the alignment and link labels too.
  for (const Room room : {Room{0, true, true}, Room{10, false, true}, Room{600, false, false}}) {
    SCOPED_TRACE(room.missing);
    layOutIn(full - room.missing);
    EXPECT_TRUE(labelled(u"TL_Toolbar_Text_Bold")) << "the character labels always stay";
    EXPECT_EQ(labelled(u"TL_Toolbar_Text_UnorderedList"), room.listLabels);
    EXPECT_EQ(labelled(u"TL_Toolbar_Text_Indent"), room.listLabels);
    EXPECT_EQ(labelled(u"TL_Toolbar_Text_AlignLeft"), room.alignmentLabels);
    EXPECT_EQ(labelled(u"TL_Toolbar_Text_Link"), room.alignmentLabels);
  }
}

}  // namespace toolbar_styles_program_test
