// The site definition dialog on the program's own templates on the
// offscreen platform: a new site defined or abandoned, the page it opens
// on, pages that refuse to be left or accepted, and what OK writes back
// into the site list.
#include "siteviews/shared/definition/site_definition_dialog.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QWidget>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "engine/view/commands/frame/frame_command_services.h"
#include "foundation/drawing/app_colors.h"
#include "foundation/strings/string_tables.h"
#include "images/store/url_object_store.h"
#include "media/preview/browser_list.h"
#include "platform/afx/window_dc.h"
#include "platform/dlg/dialog_manager.h"
#include "platform/fs/native_path.h"
#include "platform/fs/scratch_folder.h"
#include "platform/gdi/gui_runtime.h"
#include "platform/net/verir/ftp_test_server.h"
#include "platform/reg/profile.h"
#include "platform/win/input/window_widget_qt.h"
#include "platform/win/windows/window_automation.h"
#include "platform/win/windows/window_text.h"
#include "shell/app/startup/theme_library.h"
#include "shell/controls/buttons/button_bitmap_masked.h"
#include "shell/controls/buttons/transparent_checkbox.h"
#include "shell/dialogs/base/dialog_help.h"
#include "siteviews/shared/definition/definition_display.h"
#include "siteviews/shared/definition/definition_test_support.h"
#include "siteviews/shared/definition/server_connection_probe.h"
#include "siteviews/shared/definition/site_definition_page_services.h"
#include "siteviews/shared/definition/site_edit_page.h"
#include "siteviews/shared/definition/site_edit_page_local.h"
#include "siteviews/shared/definition/site_edit_page_server.h"

namespace {

using definition_testing::SiteListTest;

// Expected texts are looked up by number in the program's own string tables, so a changed wording
// needs no change in the tests.
std::string DialogText(int id) { return pl::ToUtf8(LookupNumberedString(id)); }

// The lambda put into the deleteTemporaryFile hook captures nothing and reaches the test's local
// vector through this pointer. The test sets it before installing the hook, and clears it after
// the hooks are back at their defaults, because the vector ends with the test.
std::vector<CString>* deletedPreviewCopies = nullptr;

// Each test starts with one listed site, Shop, at index 0. Run opens the modal dialog on it and
// the steps act inside DoModal: Type, Click, ChooseAccess and ChoosePage work on the pages, Press
// on the dialog's own buttons. Shop() reads the site list, not the dialog's working copy, so it
// shows what was written back.
class DefinitionDialog : public SiteListTest {
 protected:
  DefinitionDialog() : scratch_("ql-definition-dialog") {}
  void SetUp() override {
    SiteListTest::SetUp();
    const char* data = std::getenv("XDG_DATA_HOME");
    if (data) dataHome_ = data;
    hadDataHome_ = data != nullptr;
    // The variable points into the scratch folder for the length of the test. Its old value was
    // noted first, together with whether it was set at all, because a variable that was unset must
    // be unset again and not become an empty one.
    setenv("XDG_DATA_HOME", (std::filesystem::path(scratch_.path()) / "data").c_str(), 1);
    gdi::EnsureGuiApplication();
    pl::RegisterDialogClasses();
    std::filesystem::create_directories(std::filesystem::path(scratch_.path()) / "Shop" / "Images");
    // The root ends with a backslash. Tests that cut off the last character type the folder
    // without it, either to see it added again or to build the name of a neighbouring folder.
    shopRoot_ = pl::FromNative(scratch_.path()) + u"\\Shop\\";
    CSiteInfo* shop = AddSite(u"Shop", shopRoot_);
    // Tests compare against these values: the host shows that a cancelled or unvisited page
    // changed nothing, and the password is searched for in the registry files after OK.
    CRemoteAccess& access = shop->m_RemoteAccess;
    access.m_AccessType = kAccessFTP;
    access.m_Host = u"ftp.shop.test";
    access.m_RemoteDirectory = u"/www/";
    access.m_User = u"ann";
    access.m_Password = u"secret";
    access.m_SavePassword = true;
    access.m_PassiveFTP = true;
    shop->m_UserAlias = u"Ann";
  }
  void TearDown() override {
    // A test whose dialog never opened would otherwise leave its automation, with references to
    // its dead locals, to the next test.
    pl::SetDialogAutomation(nullptr);
    if (hadDataHome_) {
      setenv("XDG_DATA_HOME", dataHome_.c_str(), 1);
    } else {
      unsetenv("XDG_DATA_HOME");
    }
    SiteListTest::TearDown();
  }

  // Runs the dialog for the site at index 0; steps acts on it once it is
  // shown and must end it.
  static int Run(int mode, int page, const std::function<void(SiteDefnDlg&)>& steps) {
    SiteDefnDlg dialog(nullptr, 0, false, mode, page);
    // The automation has to be in place before DoModal, which returns only once the dialog has
    // ended. Steps that neither cancel nor get an OK accepted leave the test waiting here.
    AutomateOnce(steps);
    return static_cast<int>(dialog.DoModal());
  }
  // The automation answers the first dialog only: the site definition
  // dialog, not the questions it may ask.
  static void AutomateOnce(const std::function<void(SiteDefnDlg&)>& steps) {
    // The steps are captured by copy because this method returns before the dialog opens. A lambda
    // passed by the caller becomes a temporary std::function that is gone by then.
    pl::SetDialogAutomation([steps](HWND window) {
      auto* dialog = dynamic_cast<SiteDefnDlg*>(CWnd::FromHandlePermanent(window));
      // A window that is no site definition dialog leaves the automation installed, so it still
      // waits for the right one. Once that has come, the automation is removed before the steps
      // run, since they may open further dialogs themselves.
      if (!dialog) return;
      pl::SetDialogAutomation(nullptr);
      steps(*dialog);
    });
  }
  // The lookup starts at the page's window because the pages are windows of their own; the
  // dialog's buttons and its tab control are looked up on the dialog instead.
  static HWND Control(SiteDefnDlg& dialog, int page, int id) {
    return ::GetDlgItem(dialog.EditSheet().Page(page)->m_hWnd, id);
  }
  static void Type(SiteDefnDlg& dialog, int page, int id, const char16_t* text) {
    ::SetWindowTextW(Control(dialog, page, id), text);
  }
  static std::string TextOf(SiteDefnDlg& dialog, int page, int id) {
    CString text;
    CWnd::FromHandle(Control(dialog, page, id))->GetWindowText(text);
    return pl::ToUtf8(text);
  }
  static void Click(SiteDefnDlg& dialog, int page, int id) {
    ::SendMessageW(Control(dialog, page, id), BM_CLICK, 0, 0);
  }
  static void ChooseAccess(SiteDefnDlg& dialog, int item) {
    // CB_SETCURSEL sends no notification to the parent, so CBN_SELCHANGE is sent by hand. Without
    // it the list would show the new kind while the page still had the fields of the old one.
    const HWND list = Control(dialog, kServerAccessPage, kAccessKindList);
    ::SendMessageW(list, CB_SETCURSEL, item, 0);
    ::SendMessageW(dialog.EditSheet().Page(kServerAccessPage)->m_hWnd, WM_COMMAND,
                   MAKEWPARAM(kAccessKindList, CBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
  }
  // A choice in the page list, as the user makes it.
  static void ChoosePage(SiteDefnDlg& dialog, int page) {
    CListSheet& sheet = dialog.Sheet();
    // SetCurSel moves the selection without LBN_SELCHANGE, so the sheet hears of the choice only
    // through the message below. It may refuse the change, so callers check Sheet().current and do
    // not assume that the page was reached.
    sheet.pageList.SetCurSel(page);
    sheet.SendMessage(WM_COMMAND, MAKEWPARAM(CListSheet::kPageList, LBN_SELCHANGE),
                      reinterpret_cast<LPARAM>(sheet.pageList.m_hWnd));
  }
  // The command is sent, not posted, so it has been handled when Press returns. Steps can
  // therefore look at the dialog right after an OK that was refused and go on to cancel it.
  static void Press(SiteDefnDlg& dialog, int id) {
    ::SendMessageW(dialog.m_hWnd, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
  }
  static const CSiteInfo& Shop() { return *CSites::Get().GetAt(0); }

  pl::ScratchFolder scratch_;
  CString shopRoot_;
  // Takes the message boxes of the whole test and counts them across all its runs. Tests that
  // count per case put a local one inside their loop, so each case starts from zero.
  pl::ScriptedMessageBoxes boxes_;

 private:
  std::string dataHome_;
  bool hadDataHome_ = false;
};

TEST_F(DefinitionDialog, NewSiteOpensTheDialogOnANewSiteAndOnlyOkKeepsIt) {
  // The abandoned round comes first. It has to take the list back to one site, or the accepted
  // round would find three sites during the dialog where the steps expect two.
  for (const bool accept : {false, true}) {
    SCOPED_TRACE(accept);
    AutomateOnce([&](SiteDefnDlg& dialog) {
      EXPECT_TRUE(dialog.Definition().isNewSite);
      EXPECT_EQ(CSites::Get().GetCount(), 2) << "the new site is listed while it is defined";
      EXPECT_EQ(dialog.Sheet().current, kLocalFolderPage);
      EXPECT_FALSE(TextOf(dialog, kLocalFolderPage, kLocalRootEdit).empty()) << "a new site gets a local folder";
      Type(dialog, kLocalFolderPage, kSiteNameEdit, u"Blog");
      CString title;
      dialog.GetWindowText(title);
      EXPECT_EQ(title, u"Site Definition for Blog") << "the title follows the name as it is typed";
      Press(dialog, accept ? IDOK : IDCANCEL);
    });
    EXPECT_EQ(DefineNewSite(nullptr), accept);
    ASSERT_EQ(CSites::Get().GetCount(), accept ? 2 : 1);
    EXPECT_EQ(CSites::Get().GetAt(0)->m_SiteName, u"Shop");
  }
  EXPECT_EQ(CSites::Get().GetAt(1)->m_SiteName, u"Blog");
}

TEST_F(DefinitionDialog, ThePageListModeWithAPageOpensThatPageElseTheLocalPage) {
  struct Case {
    // The third number is the page expected to show. A page counts only together with a mode: the
    // server page with mode -1 still opens on the local folder page.
    int mode, page, shown;
  } const cases[] = {{kAdvancedMode, kServerAccessPage, kServerAccessPage},
                     {kAdvancedMode, kLocalFolderPage, kLocalFolderPage},
                     {kAdvancedMode, -1, kLocalFolderPage},
                     {-1, kServerAccessPage, kLocalFolderPage}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.mode << " " << c.page);
    // No case expects -1, so steps that never ran cannot pass for an opened page.
    int shown = -1;
    EXPECT_EQ(Run(c.mode, c.page,
                  [&](SiteDefnDlg& dialog) {
                    shown = dialog.Sheet().current;
                    Press(dialog, IDCANCEL);
                  }),
              IDCANCEL);
    EXPECT_EQ(shown, c.shown);
  }
  EXPECT_TRUE(boxes_.Shown().empty()) << "opening on a page checks nothing";
}

TEST_F(DefinitionDialog, UnderVisualStylesTheCheckBoxesCarryThePagesTabPaneOnBehindThem) {
  LoadThemeLibrary();
  // The styled pass runs first, so the second one also shows that a check box created after the
  // styles were turned off holds no theme.
  for (int setting : {2, 0}) {
    SCOPED_TRACE(setting);
    ApplyVisualStyles(setting);
    // Mode 0 is the wizard tab. The check box is reached through the edit sheet all the same, so
    // the page and its controls must exist while the wizard tab is the chosen one.
    Run(0, kLocalFolderPage, [&](SiteDefnDlg& dialog) {
      CWnd* page = dialog.EditSheet().Page(kLocalFolderPage);
      auto* cache = dynamic_cast<CTransparentCheckbox*>(
          CWnd::FromHandlePermanent(Control(dialog, kLocalFolderPage, kUseCacheBox)));
      ASSERT_NE(cache, nullptr);
      if (setting == 2) {
        EXPECT_NE(cache->parentTheme, nullptr);
        EXPECT_EQ(cache->parentThemePart, 9);
        EXPECT_EQ(cache->ThemeState(), cache->GetCheck() ? 5 : 1);
        // Right of the label the box shows the page's pane, as the page
        // does beside it.
        PumpUntilIdle();
        const QImage box = pl::WidgetOf(cache->m_hWnd)->grab().toImage().convertToFormat(QImage::Format_RGB32);
        RECT pageClient{};
        page->GetClientRect(&pageClient);
        CClientDC pageDC(page);
        CDC memory;
        CBitmap bitmap;
        ASSERT_TRUE(memory.CreateCompatibleDC(&pageDC));
        ASSERT_TRUE(bitmap.CreateCompatibleBitmap(&pageDC, pageClient.right, pageClient.bottom));
        CBitmap* old = memory.SelectObject(&bitmap);
        // The page erases its background into a bitmap as large as its client area. The pixel read
        // from it is thus the pane alone, without the check box that covers this place on the
        // screen.
        page->SendMessage(WM_ERASEBKGND, reinterpret_cast<WPARAM>(memory.m_hDC), 0);
        RECT placed{};
        cache->GetWindowRect(&placed);
        // Only the first point of the rectangle is converted. Right and bottom stay in screen
        // coordinates, which is why the width below comes from the grabbed image and not from this
        // rectangle.
        page->ScreenToClient(reinterpret_cast<POINT*>(&placed));
        // Both sides read the same spot: the last column and second row of the box, which is the
        // box's own offset added to its place on the page.
        const COLORREF pane = memory.GetPixel(placed.left + box.width() - 1, placed.top + 1);
        // A bitmap cannot be deleted while it is selected into a device context, and the bitmap is
        // destroyed before the context because it was declared after it.
        memory.SelectObject(old);
        const QRgb shown = box.pixel(box.width() - 1, 1);
        // The two colour types order their channels differently: pure red is 0xFFFF0000 as a QRgb
        // but 0x000000FF as a COLORREF. The Qt pixel is therefore rebuilt channel by channel
        // before it is compared.
        EXPECT_EQ(RGB(qRed(shown), qGreen(shown), qBlue(shown)), pane);
      } else {
        EXPECT_EQ(cache->parentTheme, nullptr);
      }
      Press(dialog, IDCANCEL);
    });
  }
  // The styles and the theme binding outlive the dialog, so they are reset here for the tests that
  // follow.
  ApplyVisualStyles(0);
  SetThemeBinding({});
}

TEST_F(DefinitionDialog, HelpShowsTheTopicOfThePageShown) {
  std::vector<DWORD> topics;
  SetDialogHelpHandler([&](DWORD data, UINT) { topics.push_back(data); });
  Run(kAdvancedMode, kServerAccessPage, [&](SiteDefnDlg& dialog) {
    Press(dialog, kHelpCommandId);
    ChoosePage(dialog, kLocalFolderPage);
    Press(dialog, kHelpCommandId);
    Press(dialog, IDCANCEL);
  });
  // The handler writes into the local vector and must be gone before the vector is.
  SetDialogHelpHandler(nullptr);
  // The topic comes from the template number of the page shown, not from its index in the list.
  // The same button thus gives two topics, as the page changed between the two presses.
  EXPECT_EQ(topics,
            (std::vector<DWORD>{kPageHelpBase + kServerAccessPageTemplate, kPageHelpBase + kLocalFolderPageTemplate}));
}

TEST_F(DefinitionDialog, APageThatFailsItsChecksKeepsTheUserOnIt) {
  Run(kAdvancedMode, kLocalFolderPage, [&](SiteDefnDlg& dialog) {
    Type(dialog, kLocalFolderPage, kSiteNameEdit, u"");
    ChoosePage(dialog, kServerAccessPage);
    EXPECT_EQ(dialog.Sheet().current, kLocalFolderPage);
    // ChoosePage has already moved the selection to the server page, so the refusal has to set the
    // list back as well. Otherwise the list would name one page while the other one is shown.
    EXPECT_EQ(dialog.Sheet().pageList.GetCurSel(), kLocalFolderPage);
    Type(dialog, kLocalFolderPage, kSiteNameEdit, u"Shop");
    ChoosePage(dialog, kServerAccessPage);
    EXPECT_EQ(dialog.Sheet().current, kServerAccessPage);
    Press(dialog, IDCANCEL);
  });
  // One box for two attempts: the first is refused, and the second passes silently once the name
  // is typed again.
  ASSERT_EQ(boxes_.Shown().size(), 1u);
  EXPECT_EQ(pl::ToUtf8(boxes_.Shown()[0].text), DialogText(kEmptySiteNameText));
}

TEST_F(DefinitionDialog, OkCopiesTheEditBackWithTheRootAndAddressEndedAndRemembersThePageList) {
  const CString root = shopRoot_.Left(shopRoot_.GetLength() - 1);
  // The recent sites are kept by name, so a rename has to replace the entry there too, or the list
  // would name a site that no longer exists.
  CSites::Get().m_RecentSites = {u"Shop"};
  EXPECT_EQ(Run(kAdvancedMode, kLocalFolderPage,
                [&](SiteDefnDlg& dialog) {
                  Type(dialog, kLocalFolderPage, kSiteNameEdit, u"Shop Two");
                  Type(dialog, kLocalFolderPage, kLocalRootEdit, root);
                  Type(dialog, kLocalFolderPage, kWebAddressEdit, u"http://shop.test");
                  EXPECT_EQ(Shop().m_SiteName, u"Shop") << "the list waits for OK";
                  Press(dialog, IDOK);
                }),
            IDOK);
  EXPECT_EQ(Shop().m_SiteName, u"Shop Two");
  EXPECT_EQ(CSites::Get().m_RecentSites, std::vector<CString>{u"Shop Two"});
  EXPECT_EQ(Shop().m_LocalDirectory, shopRoot_);
  EXPECT_EQ(Shop().m_RootURL, u"http://shop.test/");
  EXPECT_EQ(Shop().m_RemoteAccess.m_Host, u"ftp.shop.test") << "a page not visited keeps its values";
  EXPECT_EQ(pl::AppProfile().GetProfileInt(kSitePreferencesGroup, kShowWizardTabValue, -1), kAdvancedMode);
  EXPECT_TRUE(boxes_.Shown().empty());
  // Together with the last check of this test: the files must not contain the password as typed,
  // yet loading them must give it back unchanged.
  EXPECT_EQ(RegistryFiles().find("secret"), std::string::npos) << "the saved password is not in the clear";
  // Emptying the list first makes the checks below read what was written to the registry and not
  // what was still in memory.
  CSites::Get().RemoveAll();
  CSites::Get().LoadFromRegistry();
  ASSERT_EQ(CSites::Get().GetCount(), 1);
  EXPECT_EQ(Shop().m_SiteName, u"Shop Two") << "the accepted definition was saved";
  EXPECT_EQ(Shop().m_RemoteAccess.m_Password, u"secret");
}

// The browsers' copies of earlier previews go with an accepted definition;
// a copy written for a preview still to come stays, and Cancel keeps all.
TEST_F(DefinitionDialog, OkDeletesTheBrowsersCopiesOfEarlierPreviews) {
  std::vector<CString> deleted;
  deletedPreviewCopies = &deleted;
  GetBrowserListHooks().deleteTemporaryFile = [](const CString& path) { deletedPreviewCopies->push_back(path); };
  BrowserList& browsers = GetBrowserList();
  browsers.Clear();
  BrowserMenuItem& first = browsers.Append(u"First", u"/usr/bin/first", kBrowserRolePrimary);
  BrowserMenuItem& second = browsers.Append(u"Second", u"/usr/bin/second", kBrowserRoleSecondary);
  first.jobs[0].temporaryFiles = {u"C:\\Shop\\TMPa.htm", u"C:\\Shop\\TMPb.htm"};
  // TMPb is in both lists: it was written for an earlier preview and is also wanted by one still
  // to come. So only TMPa and TMPc may reach the hook.
  first.jobs[0].pendingFiles = {u"C:\\Shop\\TMPb.htm"};
  second.jobs[2].temporaryFiles = {u"C:\\Shop\\TMPc.htm"};
  for (const int answer : {IDCANCEL, IDOK}) {
    SCOPED_TRACE(answer);
    EXPECT_EQ(Run(kAdvancedMode, kLocalFolderPage, [&](SiteDefnDlg& dialog) { Press(dialog, answer); }), answer);
  }
  EXPECT_EQ(deleted, (std::vector<CString>{u"C:\\Shop\\TMPa.htm", u"C:\\Shop\\TMPc.htm"}));
  // TMPb leaves this list although its file was not deleted; from here on only the pending list
  // names it.
  EXPECT_TRUE(first.jobs[0].temporaryFiles.empty());
  EXPECT_EQ(first.jobs[0].pendingFiles, std::vector<CString>{u"C:\\Shop\\TMPb.htm"});
  EXPECT_TRUE(second.jobs[2].temporaryFiles.empty());
  browsers.Clear();
  GetBrowserListHooks() = BrowserListHooks();
  deletedPreviewCopies = nullptr;
}

// Leaving the page list for the wizard with a page that refuses its fields
// keeps the page list.
TEST_F(DefinitionDialog, ATabChangeWithAFailingPageStaysOnThePageList) {
  int modeAfter = -1;
  int tabAfter = -1;
  Run(kAdvancedMode, kLocalFolderPage, [&](SiteDefnDlg& dialog) {
    Type(dialog, kLocalFolderPage, kSiteNameEdit, u"");
    dialog.SwitchToTab(kWizardMode);
    modeAfter = dialog.Mode();
    // The mode alone would not show whether the tab control went back. Its selection is read as
    // well, so that the tab and the sheet under it agree after the refusal.
    if (auto* tabs = dynamic_cast<CTabCtrl*>(CWnd::FromHandlePermanent(::GetDlgItem(dialog.m_hWnd, kSiteModeTabs))))
      tabAfter = tabs->GetCurSel();
    Press(dialog, IDCANCEL);
  });
  EXPECT_EQ(modeAfter, kAdvancedMode);
  EXPECT_EQ(tabAfter, kAdvancedMode);
  ASSERT_EQ(boxes_.Shown().size(), 1u);
  EXPECT_EQ(pl::ToUtf8(boxes_.Shown()[0].text), DialogText(kEmptySiteNameText));
}

// The browse buttons of both pages are flat ones showing a folder; the
// password is masked.
TEST_F(DefinitionDialog, TheBrowseButtonsShowAFolderFlatAndThePasswordIsMasked) {
  // The buttons get their folder images from the installed store. It is a local object, so it is
  // taken out again before the test returns.
  CorvelURLObjectStore store;
  SetURLObjectStore(&store);
  const std::pair<int, int> buttons[] = {{kLocalFolderPage, kBrowseLocalRootButton},
                                         {kLocalFolderPage, kBrowseImagesButton},
                                         {kServerAccessPage, kBrowseFolderButton}};
  Run(kAdvancedMode, kLocalFolderPage, [&](SiteDefnDlg& dialog) {
    ChoosePage(dialog, kServerAccessPage);
    for (const auto& [page, id] : buttons) {
      SCOPED_TRACE(id);
      auto* button = dynamic_cast<CButtonBitmapMasked*>(CWnd::FromHandlePermanent(Control(dialog, page, id)));
      EXPECT_NE(button, nullptr);
      // The loop goes on where an ASSERT would leave the lambda, because the Cancel press after
      // the loop is what ends the dialog.
      if (!button) continue;
      EXPECT_EQ(button->style, 0);
      EXPECT_NE(button->normalImage.image, nullptr);
      EXPECT_NE(button->pressedImage.image, nullptr);
      EXPECT_NE(button->normalImage.image, button->pressedImage.image);
    }
    EXPECT_TRUE(CWnd::FromHandle(Control(dialog, kServerAccessPage, kPasswordEdit))->GetStyle() & ES_PASSWORD)
        << "the password shows masked";
    Press(dialog, IDCANCEL);
  });
  SetURLObjectStore(nullptr);
}

TEST_F(DefinitionDialog, TheImagesFolderIsKeptOnlyInsideTheLocalRoot) {
  // The last case is the narrow one: the root without its final backslash plus "Two" gives a
  // folder ShopTwo beside Shop. It begins with the same text as the root but does not lie inside
  // it, so comparing the names without the separator would wrongly accept it.
  struct Case {
    CString typed;
    CString kept;
    bool warned;
  } const cases[] = {{shopRoot_ + u"Images\\", shopRoot_ + u"Images\\", false},
                     {u"C:\\Elsewhere\\Images\\", u"", true},
                     {shopRoot_.Left(shopRoot_.GetLength() - 1) + u"Two\\Images\\", u"", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(pl::ToUtf8(c.typed));
    // The first case stores a folder on the site, which would otherwise still be there for the
    // cases that expect none.
    CSites::Get().GetAt(0)->m_ImageDirectory.Empty();
    pl::ScriptedMessageBoxes boxes;
    Run(kAdvancedMode, kLocalFolderPage, [&](SiteDefnDlg& dialog) {
      Type(dialog, kLocalFolderPage, kImagesFolderEdit, c.typed);
      // The warning does not hold the dialog open. This one OK ends it in all three cases, with
      // the images folder stored empty when it was outside the root.
      Press(dialog, IDOK);
    });
    EXPECT_EQ(Shop().m_ImageDirectory, c.kept);
    ASSERT_EQ(boxes.Shown().size(), c.warned ? 1u : 0u);
    if (c.warned) {
      EXPECT_EQ(pl::ToUtf8(boxes.Shown()[0].text), DialogText(kImagesOutsideRootText));
    }
  }
}

TEST_F(DefinitionDialog, NoAccessEmptiesTheServerFieldsAndAFolderIsStoredWithForwardSlashes) {
  Run(kAdvancedMode, kServerAccessPage, [&](SiteDefnDlg& dialog) {
    ChooseAccess(dialog, kAccessListNone);
    EXPECT_FALSE(::IsWindowVisible(Control(dialog, kServerAccessPage, kHostOrFolderEdit)));
    EXPECT_FALSE(::IsWindowVisible(Control(dialog, kServerAccessPage, kLoginEdit)));
    EXPECT_TRUE(::IsWindowVisible(Control(dialog, kServerAccessPage, kAccessKindList)));
    Press(dialog, IDOK);
  });
  const CRemoteAccess& none = Shop().m_RemoteAccess;
  EXPECT_EQ(none.m_AccessType, kAccessNone);
  EXPECT_TRUE(none.m_Host.IsEmpty());
  EXPECT_TRUE(none.m_RemoteDirectory.IsEmpty());
  EXPECT_TRUE(none.m_User.IsEmpty());
  EXPECT_TRUE(none.m_Password.IsEmpty());
  EXPECT_FALSE(none.m_EnableCheckInOut);

  // The second run starts from the site the first one left, with no access and empty server
  // fields, so the folder kind has to fill its folder without help from older values.
  Run(kAdvancedMode, kServerAccessPage, [&](SiteDefnDlg& dialog) {
    ChooseAccess(dialog, kAccessListFolder);
    // Without the C++ escapes the text is \\server\share\shop. Each backslash is stored as a
    // forward slash, and nothing is added at the end, unlike with the local root.
    Type(dialog, kServerAccessPage, kHostOrFolderEdit, u"\\\\server\\share\\shop");
    Press(dialog, IDOK);
  });
  const CRemoteAccess& folder = Shop().m_RemoteAccess;
  EXPECT_EQ(folder.m_AccessType, kAccessLocalFolder);
  EXPECT_EQ(folder.m_RemoteDirectory, u"//server/share/shop");
  EXPECT_TRUE(folder.m_Host.IsEmpty());
  EXPECT_TRUE(boxes_.Shown().empty());
}

TEST_F(DefinitionDialog, AKindTheListDoesNotOfferIsKeptWithItsServer) {
  CRemoteAccess& access = CSites::Get().GetAt(0)->m_RemoteAccess;
  access.m_AccessType = kAccessWebDAV;
  access.m_Host = u"dav.shop.test";
  Run(kAdvancedMode, kServerAccessPage, [&](SiteDefnDlg& dialog) {
    // No entry of the list stands for this kind, so nothing is selected. OK must not take the
    // missing selection for a choice of no access, which would empty the host and lose the server.
    EXPECT_EQ(::SendMessageW(Control(dialog, kServerAccessPage, kAccessKindList), CB_GETCURSEL, 0, 0), CB_ERR);
    Press(dialog, IDOK);
  });
  EXPECT_EQ(Shop().m_RemoteAccess.m_AccessType, kAccessWebDAV);
  EXPECT_EQ(Shop().m_RemoteAccess.m_Host, u"dav.shop.test");
  EXPECT_TRUE(boxes_.Shown().empty());
}

TEST_F(DefinitionDialog, SecureFtpTurnsOffPassiveAndIsSavedOnItsOwn) {
  Run(kAdvancedMode, kServerAccessPage, [&](SiteDefnDlg& dialog) {
    const HWND passive = Control(dialog, kServerAccessPage, kPassiveBox);
    const HWND compatibility = Control(dialog, kServerAccessPage, kCompatibilityButton);
    EXPECT_TRUE(::IsWindowEnabled(passive));
    // The click alone has to disable both controls, with no page change or OK in between. The site
    // starts with passive FTP on, so the passive box was usable until then.
    Click(dialog, kServerAccessPage, kSecureBox);
    EXPECT_FALSE(::IsWindowEnabled(passive));
    EXPECT_FALSE(::IsWindowEnabled(compatibility));
    Press(dialog, IDOK);
  });
  EXPECT_TRUE(Shop().m_RemoteAccess.m_UseSFTP);
  EXPECT_EQ(Shop().m_RemoteAccess.m_Password, u"secret");
}

TEST_F(DefinitionDialog, EmptyRequiredServerFieldsKeepTheDialogOpen) {
  // Each case names the access kind to choose, the field to empty and the message expected. The
  // check-out name is required only while check in/out is on, so the third case turns that on
  // first.
  struct Case {
    int accessItem;
    int emptied;
    bool checkInOut;
    int message;
  } const cases[] = {{kAccessListServer, kHostOrFolderEdit, false, kEmptyHostText},
                     {kAccessListFolder, kHostOrFolderEdit, false, kEmptyFolderText},
                     {kAccessListServer, kCheckOutNameEdit, true, kEmptyCheckOutNameText}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    pl::ScriptedMessageBoxes boxes;
    bool stayed = false;
    EXPECT_EQ(Run(kAdvancedMode, kLocalFolderPage,
                  [&](SiteDefnDlg& dialog) {
                    ChoosePage(dialog, kServerAccessPage);
                    ChooseAccess(dialog, c.accessItem);
                    if (c.checkInOut) Click(dialog, kServerAccessPage, kCheckInOutBox);
                    Type(dialog, kServerAccessPage, c.emptied, u"");
                    Press(dialog, IDOK);
                    // Read between the two presses: the refused OK must leave the dialog visible
                    // on the server page. The Cancel that follows then ends it, which is why Run
                    // answers IDCANCEL.
                    stayed = ::IsWindowVisible(dialog.m_hWnd) && dialog.Sheet().current == kServerAccessPage;
                    Press(dialog, IDCANCEL);
                  }),
              IDCANCEL);
    EXPECT_TRUE(stayed);
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(pl::ToUtf8(boxes.Shown()[0].text), DialogText(c.message));
    EXPECT_EQ(Shop().m_RemoteAccess.m_Host, u"ftp.shop.test") << "a cancelled dialog changes nothing";
  }
}

TEST_F(DefinitionDialog, OkChecksEveryPageAndShowsTheOneThatRefuses) {
  // The root is emptied in the list before the dialog takes its copy, so the local page is already
  // wrong when the dialog opens on the other page. Only OK, which checks pages the user never
  // visited, finds it and brings that page up.
  CSites::Get().GetAt(0)->m_LocalDirectory.Empty();
  bool shownAfterOk = false;
  Run(kAdvancedMode, kServerAccessPage, [&](SiteDefnDlg& dialog) {
    EXPECT_EQ(dialog.Sheet().current, kServerAccessPage) << "the local page was left without complaint";
    Press(dialog, IDOK);
    shownAfterOk = dialog.Sheet().current == kLocalFolderPage;
    Press(dialog, IDCANCEL);
  });
  EXPECT_TRUE(shownAfterOk);
  ASSERT_EQ(boxes_.Shown().size(), 1u);
  EXPECT_EQ(pl::ToUtf8(boxes_.Shown()[0].text), DialogText(kEmptyLocalRootText));
  EXPECT_TRUE(Shop().m_LocalDirectory.IsEmpty());
}

TEST_F(DefinitionDialog, TestConnectsWithTheTypedServerSettingsBeforeTheyAreSaved) {
  using QVVerIR::testing::FtpTestServer;
  FtpTestServer server;
  // Only /www is created on the server. The first test can therefore enter its folder and the
  // second, with /gone, cannot.
  std::filesystem::create_directories(server.root() + "/www");
  const std::string host = "127.0.0.1:" + std::to_string(server.port());
  Run(kAdvancedMode, kServerAccessPage, [&](SiteDefnDlg& dialog) {
    Type(dialog, kServerAccessPage, kHostOrFolderEdit, CString(pl::FromUtf8(host)));
    Type(dialog, kServerAccessPage, kLoginEdit, CString(pl::FromUtf8(FtpTestServer::kUser)));
    Type(dialog, kServerAccessPage, kPasswordEdit, CString(pl::FromUtf8(FtpTestServer::kPassword)));
    Type(dialog, kServerAccessPage, kServerFolderEdit, u"/www");
    Click(dialog, kServerAccessPage, kTestButton);
    Type(dialog, kServerAccessPage, kServerFolderEdit, u"/gone");
    Click(dialog, kServerAccessPage, kTestButton);
    Press(dialog, IDCANCEL);
  });
  ASSERT_EQ(boxes_.Shown().size(), 2u);
  CString passed;
  FormatNumberedString(passed, kTestPassedText, u"Quillory", LookupNumberedString(kTestPassedDetailText));
  EXPECT_EQ(boxes_.Shown()[0].text, std::u16string(passed.GetString()));
  // The message names the folder with the slash the test added to the typed text.
  EXPECT_NE(pl::ToUtf8(boxes_.Shown()[1].text).find("/gone/"), std::string::npos) << pl::ToUtf8(boxes_.Shown()[1].text);
  EXPECT_EQ(Shop().m_RemoteAccess.m_Host, u"ftp.shop.test") << "testing saves nothing";
}

// The service is a plain function pointer, so the lambda that stands in for it cannot capture the
// test's folder and returns this pointer instead.
CString* siteWindowFolder = nullptr;

// The test works in the site window's server folder: a folder equal to it
// is not entered again, and the window's folder is the same afterwards.
TEST_F(DefinitionDialog, TestStartsFromTheSiteWindowsServerFolderAndPutsItBack) {
  using QVVerIR::testing::FtpTestServer;
  FtpTestServer server;
  std::filesystem::create_directories(server.root() + "/www");
  CString windowFolder = u"/elsewhere/";
  siteWindowFolder = &windowFolder;
  // This has to be a copy. The getter returns a reference to the one installed set, which the call
  // below overwrites, so a reference would hold the test's services when they are to be put back.
  const SiteDefinitionPageServices before = GetSiteDefinitionPageServices();
  SiteDefinitionPageServices services = before;
  services.siteWindowServerFolder = [] { return siteWindowFolder; };
  SetSiteDefinitionPageServices(services);
  const std::string host = "127.0.0.1:" + std::to_string(server.port());
  Run(kAdvancedMode, kServerAccessPage, [&](SiteDefnDlg& dialog) {
    Type(dialog, kServerAccessPage, kHostOrFolderEdit, CString(pl::FromUtf8(host)));
    Type(dialog, kServerAccessPage, kLoginEdit, CString(pl::FromUtf8(FtpTestServer::kUser)));
    Type(dialog, kServerAccessPage, kPasswordEdit, CString(pl::FromUtf8(FtpTestServer::kPassword)));
    // Missing on the server, but the window is there already.
    Type(dialog, kServerAccessPage, kServerFolderEdit, u"/elsewhere");
    Click(dialog, kServerAccessPage, kTestButton);
    // The name has no leading slash and differs from the window's folder, so this time the folder
    // really is entered, and that fails.
    Type(dialog, kServerAccessPage, kServerFolderEdit, u"gone");
    Click(dialog, kServerAccessPage, kTestButton);
    Press(dialog, IDCANCEL);
  });
  SetSiteDefinitionPageServices(before);
  siteWindowFolder = nullptr;
  ASSERT_EQ(boxes_.Shown().size(), 2u);
  CString passed;
  FormatNumberedString(passed, kTestPassedText, u"Quillory", LookupNumberedString(kTestPassedDetailText));
  EXPECT_EQ(boxes_.Shown()[0].text, std::u16string(passed.GetString()));
  EXPECT_NE(pl::ToUtf8(boxes_.Shown()[1].text).find("gone/"), std::string::npos)
      << "a relative folder is entered from the login folder: " << pl::ToUtf8(boxes_.Shown()[1].text);
  EXPECT_EQ(windowFolder, u"/elsewhere/");
}

// OK leaves no page holding a control to give the focus back to.
TEST_F(DefinitionDialog, OkMakesThePagesForgetTheControlTheyFocus) {
  HWND focusedAfterOk = nullptr;
  HWND firstStop = nullptr;
  Run(kAdvancedMode, kServerAccessPage, [&](SiteDefnDlg& dialog) {
    CListPage* page = dialog.EditSheet().Page(kServerAccessPage);
    const HWND login = Control(dialog, kServerAccessPage, kLoginEdit);
    const HWND cancel = ::GetDlgItem(dialog.m_hWnd, IDCANCEL);
    // The page is told which control to focus. Moving the focus to Cancel and back to the page
    // then lands on the login field, which shows that the page remembers it before the sheet is
    // accepted.
    page->SetFocusWindow(CWnd::FromHandle(login));
    ::SetFocus(cancel);
    ::SetFocus(page->m_hWnd);
    EXPECT_EQ(::GetFocus(), login);
    // The sheet is accepted directly and not through the OK button, because the dialog has to stay
    // open for the focus to be tried again.
    dialog.EditSheet().Accept();
    ::SetFocus(cancel);
    ::SetFocus(page->m_hWnd);
    focusedAfterOk = ::GetFocus();
    // With no starting control this gives the page's first tab stop, where the focus goes when the
    // page remembers nothing.
    firstStop = ::GetNextDlgTabItem(page->m_hWnd, nullptr, FALSE);
    Press(dialog, IDCANCEL);
  });
  EXPECT_EQ(focusedAfterOk, firstStop);
}

TEST_F(DefinitionDialog, TheLowerBlockFollowsTheLastControlTheAccessKindShows) {
  // Each kind ends in a different control, and the note below must follow the one named here. If
  // the refresh box ends at 200, the note starts at 206; if the compatibility button does, at 208.
  struct Case {
    int accessItem;
    int above;
    int gap;
  } const cases[] = {{kAccessListFolder, kRefreshFolderBox, 6}, {kAccessListServer, kCompatibilityButton, 8}};
  Run(kAdvancedMode, kServerAccessPage, [&](SiteDefnDlg& dialog) {
    const HWND page = dialog.EditSheet().Page(kServerAccessPage)->m_hWnd;
    const auto rect = [&](int id) {
      RECT r{};
      ::GetWindowRect(::GetDlgItem(page, id), &r);
      return r;
    };
    // Check in/out is turned on so that the box for checking out on opening is shown and its place
    // can be checked too.
    Click(dialog, kServerAccessPage, kCheckInOutBox);
    for (const Case& c : cases) {
      SCOPED_TRACE(c.accessItem);
      ChooseAccess(dialog, c.accessItem);
      EXPECT_EQ(rect(kLowerBlockNote).top, rect(c.above).bottom + c.gap);
      EXPECT_TRUE(::IsWindowVisible(::GetDlgItem(page, kCheckOutOnOpenBox)));
      EXPECT_EQ(rect(kCheckOutOnOpenBox).top, rect(kCheckInOutBox).bottom + 6);
    }
    Press(dialog, IDCANCEL);
  });
}

// The two settings dialogs the page hands on to, as the test answers them.
struct SettingsDialogs : FrameCommandServices {
  bool ShowPreferences(int page) override {
    preferencePages.push_back(page);
    return false;
  }
  // Both settings are changed whatever the answer is, so the page has to go by the returned value
  // and drop the changes after a Cancel. The method is static because the service is a plain
  // function pointer, and the answer is static for the same reason.
  static bool EditCompatibility(CWnd*, bool& ftpOptimization, bool& alternateRename) {
    ftpOptimization = false;
    alternateRename = true;
    return compatibilityAnswer;
  }
  std::vector<int> preferencePages;
  static inline bool compatibilityAnswer = false;
};

TEST_F(DefinitionDialog, TheCompatibilitySettingsAreKeptOnlyWhenTheirDialogEndsWithOk) {
  SettingsDialogs dialogs;
  FrameCommandServices* previous = InstallFrameCommandServices(&dialogs);
  SiteDefinitionPageServices services;
  services.editServerCompatibility = &SettingsDialogs::EditCompatibility;
  SetSiteDefinitionPageServices(services);
  // The refused round comes first, while the site still has its starting values: optimization on
  // and alternate rename off. The accepted round then turns both over, so each check follows from
  // the answer alone.
  for (const bool accepted : {false, true}) {
    SCOPED_TRACE(accepted);
    SettingsDialogs::compatibilityAnswer = accepted;
    Run(kAdvancedMode, kServerAccessPage, [&](SiteDefnDlg& dialog) {
      Click(dialog, kServerAccessPage, kFirewallSettingsButton);
      Click(dialog, kServerAccessPage, kCompatibilityButton);
      Press(dialog, IDOK);
    });
    EXPECT_EQ(Shop().m_RemoteAccess.m_FTPOptimization, !accepted);
    EXPECT_EQ(Shop().m_RemoteAccess.m_AlternateRename, accepted);
  }
  // The firewall button asks for its preferences page once in each run. The false it gets back
  // does not stop the steps after it.
  EXPECT_EQ(dialogs.preferencePages, (std::vector<int>{kFirewallPreferencesPage, kFirewallPreferencesPage}));
  SetSiteDefinitionPageServices({});
  InstallFrameCommandServices(previous);
}

}  // namespace
