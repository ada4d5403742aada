// The name of one shared asset and, by its kind, an image's alternate text
// or a library item's setting, for the site administration's asset pages.
#pragma once

#include <memory>

#include "shell/dialogs/base/corvel_dialog.h"

class CStaticHyperlink;
class CZGroupSettings;
struct SharedAsset;

class SharedAssetPropsDialog : public CorvelDialog {
 public:
  static constexpr UINT kTemplate = 14002;
  static constexpr int kName = 11237;
  static constexpr int kAltText = 10316;
  static constexpr int kSettingLabel = 11238;
  static constexpr int kLibrarySetting = 11239;
  static constexpr int kAddressPlace = 11242;
  static constexpr int kAddressLink = 14052;
  static constexpr int kHelp = 9;
  static constexpr int kShownAddressLength = 100;

  // The asset is changed in place on OK; a null parent is the active
  // window.
  SharedAssetPropsDialog(CWnd* parent, SharedAsset& asset, const CZGroupSettings* role);
  ~SharedAssetPropsDialog() override;

  CStaticHyperlink* AddressLink() const { return addressLink_.get(); }

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnHelpButton();

  DECLARE_MESSAGE_MAP()

 private:
  void ShowKindControls();

  SharedAsset& asset_;
  const CZGroupSettings* role_;
  std::unique_ptr<CStaticHyperlink> addressLink_;
};

// The dialog over the owner (null: the active window); whether it ended
// with OK.
bool RunSharedAssetPropsDialog(CWnd* owner, SharedAsset& asset, const CZGroupSettings* role);
