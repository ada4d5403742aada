// The shared assets (library items, Vyrel movies, images) a role's users may
// insert: listed by kind and name, previewed, added from the site, edited
// and removed, in one list for all roles or one list per role.
#pragma once

#include <memory>
#include <vector>

#include "server/admin/roles/role_page.h"
#include "server/admin/roles/role_sheet_neighbours.h"
#include "server/admin/users/user_tree_list.h"

class ThumbnailBrowserView;

// Works on the settings it is given, not on a copy. Its vectors and list rows point into the asset
// list in use and must be refreshed when that list changes.
class QuilloryGroupSharedAssetsPage : public CZAdminListPage {
 public:
  static constexpr UINT kTemplate = 14003;
  static constexpr int kListPlace = 11244;
  static constexpr int kPreviewPlace = 11247;
  static constexpr int kAddButton = 1112;
  static constexpr int kRemoveButton = 1113;
  static constexpr int kPropertiesButton = 1114;
  static constexpr int kSharingCheck = 11245;
  // This and the next two ids belong to windows that InitPage creates at run time.
  static constexpr UINT kListId = 101;
  static constexpr UINT kPreviewBrowserId = 14053;
  static constexpr UINT kThumbnailId = 14501;
  // Menu commands and list notifications both arrive in OnCommand, so these three must differ from
  // kListId.
  static constexpr int kAddLibraryItems = 102;
  static constexpr int kAddImages = 103;
  static constexpr int kAddVyrelMovies = 104;
  static constexpr int kLibraryPicture = 6193;
  static constexpr int kVyrelPicture = 6190;
  static constexpr int kImagePicture = 6195;
  static constexpr int kAddImage = 130;
  // The template of the removal question; the next one is for the notice about editable assets.
  static constexpr UINT kWarningTemplate = 601;
  static constexpr UINT kNoticeTemplate = 604;

  QuilloryGroupSharedAssetsPage(CZAdminSettings* settings, int roleIndex, int siteIndex);
  ~QuilloryGroupSharedAssetsPage() override;

  BOOL InitPage() override;
  void OnApply() override;
  void SplitByKind();
  void SortByName();
  void FillAssetList();
  void Preview(const CString& address);
  void OnAssetSelectionChanged();
  void OnAddMenu();
  void OnAddKind(int command);
  void AddAssets(int kind, const std::vector<CString>& addresses);
  void OnRemoveAssets();
  void OnAssetProperties();
  BOOL PreTranslateMessage(MSG* pMsg) override;

  UserTreeList& AssetList() { return list_; }
  // The list the page edits: the site's or the role's.
  OwnedItems<SharedAsset>& ListInUse();
  const CString& PreviewedAddress() const { return previewed_; }

 protected:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnShowPage(bool shown) override;

 private:
  std::vector<SharedAsset*> SelectedAssets() const;

  UserTreeList list_;
  // Null when no browser could be made, which leaves the page unusable.
  std::unique_ptr<AssetPreviewBrowser> previewBrowser;
  // Owned by the page despite being a raw pointer: the destructor destroys the window and then
  // deletes the object.
  ThumbnailBrowserView* thumbnailView = nullptr;
  CButtonBitmapMasked addButton_;
  // These three vectors borrow their pointers from ListInUse().
  std::vector<SharedAsset*> libraryItems_;
  std::vector<SharedAsset*> vyrelMovies_;
  std::vector<SharedAsset*> images_;
  // The sitewide list as it was when the page opened, filled only if sharing was on.
  OwnedItems<SharedAsset> sharedListAtStart;
  bool pageVisible = false;
  // The last address passed to Preview, about:blank included.
  CString previewed_;
};
