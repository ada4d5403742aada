/*
 * Edits a list of shared assets in place and previews the selected one. The settings own the
 * assets; SplitByKind gathers raw pointers to them in three vectors, FillAssetList turns those
 * into rows, and a row's pointer leads back to its asset for preview, editing or removal. Adding
 * and removing change the settings at once and then rebuild vectors and rows, in that order.
 * OnApply deals with the switch between one list for all roles and one per role. If InitPage gets
 * no preview browser, it disables the buttons and creates no list window, which the other methods
 * test for.
 */
#include "server/admin/roles/role_shared_assets_page.h"

#include <algorithm>
#include <string>

#include "SiteFTP/definitions/site_info.h"
#include "SiteManager/site_manager.h"
#include "foundation/files/file_names.h"
#include "foundation/strings/string_tables.h"
#include "platform/afx/menu.h"
#include "platform/base/strings/utf.h"
#include "platform/commctrl/tree_kit.h"
#include "platform/net/verir/uri.h"
#include "server/admin/records/site_paths.h"
#include "shell/app/messages/app_message_box.h"
#include "shell/app/thumbnails/thumbnail_browser_view.h"
#include "shell/dialogs/optional/optional_dialog.h"
#include "shell/dialogs/optional/warning_dialogs.h"
#include "shell/dialogs/progress/progress.h"

namespace {

// AddAssets uses this key twice: to identify the optional dialog and to look up the message it
// shows.
constexpr const char16_t* kEditableAssetWarning = u"sharedassets/admin/shared asset is editable warning";
// The movie format's predecessor kept its movies under this extension.
constexpr const char16_t* kFormerMovieExtension = u"vyr";

// Returns by value, so the text outlives the local buffer that the lookup fills.
CString SharedAssetsText(const char16_t* key) {
  CString text;
  return GetLocalizedString(text, key);
}

}  // namespace

QuilloryGroupSharedAssetsPage::QuilloryGroupSharedAssetsPage(CZAdminSettings* settings, int roleIndex, int siteIndex)
    : CZAdminListPage(kTemplate, settings, roleIndex, siteIndex) {}

QuilloryGroupSharedAssetsPage::~QuilloryGroupSharedAssetsPage() {
  if (thumbnailView && thumbnailView->m_hWnd) thumbnailView->DestroyWindow();
  delete thumbnailView;
}

// Returns a reference, so callers change the settings themselves. The stored setting decides, not
// the checkbox: ticking it does not switch lists until OnApply has run. Without a role the
// sitewide list is used even when sharing is off.
OwnedItems<SharedAsset>& QuilloryGroupSharedAssetsPage::ListInUse() {
  return settings->use_sitewide_shared_assets || !role ? settings->sitewide_shared_assets : role->shared_assets;
}

BOOL QuilloryGroupSharedAssetsPage::InitPage() {
  CZAdminListPage::LoadPage();
  const HWND placeholder = ::GetDlgItem(m_hWnd, kPreviewPlace);
  RECT place{};
  ::GetWindowRect(placeholder, &place);
  ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&place), 2);
  // The placeholder goes once its rectangle is known, converted from screen to page coordinates,
  // because the browser and the thumbnail window take its place.
  if (placeholder) ::DestroyWindow(placeholder);
  const auto make = GetRoleSheetNeighbours().makePreviewBrowser;
  // An uninstalled factory and a factory that returns null end the same way, with an empty page.
  previewBrowser = make ? make(this, place, kPreviewBrowserId) : nullptr;
  if (!previewBrowser) {
    // The page stays empty: nothing on it can be used.
    for (int id : {kAddButton, kRemoveButton, kPropertiesButton, kSharingCheck}) Enable(id, false);
    return TRUE;
  }
  // The thumbnail window lies over the browser, inset by 2 pixels on each side: a place 200 wide
  // gives a window 196 wide. It is created without WS_VISIBLE, so it stays hidden until Preview
  // shows it.
  thumbnailView = new ThumbnailBrowserView();
  thumbnailView->CreateEx(0, nullptr, u"Browser Thumbnail", WS_CHILD, place.left + 2, place.top + 2,
                          place.right - place.left - 4, place.bottom - place.top - 4, m_hWnd,
                          reinterpret_cast<HMENU>(static_cast<UINT_PTR>(kThumbnailId)));
  RECT listPlace{};
  ::GetWindowRect(::GetDlgItem(m_hWnd, kListPlace), &listPlace);
  // The single column gets the full width of the placeholder. The new window is then put behind
  // the Remove button in the z-order, which is also the tab order, so Tab goes from that button to
  // the list.
  if (list_.CreateAt(this, kListPlace, kListId)) {
    list_.SetColumns({listPlace.right - listPlace.left}, {});
    ::SetWindowPos(list_.m_hWnd, ::GetDlgItem(m_hWnd, kRemoveButton), 0, 0, 0, 0,
                   SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  }
  SplitByKind();
  FillAssetList();
  Check(kSharingCheck, settings->use_sitewide_shared_assets);
  SetUpPictureButton(addButton_, kAddButton, kAddImage, 0, CString(), RECT{2, 2, 2, 2});
  // Taken before the user can edit anything. If sharing is switched off later, OnApply hands this
  // list to the other roles. With separate lists at opening it stays empty.
  if (settings->use_sitewide_shared_assets) sharedListAtStart = settings->sitewide_shared_assets;
  // The browser stays hidden until OnShowPage brings the page up.
  previewBrowser->Show(false);
  return TRUE;
}

// The vectors do not own their assets, so they must be rebuilt whenever ListInUse() gains or loses
// one; AddAssets and OnRemoveAssets do this before refilling the rows. An asset of some other kind
// enters no vector and gets no row.
void QuilloryGroupSharedAssetsPage::SplitByKind() {
  libraryItems_.clear();
  vyrelMovies_.clear();
  images_.clear();
  for (const auto& asset : ListInUse()) {
    if (asset->kind == kAssetLibrary) libraryItems_.push_back(asset.get());
    if (asset->kind == kAssetVyrel) vyrelMovies_.push_back(asset.get());
    if (asset->kind == kAssetImage) images_.push_back(asset.get());
  }
}

// Sorts the pointer vectors, leaving the order in the settings as it was. Case is ignored, so
// "banner" comes before "Logo", and names that differ only in case keep their relative order.
void QuilloryGroupSharedAssetsPage::SortByName() {
  for (auto* kind : {&libraryItems_, &vyrelMovies_, &images_}) {
    std::stable_sort(kind->begin(), kind->end(),
                     [](const SharedAsset* a, const SharedAsset* b) { return a->name.CompareNoCase(b->name) < 0; });
  }
}

void QuilloryGroupSharedAssetsPage::FillAssetList() {
  if (!list_.m_hWnd) return;
  SortByName();
  list_.ClearRows();
  // Library items come first, then movies, then images. Each row carries its asset's pointer,
  // which stays valid while the list grows, because the list holds owning pointers and the assets
  // themselves do not move.
  for (const auto& [kind, picture] : {std::pair{&libraryItems_, kLibraryPicture},
                                      std::pair{&vyrelMovies_, kVyrelPicture}, std::pair{&images_, kImagePicture}}) {
    for (SharedAsset* asset : *kind) list_.AddRow(asset->name, 0, reinterpret_cast<LPARAM>(asset), picture);
  }
  // A page not yet shown gets no selection here, since selecting starts a preview; OnShowPage
  // selects the first row instead.
  if (pageVisible && list_.GetCount() > 0) {
    list_.SetSelection(0);
    OnAssetSelectionChanged();
  }
}

// The pointers belong to ListInUse() and hold until an asset is removed from it. Without a list
// window the result is empty, which callers treat as nothing selected.
std::vector<SharedAsset*> QuilloryGroupSharedAssetsPage::SelectedAssets() const {
  std::vector<SharedAsset*> assets;
  if (!list_.m_hWnd) return assets;
  for (int row : list_.SelectedRows()) assets.push_back(reinterpret_cast<SharedAsset*>(list_.RowData(row)));
  return assets;
}

void QuilloryGroupSharedAssetsPage::OnAssetSelectionChanged() {
  // A preview may fetch from the server.
  QVProgress progress;
  const std::vector<SharedAsset*> selected = SelectedAssets();
  // With no row or several rows selected there is no single asset to show, so the preview is
  // blanked.
  if (selected.size() != 1) {
    Preview(u"about:blank");
    return;
  }
  // Navigating can move the focus into the browser. Giving it back lets the user keep walking
  // through the list with the arrow keys.
  const HWND focus = ::GetFocus();
  Preview(selected[0]->address);
  if (focus) ::SetFocus(focus);
}

// Library items go to the thumbnail window, everything else to the browser below it. The extension
// is compared without regard to case, so "Header.LBI" counts as a library item. For other
// addresses, about:blank included, the thumbnail window must be hidden first or it would cover the
// browser.
void QuilloryGroupSharedAssetsPage::Preview(const CString& address) {
  previewed_ = address;
  if (GetExtensionIfShort(address, false).CompareNoCase(u"lbi") == 0) {
    if (thumbnailView && thumbnailView->m_hWnd) {
      thumbnailView->ShowURL(address);
      thumbnailView->ShowWindow(SW_SHOW);
    }
    return;
  }
  if (thumbnailView && thumbnailView->m_hWnd) thumbnailView->ShowWindow(SW_HIDE);
  if (previewBrowser) previewBrowser->Navigate(address);
}

// Each time the page appears, the selection returns to the first row and its preview is loaded.
// Without a browser pageVisible stays false.
void QuilloryGroupSharedAssetsPage::OnShowPage(bool shown) {
  if (!previewBrowser) return;
  if (shown) {
    previewBrowser->Show(true);
    pageVisible = true;
    if (list_.m_hWnd && list_.GetCount() > 0) list_.SetSelection(0);
    OnAssetSelectionChanged();
  } else {
    // Stops a load still under way before the browser is hidden.
    previewBrowser->Stop();
    previewBrowser->Show(false);
    pageVisible = false;
  }
}

void QuilloryGroupSharedAssetsPage::OnAddMenu() {
  CMenu menu;
  if (!menu.CreatePopupMenu()) return;
  menu.AppendMenu(MF_STRING, kAddImages, SharedAssetsText(u"sharedassets/admin/image menu item"));
  menu.AppendMenu(MF_STRING, kAddLibraryItems, SharedAssetsText(u"sharedassets/admin/library menu item"));
  menu.AppendMenu(MF_STRING, kAddVyrelMovies, SharedAssetsText(u"sharedassets/admin/vyrel menu item"));
  RECT button{};
  ::GetWindowRect(::GetDlgItem(m_hWnd, kAddButton), &button);
  // The menu takes screen coordinates, which GetWindowRect already gives, so nothing is mapped.
  // The choice is not returned here: it arrives as a command in OnCommand, which passes it to
  // OnAddKind.
  menu.TrackPopupMenu(TPM_LEFTALIGN, button.left, button.bottom, this);
}

// Turns the menu command into a kind and a file filter, lets the user choose files on the site,
// and passes the addresses to AddAssets. A missing browser function or a cancelled choice changes
// nothing.
void QuilloryGroupSharedAssetsPage::OnAddKind(int command) {
  RemoteBrowseRequest request;
  int kind = kAssetImage;
  switch (command) {
    case kAddLibraryItems:
      kind = kAssetLibrary;
      request.title = SharedAssetsText(u"sharedassets/admin/rfb lib item title");
      request.extensions = {u"lbi"};
      request.startFolder = u"Library";
      request.libraryItems = true;
      break;
    case kAddImages:
      request.title = SharedAssetsText(u"sharedassets/admin/rfb image item title");
      request.extensions = {u"jpg", u"jpeg", u"png", u"gif", u"jpe", u"jfif"};
      break;
    // OnCommand lets just three commands through, so this case stands for the movies.
    default:
      kind = kAssetVyrel;
      request.title = SharedAssetsText(u"sharedassets/admin/rfb vyrel item title");
      request.extensions = {u"swf", u"swfl", u"swt", kFormerMovieExtension};
      break;
  }
  for (const auto& asset : ListInUse()) request.existing.push_back(asset->address);
  request.several = true;
  request.role = role;
  const auto browse = GetRoleSheetNeighbours().browseRemote;
  RemoteBrowseResult result;
  if (!browse || !browse(this, Site(), request, result)) return;
  std::vector<CString> addresses = result.addresses;
  // The browser may answer with a folder and a file name instead of addresses. The address is then
  // built from the site root. The dot makes the folder relative: "/Library/" becomes "./Library/",
  // a step onward from the root address.
  if (addresses.empty() && !result.fileName.IsEmpty()) {
    const CSiteInfo* site = Site();
    QVVerIR::URI address(pl::ToUtf8((site ? site->m_RootURL : CString()).View()));
    address.ChDir(pl::ToUtf8((CString(u".") + result.folder).View()), true);
    address.ChDir(pl::ToUtf8(result.fileName.View()), false);
    addresses.push_back(CString(pl::FromUtf8(address.ToString())));
  }
  if (!addresses.empty()) AddAssets(kind, addresses);
}

// Takes all the addresses or none. The assets are built apart in made and reach the settings only
// after the properties dialog is confirmed, so any earlier return discards them and leaves the
// list untouched.
void QuilloryGroupSharedAssetsPage::AddAssets(int kind, const std::vector<CString>& addresses) {
  if (addresses.empty()) return;
  const CSiteInfo* site = Site();
  const CString root = site ? site->m_RootURL : CString();
  // An asset outside the site would later be mapped to a local path and copied.
  for (const CString& address : addresses) {
    // One address outside the root ends the whole call, before any asset is made: of three
    // addresses with one outside, none is added.
    if (AddressStaysInRoot(root, address)) continue;
    CString text;
    FormatLocalizedString(text, u"QuilloristAdmin/StrPathOutsideSite", address);
    AppMessageBox(this, text, MB_OK | MB_ICONSTOP, 0);
    return;
  }
  // This is a notice, not a question: the dialog's answer is not used and adding goes on.
  if (CZSiteManager::GetInstance().GetSiteWithEditRights(addresses[0])) {
    CorvelOptionalDialog warning(kEditableAssetWarning, SharedAssetsText(kEditableAssetWarning), CString(), CString(),
                                 kNoticeTemplate, this, TRUE);
    warning.DoModal();
  }
  OwnedItems<SharedAsset> made;
  for (const CString& address : addresses) {
    auto asset = std::make_unique<SharedAsset>();
    // The file name in the address serves as the first name; the properties dialog receives the
    // asset and can change it.
    asset->name = CString(pl::FromUtf8(QVVerIR::URI(pl::ToUtf8(address.View())).GetFilename()));
    asset->kind = kind;
    asset->address = address;
    made.push_back(std::move(asset));
  }
  const RoleSheetNeighbours& neighbours = GetRoleSheetNeighbours();
  // One asset and several assets have separate dialogs. An uninstalled dialog counts as cancelled,
  // so nothing is added without one.
  if (made.size() == 1) {
    if (!neighbours.editAssetProperties || !neighbours.editAssetProperties(this, *made[0], role)) return;
  } else {
    std::vector<SharedAsset*> assets;
    for (const auto& asset : made) assets.push_back(asset.get());
    if (!neighbours.editSeveralAssetProperties || !neighbours.editSeveralAssetProperties(this, kind, assets, role))
      return;
  }
  OwnedItems<SharedAsset>& list = ListInUse();
  for (auto& asset : made) list.push_back(std::move(asset));
  // The vectors must be rebuilt first, since FillAssetList reads them and not the settings.
  SplitByKind();
  FillAssetList();
  list_.SetFocus();
  OnAssetSelectionChanged();
}

void QuilloryGroupSharedAssetsPage::OnRemoveAssets() {
  QVProgress progress;
  const std::vector<SharedAsset*> selected = SelectedAssets();
  if (selected.empty()) return;
  CorvelWarningDialog ask(SharedAssetsText(u"sharedassets/admin/remove asset warning title"),
                          SharedAssetsText(u"sharedassets/admin/remove asset warning msg"),
                          SharedAssetsText(u"sharedassets/admin/yes str"),
                          SharedAssetsText(u"sharedassets/admin/no str"), kWarningTemplate, this);
  if (ask.DoModal() == IDCANCEL) return;
  OwnedItems<SharedAsset>& list = ListInUse();
  for (auto asset = selected.rbegin(); asset != selected.rend(); ++asset) {
    // Assets are matched by pointer, not by name, so a namesake that was not selected stays.
    // Erasing destroys the asset, so its pointer must not be followed afterwards.
    list.erase(std::remove_if(list.begin(), list.end(), [&](const auto& item) { return item.get() == *asset; }),
               list.end());
  }
  // The vectors still point at the destroyed assets here. Filling the rows first would make
  // SortByName read their names.
  SplitByKind();
  FillAssetList();
  list_.SetFocus();
}

// The dialogs work directly on the assets in the settings, so there is nothing to copy back.
void QuilloryGroupSharedAssetsPage::OnAssetProperties() {
  const std::vector<SharedAsset*> selected = SelectedAssets();
  if (selected.empty()) return;
  const RoleSheetNeighbours& neighbours = GetRoleSheetNeighbours();
  if (selected.size() == 1) {
    if (neighbours.editAssetProperties) neighbours.editAssetProperties(this, *selected[0], role);
  } else {
    const int kind = selected[0]->kind;
    // The dialog for several assets takes a single kind, so an image selected together with a
    // library item is refused.
    if (std::any_of(selected.begin(), selected.end(), [kind](const SharedAsset* a) { return a->kind != kind; })) {
      AfxMessageBox(SharedAssetsText(u"sharedassets/admin/same type props warning"), MB_OK | MB_ICONSTOP, 0);
      return;
    }
    if (neighbours.editSeveralAssetProperties) neighbours.editSeveralAssetProperties(this, kind, selected, role);
  }
  // Only the text of the selected rows is renewed. A renamed asset keeps its row until the next
  // FillAssetList sorts again.
  for (int row : list_.SelectedRows()) list_.SetCell(row, 0, reinterpret_cast<SharedAsset*>(list_.RowData(row))->name);
  list_.SetFocus();
}

void QuilloryGroupSharedAssetsPage::OnApply() {
  // Without its browser the page stayed empty: nothing on it was changed.
  if (!role || !previewBrowser) return;
  // When the checkbox agrees with the setting there is nothing to do here, because edits to the
  // list are already in the settings.
  const bool sharing = Checked(kSharingCheck);
  if (settings->use_sitewide_shared_assets && !sharing) {
    if (AfxMessageBox(SharedAssetsText(u"sharedassets/admin/uncheck sharing checkbox warning"),
                      MB_OKCANCEL | MB_ICONINFORMATION, 0) != IDOK) {
      // Set before any setting has changed, so a declined question leaves the lists as they were.
      invalid = TRUE;
      return;
    }
    // This role keeps the list as edited, while the others get the one from the page's opening. If
    // A and B were shared and C was added since, this role ends with A, B and C, the others with A
    // and B. The sitewide list is cleared last because it is the source.
    settings->use_sitewide_shared_assets = false;
    for (const auto& each : settings->roles)
      each->shared_assets = each.get() == role ? settings->sitewide_shared_assets : sharedListAtStart;
    settings->sitewide_shared_assets.clear();
  } else if (!settings->use_sitewide_shared_assets && sharing) {
    if (AfxMessageBox(SharedAssetsText(u"sharedassets/admin/checked sharing checkbox warning"),
                      MB_OKCANCEL | MB_ICONINFORMATION, 0) != IDOK) {
      invalid = TRUE;
      return;
    }
    // This role's list becomes everyone's and the other roles' lists are dropped: with A here and
    // B in another role, only A remains. It must be taken before the loop, which clears this
    // role's list too.
    settings->use_sitewide_shared_assets = true;
    settings->sitewide_shared_assets = role->shared_assets;
    for (const auto& each : settings->roles) each->shared_assets.clear();
  }
}

BOOL QuilloryGroupSharedAssetsPage::PreTranslateMessage(MSG* pMsg) {
  // Enter on an asset opens its properties, as a double click does; the
  // dialog would take it for OK before the list saw it.
  if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_RETURN && list_.m_hWnd && pMsg->hwnd == list_.m_hWnd) {
    OnAssetProperties();
    return TRUE;
  }
  return CZAdminListPage::PreTranslateMessage(pMsg);
}

BOOL QuilloryGroupSharedAssetsPage::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  const int code = HIWORD(wParam);
  if (id == static_cast<int>(kListId)) {
    if (code == kTreeKitSelectionChanged) OnAssetSelectionChanged();
    if (code == kTreeKitDoubleClick) OnAssetProperties();
    return TRUE;
  }
  // A menu command has a zero lParam, whereas a control's notification carries its window handle
  // there.
  if (lParam == 0 && (id == kAddLibraryItems || id == kAddImages || id == kAddVyrelMovies)) {
    OnAddKind(id);
    return TRUE;
  }
  if (code == BN_CLICKED) {
    switch (id) {
      case kAddButton: OnAddMenu(); return TRUE;
      case kRemoveButton: OnRemoveAssets(); return TRUE;
      case kPropertiesButton: OnAssetProperties(); return TRUE;
      default: break;
    }
  }
  // A click on the sharing checkbox also ends up here; OnApply reads its state later.
  return CZAdminListPage::OnCommand(wParam, lParam);
}
