// A site's shared assets in the running program: Insert > Shared Asset on a
// page of a site whose role offers assets lists them by kind and name, and
// the image chosen goes into the page; opened on the image kind the dialog
// lists images only, without the kind filter; a movie chosen goes in as its
// player.
#include <gtest/gtest.h>

#include <QImage>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "SiteFTP/definitions/site_list.h"
#include "dialogs/assets/insert_shared_asset_dialog.h"
#include "foundation/files/file_url_paths.h"
#include "platform/commctrl/list_view.h"
#include "platform/dlg/testing/dialog_testing.h"
#include "platform/fs/native_path.h"
#include "platform/fs/scratch_folder.h"
#include "script/runtime/js_evaluate.h"
#include "script/runtime/js_interp.h"
#include "server/admin/records/shared_asset.h"
#include "testing/running_program.h"

namespace {

// The same name is used for the file written under _qv and for the site's m_HubFileName; the two
// must agree for the assets to be found.
constexpr char kAssetsHub[] = "qlhub000000000000000assets.qsi";

class SharedAssetsProgramTest : public RunningProgramTest {
 protected:
  // The list of sites is shared by the whole program, so this test's site is taken out before the
  // base teardown and does not reach later tests.
  void TearDown() override {
    CSites& sites = CSites::Get();
    // Counts down because a removal moves the later entries: going up, removing entry 1 would skip
    // the one that was entry 2.
    for (int i = sites.GetCount() - 1; i >= 0; --i)
      if (sites.GetAt(i)->m_SiteName == u"Assets") sites.RemoveAt(i);
    RunningProgramTest::TearDown();
  }

  // A folder site over the pages folder whose role has assets of its own.
  void AddSiteWithAssets() {
    const std::filesystem::path pages = scratch_ / "pages";
    std::filesystem::create_directories(pages / "_qv");
    std::filesystem::create_directories(pages / "images");
    std::filesystem::create_directories(pages / "media");
    // Just intro.swf and logo.png are made on disk; the hub also names zebra.png and menu.lbi,
    // which are listed although this fixture writes no such files.
    std::ofstream(pages / "media" / "intro.swf") << "movie";
    QImage picture(40, 20, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    ASSERT_TRUE(picture.save(QString::fromStdString((pages / "images" / "logo.png").string()), "PNG"));
    // The hub lists zebra, Logo, intro, Menu, while the dialog is expected to show Menu, intro,
    // Logo, zebra, so neither kind order nor name order comes from the file. The sitewide flag is
    // false, which leaves the group's own list in force.
    std::ofstream(pages / "_qv" / kAssetsHub, std::ios::binary)
        << "<?xml version='1.0' encoding='utf-8'?>\r\n"
           "<orvanel_tessaline_hub write_vers_major='3' read_vers_major='5' read_vers_minor='1'>\r\n"
           "<site_name value='Assets' /><use_sitewide_shared_assets value='false' />"
           "<group_list><group_list_item><group_name value='Writers' /><group_shared_asset_list>"
           "<group_shared_asset name='zebra' assetType='Image' location='images/zebra.png' />"
           "<group_shared_asset name='Logo' assetType='Image' location='images/logo.png' imageAltText='Our logo' />"
           "<group_shared_asset name='intro' assetType='Vyrel' location='media/intro.swf' />"
           "<group_shared_asset name='Menu' assetType='Library' location='Library/menu.lbi' />"
           "</group_shared_asset_list></group_list_item></group_list></orvanel_tessaline_hub>\r\n";
    CSiteInfo site;
    site.m_SiteName = u"Assets";
    // The site is served from its folder: the page's own address is in it.
    PathToFileURL(CString(pl::FromNative(pages.string())), site.m_RootURL);
    site.m_RootURL += u"/";
    site.m_LocalDirectory = CString(pl::FromNative(pages.string())) + u"\\";
    site.m_RemoteAccess.m_AccessType = kAccessLocalFolder;
    site.m_RemoteAccess.m_RemoteDirectory = CString(pl::FromNative(remote_.path())) + u"\\";
    site.m_HubFileName = CString(pl::FromUtf8(kAssetsHub));
    // Written in lower case against the hub's Writers, so the test also depends on group names
    // matching whatever their case.
    site.m_GroupName = u"writers";
    CSites::Get().Add(std::move(site));
  }
  // Writes the document out as source and cuts out what lies between the body tags. The inner find
  // reaches the start tag and the outer one its closing bracket, so attributes are skipped: a body
  // holding one paragraph x gives that paragraph with its tags.
  static std::string Body(CorvelView* view) {
    CString text;
    EXPECT_TRUE(view->GetCorvelDocument()->WriteSource(text));
    const std::string source = pl::ToUtf8(text.View());
    const size_t start = source.find('>', source.find("<body")) + 1;
    return source.substr(start, source.find("</body>") - start);
  }
  // The names the dialog lists, in order.
  static std::vector<std::string> Listed(HWND dialog) {
    std::vector<std::string> names;
    // The shared-asset dialog's list and confirming button are reached through RevertDialog's
    // control ids.
    const HWND list = ::GetDlgItem(dialog, RevertDialog::kVersionList);
    const int count = static_cast<int>(::SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
    // Without a CListCtrl attached to the handle this is null, the loop below does not run and the
    // names come back empty, which fails the comparison in the test.
    auto* control = dynamic_cast<CListCtrl*>(CWnd::FromHandlePermanent(list));
    for (int row = 0; control && row < count; ++row) names.push_back(pl::ToUtf8(control->GetItemText(row, 1).View()));
    return names;
  }
  // The assertion leaves this helper alone when it fails; the calling callback goes on and still
  // presses its button, so the dialog does not stay open.
  static void Choose(HWND dialog, int row) {
    auto* list = dynamic_cast<CListCtrl*>(CWnd::FromHandlePermanent(::GetDlgItem(dialog, RevertDialog::kVersionList)));
    ASSERT_NE(list, nullptr);
    list->SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    // Lets the dialog handle the selection before the caller presses a button that depends on it.
    dlgtest::Pump(dialog);
  }
  // Makes the page current, evaluates the script in it and expects 0, printing the script's result
  // otherwise. An automation callback must already be set when the script opens a dialog.
  void RunScript(CorvelDoc* page, const CString& script) {
    SetJSCurrentDocument(page);
    CString result;
    EXPECT_EQ(JSEvaluateInDocument(nullptr, page, script, u"assets.js", CString(), 1, u"test", &result, 0, true, true,
                                   true, true, 0, false),
              0)
        << pl::ToUtf8(result.View());
    // The callback holds the test's locals by reference, so it is taken off before more messages
    // are pumped.
    pl::SetDialogAutomation(nullptr);
    PumpUntilIdle();
  }

  // Serves as the site's remote folder, apart from the local pages under scratch_.
  pl::ScratchFolder remote_{"ql-assets-server"};
};

// Opens the dialog three times on one page: by script for images only and cancelled, then twice by
// the menu command to insert the image and the movie. Each callback is set before its command,
// because it has to read and answer the dialog while the command is still running. Results are
// kept in locals and checked after the dialog has closed.
TEST_F(SharedAssetsProgramTest, InsertSharedAssetListsTheRolesAssetsAndInsertsTheChosenImage) {
  AddSiteWithAssets();
  ASSERT_NE(OpenPage("page.html", "<html><head><title>t</title></head><body><p>x</p></body></html>"), nullptr);
  CorvelView* view = GetActiveCorvelView();
  ASSERT_NE(view, nullptr);

  std::vector<std::string> all, images;
  // Both flags start as the opposite of what is expected, so a dialog that never opened would fail
  // the checks.
  bool insertEnabledAtStart = true, filterShown = true;
  std::u16string fixedLabel;
  pl::SetDialogAutomation([&](HWND dialog) {
    images = Listed(dialog);
    filterShown = ::IsWindowVisible(::GetDlgItem(dialog, InsertSharedAssetDialog::kKindFilter));
    fixedLabel = dlgtest::TextOf(::GetDlgItem(dialog, InsertSharedAssetDialog::kFilterLabel));
    ::SendMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
  });
  RunScript(view->GetCorvelDocument(), u"tl.getDocumentDOM().doInsertSharedAssetDialog('image')");
  EXPECT_EQ(images, (std::vector<std::string>{"Logo", "zebra"}));
  EXPECT_FALSE(filterShown);
  EXPECT_EQ(fixedLabel, u"Images you can insert:");

  pl::SetDialogAutomation([&](HWND dialog) {
    all = Listed(dialog);
    // Read before Choose, since the state wanted is the one with no row selected.
    insertEnabledAtStart = ::IsWindowEnabled(::GetDlgItem(dialog, RevertDialog::kRevertButton));
    // Row 2 counts from 0 through Menu, intro, Logo, so the Logo image is chosen.
    Choose(dialog, 2);
    ::SendMessageW(dialog, WM_COMMAND, RevertDialog::kRevertButton, 0);
  });
  RunMenuCommandIn(view->GetCorvelDocument(), u"TLMenu_Insert_SharedAsset");
  pl::SetDialogAutomation(nullptr);
  PumpUntilIdle();
  EXPECT_EQ(all, (std::vector<std::string>{"Menu", "intro", "Logo", "zebra"}));
  EXPECT_FALSE(insertEnabledAtStart) << "nothing is chosen yet";
  EXPECT_NE(Body(view).find("images/logo.png"), std::string::npos) << Body(view) << messages_;

  // A movie goes to the insert bar's Vyrel object, which writes its player.
  pl::SetDialogAutomation([&](HWND dialog) {
    // Row 1 is intro, the movie, in the same order as before.
    Choose(dialog, 1);
    ::SendMessageW(dialog, WM_COMMAND, RevertDialog::kRevertButton, 0);
  });
  RunMenuCommandIn(view->GetCorvelDocument(), u"TLMenu_Insert_SharedAsset");
  pl::SetDialogAutomation(nullptr);
  PumpUntilIdle();
  const std::string body = Body(view);
  // The address is checked in two pieces because the scratch folder's path between them is not
  // fixed. The second search starts where the first matched, so it cannot be met by text standing
  // before the player's parameter.
  const size_t movie = body.find("<PARAM NAME=\"movie\" VALUE=\"file:///");
  EXPECT_NE(movie, std::string::npos) << body << messages_;
  EXPECT_NE(body.find("/pages/media/intro.swf\">", movie), std::string::npos) << body;
}

}  // namespace
