/*
 * Edits one shared asset through a reference to the caller's record. Opening the dialog shows or
 * hides the controls by the asset's kind and fills them; OK reads them back, has the texts checked
 * by the shared rules, and writes to the asset only when nothing is refused. The asset and the
 * role settings are held without ownership, so both must outlive the dialog.
 */
#include "dialogs/assets/shared_asset_props_dialog.h"

#include "dialogs/assets/asset_display.h"
#include "dialogs/assets/shared_asset_rules.h"
#include "foundation/strings/string_tables.h"
#include "platform/win/system/message_box.h"
#include "server/admin/records/shared_asset.h"
#include "shell/controls/placed/placed_controls.h"
#include "shell/controls/texts/static_hyperlink.h"
#include "shell/dialogs/base/dialog_help.h"

namespace {

constexpr DWORD kOneAssetHelpTopic = 145074;

}  // namespace

BEGIN_MESSAGE_MAP(SharedAssetPropsDialog, CorvelDialog)
ON_COMMAND(SharedAssetPropsDialog::kHelp, OnHelpButton)
END_MESSAGE_MAP()

SharedAssetPropsDialog::SharedAssetPropsDialog(CWnd* parent, SharedAsset& asset, const CZGroupSettings* role)
    : CorvelDialog(kTemplate, ActiveWindowOr(parent)), asset_(asset), role_(role) {}

SharedAssetPropsDialog::~SharedAssetPropsDialog() = default;

BOOL SharedAssetPropsDialog::OnInitDialog() {
  CorvelDialog::OnInitDialog();
  ShowKindControls();
  // The link control belongs to addressLink_, and the address goes into it below, cut to
  // kShownAddressLength.
  addressLink_ = PlaceLinkText(*this, kAddressPlace, kAddressLink);
  if (asset_.kind == kAssetLibrary) {
    SetDlgItemText(kSettingLabel, LookupLocalizedString(u"SharedAssetProps Dialog/lib meta label"));
    SetDlgItemText(kLibrarySetting, LookupLocalizedString(u"SharedAssetProps Dialog/lib meta checkbox label"));
  } else if (asset_.kind == kAssetImage) {
    SetDlgItemText(kSettingLabel, LookupLocalizedString(u"SharedAssetProps Dialog/image meta label"));
    SetDlgItemText(kAltText, asset_.altText);
  }
  SetDlgItemText(kName, asset_.name);
  ShowPlainLinkText(addressLink_.get(), ShownAssetAddress(asset_.address, kShownAddressLength));
  return TRUE;
}

// The label serves both the library setting and the alternate text, so it shows for either kind;
// for a movie all three controls are hidden.
void SharedAssetPropsDialog::ShowKindControls() {
  const bool library = asset_.kind == kAssetLibrary;
  const bool image = asset_.kind == kAssetImage;
  GetDlgItem(kLibrarySetting)->ShowWindow(library ? SW_SHOW : SW_HIDE);
  GetDlgItem(kAltText)->ShowWindow(image ? SW_SHOW : SW_HIDE);
  GetDlgItem(kSettingLabel)->ShowWindow(library || image ? SW_SHOW : SW_HIDE);
  if (library) CheckDlgButton(kLibrarySetting, asset_.locked ? BST_CHECKED : BST_UNCHECKED);
}

void SharedAssetPropsDialog::OnOK() {
  CString name;
  GetDlgItemText(kName, name);
  name.Trim();
  CString altText;
  if (asset_.kind == kAssetImage) GetDlgItemText(kAltText, altText);
  // The check runs before the asset is touched, so a refusal leaves it unchanged and the dialog
  // open with the typed texts. For kinds other than an image altText is still empty here, and
  // isImage keeps that from being refused.
  const SharedAssetRefusal refusal = CheckSharedAssetTexts(name, asset_.kind == kAssetImage, altText, role_);
  if (refusal != SharedAssetRefusal::kNone) {
    TellSharedAssetRefusal(this, refusal, MB_ICONSTOP);
    return;
  }
  if (asset_.kind == kAssetLibrary) asset_.locked = IsDlgButtonChecked(kLibrarySetting) == BST_CHECKED;
  // An emptied text is no wish to drop the one the asset has.
  if (asset_.kind == kAssetImage && !altText.IsEmpty()) asset_.altText = altText;
  asset_.name = name;
  CorvelDialog::OnOK();
}

void SharedAssetPropsDialog::OnHelpButton() { ShowDialogHelp(kOneAssetHelpTopic, kHelpContextCommand); }

bool RunSharedAssetPropsDialog(CWnd* owner, SharedAsset& asset, const CZGroupSettings* role) {
  SharedAssetPropsDialog dialog(owner, asset, role);
  return dialog.DoModal() == IDOK;
}
