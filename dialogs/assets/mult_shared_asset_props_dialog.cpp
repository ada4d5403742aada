/*
 * Edits the names, and for images the alternate texts, of the caller's assets in the list of
 * MultiPropsDialog. The base class drives it: initialisation calls SetupColumns and FillRows, and
 * OK calls CheckRows and, if that succeeds, StoreRows. Row n stands for element n of the caller's
 * vector in all of them, so that vector must outlive the dialog and keep its size and order
 * meanwhile. When the current cell changes, a message from the list puts that row's address into
 * the link.
 */
#include "dialogs/assets/mult_shared_asset_props_dialog.h"

#include "dialogs/assets/shared_asset_rules.h"
#include "foundation/drawing/ui_font_table.h"
#include "foundation/strings/string_tables.h"
#include "platform/win/windows/window_pos.h"
#include "server/admin/records/shared_asset.h"
#include "shell/controls/placed/placed_controls.h"
#include "shell/controls/texts/static_hyperlink.h"
#include "shell/dialogs/base/dialog_help.h"

namespace {

constexpr DWORD kSeveralAssetsHelpTopic = 145074;
constexpr int kLinkIndent = 40;
constexpr int kLabelRightInset = 353;
constexpr DWORD kRightAlignedLabelStyle = 0x50000002;  // WS_CHILD | WS_VISIBLE | SS_RIGHT
constexpr int kNameColumn = 0;
constexpr int kAltColumn = 1;

// Controls created in code do not take the dialog template's font, so the address line's controls
// are given one here.
void SetUIFont(CWnd& window) {
  if (CFont* font = UIFontTable::Instance().GetFont(0, 0))
    window.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font->m_hObject), TRUE);
}

}  // namespace

BEGIN_MESSAGE_MAP(MultSharedAssetPropsDialog, MultiPropsDialog)
ON_MESSAGE(MultiPropsDialog::kCurrentCellMessage, OnCurrentCellChanged)
END_MESSAGE_MAP()

MultSharedAssetPropsDialog::MultSharedAssetPropsDialog(CWnd* parent, int kind, const std::vector<SharedAsset*>& assets,
                                                       const CZGroupSettings* role)
    : MultiPropsDialog(parent), kind_(kind), assets_(assets), role_(role) {}

MultSharedAssetPropsDialog::~MultSharedAssetPropsDialog() = default;

void MultSharedAssetPropsDialog::SetupColumns() {
  const int width = ListWidth();
  // Only images get a second column. The widths are split four to six, less 2 pixels each: a list
  // 500 wide gives 198 and 298. Other kinds use the whole width for the name.
  if (kind_ == kAssetImage) {
    List().InsertColumn(kNameColumn, LookupLocalizedString(u"MultSharedAssetProps Dialog/name label"), LVCFMT_LEFT,
                        width * 4 / 10 - 2);
    List().InsertColumn(kAltColumn, LookupLocalizedString(u"MultSharedAssetProps Dialog/image meta label"), LVCFMT_LEFT,
                        width * 6 / 10 - 2);
  } else {
    List().InsertColumn(kNameColumn, LookupLocalizedString(u"MultSharedAssetProps Dialog/name label"), LVCFMT_LEFT,
                        width - 2);
  }
  pictures_.SetAsSmallImages(List());
  MultiPropsDialog::SetupColumns();
}

void MultSharedAssetPropsDialog::FillRows() {
  for (int row = 0; row < static_cast<int>(assets_.size()); ++row) {
    const SharedAsset& asset = *assets_[row];
    List().InsertRowWithImage(row, asset.name, SharedAssetPictures::PictureOf(kind_));
    if (kind_ == kAssetImage) List().SetItemText(row, kAltColumn, asset.altText);
    List().SetItemData(row, reinterpret_cast<DWORD_PTR>(assets_[row]));
  }
}

BOOL MultSharedAssetPropsDialog::OnInitDialog() {
  MultiPropsDialog::OnInitDialog();
  SetDlgItemText(kAddressPlace, u"");
  SetWindowText(LookupLocalizedString(u"MultSharedAssetProps Dialog/dialog title"));
  const char16_t* description = kind_ == kAssetLibrary ? u"MultSharedAssetProps Dialog/lib item desc"
                                : kind_ == kAssetImage ? u"MultSharedAssetProps Dialog/image item desc"
                                                       : u"MultSharedAssetProps Dialog/vyrel item desc";
  SetDlgItemText(kDescription, LookupLocalizedString(description));
  PlaceAddressLine();
  // The base class has already moved to this cell, but before the address link existed. The move
  // is repeated now that there is a control to show the address.
  if (List().GetItemCount() > 0) List().MoveToCell(0, 0);
  return TRUE;
}

// The template's placeholder only supplies the position: it is hidden, and its rectangle is
// divided between a label on the left and the link. With a placeholder 393 wide, the label takes
// the first 40 and the link the rest.
void MultSharedAssetPropsDialog::PlaceAddressLine() {
  CWnd* place = GetDlgItem(kAddressPlace);
  if (!place) return;
  place->ShowWindow(SW_HIDE);
  RECT rect{};
  place->GetWindowRect(&rect);
  ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&rect), 2);
  addressLink_ = std::make_unique<CStaticHyperlink>(false, true);
  if (addressLink_->Create(u"", WS_CHILD | WS_VISIBLE, RECT{rect.left + kLinkIndent, rect.top, rect.right, rect.bottom},
                           this, kAddressLink)) {
    SetUIFont(*addressLink_);
  }
  addressLabel_ = std::make_unique<CStatic>();
  if (addressLabel_->Create(LookupLocalizedString(u"MultSharedAssetProps Dialog/url label"), kRightAlignedLabelStyle,
                            RECT{rect.left, rect.top, rect.right - kLabelRightInset, rect.bottom}, this,
                            kAddressLabel)) {
    SetUIFont(*addressLabel_);
  }
}

LRESULT MultSharedAssetPropsDialog::OnCurrentCellChanged(WPARAM, LPARAM) {
  const int row = List().GetCurrentRow();
  // The list may have no current row, and a row number is only usable as an index while it lies
  // within assets_.
  if (row < 0 || row >= static_cast<int>(assets_.size())) return 0;
  ShowPlainLinkText(addressLink_.get(), ShownAssetAddress(assets_[row]->address, kShownAddressLength));
  return 0;
}

bool MultSharedAssetPropsDialog::CheckRows(int& badRow) {
  for (int row = 0; row < static_cast<int>(assets_.size()); ++row) {
    // Stops at the first refused row, after telling the user why. The row number goes back to the
    // base class's OnOK, which makes that row current.
    const SharedAssetRefusal refusal =
        CheckSharedAssetTexts(TrimmedCell(row, kNameColumn), kind_ == kAssetImage, TrimmedCell(row, kAltColumn), role_);
    if (refusal == SharedAssetRefusal::kNone) continue;
    badRow = row;
    TellSharedAssetRefusal(this, refusal, MB_OK);
    return false;
  }
  return true;
}

void MultSharedAssetPropsDialog::StoreRows() {
  for (int row = 0; row < static_cast<int>(assets_.size()); ++row) {
    SharedAsset& asset = *assets_[row];
    // Stores the same trimmed texts that CheckRows accepted. An emptied alternate text is stored
    // as empty, so the old one is lost.
    if (kind_ == kAssetImage) asset.altText = TrimmedCell(row, kAltColumn);
    asset.name = TrimmedCell(row, kNameColumn);
  }
}

void MultSharedAssetPropsDialog::ShowHelp() { ShowDialogHelp(kSeveralAssetsHelpTopic, kHelpContextCommand); }
