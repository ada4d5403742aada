/*
 * Fills the revert dialog's list with the assets offered by the site of the workspace's current
 * page, and hands the picked one back to the caller. OnInitDialog finds the site and its offered
 * assets first, then lets the base class initialise, then adds the thumbnail view and the filter.
 * A new filter entry refills the list, which drops the selection, and each selection updates the
 * insert button and the preview. Addresses ending in lbi go to the thumbnail view laid over the
 * preview area, the others to the base class's preview.
 */
#include "dialogs/assets/insert_shared_asset_dialog.h"

#include "SiteManager/site_manager.h"
#include "dialogs/assets/shared_asset_lists.h"
#include "engine/view/frame/corvel_frame.h"
#include "foundation/files/file_names.h"
#include "foundation/strings/string_tables.h"
#include "platform/commctrl/list_view.h"
#include "platform/win/windows/window_pos.h"
#include "server/admin/records/admin_settings.h"
#include "server/admin/records/group_settings.h"
#include "server/admin/records/role_lookups.h"
#include "server/admin/records/shared_asset.h"
#include "shell/app/frames/managers/active_frame.h"
#include "shell/app/thumbnails/thumbnail_browser_view.h"
#include "shell/dialogs/base/dialog_help.h"
#include "shell/dialogs/progress/progress.h"
#include "workflow/workspace/workspace_manager.h"

namespace {

constexpr DWORD kInsertSharedAssetHelpTopic = 145073;
constexpr int kThumbnailInset = 2;
constexpr const char16_t kBlankPage[] = u"about:blank";

// The filter's entries in list order, and the kind each stands for.
constexpr const char16_t* kFilterKeys[] = {
    u"InsertSharedAsset Dialog/all assets menu option", u"InsertSharedAsset Dialog/library menu option",
    u"InsertSharedAsset Dialog/vyrel menu option", u"InsertSharedAsset Dialog/images menu option"};
// Runs parallel to kFilterKeys. An entry is not its kind's number: entry 2 stands for movies, kind
// 3, and entry 3 for images, kind 2.
constexpr int kFilterKinds[] = {0, kAssetLibrary, kAssetVyrel, kAssetImage};

// A kind without an entry falls back to entry 0, which lists all assets.
int FilterEntryOf(int kind) {
  for (int entry = 0; entry < 4; ++entry)
    if (kFilterKinds[entry] == kind) return entry;
  return 0;
}

const char16_t* FixedKindLabelKey(int kind) {
  switch (kind) {
    case kAssetLibrary: return u"InsertSharedAsset Dialog/library items dropdown";
    case kAssetImage: return u"InsertSharedAsset Dialog/images dropdown";
    default: return u"InsertSharedAsset Dialog/vyrel movies dropdown";
  }
}

}  // namespace

BEGIN_MESSAGE_MAP(InsertSharedAssetDialog, RevertDialog)
ON_CONTROL(CBN_SELCHANGE, InsertSharedAssetDialog::kKindFilter, OnFilterChanged)
END_MESSAGE_MAP()

InsertSharedAssetDialog::InsertSharedAssetDialog(CWnd* parent, int kind)
    : RevertDialog(parent, kTemplate),
      filter_(kind),
      fixedKind_(kind != 0),
      workspace_(WorkspaceManager::OfActiveFrame()) {}

// The view's window must go before its object does. It may already have gone with the dialog
// window, hence the handle check.
InsertSharedAssetDialog::~InsertSharedAssetDialog() {
  if (thumbnail_ && thumbnail_->m_hWnd) thumbnail_->DestroyWindow();
}

BOOL InsertSharedAssetDialog::OnInitDialog() {
  const CString page = workspace_ ? workspace_->CurrentURL() : CString();
  int siteIndex = -1;
  // Without a page in a known site the revert dialog's setup is bypassed, so offered_ and
  // thumbnail_ stay null.
  if (page.IsEmpty() || !CZSiteManager::GetInstance().GetSiteForURL(page, &siteIndex) || siteIndex < 0) {
    // Nothing to offer: only Cancel ends the dialog usefully.
    return CorvelDialog::OnInitDialog();
  }
  // FillList reads offered_, so it has to be set before the base class initialises and can fill
  // the list.
  role_ = GetSiteGroupSettings(siteIndex);
  settings_ = GetSiteAdminSettings(siteIndex);
  offered_ = OfferedSharedAssets(settings_, role_);
  RevertDialog::OnInitDialog();
  CreateThumbnailView();
  SetUpFilter();
  if (CWnd* host = GetDlgItem(kPreviewArea)) host->ShowWindow(SW_SHOW);
  if (CWnd* previewButton = GetDlgItem(kPreviewButton)) previewButton->ShowWindow(SW_HIDE);
  if (CWnd* insert = GetDlgItem(kRevertButton)) insert->EnableWindow(current_ >= 0);
  return TRUE;
}

void InsertSharedAssetDialog::CreateThumbnailView() {
  CWnd* host = GetDlgItem(kPreviewArea);
  if (!host) return;
  RECT place{};
  // The rectangle comes in screen coordinates and is mapped to the dialog's, since the view is a
  // child of the dialog and not of the preview area. The inset counts on both sides: an area 200
  // wide gives a view 196 wide.
  host->GetWindowRect(&place);
  ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&place), 2);
  thumbnail_ = std::make_unique<ThumbnailBrowserView>();
  thumbnail_->CreateEx(0, nullptr, u"Browser Thumbnail", WS_CHILD | WS_VISIBLE, place.left + kThumbnailInset,
                       place.top + kThumbnailInset, place.right - place.left - 2 * kThumbnailInset,
                       place.bottom - place.top - 2 * kThumbnailInset, m_hWnd,
                       reinterpret_cast<HMENU>(static_cast<UINT_PTR>(kThumbnailView)));
}

void InsertSharedAssetDialog::SetUpFilter() {
  CWnd* filter = GetDlgItem(kKindFilter);
  if (!filter) return;
  filter->SendMessage(CB_RESETCONTENT);
  for (const char16_t* key : kFilterKeys)
    filter->SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(LookupLocalizedString(key)));
  // CB_SETCURSEL sends no CBN_SELCHANGE, so this does not refill the list. The stored entry lets
  // OnFilterChanged recognise an unchanged choice.
  filterEntry_ = FilterEntryOf(filter_);
  filter->SendMessage(CB_SETCURSEL, static_cast<WPARAM>(filterEntry_));
  if (!fixedKind_) {
    SetDlgItemText(kFilterLabel, LookupLocalizedString(u"InsertSharedAsset Dialog/show label"));
    return;
  }
  // With a fixed kind the label alone names what is listed, so it is widened to the right before
  // it takes the kind's text.
  filter->EnableWindow(FALSE);
  filter->ShowWindow(SW_HIDE);
  if (CWnd* label = GetDlgItem(kFilterLabel)) {
    RECT place{};
    label->GetWindowRect(&place);
    ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&place), 2);
    label->MoveWindow(RECT{place.left, place.top, place.right + kFixedLabelExtraWidth, place.bottom});
  }
  SetDlgItemText(kFilterLabel, LookupLocalizedString(FixedKindLabelKey(filter_)));
}

void InsertSharedAssetDialog::SetUpColumns() {
  CListCtrl& list = ItemList();
  list.SetExtendedStyle(list.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
  RECT window{};
  list.GetWindowRect(&window);
  // The columns share the window's width one to four, less 2 pixels each: a list 400 wide gets 78
  // and 318.
  const int width = window.right - window.left;
  list.InsertColumn(0, LookupLocalizedString(u"InsertSharedAsset Dialog/type label"), LVCFMT_LEFT,
                    static_cast<int>(width * 0.2) - 2);
  list.InsertColumn(1, LookupLocalizedString(u"InsertSharedAsset Dialog/shared asset label"), LVCFMT_LEFT,
                    static_cast<int>(width * 0.8) - 2);
  pictures_.SetAsSmallImages(list);
}

void InsertSharedAssetDialog::FillList() {
  CListCtrl& list = ItemList();
  list.DeleteAllItems();
  const std::vector<SharedAsset*> listed = ListedSharedAssets(offered_, filter_);
  for (int row = 0; row < static_cast<int>(listed.size()); ++row) {
    list.InsertItem(row, u"", SharedAssetPictures::PictureOf(listed[row]->kind));
    list.SetItemText(row, 1, listed[row]->name);
    // The row carries a pointer to the settings' own record, which SelectVersion reads back; the
    // list does not own it.
    list.SetItemData(row, reinterpret_cast<DWORD_PTR>(listed[row]));
  }
  // Forced, because current_ may already be -1 and the button and preview must still be reset for
  // the new rows.
  SelectVersion(-1, true);
}

void InsertSharedAssetDialog::OnFilterChanged() {
  const int entry = static_cast<int>(SendDlgItemMessage(kKindFilter, CB_GETCURSEL, 0, 0));
  // Choosing the same entry again keeps the list and its selection. A negative entry is CB_ERR, no
  // choice at all.
  if (entry == filterEntry_ || entry < 0 || entry >= 4) return;
  filterEntry_ = entry;
  filter_ = kFilterKinds[entry];
  FillList();
}

void InsertSharedAssetDialog::SelectVersion(int index, bool force) {
  if (!force && index == current_) return;
  // The focus is noted here and put back at the end, so that it stays where the user had it
  // whatever the preview does; the window may have been destroyed meanwhile, hence IsWindow.
  const HWND focus = ::GetFocus();
  QVProgress progress;
  current_ = index;
  CWnd* insert = GetDlgItem(kRevertButton);
  if (index < 0) {
    selected_ = nullptr;
    if (insert) insert->EnableWindow(FALSE);
    if (PreviewShown() || force) ShowInPreview(CString(kBlankPage));
  } else {
    if (insert) insert->EnableWindow(TRUE);
    selected_ = reinterpret_cast<SharedAsset*>(ItemList().GetItemData(index));
    if (selected_) ShowInPreview(selected_->address);
  }
  if (focus && ::IsWindow(focus)) ::SetFocus(focus);
}

void InsertSharedAssetDialog::ShowInPreview(const CString& address) {
  // Only addresses with the extension lbi, in either case, use the thumbnail view. It covers the
  // base class's preview, so it is hidden before that one shows anything, the blank page included.
  if (thumbnail_ && thumbnail_->m_hWnd && GetExtensionIfShort(address, false).CompareNoCase(u"lbi") == 0) {
    thumbnail_->ShowURL(address);
    thumbnail_->ShowWindow(SW_SHOW);
    return;
  }
  if (thumbnail_ && thumbnail_->m_hWnd) thumbnail_->ShowWindow(SW_HIDE);
  RevertDialog::ShowInPreview(address);
}

// Left empty because the preview stays open here; OnInitDialog shows its area and hides the button
// that would toggle it.
void InsertSharedAssetDialog::TogglePreview() {}

// The inherited revert button serves as the insert button. Ending with IDOK leaves selected_ set
// for RunInsertSharedAssetDialog to read.
void InsertSharedAssetDialog::OnRevert() { EndDialog(IDOK); }

void InsertSharedAssetDialog::OnHelp() { ShowDialogHelp(kInsertSharedAssetHelpTopic, kHelpContextCommand); }

bool RunInsertSharedAssetDialog(SharedAsset& asset, int kind) {
  CorvelFrame* frame = GetActiveCorvelFrame();
  if (!frame) return false;
  // A kind out of range, such as 7, opens the dialog with the filter on all assets.
  InsertSharedAssetDialog dialog(frame, kind >= 0 && kind <= kAssetVyrel ? kind : 0);
  if (dialog.DoModal() != IDOK || !dialog.SelectedAsset()) return false;
  const SharedAsset& chosen = *dialog.SelectedAsset();
  asset.name = chosen.name;
  asset.kind = chosen.kind;
  asset.address = chosen.address;
  // The lock and the alternate text are copied just for the kind that uses them; for other kinds
  // the caller's values stay.
  if (chosen.kind == kAssetLibrary) asset.locked = chosen.locked;
  if (chosen.kind == kAssetImage) asset.altText = chosen.altText;
  return true;
}
