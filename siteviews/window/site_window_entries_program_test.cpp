// What addresses the site window in the running program, which makes none:
// the site files commands and the script's panel switch show no panel and
// change no setting (the combined view brings the last page window
// forward), the site object's link visibility is answered without a
// window, and a site whose name needs escaping keeps it through its
// definition file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "SiteFTP/definitions/site_list.h"
#include "engine/view/commands/frame/frame_command_ids.h"
#include "foundation/files/file_url_paths.h"
#include "platform/dlg/dialog_manager.h"
#include "platform/fs/scratch_folder.h"
#include "platform/fs/test_files.h"
#include "shell/app/frames/program_frame_neighbours.h"
#include "shell/controls/buttons/button_bitmap_masked.h"
#include "shell/controls/panels/manager/floater_manager.h"
#include "siteviews/window/site_bar.h"
#include "siteviews/window/site_combo_entries.h"
#include "siteviews/window/testing/test_made_site_window.h"
#include "testing/page_cases.h"
#include "testing/running_program.h"

// Named: the program tests share unity batches.
namespace site_window_entries_program_test {

class SiteWindowEntriesProgramTest : public RunningProgramTest {
 protected:
  // True for the frame itself and for a window inside it at any depth. When no window of this
  // thread has the focus, GetFocus gives null and the answer is false.
  static bool HoldsFocus(CWnd* frame) {
    const HWND focus = ::GetFocus();
    return focus && (focus == frame->m_hWnd || ::IsChild(frame->m_hWnd, focus));
  }
};

// The same panel command runs under two modes. In mode 1 it may change nothing: no panel, no
// container, no site frame, the same active page. In mode 3 it must move the focus to the last
// page, and still make no panel and leave the mode at 3.
TEST_F(SiteWindowEntriesProgramTest, TheSiteFilesCommandsShowNothingAndTheCombinedViewBringsTheLastPageForward) {
  CZCorvelFrame* first = OpenPage("first.html", "<html><body><p>first</p></body></html>");
  CZCorvelFrame* last = OpenPage("last.html", "<html><body><p>last</p></body></html>");
  ASSERT_NE(first, nullptr);
  ASSERT_NE(last, nullptr);
  CSites& sites = CSites::Get();
  ASSERT_EQ(sites.m_SiteBarMode, 1);

  // Sent to the first page, not the active one, so that a command which wrongly brought its
  // receiver forward would fail the active frame check below.
  first->SendMessage(WM_COMMAND, kSiteFilesPanelCommand, 0);
  first->SendMessage(WM_COMMAND, kSiteBarFilesPanelCommand, 0);
  RunCommandFile("panel.htm",
                 "tl.setFloaterVisibility('site files', true); tl.setFloaterVisibility('site map', true);"
                 " tl.setFloaterVisibility('site files', false); alert('links ' + site.getLinkVisibility());");
  EXPECT_NE(messages_.find("links true"), std::string::npos) << messages_;
  EXPECT_EQ(FindFloaterByID(kSiteFilesPanelId, false), nullptr) << "no panel is made for the site window";
  EXPECT_EQ(GetFloaterManager()->GetContainerOf(kSiteFilesPanelId), nullptr);
  EXPECT_EQ(sites.GetSiteFrame(), nullptr);
  EXPECT_EQ(sites.m_SiteBarMode, 1);
  EXPECT_EQ(app_->GetFrameManager()->GetActiveFrame(), last);

  // Both file views: the panel goes and the last page window takes the
  // focus back from wherever it was.
  sites.m_SiteBarMode = 3;
  // A popup outside both page frames takes the focus first; without it the last page could hold
  // the focus already and the check after the command would prove nothing.
  CWnd elsewhere;
  ASSERT_TRUE(elsewhere.CreateEx(0, nullptr, u"elsewhere", WS_POPUP | WS_VISIBLE, 0, 0, 40, 40, nullptr, nullptr));
  elsewhere.SetFocus();
  ASSERT_FALSE(HoldsFocus(last));
  first->SendMessage(WM_COMMAND, kSiteFilesPanelCommand, 0);
  PumpUntilIdle();
  EXPECT_TRUE(HoldsFocus(last));
  EXPECT_EQ(app_->GetFrameManager()->GetActiveFrame(), last);
  EXPECT_EQ(sites.m_SiteBarMode, 3);
  EXPECT_EQ(FindFloaterByID(kSiteFilesPanelId, false), nullptr);
  elsewhere.DestroyWindow();
}

TEST_F(SiteWindowEntriesProgramTest, ASiteWhoseNameNeedsEscapingKeepsItThroughItsDefinitionFile) {
  // The ampersand and the double quotes are the characters that cannot stand as they are in a
  // double-quoted attribute.
  const CString name = u"A&B \"x\"";
  CSiteInfo site;
  site.m_SiteName = name;
  site.m_LocalDirectory = CString(pl::FromNative(scratch_ / "pages")) + u"\\";
  // The site is moved from here on; the lookups below use the separate name string.
  CSites::Get().Add(std::move(site));
  const std::filesystem::path file = std::filesystem::path(scratch_ / "pages") / "ab.ste";
  // Has to be in place before the export script runs, because the file dialog is answered from
  // inside that call: the path goes into control 1148, then OK is sent. The callback holds the
  // file path by reference, so it is taken out again before the path goes out of scope, and later
  // dialogs are left alone.
  pl::SetDialogAutomation([&](HWND dialog) {
    ::SetDlgItemTextW(dialog, 1148, pl::FromNative(file.string()).c_str());
    ::SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  });
  RunCommandFile("export.htm", "site.exportSite('A&B \"x\"');");
  pl::SetDialogAutomation(nullptr);
  std::ifstream in(file, std::ios::binary);
  // The extra parentheses round the first iterator keep this from being parsed as a function
  // declaration.
  const std::string written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(written.find("sitename=\"A&amp;B &quot;x&quot;\""), std::string::npos) << written << messages_;

  // Taken off the list and destroyed before the import, so that the lookup afterwards can find
  // only the site read back from the file.
  CSites::Get().RemoveSite(CSites::Get().FindSiteByName(name)).reset();
  CString address;
  PathToFileURL(CString(pl::FromNative(file.string())), address);
  RunCommandFile("import.htm", "alert('imported ' + site.importSite('" + pl::ToUtf8(address.View()) + "'));");
  EXPECT_NE(messages_.find("imported true"), std::string::npos) << messages_;
  const CSiteInfo* read = CSites::Get().FindSiteByName(name);
  ASSERT_NE(read, nullptr) << messages_;
  EXPECT_EQ(read->m_SiteName, name);
}

// The program itself, started with a command file: the site files
// commands reach its main window and the panel switch its script, the link
// visibility is answered, and the site bar mode it writes at exit is the
// one it started with.
TEST(SiteWindowEntriesProcessTest, TheProgramAnswersTheSiteWindowsCommandsWithoutOne) {
  // Declared before the process, so that the folder outlives it; the settings are read from this
  // folder too.
  pl::ScratchFolder scratch{"site-window-entries"};
  program_process::ProgramProcess process{pl::BuiltProgramFile(), scratch};
  // 273 is WM_COMMAND, so the two posted messages carry the command ids 30238 and 32380. The
  // expected text joins two answers: the link visibility is true, and the site files panel is
  // still not visible although the script has just asked for it.
  const program_process::PageCase cases[] = {
      {"site-window", "<p>page</p>",
       "tl.setFloaterVisibility('site files', true); tl.setFloaterVisibility('site map', true);"
       " tl.postMessage('frame', 273, 30238, 0); tl.postMessage('frame', 273, 32380, 0);"
       " return site.getLinkVisibility() + ' ' + tl.getFloaterVisibility('site files');",
       "true false"},
  };
  program_process::ExpectPageCases(process, scratch, cases);
  // The saved value is text with eight hexadecimal digits: mode 1 reads 00000001, where mode 3
  // would read 00000003.
  const std::string settings = program_process::ReadFile(scratch / "registry/user.reg");
  EXPECT_NE(settings.find("\"Site Bar Mode\"=dword:00000001"), std::string::npos) << settings;
}

TEST_F(SiteWindowEntriesProgramTest, TheSiteObjectReachesASiteWindowTheTestMakes) {
  {
    // The inner block ends this window's life before the last check: the site frame is this window
    // inside the block and null again after it.
    TestMadeSiteWindow site;
    ASSERT_TRUE(site.Made());
    ASSERT_EQ(CSites::Get().GetSiteFrame(), &site.Window());

    // Each alert puts its own word before the value, so that every check below finds its own
    // answer in the collected text. The expanded state is asked before and after expand(), which
    // shows the call made the change.
    RunCommandFile("window.htm",
                   "alert('expanded ' + site.isExpanded()); site.expand(); alert('now ' + site.isExpanded());"
                   " site.setFocus('remote'); alert('focus ' + site.getFocus());"
                   " alert('pending ' + site.isActionPending());");
    EXPECT_NE(messages_.find("expanded false"), std::string::npos) << messages_;
    EXPECT_NE(messages_.find("now true"), std::string::npos) << messages_;
    EXPECT_NE(messages_.find("focus remote"), std::string::npos) << messages_;
    EXPECT_NE(messages_.find("pending false"), std::string::npos) << messages_;
  }
  PumpUntilIdle();
  EXPECT_EQ(CSites::Get().GetSiteFrame(), nullptr);
}

TEST_F(SiteWindowEntriesProgramTest, TheSiteBarsPictureButtonsShowTheirPictures) {
  TestMadeSiteWindow site;
  ASSERT_TRUE(site.Made());
  CSiteBar& bar = site.Window().Bar();
  // The flag is compared both ways: 57669, 20148, 20410 and 20147 must have no hot picture, so one
  // that turns up there fails as surely as one missing elsewhere.
  const struct {
    UINT id;
    bool hot;
  } buttons[] = {{40072, true}, {57669, false}, {20148, false}, {7141, true},  {32816, true},  {32820, true},
                 {40074, true}, {40057, true},  {20410, false}, {20404, true}, {20147, false}, {40068, true}};
  for (const auto& b : buttons) {
    SCOPED_TRACE(b.id);
    // A missing control and one of another class both end as null here, and the assertion stops
    // the test before the pointer is used.
    auto* button = dynamic_cast<CButtonBitmapMasked*>(bar.GetDlgItem(static_cast<int>(b.id)));
    ASSERT_NE(button, nullptr);
    EXPECT_NE(button->normalImage.image, nullptr);
    EXPECT_EQ(button->hotImage.image != nullptr, b.hot);
  }
  auto* connect = dynamic_cast<CButtonBitmapMasked*>(bar.GetDlgItem(static_cast<int>(kSiteBarConnectCommand)));
  ASSERT_NE(connect, nullptr);
  EXPECT_NE(connect->pressedImage.image, nullptr) << "the connected picture";
}

TEST_F(SiteWindowEntriesProgramTest, TheSiteCombosEntriesShowTheLibrarysPictures) {
  TestMadeSiteWindow site;
  ASSERT_TRUE(site.Made());
  CComboBoxEx& combo = site.Window().Bar().SiteCombo();
  const HIMAGELIST images = combo.GetImageList();
  ASSERT_NE(images, nullptr);
  ASSERT_EQ(ImageList_GetImageCount(images), 7) << "every picture of the library";
  int cx = 0, cy = 0;
  ASSERT_TRUE(ImageList_GetIconSize(images, &cx, &cy));
  EXPECT_EQ(cx, 16);
  EXPECT_EQ(cy, 16);

  // Each kind of entry shows its picture: a pixel only that drawing has,
  // on the white the pictures leave clear.
  const struct {
    // The item data finds the entry, the point lies inside the 16 by 16 picture. The drive and
    // define entries expect the same green, so only their points, 11, 9 and 12, 10, tell them
    // apart.
    int data;
    POINT at;
    COLORREF colour;
  } kinds[] = {{kSiteComboDesktopData, {8, 8}, RGB(102, 170, 255)},
               {kSiteComboDriveData, {11, 9}, RGB(0, 153, 0)},
               {kSiteComboSeparatorData, {8, 7}, RGB(128, 128, 128)},
               {kSiteComboDefineData, {12, 10}, RGB(0, 153, 0)}};
  HDC dc = ::CreateCompatibleDC(nullptr);
  // A new memory DC holds only a one-pixel monochrome bitmap. This one has 32 bits a pixel, so the
  // colours read back are exact.
  HBITMAP surface = ::CreateBitmap(16, 16, 1, 32, nullptr);
  // Kept to be selected again at the end, since a bitmap should not be deleted while a DC still
  // holds it.
  HGDIOBJ former = ::SelectObject(dc, surface);
  for (const auto& kind : kinds) {
    SCOPED_TRACE(kind.data);
    int index = -1;
    // Stops at the first match; with no match the index stays -1 and the assertion ends the test
    // before an item is asked for.
    for (int i = 0; i < combo.GetCount() && index < 0; ++i)
      if (static_cast<int>(static_cast<INT_PTR>(combo.GetItemData(i))) == kind.data) index = i;
    ASSERT_GE(index, 0);
    COMBOBOXEXITEM item{};
    item.mask = CBEIF_IMAGE;
    item.iItem = index;
    ASSERT_TRUE(combo.GetItem(&item));
    // Painted white again for each kind: the pictures are drawn transparently, so the one before
    // would otherwise show through.
    const RECT all{0, 0, 16, 16};
    ::FillRect(dc, &all, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
    ASSERT_TRUE(ImageList_Draw(images, item.iImage, dc, 0, 0, ILD_TRANSPARENT));
    EXPECT_EQ(::GetPixel(dc, kind.at.x, kind.at.y), kind.colour);
    EXPECT_EQ(::GetPixel(dc, 0, 0), RGB(255, 255, 255)) << "the white corner stays clear";
  }
  ::SelectObject(dc, former);
  ::DeleteObject(surface);
  ::DeleteDC(dc);
}

}  // namespace site_window_entries_program_test
