// The role settings sheet run modally over a site of the site list, its
// pages driven through their controls, and the settings object checked
// after OK or Cancel.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "server/admin/records/dependent_file_rules.h"
#include "server/admin/roles/role_dependent_files_page.h"
#include "server/admin/roles/role_editing_page.h"
#include "server/admin/roles/role_folder_access_page.h"
#include "server/admin/roles/role_general_page.h"
#include "server/admin/roles/role_new_documents_page.h"
#include "server/admin/roles/role_new_images_page.h"
#include "server/admin/roles/role_settings_sheet.h"
#include "server/admin/roles/role_shared_assets_page.h"
#include "server/admin/roles/role_sheet_neighbours.h"
#include "server/admin/roles/role_styles_fonts_page.h"
#include "server/admin/testing/administration_test_support.h"
#include "shell/dialogs/base/dialog_help.h"

namespace {

// The values are list positions and must follow the order in which OnInitDialog fills its pages:
// PageAt(kNewImages) returns the sixth page made there. Moving a page in the sheet means moving
// its value here, or the casts to concrete page classes go to the wrong object.
enum RolePagePosition : int {
  kGeneral = 0,
  kFolders = 1,
  kEditing = 2,
  kStyles = 3,
  kNewDocuments = 4,
  kNewImages = 5,
  kDependentFiles = 6,
  kSharedAssets = 7,
};

// Records what the preview browser was asked to show.
class RecordingPreview : public AssetPreviewBrowser {
 public:
  // The record belongs to the class, not to an instance, because the sheet creates and owns its
  // browser through the factory and the test never holds it. It therefore survives the sheet and
  // has to be emptied in SetUp.
  static std::vector<std::string>& Shown() {
    static std::vector<std::string> shown;
    return shown;
  }
  void Navigate(const CString& address) override { Shown().push_back(pl::ToUtf8(address.View())); }
  void Show(bool) override {}
  void Stop() override {}
};

// Has the shape the makePreviewBrowser hook expects. The parent, rectangle and id go unused, since
// the recorder opens no window.
std::unique_ptr<AssetPreviewBrowser> MakeRecordingPreview(CWnd*, const RECT&, UINT) {
  return std::make_unique<RecordingPreview>();
}

std::unique_ptr<SharedAsset> RoleSheetAsset(const char16_t* name, int kind, const char16_t* address) {
  auto asset = std::make_unique<SharedAsset>();
  asset->name = name;
  asset->kind = kind;
  asset->address = address;
  return asset;
}

// Holds the settings object that the sheet edits and the helpers that drive its controls. A test
// prepares settings_, calls Run with a page position and a step, and then checks settings_, which
// changes only when the sheet ends with OK. The hooks and page marks are reached through global
// accessors, so SetUp and TearDown put them back to their defaults between tests.
class RoleSettingsSheetTest : public AdministrationTest {
 protected:
  void SetUp() override {
    AdministrationTest::SetUp();
    // Order matters: Writers lands at index 1, the role index that Run passes to the sheet, with
    // one role on either side to show that edits stay with the edited role.
    for (const char16_t* name : {u"Admins", u"Writers", u"Editors"}) {
      auto role = std::make_unique<CZGroupSettings>(false);
      role->group_name = name;
      settings_.roles.push_back(std::move(role));
    }
    // The marks pass notes between pages, such as the request to reload the dependent files page,
    // and would otherwise carry over from the test before.
    GetRolePageMarks() = RolePageMarks();
    GetRoleSheetNeighbours().makePreviewBrowser = &MakeRecordingPreview;
    RecordingPreview::Shown().clear();
  }
  void TearDown() override {
    // Assigning a default object drops every hook a test may have set, along with the preview
    // factory from SetUp.
    GetRoleSheetNeighbours() = RoleSheetNeighbours();
    SetDialogHelpHandler(nullptr);
    AdministrationTest::TearDown();
  }

  CZGroupSettings& Writers() { return *settings_.roles[1]; }
  // Serialises the whole settings object, so comparing two results catches a change in any written
  // field and not just in those a test names.
  std::string Written() const {
    CString text;
    settings_.WriteXML(text, false);
    return AdminUtf8(text);
  }

  // Runs the sheet on the Writers role with the page at that position shown;
  // the sheet is closed with closeWith unless the step closed it.
  INT_PTR Run(int position, const std::function<void(QuilloryGroupMasterPage& sheet, CZAdminListPage& page)>& step,
              int closeWith = IDOK) {
    // Built before the automation is set, because the callback compares window handles with this
    // sheet. The 1 is the index of Writers.
    QuilloryGroupMasterPage sheet(index_, &settings_, &templates_, 1);
    pl::SetDialogAutomation([&](HWND window) {
      // A window other than the sheet is a dialog opened on top of it. It is counted and answered
      // at once, since DoModal would otherwise wait for a user who is not there.
      if (window != sheet.m_hWnd) {
        ++otherDialogs_;
        // The notices' box that keeps them from showing again.
        if (tickDontShowAgain_) ::CheckDlgButton(window, 1002, BST_CHECKED);
        Click(window, otherAnswer_);
        return;
      }
      sheet.Sheet().SelectPage(position);
      // Lets the messages queued by the page change run first, so the step sees the page settled.
      dlgtest::Pump(window);
      step(sheet, *sheet.PageAt(position));
      if (!pl::DialogEnded(window)) Click(window, closeWith);
      ::PostMessageW(window, WM_NULL, 0, 0);
    });
    return sheet.DoModal();
  }
  // Sends the click notice straight to the page and returns when the handler is done. It does not
  // toggle the button, so the handler sees whatever check state was set beforehand.
  static void Press(CWnd& page, int id) {
    ::SendMessageW(page.m_hWnd, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                   reinterpret_cast<LPARAM>(::GetDlgItem(page.m_hWnd, id)));
  }
  static void SetCheck(CWnd& page, int id, bool on) {
    ::CheckDlgButton(page.m_hWnd, id, on ? BST_CHECKED : BST_UNCHECKED);
    // The state is set before the notice because CheckDlgButton sends none by itself; without the
    // click the page would not update the controls that depend on the box.
    Press(page, id);
  }
  // Radio on, its partner off, then the click.
  static void Pick(CWnd& page, int id, int other) {
    ::CheckDlgButton(page.m_hWnd, other, BST_UNCHECKED);
    SetCheck(page, id, true);
  }
  // Choosing an entry with CB_SETCURSEL raises no CBN_SELCHANGE, so the notice is sent by hand to
  // make the page react.
  static void SelectEntry(CWnd& page, int id, int entry) {
    ::SendDlgItemMessageW(page.m_hWnd, id, CB_SETCURSEL, static_cast<WPARAM>(entry), 0);
    ::SendMessageW(page.m_hWnd, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE),
                   reinterpret_cast<LPARAM>(::GetDlgItem(page.m_hWnd, id)));
  }
  static bool Enabled(CWnd& page, int id) { return ::IsWindowEnabled(::GetDlgItem(page.m_hWnd, id)) != FALSE; }
  static bool Checked(CWnd& page, int id) { return ::IsDlgButtonChecked(page.m_hWnd, id) == BST_CHECKED; }
  // Reads at most 299 characters plus the terminating zero; a longer text would come back cut.
  static std::string Shown(CWnd& page, int id) {
    char16_t text[300] = {};
    ::GetDlgItemTextW(page.m_hWnd, id, text, 300);
    return pl::ToUtf8(text);
  }
  // Screen coordinates, so two places compare meaningfully only while the sheet itself has not
  // moved.
  static RECT Place(CWnd& page, int id) {
    RECT place{};
    ::GetWindowRect(::GetDlgItem(page.m_hWnd, id), &place);
    return place;
  }
  static std::vector<std::string> BoxTexts(const pl::ScriptedMessageBoxes& boxes) {
    std::vector<std::string> texts;
    for (const auto& box : boxes.Shown()) texts.push_back(pl::ToUtf8(box.text));
    return texts;
  }

  CZAdminSettings settings_{false, CString(u"http://www.example.test/")};
  std::vector<CString> templates_;
  // The button pressed in dialogs that open over the sheet. Boxes caught by ScriptedMessageBoxes
  // have their own answers.
  int otherAnswer_ = IDOK;
  bool tickDontShowAgain_ = false;
};

// The description is edited on one page and an invalid width on another, so OK has a good change
// and a bad one to deal with. The refusal must show the page at fault and keep the sheet open, and
// the later Cancel must discard the good change as well.
TEST_P(RoleSettingsSheetTest, ARefusedOkThenCancelLeavesTheSettingsAsTheyWere) {
  // Taken before the sheet opens, as the yardstick for the comparison at the end.
  const std::string before = Written();
  pl::ScriptedMessageBoxes boxes;
  int shownAfterRefusal = -1;
  EXPECT_EQ(Run(
                kGeneral,
                [&](QuilloryGroupMasterPage& sheet, CZAdminListPage& general) {
                  ::SetDlgItemTextW(general.m_hWnd, QuilloryGroupGeneralPage::kDescriptionEdit, u"changed");
                  // The images page has not been shown yet; its controls can be filled because the
                  // sheet creates its pages up front.
                  CZAdminListPage& images = *sheet.PageAt(kNewImages);
                  ::SetDlgItemTextW(images.m_hWnd, QuilloryGroupNewImagesPage::kWidthEdit, u"5");
                  Click(sheet.m_hWnd, IDOK);
                  EXPECT_FALSE(pl::DialogEnded(sheet.m_hWnd));
                  shownAfterRefusal = sheet.Sheet().current;
                  // The refused 5 has been replaced in the box by 10, so the administrator finds
                  // an acceptable value there.
                  EXPECT_EQ(Shown(images, QuilloryGroupNewImagesPage::kWidthEdit), "10");
                },
                IDCANCEL),
            IDCANCEL);
  // The sheet opened on the general page, so landing on the images page shows that the refusal
  // itself switched pages.
  EXPECT_EQ(shownAfterRefusal, kNewImages);
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(BoxTexts(boxes)[0], Text(u"siteadmin/images/minwidthheight"));
  EXPECT_EQ(Written(), before);
}

TEST_P(RoleSettingsSheetTest, OkAppliesEveryPageAndNamesTheRoleAndSite) {
  Writers().dep_files_restrict_size = true;
  // Chosen to show rounding down: 1999 divided by 1000 gives 1 in the size box, and OK writes back
  // 1 times 1000, so 1000 is stored although nobody touched the box.
  Writers().dep_files_max_size = 1999;
  std::string title;
  EXPECT_EQ(Run(kGeneral,
                [&](QuilloryGroupMasterPage& sheet, CZAdminListPage& general) {
                  // The title has to be read while the sheet is open, since its window is gone
                  // once Run returns.
                  CString text;
                  sheet.GetWindowText(text);
                  title = AdminUtf8(text);
                  ::SetDlgItemTextW(general.m_hWnd, QuilloryGroupGeneralPage::kDescriptionEdit, u"Writes news");
                  EXPECT_EQ(Shown(*sheet.PageAt(kDependentFiles), QuilloryGroupDependentFilesPage::kSizeEdit), "1");
                }),
            IDOK);
  EXPECT_EQ(title, "Writers Settings - Shop");
  EXPECT_EQ(AdminUtf8(Writers().group_description), "Writes news");
  // The dependent files page, never shown, gave the role the built-in rules
  // and stored its size in whole kilobytes.
  ASSERT_EQ(Writers().dependent_file_rules.size(), 3u);
  EXPECT_EQ(Writers().dependent_file_rules[0]->category, kDepFileImages);
  EXPECT_EQ(Writers().dependent_file_rules[1]->category, kDepFileOffice);
  EXPECT_EQ(Writers().dependent_file_rules[2]->category, kDepFileAllOther);
  EXPECT_EQ(Writers().dep_files_max_size, 1000);
  EXPECT_TRUE(settings_.roles[0]->dependent_file_rules.empty()) << "other roles stay as they were";
}

// The help message goes to the sheet, not to a page, so the sheet has to work out the topic from
// the page now shown. Exactly one request must arrive.
TEST_P(RoleSettingsSheetTest, HelpAsksForTheShownPagesTopic) {
  std::vector<DWORD> topics;
  SetDialogHelpHandler([&](DWORD data, UINT) { topics.push_back(data); });
  Run(
      kSharedAssets,
      [&](QuilloryGroupMasterPage& sheet, CZAdminListPage&) {
        ::SendMessageW(sheet.m_hWnd, kCommandHelpMessage, 0, 0);
      },
      IDCANCEL);
  ASSERT_EQ(topics.size(), 1u);
  EXPECT_EQ(topics[0], 14003u + 0x20000u);
}

// One call of CheckFolderConflict: the folder to add, the folders already listed, the expected
// verdict and the list expected afterwards. The last is compared only for kHoldsListed.
struct RoleFolderCase {
  const char16_t* folder;
  std::vector<const char16_t*> listed;
  int conflict;
  std::vector<const char16_t*> stored;
};

// Works on plain lists without a sheet or a site. The cases show that folders compare without
// regard to case, /News/ being a duplicate of /news/, and that a new parent takes the place of its
// children: adding /news/ to /about/, /news/a/ and /shop/ drops /news/a/ and puts /news/ at the
// end.
TEST(RoleFolderConflicts, NestedDuplicateAndHoldingFoldersAreTold) {
  const std::vector<RoleFolderCase> cases = {
      {u"/news/2004/", {u"/news/"}, QuilloryGroupFolderAccessPage::kInsideListed, {}},
      {u"/News/", {u"/news/"}, QuilloryGroupFolderAccessPage::kDuplicate, {}},
      {u"/", {u"/news/", u"/about/"}, QuilloryGroupFolderAccessPage::kHoldsListed, {u"/"}},
      {u"/news/",
       {u"/about/", u"/news/a/", u"/shop/"},
       QuilloryGroupFolderAccessPage::kHoldsListed,
       {u"/about/", u"/shop/", u"/news/"}},
      {u"/shop/", {u"/news/"}, QuilloryGroupFolderAccessPage::kNoConflict, {}},
  };
  for (const RoleFolderCase& each : cases) {
    std::vector<CString> listed(each.listed.begin(), each.listed.end());
    std::vector<CString> stored;
    CString existing;
    EXPECT_EQ(QuilloryGroupFolderAccessPage::CheckFolderConflict(each.folder, listed, stored, existing), each.conflict)
        << AdminUtf8(CString(each.folder));
    if (each.conflict == QuilloryGroupFolderAccessPage::kHoldsListed) {
      EXPECT_EQ(stored, std::vector<CString>(each.stored.begin(), each.stored.end()));
    }
    // The listed folder that holds the new one is reported back, because the message to the
    // administrator names it.
    if (each.conflict == QuilloryGroupFolderAccessPage::kInsideListed) {
      EXPECT_EQ(AdminUtf8(existing), "/news/");
    }
  }
}

// Starts from a role that may edit the whole site and has a custom rule storing .mov files in
// /images/. Switching to listed folders must bring that folder into the list, or the rule would
// point to a place the role cannot edit.
TEST_P(RoleSettingsSheetTest, FoldersAreCheckedAndFixedRuleFoldersJoinTheList) {
  Writers().group_full_edit_access = true;
  Writers().group_allow_delete_files = true;
  Writers().group_allow_delete_rollbacks = true;
  Writers().dependent_file_rules.push_back(
      std::make_unique<DepFileRule>(u".mov", u"/images/", kPlaceInSpecificFolder, false, kDepFileCustom));
  pl::ScriptedMessageBoxes boxes;
  std::vector<std::string> lines;
  Run(kFolders, [&](QuilloryGroupMasterPage&, CZAdminListPage& page) {
    auto& folders = static_cast<QuilloryGroupFolderAccessPage&>(page);
    // This click raises the first box, the warning that the role uses a dependent file rule, and
    // puts /images/ into the list before a folder is added by hand.
    Pick(page, QuilloryGroupFolderAccessPage::kListedFoldersRadio, QuilloryGroupFolderAccessPage::kAllFoldersRadio);
    EXPECT_TRUE(Enabled(page, QuilloryGroupFolderAccessPage::kFolderList));
    // The three additions are one good folder, one inside it and one that differs only in case.
    // The first is taken silently; the other two are refused with a box each, which makes three
    // boxes with the rule's warning.
    folders.AddFolder(u"/news/", true);
    folders.AddFolder(u"/news/2004/", true);
    folders.AddFolder(u"/News/", true);
    // The lines are copied out while the list box exists. They show full addresses, whereas the
    // role stores paths from the site's root, as the later checks show.
    const int count = static_cast<int>(
        ::SendDlgItemMessageW(page.m_hWnd, QuilloryGroupFolderAccessPage::kFolderList, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
      char16_t line[200] = {};
      ::SendDlgItemMessageW(page.m_hWnd, QuilloryGroupFolderAccessPage::kFolderList, LB_GETTEXT, static_cast<WPARAM>(i),
                            reinterpret_cast<LPARAM>(line));
      lines.push_back(pl::ToUtf8(line));
    }
    // Forbidding the deletion of files disables the rollback box but leaves its value alone, so
    // the role ends with false for files and still true for rollbacks.
    SetCheck(page, QuilloryGroupFolderAccessPage::kDeleteFilesCheck, false);
    EXPECT_FALSE(Enabled(page, QuilloryGroupFolderAccessPage::kDeleteRollbacksCheck));
  });
  const std::vector<std::string> texts = BoxTexts(boxes);
  ASSERT_EQ(texts.size(), 3u);
  EXPECT_EQ(texts[0], Text(u"QuilloristAdmin/DepFileRule/roleusesdepfilerulewarning"));
  EXPECT_NE(texts[1].find("/news/2004/"), std::string::npos);
  EXPECT_NE(texts[1].find("inside the listed folder /news/"), std::string::npos) << texts[1];
  EXPECT_NE(texts[2].find("/News/ is already listed"), std::string::npos) << texts[2];
  EXPECT_EQ(lines, (std::vector<std::string>{"http://www.example.test/images/", "http://www.example.test/news/"}));
  EXPECT_FALSE(Writers().group_full_edit_access);
  EXPECT_EQ(Writers().group_edit_access_list, (std::vector<CString>{u"/images/", u"/news/"}));
  EXPECT_EQ(Writers().expanded_edit_folders.size(), 2u);
  EXPECT_FALSE(Writers().group_allow_delete_files);
  EXPECT_TRUE(Writers().group_allow_delete_rollbacks) << "a disabled box keeps its stored value";
}

// Two rules depend on /images/: a custom one in the subfolder /images/movies/ and the built-in one
// for images in the folder itself. Removing /images/ from the list affects both, but differently:
// the custom rule is deleted, while the built-in rule goes back to a folder named images placed by
// the web page.
TEST_P(RoleSettingsSheetTest, TheWholeSiteReplacesListedFoldersAndRemovingAFolderResetsItsRules) {
  Writers().group_full_edit_access = false;
  Writers().group_edit_access_list = {u"/news/", u"/images/"};
  Writers().dependent_file_rules.push_back(
      std::make_unique<DepFileRule>(u".mov", u"/images/movies/", kPlaceInSpecificFolder, false, kDepFileCustom));
  Writers().dependent_file_rules.push_back(
      std::make_unique<DepFileRule>(u"", u"/images/", kPlaceInSpecificFolder, false, kDepFileImages));
  pl::ScriptedMessageBoxes boxes;
  Run(kFolders, [&](QuilloryGroupMasterPage&, CZAdminListPage& page) {
    auto& folders = static_cast<QuilloryGroupFolderAccessPage&>(page);
    ::SendDlgItemMessageW(page.m_hWnd, QuilloryGroupFolderAccessPage::kFolderList, LB_SETCURSEL, 1, 0);
    Press(page, QuilloryGroupFolderAccessPage::kRemoveButton);
    // The dependent files page edits the same rules, so it must be told to load them again before
    // it shows or stores an outdated list.
    EXPECT_TRUE(GetRolePageMarks().reloadDependentFiles);
    // Only /news/ is left by now. The root holds it, so the list shrinks to the single entry / and
    // the second box says so.
    folders.AddFolder(u"/", true);
  });
  const std::vector<std::string> texts = BoxTexts(boxes);
  ASSERT_EQ(texts.size(), 2u);
  // The warning names both rules in their order in the role, the custom one by its extension and
  // the built-in one by its category.
  EXPECT_EQ(texts[0], Text(u"QuilloristAdmin/DepFileRule/accesspathconflictwarning") + ".mov, All images");
  EXPECT_NE(texts[1].find("The folder / holds folders"), std::string::npos) << texts[1];
  EXPECT_EQ(Writers().group_edit_access_list, std::vector<CString>{u"/"});
  ASSERT_EQ(Writers().dependent_file_rules.size(), 1u) << "the role's own rule went with its folder";
  EXPECT_EQ(Writers().dependent_file_rules[0]->placement, kPlaceInFolderByWebPage);
  EXPECT_EQ(AdminUtf8(Writers().dependent_file_rules[0]->GetFolder()), "images");
}

// Goes back and forth between the editing and images pages, because the choice on the first
// decides what the second offers. Text-only editing must switch image processing off, yet full
// editing must bring back what was ticked before.
TEST_P(RoleSettingsSheetTest, TextOnlyEditingTurnsImageChoicesOff) {
  Writers().image_only_shared_assets = true;
  Writers().image_enable_img_processing = true;
  Writers().edit_line_ending = 10;
  int shownEnding = -1;
  Run(kEditing, [&](QuilloryGroupMasterPage& sheet, CZAdminListPage& page) {
    shownEnding = static_cast<int>(
        ::SendDlgItemMessageW(page.m_hWnd, QuilloryGroupEditingPage::kLineEndingCombo, CB_GETCURSEL, 0, 0));
    Pick(page, QuilloryGroupEditingPage::kTextOnlyRadio, QuilloryGroupEditingPage::kFullEditingRadio);
    EXPECT_FALSE(Enabled(page, QuilloryGroupEditingPage::kProtectCodeCheck));
    EXPECT_FALSE(Enabled(page, QuilloryGroupEditingPage::kSharedImagesOnlyCheck));
    // The effect on the images page is checked after selecting it, as an administrator would meet
    // it.
    sheet.Sheet().SelectPage(kNewImages);
    CZAdminListPage& images = *sheet.PageAt(kNewImages);
    EXPECT_FALSE(Enabled(images, QuilloryGroupNewImagesPage::kProcessCheck));
    EXPECT_FALSE(Checked(images, QuilloryGroupNewImagesPage::kProcessCheck));
    auto& imagesPage = static_cast<QuilloryGroupNewImagesPage&>(images);
    // The page has two explanatory notes, and just one may show; with text-only editing it is the
    // one returned for false.
    EXPECT_TRUE(imagesPage.Note(false).IsWindowVisible());
    EXPECT_FALSE(imagesPage.Note(true).IsWindowVisible());
    sheet.Sheet().SelectPage(kEditing);
    Pick(page, QuilloryGroupEditingPage::kFullEditingRadio, QuilloryGroupEditingPage::kTextOnlyRadio);
    // The box began ticked, so it is cleared before the images page is looked at again with full
    // editing.
    SetCheck(page, QuilloryGroupEditingPage::kSharedImagesOnlyCheck, false);
    sheet.Sheet().SelectPage(kNewImages);
    EXPECT_TRUE(Checked(images, QuilloryGroupNewImagesPage::kProcessCheck)) << "the former state comes back";
    sheet.Sheet().SelectPage(kEditing);
    // The sheet is left in text-only mode with the shared images box ticked behind the page's
    // back. OK must still store false, which shows that the mode outranks the disabled box.
    Pick(page, QuilloryGroupEditingPage::kTextOnlyRadio, QuilloryGroupEditingPage::kFullEditingRadio);
    ::CheckDlgButton(page.m_hWnd, QuilloryGroupEditingPage::kSharedImagesOnlyCheck, BST_CHECKED);
  });
  EXPECT_EQ(shownEnding, 2);
  EXPECT_EQ(Writers().edit_line_ending, 10);
  EXPECT_TRUE(Writers().edit_text_only_in_non_templates);
  EXPECT_FALSE(Writers().image_only_shared_assets) << "text-only roles never insert shared images only";

  // An untouched page must keep a line ending it can show: 13 stays 13 and 3338 stays 3338. The
  // stored 7 is not kept, and a plain OK writes 3338 in its place.
  for (const auto& [stored, written] : {std::pair{13, 13}, std::pair{7, 3338}, std::pair{3338, 3338}}) {
    Writers().edit_line_ending = stored;
    Run(kEditing, [](QuilloryGroupMasterPage&, CZAdminListPage&) {});
    EXPECT_EQ(Writers().edit_line_ending, written) << stored;
  }
}

// The mode combo hides controls and moves up those below them. The test goes from style sheets to
// HTML tags and back, expecting the exact former places, and ends with no styling, where the
// filter file has no further use and is cleared.
TEST_P(RoleSettingsSheetTest, StyleModesMoveTheirControlsAndNoStylingClearsTheFilter) {
  Writers().font_use_css = true;
  Writers().style_use_css_filter_file = true;
  Writers().style_css_filter_file_path = u"/css/filter.css";
  Writers().paste_word_as_is = false;
  Writers().paste_word_text_only = true;
  // Stands for entry 2 of the units combo, checked right after the page opens.
  Writers().font_units = u"ems";
  Run(kStyles, [&](QuilloryGroupMasterPage&, CZAdminListPage& page) {
    using Page = QuilloryGroupStylesFontsPage;
    EXPECT_EQ(Shown(page, Page::kFilterFileEdit), "http://www.example.test/css/filter.css");
    EXPECT_EQ(::SendDlgItemMessageW(page.m_hWnd, Page::kUnitsCombo, CB_GETCURSEL, 0, 0), 2);
    // Both places are noted in style sheet mode, the layout with the units combo, and serve as the
    // reference for the moves below.
    const RECT decoration = Place(page, Page::kDecorationCheck);
    const RECT colour = Place(page, Page::kColourCheck);
    SelectEntry(page, Page::kModeCombo, Page::kHtmlTags);
    EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(page.m_hWnd, Page::kUnitsCombo)));
    EXPECT_LT(Place(page, Page::kDecorationCheck).top, decoration.top);
    EXPECT_LT(Place(page, Page::kColourCheck).top, colour.top);
    // Moving up must not go too far: the box still has to start below the bottom edge of the fonts
    // box.
    EXPECT_GT(Place(page, Page::kDecorationCheck).top, Place(page, Page::kChangeFontsCheck).bottom);
    SelectEntry(page, Page::kModeCombo, Page::kStyleSheets);
    EXPECT_TRUE(::IsWindowVisible(::GetDlgItem(page.m_hWnd, Page::kUnitsCombo)));
    EXPECT_EQ(Place(page, Page::kDecorationCheck).top, decoration.top);
    EXPECT_EQ(Place(page, Page::kColourCheck).top, colour.top);
    SelectEntry(page, Page::kModeCombo, Page::kNoStyling);
    EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(page.m_hWnd, Page::kChangeStylesCheck)));
  });
  EXPECT_FALSE(Writers().font_use_css);
  EXPECT_FALSE(Writers().font_use_font_tag);
  EXPECT_FALSE(Writers().style_use_css_filter_file);
  EXPECT_TRUE(Writers().style_css_filter_file_path.IsEmpty());
  // The paste choices are independent of the style mode and have to survive the change as they
  // were set.
  EXPECT_FALSE(Writers().paste_word_as_is);
  EXPECT_TRUE(Writers().paste_word_text_only);
}

TEST_P(RoleSettingsSheetTest, AFilterFileOutsideTheSiteIsRefused) {
  // Takes the place of the remote file browser and returns a file at once. The folder begins with
  // /../, so the joined path climbs above the site's root.
  GetRoleSheetNeighbours().browseRemote = [](CWnd*, CSiteInfo*, const RemoteBrowseRequest& request,
                                             RemoteBrowseResult& result) {
    EXPECT_EQ(request.extensions, std::vector<CString>{u"css"});
    result.folder = u"/../other/";
    result.fileName = u"filter.css";
    return true;
  };
  Writers().font_use_css = true;
  Writers().style_use_css_filter_file = true;
  Writers().style_css_filter_file_path = u"/css/filter.css";
  pl::ScriptedMessageBoxes boxes;
  Run(kStyles, [&](QuilloryGroupMasterPage&, CZAdminListPage& page) {
    Press(page, QuilloryGroupStylesFontsPage::kChooseButton);
  });
  // One message appears and the path stored before the choice stays, so the sheet can still close
  // with OK.
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_NE(BoxTexts(boxes)[0].find("outside the site"), std::string::npos);
  EXPECT_EQ(AdminUtf8(Writers().style_css_filter_file_path), "/css/filter.css");
}

// Two runs over the same role. The first finds no chosen templates, removes the only page to copy
// and checks that the template choice is still empty after OK. The second turns the copy list off
// with a page still in it and allows one of the two templates.
TEST_P(RoleSettingsSheetTest, NewDocumentsKeepTemplatesAndCopyPagesAsTheControlsSay) {
  templates_ = {u"/Templates/news.tlt", u"/Templates/shop.tlt"};
  Writers().group_show_all_templates = false;
  Writers().group_copy_page_list = {u"/news/sample.html"};
  Writers().image_enable_img_processing = false;
  Writers().image_width = 640;
  bool templatesChecked = true;
  bool allTemplates = false;
  Run(kNewDocuments, [&](QuilloryGroupMasterPage&, CZAdminListPage& page) {
    using Page = QuilloryGroupNewDocumentsPage;
    templatesChecked = Checked(page, Page::kTemplatesCheck);
    allTemplates = Checked(page, Page::kAllTemplatesRadio);
    // With nothing allowed yet, both templates passed to the sheet stand in the list of the
    // others.
    EXPECT_EQ(::SendDlgItemMessageW(page.m_hWnd, Page::kOtherTemplatesList, LB_GETCOUNT, 0, 0), 2);
    ::SendDlgItemMessageW(page.m_hWnd, Page::kCopyList, LB_SETSEL, TRUE, 0);
    // Taking out the last page to copy also unticks the box above the list and disables the list,
    // so no empty list is left switched on.
    Press(page, Page::kRemoveCopyButton);
    EXPECT_FALSE(Checked(page, Page::kCopyListCheck));
    EXPECT_FALSE(Enabled(page, Page::kCopyList));
  });
  EXPECT_FALSE(templatesChecked);
  EXPECT_TRUE(allTemplates);
  // The radio for all templates was selected, but the box above it was not ticked, so the role
  // does not gain access to all templates.
  EXPECT_FALSE(Writers().group_show_all_templates);
  EXPECT_TRUE(Writers().group_templates_list.empty());
  EXPECT_TRUE(Writers().group_copy_page_list.empty());
  EXPECT_EQ(Writers().image_width, 640) << "sizes stay while processing is off";

  Writers().group_copy_page_list = {u"/a.html"};
  Run(kNewDocuments, [&](QuilloryGroupMasterPage&, CZAdminListPage& page) {
    using Page = QuilloryGroupNewDocumentsPage;
    // Unticking is enough: /a.html is still in the list, yet the role ends with no pages to copy.
    SetCheck(page, Page::kCopyListCheck, false);
    SetCheck(page, Page::kTemplatesCheck, true);
    Pick(page, Page::kChosenTemplatesRadio, Page::kAllTemplatesRadio);
    ::SendDlgItemMessageW(page.m_hWnd, Page::kOtherTemplatesList, LB_SETSEL, TRUE, 1);
    // Entry 1 was selected just before, counted from zero, so the shop template moves to the
    // allowed list and is the only one stored.
    Press(page, Page::kAllowButton);
  });
  EXPECT_TRUE(Writers().group_copy_page_list.empty());
  EXPECT_EQ(Writers().group_templates_list, std::vector<CString>{u"/Templates/shop.tlt"});
}

// The role starts without rules, and the page supplies the three built-in ones. They cannot be
// removed, and the size box counts in thousands of bytes and matters only while the limit is on.
TEST_P(RoleSettingsSheetTest, DependentFileRulesKeepTheBuiltInsAndTheSizeInKilobytes) {
  Writers().dep_files_max_size = 70000;
  pl::ScriptedMessageBoxes boxes;
  int rows = 0;
  std::string firstLocation;
  Run(kDependentFiles, [&](QuilloryGroupMasterPage&, CZAdminListPage& page) {
    auto& rules = static_cast<QuilloryGroupDependentFilesPage&>(page);
    rows = rules.RuleList().GetItemCount();
    firstLocation = AdminUtf8(rules.RuleList().GetItemText(0, 1));
    // Pressing Remove on a built-in rule brings up one box and leaves the three rules in place.
    Press(page, QuilloryGroupDependentFilesPage::kRemoveButton);
    // With the limit off, the 50 typed next is ignored and 70000 remains. The second run ticks the
    // box first, and the same 50 is stored as 50000.
    SetCheck(page, QuilloryGroupDependentFilesPage::kLimitCheck, false);
    ::SetDlgItemTextW(page.m_hWnd, QuilloryGroupDependentFilesPage::kSizeEdit, u"50");
  });
  EXPECT_EQ(rows, 3);
  EXPECT_EQ(firstLocation, "images" + Text(u"QuilloristAdmin/DepFileRule/relativetowebpage"));
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(BoxTexts(boxes)[0], Text(u"QuilloristAdmin/DepFileRule/nodeletedefaultrulewarning"));
  EXPECT_EQ(Writers().dependent_file_rules.size(), 3u);
  EXPECT_EQ(Writers().dep_files_max_size, 70000) << "the limit is off";

  Run(kDependentFiles, [&](QuilloryGroupMasterPage&, CZAdminListPage& page) {
    SetCheck(page, QuilloryGroupDependentFilesPage::kLimitCheck, true);
    ::SetDlgItemTextW(page.m_hWnd, QuilloryGroupDependentFilesPage::kSizeEdit, u"50");
  });
  EXPECT_EQ(Writers().dep_files_max_size, 50000);
}

// The assets go in mixed up so that the order of the rows shows the sorting: first by kind, with
// library items, then Banner, then images, and inside a kind by name without regard to case, which
// puts footer before Header.
TEST_P(RoleSettingsSheetTest, SharedAssetsListByKindAndNameAndPreviewOneAtATime) {
  settings_.use_sitewide_shared_assets = true;
  settings_.sitewide_shared_assets.push_back(
      RoleSheetAsset(u"zebra.gif", kAssetImage, u"http://www.example.test/i/zebra.gif"));
  settings_.sitewide_shared_assets.push_back(
      RoleSheetAsset(u"Banner", kAssetVyrel, u"http://www.example.test/m/banner.swf"));
  settings_.sitewide_shared_assets.push_back(
      RoleSheetAsset(u"apple.png", kAssetImage, u"http://www.example.test/i/apple.png"));
  settings_.sitewide_shared_assets.push_back(
      RoleSheetAsset(u"footer", kAssetLibrary, u"http://www.example.test/Library/f.lbi"));
  settings_.sitewide_shared_assets.push_back(
      RoleSheetAsset(u"Header", kAssetLibrary, u"http://www.example.test/Library/h.lbi"));
  std::vector<std::string> names;
  Run(kSharedAssets, [&](QuilloryGroupMasterPage&, CZAdminListPage& page) {
    auto& assets = static_cast<QuilloryGroupSharedAssetsPage&>(page);
    UserTreeList& list = assets.AssetList();
    for (int row = 0; row < list.GetCount(); ++row) names.push_back(AdminUtf8(list.CellText(row, 0)));
    // Row -1 stands for all rows, so the test starts with nothing selected whatever the page
    // selected on opening.
    list.SelectItem(-1, FALSE);
    list.SelectItem(3, TRUE);
    // The page's handler is called directly after the selection changes, so that the preview is up
    // to date when it is checked. Row 3 is apple.png, the first image after the two library items
    // and Banner.
    assets.OnAssetSelectionChanged();
    EXPECT_EQ(AdminUtf8(assets.PreviewedAddress()), "http://www.example.test/i/apple.png");
    // Row 3 stays selected, so two assets are now chosen and the preview goes blank instead of
    // picking one.
    list.SelectItem(4, TRUE);
    assets.OnAssetSelectionChanged();
    EXPECT_EQ(AdminUtf8(assets.PreviewedAddress()), "about:blank");
  });
  EXPECT_EQ(names, (std::vector<std::string>{"footer", "Header", "Banner", "apple.png", "zebra.gif"}));
  ASSERT_FALSE(RecordingPreview::Shown().empty());
  EXPECT_EQ(RecordingPreview::Shown().back(), "about:blank");
}

// Turning sharing on makes the edited role's three assets the site's list and empties the lists of
// the roles, so own.gif of Admins is gone. Turning it off hands out the lists again.
TEST_P(RoleSettingsSheetTest, SharingSwitchesMoveTheListsBetweenSiteAndRoles) {
  settings_.use_sitewide_shared_assets = false;
  for (const char16_t* name : {u"a.gif", u"b.gif", u"c.gif"})
    Writers().shared_assets.push_back(RoleSheetAsset(name, kAssetImage, u"http://www.example.test/x.gif"));
  settings_.roles[0]->shared_assets.push_back(
      RoleSheetAsset(u"own.gif", kAssetImage, u"http://www.example.test/o.gif"));
  pl::ScriptedMessageBoxes boxes;
  Run(kSharedAssets, [&](QuilloryGroupMasterPage&, CZAdminListPage& page) {
    SetCheck(page, QuilloryGroupSharedAssetsPage::kSharingCheck, true);
  });
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_TRUE(settings_.use_sitewide_shared_assets);
  EXPECT_EQ(settings_.sitewide_shared_assets.size(), 3u);
  for (const auto& role : settings_.roles) EXPECT_TRUE(role->shared_assets.empty());

  // Off again: the edited role takes the list as it is now, the others the
  // list as it was when the dialog opened.
  Run(kSharedAssets, [&](QuilloryGroupMasterPage& sheet, CZAdminListPage& page) {
    // Goes into the working copy while the sheet is open, after the page has loaded, so the
    // current list has four assets and the one from opening has three. That difference tells the
    // edited role's copy from the others'.
    sheet.WorkingSettings().sitewide_shared_assets.push_back(
        RoleSheetAsset(u"d.gif", kAssetImage, u"http://www.example.test/d.gif"));
    SetCheck(page, QuilloryGroupSharedAssetsPage::kSharingCheck, false);
  });
  EXPECT_FALSE(settings_.use_sitewide_shared_assets);
  EXPECT_TRUE(settings_.sitewide_shared_assets.empty());
  EXPECT_EQ(Writers().shared_assets.size(), 4u);
  EXPECT_EQ(settings_.roles[0]->shared_assets.size(), 3u);
  EXPECT_EQ(settings_.roles[2]->shared_assets.size(), 3u);
}

// The switch is changed on a page that is not shown, and the question that follows is answered
// with Cancel. OK must then fail like any refused page, bringing up the shared assets page and
// leaving the site's sharing on.
TEST_P(RoleSettingsSheetTest, DecliningTheSharingQuestionKeepsTheSheetOpen) {
  settings_.use_sitewide_shared_assets = true;
  pl::ScriptedMessageBoxes boxes;
  // Answers the question box; the IDCANCEL passed to Run is separate and closes the sheet
  // afterwards.
  boxes.Answer(IDCANCEL);
  int shown = -1;
  EXPECT_EQ(Run(
                kGeneral,
                [&](QuilloryGroupMasterPage& sheet, CZAdminListPage&) {
                  SetCheck(*sheet.PageAt(kSharedAssets), QuilloryGroupSharedAssetsPage::kSharingCheck, false);
                  Click(sheet.m_hWnd, IDOK);
                  shown = sheet.Sheet().current;
                },
                IDCANCEL),
            IDCANCEL);
  EXPECT_EQ(shown, kSharedAssets);
  EXPECT_TRUE(settings_.use_sitewide_shared_assets);
}

TEST_P(RoleSettingsSheetTest, AnAssetFromOutsideTheSiteIsRefused) {
  GetRoleSheetNeighbours().browseRemote = [](CWnd*, CSiteInfo*, const RemoteBrowseRequest& request,
                                             RemoteBrowseResult& result) {
    // The page must ask for a choice of several files, because adding images accepts more than one
    // at a time.
    EXPECT_TRUE(request.several);
    result.addresses = {u"http://elsewhere.test/pic.gif"};
    return true;
  };
  int propertyDialogs = 0;
  // The hook's lambda captures nothing, so it reaches the local count through a static pointer,
  // which is set anew on each run of the test.
  static int* counter = nullptr;
  counter = &propertyDialogs;
  GetRoleSheetNeighbours().editAssetProperties = [](CWnd*, SharedAsset&, CZGroupSettings*) {
    ++*counter;
    return true;
  };
  pl::ScriptedMessageBoxes boxes;
  Run(kSharedAssets, [&](QuilloryGroupMasterPage&, CZAdminListPage& page) {
    static_cast<QuilloryGroupSharedAssetsPage&>(page).OnAddKind(QuilloryGroupSharedAssetsPage::kAddImages);
  });
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_NE(BoxTexts(boxes)[0].find("outside the site"), std::string::npos);
  // The address is checked before the properties dialog is opened, so a refused file never gets
  // that far.
  EXPECT_EQ(propertyDialogs, 0);
  EXPECT_TRUE(settings_.sitewide_shared_assets.empty());
}

TEST_P(RoleSettingsSheetTest, AHomePageOfAnUnknownSiteIsChosenFromTheSitesRoot) {
  // Static because the hook's lambda captures nothing and still has to report the address it was
  // started with.
  static std::string start;
  GetRoleSheetNeighbours().chooseRemoteFile = [](CWnd*, CSiteInfo*, const CString& from, CString& chosen) {
    start = AdminUtf8(from);
    // The @@username@@ mark has to come through the page and the settings unchanged, neither
    // escaped nor replaced.
    chosen = u"http://www.example.test/news/@@username@@.html";
    return true;
  };
  Run(kGeneral, [&](QuilloryGroupMasterPage&, CZAdminListPage& page) {
    ::SetDlgItemTextW(page.m_hWnd, QuilloryGroupGeneralPage::kHomePageEdit, u"http://unknown.test/home.html");
    Press(page, QuilloryGroupGeneralPage::kChooseButton);
  });
  // The typed address belongs to no known site, so browsing starts from the root of the site being
  // edited.
  EXPECT_EQ(start, "http://www.example.test/");
  EXPECT_EQ(AdminUtf8(Writers().GetHomePage(false)), "http://www.example.test/news/@@username@@.html");
}

// The image lies in /images/, a folder listed as editable, so adding it raises a notice. The
// notice is a dialog of its own, answered by the automation in Run, which ticks the box against
// showing it again and presses OK.
TEST_P(RoleSettingsSheetTest, AnAssetTheAdministratorMayEditWarnsUntilToldNotTo) {
  site_->hasSharedSettings = true;
  site_->editableFolders = {u"/images/"};
  GetRoleSheetNeighbours().browseRemote = [](CWnd*, CSiteInfo*, const RemoteBrowseRequest&,
                                             RemoteBrowseResult& result) {
    result.addresses = {u"http://www.example.test/images/logo.gif"};
    return true;
  };
  GetRoleSheetNeighbours().editAssetProperties = [](CWnd*, SharedAsset&, CZGroupSettings*) { return true; };
  tickDontShowAgain_ = true;
  Run(kSharedAssets, [&](QuilloryGroupMasterPage&, CZAdminListPage& page) {
    auto& assets = static_cast<QuilloryGroupSharedAssetsPage&>(page);
    assets.OnAddKind(QuilloryGroupSharedAssetsPage::kAddImages);
    // The same image is added a second time. The notice stays away, so the count of dialogs
    // remains 1, but the asset is added again: the list holds two entries for one address.
    assets.OnAddKind(QuilloryGroupSharedAssetsPage::kAddImages);
  });
  EXPECT_EQ(otherDialogs_, 1);
  ASSERT_EQ(settings_.sitewide_shared_assets.size(), 2u);
  // The name is taken from the last part of the address, and the kind follows from the command
  // used to add it.
  EXPECT_EQ(AdminUtf8(settings_.sitewide_shared_assets[0]->name), "logo.gif");
  EXPECT_EQ(settings_.sitewide_shared_assets[0]->kind, kAssetImage);
}

TEST_P(RoleSettingsSheetTest, AnAssetsPropertiesOpenOnDoubleClickAndOnEnter) {
  settings_.use_sitewide_shared_assets = true;
  settings_.sitewide_shared_assets.push_back(
      RoleSheetAsset(u"logo.gif", kAssetImage, u"http://www.example.test/l.gif"));
  static int opened = 0;
  // A static keeps its value between runs of the test, so it is reset here instead of relying on
  // the initialiser.
  opened = 0;
  GetRoleSheetNeighbours().editAssetProperties = [](CWnd*, SharedAsset&, CZGroupSettings*) {
    ++opened;
    return true;
  };
  Run(kSharedAssets, [&](QuilloryGroupMasterPage&, CZAdminListPage& page) {
    auto& assets = static_cast<QuilloryGroupSharedAssetsPage&>(page);
    UserTreeList& list = assets.AssetList();
    list.SelectItem(0, TRUE);
    ::SendMessageW(page.m_hWnd, WM_COMMAND, MAKEWPARAM(QuilloryGroupSharedAssetsPage::kListId, kTreeKitDoubleClick),
                   reinterpret_cast<LPARAM>(list.m_hWnd));
    EXPECT_EQ(opened, 1);
    // The key message is built by hand and given to the page's filter. A true result means the
    // page used it up, so Enter does not go on to press the sheet's default button.
    MSG enter{list.m_hWnd, WM_KEYDOWN, VK_RETURN, 0, 0, {}};
    EXPECT_TRUE(assets.PreTranslateMessage(&enter));
    EXPECT_EQ(opened, 2);
    // Enter elsewhere on the page stays the dialog's.
    MSG other{page.m_hWnd, WM_KEYDOWN, VK_RETURN, 0, 0, {}};
    assets.PreTranslateMessage(&other);
    EXPECT_EQ(opened, 2);
  });
}

// TEST_P tests run only when instantiated. One kind of server is listed, so they run once each,
// while the folder conflict test is a plain TEST and needs no entry here.
INSTANTIATE_TEST_SUITE_P(Servers, RoleSettingsSheetTest, ::testing::Values(ServerKind::kFolder), KindName);

}  // namespace
