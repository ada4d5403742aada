// The names (and the alternate texts of images) of several shared assets of
// one kind, one row each, for the site administration's asset pages; the
// current row's address shows below the list.
#pragma once

#include <memory>
#include <vector>

#include "dialogs/assets/asset_display.h"
#include "dialogs/assets/multi_props_dialog.h"

class CStaticHyperlink;
class CZGroupSettings;
struct SharedAsset;

class MultSharedAssetPropsDialog : public MultiPropsDialog {
 public:
  static constexpr int kDescription = 11225;
  static constexpr int kAddressPlace = 11226;
  static constexpr int kAddressLink = 14052;
  static constexpr int kAddressLabel = 14053;
  static constexpr int kShownAddressLength = 70;

  // The assets are the caller's and are changed in place on OK.
  MultSharedAssetPropsDialog(CWnd* parent, int kind, const std::vector<SharedAsset*>& assets,
                             const CZGroupSettings* role);
  ~MultSharedAssetPropsDialog() override;

  CStaticHyperlink* AddressLink() const { return addressLink_.get(); }

 protected:
  BOOL OnInitDialog() override;
  void ShowHelp() override;
  void SetupColumns() override;
  void FillRows() override;
  bool CheckRows(int& badRow) override;
  void StoreRows() override;
  LRESULT OnCurrentCellChanged(WPARAM row, LPARAM column);

  DECLARE_MESSAGE_MAP()

 private:
  void PlaceAddressLine();

  int kind_;
  const std::vector<SharedAsset*>& assets_;
  const CZGroupSettings* role_;
  SharedAssetPictures pictures_;
  std::unique_ptr<CStaticHyperlink> addressLink_;
  std::unique_ptr<CStatic> addressLabel_;
};
