// The shared asset to put into the page being edited: the assets that the
// site of the page shown in the workspace offers the user's role, by kind,
// with a preview of the one chosen. Made from the revert dialog, whose
// list, buttons, resizing and preview it keeps.
#pragma once

#include <memory>

#include "dialogs/assets/asset_display.h"
#include "server/admin/records/admin_settings.h"
#include "workflow/dialogs/revert_dialog.h"

class CZGroupSettings;
class ThumbnailBrowserView;
class WorkspaceManager;
struct SharedAsset;

class InsertSharedAssetDialog : public RevertDialog {
 public:
  static constexpr UINT kTemplate = 14001;
  static constexpr int kKindFilter = 11227;
  static constexpr int kFilterLabel = 11228;
  static constexpr int kThumbnailView = 14501;
  static constexpr int kFixedLabelExtraWidth = 40;

  // kind: 0 every kind, else only that kind (1 library items, 2 images, 3
  // movies) without the filter. A null parent is the active window.
  InsertSharedAssetDialog(CWnd* parent, int kind);
  ~InsertSharedAssetDialog() override;

  // The asset chosen (the site settings' own record), or none.
  const SharedAsset* SelectedAsset() const { return selected_; }
  int Filter() const { return filter_; }
  ThumbnailBrowserView* Thumbnail() const { return thumbnail_.get(); }

 protected:
  BOOL OnInitDialog() override;
  void OnHelp() override;
  void TogglePreview() override;
  void OnRevert() override;
  void SetUpColumns() override;
  void FillList() override;
  void SelectVersion(int index, bool force) override;
  void ShowInPreview(const CString& address) override;
  void OnFilterChanged();

  DECLARE_MESSAGE_MAP()

 private:
  void CreateThumbnailView();
  void SetUpFilter();

  int filter_;
  bool fixedKind_;
  int filterEntry_ = -1;
  int current_ = -1;
  CZGroupSettings* role_ = nullptr;
  CZAdminSettings* settings_ = nullptr;
  const OwnedItems<SharedAsset>* offered_ = nullptr;
  SharedAsset* selected_ = nullptr;
  SharedAssetPictures pictures_;
  std::unique_ptr<ThumbnailBrowserView> thumbnail_;
  WorkspaceManager* workspace_;
};

// The dialog over the active document frame on the kind; true when the
// user chose an asset, which is copied into asset. False without a
// document frame.
bool RunInsertSharedAssetDialog(SharedAsset& asset, int kind);
