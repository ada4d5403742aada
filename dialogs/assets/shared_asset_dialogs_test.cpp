// The shared-asset dialogs on real windows with the program's templates and
// texts: what the insert dialog lists for a site's settings and a role, and
// how the property dialogs of one and of several assets show addresses,
// refuse names and alternate texts and store what the user typed.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "dialogs/assets/asset_display.h"
#include "dialogs/assets/mult_shared_asset_props_dialog.h"
#include "dialogs/assets/shared_asset_lists.h"
#include "dialogs/assets/shared_asset_props_dialog.h"
#include "platform/base/strings/utf.h"
#include "platform/commctrl/common_controls.h"
#include "platform/dlg/testing/dialog_testing.h"
#include "platform/win/system/message_box.h"
#include "server/admin/records/group_settings.h"
#include "server/admin/records/shared_asset.h"
#include "shell/controls/texts/static_hyperlink.h"
#include "shell/dialogs/testing/program_dialog_test.h"

namespace {

// Returns an owning pointer because the settings' lists own their assets. The defaults serve tests
// that only look at names and kinds.
std::unique_ptr<SharedAsset> Asset(const char16_t* name, int kind, const CString& address = u"http://s/a.gif",
                                   const char16_t* alt = u"") {
  auto asset = std::make_unique<SharedAsset>();
  asset->name = name;
  asset->kind = kind;
  asset->address = address;
  asset->altText = alt;
  return asset;
}

// An address of 150 characters whose end the dialogs show.
CString LongAddress() {
  // The start has 20 characters and each round adds 2, so 63 rounds reach exactly 146. The
  // extension then brings it to 150, longer than both limits the dialogs cut at, 100 and 70.
  CString address = u"http://example.test/";
  while (address.GetLength() < 146) address += u"d/";
  return address.Left(146) + u".gif";
}

// Opens the dialogs modally and drives them from a callback given to SetDialogAutomation, which
// has to be set before the dialog runs. Message boxes are caught by a hook, so a test can check
// what the user would have been told.
class SharedAssetDialogsTest : public ProgramDialogTest {
 protected:
  void SetUp() override {
    ProgramDialogTest::SetUp();
    SetUpDialogs(u"SharedAssetDialogs", {"shared_assets.xml", "page_dialogs.xml"});
    // The list dialogs' templates hold list controls, as the program's
    // start registers them.
    InitCommonControls();
    // Answers a box with IDOK at once, so a refusal does not wait for a user. The text and the
    // type of one box share the same index in the two vectors.
    pl::SetMessageBoxHook([this](const pl::MessageBoxRequest& request) {
      boxes_.push_back(pl::ToUtf8(request.text));
      types_.push_back(request.type);
      return IDOK;
    });
  }
  void TearDown() override {
    // The hook captures the fixture and the automation captures locals of the test, so both must
    // be removed before those are gone.
    pl::SetMessageBoxHook(nullptr);
    pl::SetDialogAutomation(nullptr);
    ProgramDialogTest::TearDown();
  }

  // Sends the command a real click would send. Messages are pumped afterwards only if the click
  // did not end the dialog.
  static void Click(HWND dialog, int id) {
    ::SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(::GetDlgItem(dialog, id)));
    if (!pl::DialogEnded(dialog)) dlgtest::Pump(dialog);
  }
  // Cancels a dialog that is still open. After a refused OK the modal loop would otherwise keep
  // running and the test would not return.
  static void Close(HWND dialog) {
    if (::IsWindow(dialog) && !pl::DialogEnded(dialog)) Click(dialog, IDCANCEL);
  }
  // Looks up the object the dialog itself attached to the control; a temporary wrapper would not
  // pass the cast to CEditListCtrl.
  static CEditListCtrl* ListOf(HWND dialog) {
    return dynamic_cast<CEditListCtrl*>(CWnd::FromHandlePermanent(::GetDlgItem(dialog, MultiPropsDialog::kList)));
  }
  // Types the text into the cell, as the user does in its in-place edit.
  static void TypeIntoCell(HWND dialog, CEditListCtrl& list, int row, int column, const std::u16string& text) {
    // The old text is selected and cleared before typing, so the new text replaces it, and an
    // empty text leaves the cell empty. Ending the edit puts the result into the cell.
    list.BeginEdit(row, column, TRUE, TRUE);
    const HWND edit = list.GetEditControl()->m_hWnd;
    ::SendMessageW(edit, EM_SETSEL, 0, -1);
    ::SendMessageW(edit, WM_CLEAR, 0, 0);
    dlgtest::Type(edit, text, dialog);
    list.EndEdit(TRUE, TRUE);
  }
  static std::string LinkText(CStaticHyperlink* link) {
    CString text;
    if (link) link->GetWindowText(text);
    return pl::ToUtf8(text.View());
  }
  // Expected messages are looked up by key, so the tests do not depend on their wording.
  static std::string Key(const char16_t* key) {
    CString text;
    return pl::ToUtf8(GetLocalizedString(text, key).View());
  }

  std::vector<std::string> boxes_;
  std::vector<UINT> types_;
};

TEST_F(SharedAssetDialogsTest, TheInsertListShowsTheListThatAppliesInKindOrderByNameWhateverTheCase) {
  CZAdminSettings settings(false, u"http://s/");
  settings.sitewide_shared_assets.push_back(Asset(u"Site logo", kAssetImage));
  CZGroupSettings role(false);
  // Neither the kinds nor the names are in order here, and the case is mixed: comparing plain
  // character codes would put "Menu" before "footer".
  for (const auto& [name, kind] : {std::pair{u"zebra", kAssetImage},
                                   {u"Menu", kAssetLibrary},
                                   {u"intro", kAssetVyrel},
                                   {u"Apple", kAssetImage},
                                   {u"footer", kAssetLibrary}})
    role.shared_assets.push_back(Asset(name, kind));
  const auto names = [](const std::vector<SharedAsset*>& assets) {
    std::vector<std::string> out;
    for (const SharedAsset* asset : assets) out.push_back(pl::ToUtf8(asset->name.View()));
    return out;
  };

  settings.use_sitewide_shared_assets = false;
  const OwnedItems<SharedAsset>* own = OfferedSharedAssets(&settings, &role);
  EXPECT_EQ(own, &role.shared_assets) << "a role without the site's list sees its own";
  // Kind 0 groups the assets as library items, movies, images, and sorts by name within each
  // group. That is the order of the insert dialog's filter, not of the kind numbers.
  const struct {
    int kind;
    std::vector<std::string> listed;
  } cases[] = {
      {0, {"footer", "Menu", "intro", "Apple", "zebra"}},
      {kAssetImage, {"Apple", "zebra"}},
      {kAssetLibrary, {"footer", "Menu"}},
      {kAssetVyrel, {"intro"}},
  };
  for (const auto& c : cases) EXPECT_EQ(names(ListedSharedAssets(own, c.kind)), c.listed) << c.kind;

  // The flag swaps the whole list: the site's single asset replaces the role's five and is not
  // merged with them.
  settings.use_sitewide_shared_assets = true;
  EXPECT_EQ(names(ListedSharedAssets(OfferedSharedAssets(&settings, &role), 0)), std::vector<std::string>{"Site logo"});
  // Without settings and role there is no list, and a null list counts as empty. The insert
  // dialog's FillList passes offered_ on without a check of its own.
  EXPECT_EQ(OfferedSharedAssets(nullptr, nullptr), nullptr);
  EXPECT_TRUE(ListedSharedAssets(nullptr, 0).empty());
}

TEST_F(SharedAssetDialogsTest, LongAddressesShowTheirEnd) {
  const CString address = LongAddress();
  ASSERT_EQ(address.GetLength(), 150);
  EXPECT_EQ(ShownAssetAddress(address, 100), CString(u"...") + address.Right(100));
  EXPECT_EQ(ShownAssetAddress(address, 70), CString(u"...") + address.Right(70));
  // The escape becomes a space, and the resulting 16 characters are below the limit, so no dots
  // are added.
  EXPECT_EQ(ShownAssetAddress(u"http://s/a%20b.gif", 100), CString(u"http://s/a b.gif"));
}

TEST_F(SharedAssetDialogsTest, OneAssetKeepsItsTextWhenClearedUnlessTheRoleNeedsOne) {
  CZGroupSettings relaxed(false);
  CZGroupSettings strict(false);
  strict.edit_show_accessibility_options = true;
  // The first case trims the name and keeps the old text when the field is empty. The strict role
  // refuses that same empty text, and the blank name is refused despite a valid text; both
  // refusals leave the name and the text as they were.
  const struct {
    const CZGroupSettings* role;
    const char16_t* name;
    const char16_t* alt;
    bool ok;
    const char* stored;  // the name and text after the dialog
    const char16_t* message;
  } cases[] = {
      {&relaxed, u" Logo ", u"", true, "Logo|old", nullptr},
      {&relaxed, u"Logo", u"new text", true, "Logo|new text", nullptr},
      {&strict, u"Logo", u"", false, "Old|old", u"SharedAssetProps Dialog/alt text shared assets warning"},
      {&relaxed, u"  ", u"x", false, "Old|old", u"MultSharedAssetProps Dialog/blank shared assets warning"},
  };
  for (const auto& c : cases) {
    std::unique_ptr<SharedAsset> asset = Asset(u"Old", kAssetImage, LongAddress(), u"old");
    boxes_.clear();
    types_.clear();
    std::string shown, setting;
    bool ended = false;
    // This runs while RunSharedAssetPropsDialog is still in its modal loop. What it reads goes
    // into locals, because the windows are gone when the checks below run.
    pl::SetDialogAutomation([&](HWND dialog) {
      auto* props = dynamic_cast<SharedAssetPropsDialog*>(CWnd::FromHandlePermanent(dialog));
      shown = LinkText(props ? props->AddressLink() : nullptr);
      setting = pl::ToUtf8(dlgtest::TextOf(::GetDlgItem(dialog, SharedAssetPropsDialog::kSettingLabel)));
      EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(dialog, SharedAssetPropsDialog::kLibrarySetting)));
      ::SetDlgItemTextW(dialog, SharedAssetPropsDialog::kName, c.name);
      ::SetDlgItemTextW(dialog, SharedAssetPropsDialog::kAltText, u"");
      // The field was emptied just before, so a case with an empty text leaves it empty instead of
      // holding "old".
      dlgtest::Type(::GetDlgItem(dialog, SharedAssetPropsDialog::kAltText), c.alt, dialog);
      Click(dialog, IDOK);
      // Read before Close, since cancelling would end a refused dialog too and hide that OK had
      // left it open.
      ended = pl::DialogEnded(dialog);
      Close(dialog);
    });
    const bool ok = RunSharedAssetPropsDialog(nullptr, *asset, c.role);
    EXPECT_EQ(ok, c.ok) << pl::ToUtf8(c.name);
    EXPECT_EQ(ended, c.ok);
    EXPECT_EQ(pl::ToUtf8(asset->name.View()) + "|" + pl::ToUtf8(asset->altText.View()), c.stored);
    // The dialog for one asset shows the last 100 characters, where the one for several shows 70.
    EXPECT_EQ(shown, "..." + pl::ToUtf8(LongAddress().Right(100).View()));
    EXPECT_EQ(setting, Key(u"SharedAssetProps Dialog/image meta label"));
    if (c.message) {
      ASSERT_EQ(boxes_.size(), 1u);
      EXPECT_EQ(boxes_.front(), Key(c.message));
      // The type also holds the buttons, so the mask picks out the icon before the comparison.
      EXPECT_EQ(types_.front() & MB_ICONMASK, MB_ICONSTOP);
    } else {
      EXPECT_TRUE(boxes_.empty());
    }
  }
}

// For a library item the setting's check box takes the place of the alternate text. The item
// starts unlocked, so one click checks the box, and OK must carry that into locked. The role is
// null here, and the dialog must still store.
TEST_F(SharedAssetDialogsTest, ALibraryItemShowsAndStoresItsSetting) {
  std::unique_ptr<SharedAsset> item = Asset(u"Menu", kAssetLibrary, u"http://s/Library/menu.lbi");
  pl::SetDialogAutomation([&](HWND dialog) {
    EXPECT_TRUE(::IsWindowVisible(::GetDlgItem(dialog, SharedAssetPropsDialog::kLibrarySetting)));
    EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(dialog, SharedAssetPropsDialog::kAltText)));
    EXPECT_EQ(::IsDlgButtonChecked(dialog, SharedAssetPropsDialog::kLibrarySetting), BST_UNCHECKED);
    ::SendDlgItemMessageW(dialog, SharedAssetPropsDialog::kLibrarySetting, BM_CLICK, 0, 0);
    Click(dialog, IDOK);
    Close(dialog);
  });
  EXPECT_TRUE(RunSharedAssetPropsDialog(nullptr, *item, nullptr));
  EXPECT_TRUE(item->locked);
}

TEST_F(SharedAssetDialogsTest, SeveralImagesStoreEveryRowOrNoneAndShowTheCurrentRowsAddress) {
  CZGroupSettings relaxed(false);
  CZGroupSettings strict(false);
  strict.edit_show_accessibility_options = true;
  struct Edit {
    int row;
    int column;
    const char16_t* text;
  };
  // The first case shows trimming and an emptied text being stored. In the other two, row 0 has a
  // valid new name but row 1 is refused, so "First" must survive: no row is stored unless all
  // pass.
  const struct {
    const CZGroupSettings* role;
    std::vector<Edit> edits;
    bool ok;
    int badRow;
    const char* stored;
  } cases[] = {
      {&relaxed, {{0, 0, u" One "}, {1, 1, u""}}, true, -1, "One=a|Second="},
      {&relaxed, {{0, 0, u"Renamed"}, {1, 0, u"  "}}, false, 1, "First=a|Second=b"},
      {&strict, {{0, 0, u"Renamed"}, {1, 1, u" "}}, false, 1, "First=a|Second=b"},
  };
  for (const auto& c : cases) {
    std::unique_ptr<SharedAsset> first = Asset(u"First", kAssetImage, LongAddress(), u"a");
    std::unique_ptr<SharedAsset> second = Asset(u"Second", kAssetImage, u"http://s/b%20c.gif", u"b");
    const std::vector<SharedAsset*> assets{first.get(), second.get()};
    boxes_.clear();
    std::string firstShown, secondShown, description;
    int columns = 0, currentAfter = -1;
    pl::SetDialogAutomation([&](HWND dialog) {
      auto* props = dynamic_cast<MultSharedAssetPropsDialog*>(CWnd::FromHandlePermanent(dialog));
      CEditListCtrl* list = ListOf(dialog);
      ASSERT_TRUE(props && list);
      columns = list->ColumnCount();
      description = pl::ToUtf8(dlgtest::TextOf(::GetDlgItem(dialog, MultSharedAssetPropsDialog::kDescription)));
      // Pending messages are handled before the link is read, here and after the move to the
      // second row, so that it shows the current row's address.
      dlgtest::Pump(dialog);
      firstShown = LinkText(props->AddressLink());
      list->MoveToCell(1, 0);
      dlgtest::Pump(dialog);
      secondShown = LinkText(props->AddressLink());
      for (const Edit& edit : c.edits) TypeIntoCell(dialog, *list, edit.row, edit.column, edit.text);
      Click(dialog, IDOK);
      // Read before Close, while the list still has its window. It is compared only for refused
      // cases, in which the dialog stayed open.
      currentAfter = list->GetCurrentRow();
      Close(dialog);
    });
    // The dialog keeps a reference to the vector and changes the assets in place, so the checks
    // below read the results from first and second.
    MultSharedAssetPropsDialog dialog(nullptr, kAssetImage, assets, c.role);
    const INT_PTR answer = dialog.DoModal();
    EXPECT_EQ(answer == IDOK, c.ok) << answer;
    EXPECT_EQ(pl::ToUtf8(first->name.View()) + "=" + pl::ToUtf8(first->altText.View()) + "|" +
                  pl::ToUtf8(second->name.View()) + "=" + pl::ToUtf8(second->altText.View()),
              c.stored);
    EXPECT_EQ(columns, 2);
    EXPECT_EQ(description, Key(u"MultSharedAssetProps Dialog/image item desc"));
    EXPECT_EQ(firstShown, "..." + pl::ToUtf8(LongAddress().Right(70).View()));
    EXPECT_EQ(secondShown, "http://s/b c.gif");
    // A refusal shows exactly one box, because checking stops at the first bad row.
    EXPECT_EQ(boxes_.size(), c.ok ? 0u : 1u);
    if (!c.ok) {
      EXPECT_EQ(currentAfter, c.badRow) << "the refused row is current";
    }
  }
}

}  // namespace
