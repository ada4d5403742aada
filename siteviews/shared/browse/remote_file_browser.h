// The remote file browser: a modal dialog over one level of a site's server
// at a time (the roots of the usable sites, or one server folder), through
// which the user picks a folder and a name to save under, a file, a folder,
// a folder of the server host, or a folder, one file or several files. The
// listing, the path box and the addresses it builds are in
// remote_file_browser_listing.cpp; the folder buttons in
// remote_file_browser_folders.cpp. User-interface thread only.
#pragma once

#include <set>
#include <vector>

#include "platform/afx/common_ctrls.h"
#include "platform/dlg/afx_controls.h"
#include "platform/gdi/afxgdi.h"
#include "platform/image/image_list.h"
#include "shell/controls/buttons/button_bitmap_masked.h"
#include "shell/controls/choosers/look_in_box.h"
#include "shell/controls/tips/auto_tooltip_ctrl.h"
#include "shell/controls/trees/sft_tree.h"
#include "shell/controls/trees/tree_pictures.h"
#include "shell/dialogs/base/corvel_dialog.h"
#include "siteviews/shared/browse/fb_item.h"

class CSiteInfo;
class ThumbnailBrowserView;

enum class BrowserMode : int {
  SaveFile = 0,
  OpenFile = 1,
  SelectFolder = 2,
  SelectHostFolder = 3,
  SelectFolderOrFiles = 4
};

// The editable folders of a role ("/" for everywhere), in the role's order.
using BrowseRoleFolders = std::vector<CString>;
using BrowseAddressSet = std::set<CString>;

struct RemoteFileBrowserParams {
  CWnd* parent = nullptr;
  int startSite = -1;
  CString startFolder;
  CString startFileName;
  // 0 every usable site; 1 only startSite, folders of nested sites refused;
  // 2 only startSite.
  int onlyThisSite = 0;
  bool restrictToEditable = false;
  BrowserMode mode = BrowserMode::OpenFile;
  const std::vector<CString>* fileFilter = nullptr;
  const CString* title = nullptr;
  std::vector<CString>* resultAddresses = nullptr;
  const BrowseAddressSet* excludedAddresses = nullptr;
  bool noNavigation = false;
  // Used with onlyThisSite; otherwise each site's own role applies.
  const BrowseRoleFolders* role = nullptr;
};

class RemoteFileBrowser : public CorvelDialog {
 public:
  static constexpr UINT kTemplate = 906;
  static constexpr UINT kTree = 100;
  static constexpr UINT kPreview = 101;
  static constexpr UINT kSelectButton = 17167;
  static constexpr UINT kPathBox = 17169;
  static constexpr UINT kPreviewPlace = 17170;
  static constexpr UINT kTreePlace = 17171;
  static constexpr UINT kUpButton = 17172;
  static constexpr UINT kNewFolderButton = 17173;
  static constexpr UINT kPathLabel = 17175;
  static constexpr UINT kFileNameLabel = 17176;
  static constexpr UINT kFileNameEdit = 17177;
  static constexpr UINT kAddressLabel = 17178;
  static constexpr UINT kAddressEdit = 17179;
  static constexpr UINT kInfoLabel = 17180;
  static constexpr UINT kNoPreviewLabel = 17181;
  static constexpr UINT kDeleteFolderButton = 17203;
  static constexpr UINT kHiddenLabel1 = 17215;
  static constexpr UINT kHiddenCombo = 17216;
  static constexpr UINT kHiddenLabel2 = 17217;
  static constexpr UINT kHelpCommand = 11522;

  explicit RemoteFileBrowser(const RemoteFileBrowserParams& params);
  ~RemoteFileBrowser() override;

  BOOL OnInitDialog() override;
  void OnOK() override;
  BOOL PreTranslateMessage(MSG* message) override;

  // Results, valid after DoModal answered IDOK.
  int currentSite = -1;
  CString currentFolder;
  CString resultFileName;
  bool overwriteConfirmed = false;

  // The listing (remote_file_browser_listing.cpp).
  bool LoadListing(bool report);
  bool PassesFileFilter(const CString& name) const;
  CString GetCurrentAddress(bool withItem, bool folderItemToo) const;
  CString GetHostFolderAddress() const;
  CString GetSelectedItemAddress() const;
  // The folder of a path-box level (0: the sites level, empty).
  CString FolderOfLevel(int level) const;
  const FBItem::List& Items() const { return items_; }
  const std::vector<CString>& PathComponents() const { return pathComponents_; }
  // A fatal listing failure ended the dialog.
  bool Cancelled() const { return cancelled_; }

  // The handlers.
  bool Reload(bool report);
  void OnSelectionChanged();
  void OnItemOpen();
  void OnPathSelected();
  void OnUpFolder();
  void OnSelectButton();
  void OnNewFolder();
  void OnDeleteFolder();
  bool DeleteFolderAt();
  void OnHelp();
  bool SelectNextByInitial(char16_t c);
  // The current row (the single selected one with multiple selection); -1
  // when there is none.
  int CurrentRow() const;
  CSftTree& Tree() { return tree_; }
  LookInBox& PathBox() { return pathBox_; }

 protected:
  void DoDataExchange(CDataExchange* exchange) override;
  void OnCancel() override;

  DECLARE_MESSAGE_MAP()

 private:
  CSiteInfo* CurrentSiteInfo() const;
  // The role's editable folders for the site: the role given with
  // onlyThisSite, else the site's own.
  std::vector<CString> RoleFoldersOf(const CSiteInfo& site) const;
  void BuildSitesLevel();
  bool BuildFolderLevel(bool report);
  void BuildPathComponents(const CSiteInfo& site);
  void CancelAfterFatalFailure();
  void CreateFileTree(const RECT& area, UINT id);
  void MakeCurrent(int row);
  int SelectedRowCount() const;
  bool HasMultipleSelection() const { return multipleSelection_ && SelectedRowCount() > 1; }
  void UpdatePreview(const FBItem* item);
  // Select names the folder it chooses: the one picked in the list, else
  // the one shown.
  void UpdateSelectCaption(int level, const CString& pickedFolder);
  void SetButtonImage(CButtonBitmapMasked& button, int bitmap);
  bool OnSaveFileOK();
  void FocusTree();

  CSftTree tree_;
  CStatic pathLabel_;
  LookInBox pathBox_;
  CButtonBitmapMasked upButton_;
  CButtonBitmapMasked newFolderButton_;
  CButtonBitmapMasked deleteFolderButton_;
  CStatic fileNameLabel_;
  CEdit fileNameEdit_;
  CStatic addressLabel_;
  CEdit addressEdit_;
  CStatic noPreview_;
  CButton okButton_;
  CButton selectButton_;
  RECT selectRect_{0, 0, 0, 0};
  CString title_;
  ThumbnailBrowserView* preview_ = nullptr;
  std::vector<CString> pathComponents_;
  std::vector<CString> fileFilter_;
  int startSite_ = -1;
  CString startFolder_;
  CString startFileName_;
  int onlyThisSite_ = 0;
  bool restrictToEditable_ = false;
  bool noNavigation_ = false;
  const BrowseRoleFolders* role_ = nullptr;
  BrowserMode mode_ = BrowserMode::OpenFile;
  FBItem::List items_;
  bool multipleSelection_ = false;
  std::vector<CString>* resultAddresses_ = nullptr;
  const BrowseAddressSet* excludedAddresses_ = nullptr;
  bool imageListReady_ = false;
  CBitmap pathBitmap_;
  CImageList pathPictures_;
  TreePictures treePictures_;
  CAutoToolTipCtrl toolTips_;
  bool cancelled_ = false;
  bool noReachableStart_ = false;
};

// A hidden server folder of the program's bookkeeping ("_notes", "_baks",
// the work-in-progress folder, "_QVtmp" names ...).
bool IsHiddenServerFolder(const CString& name);
// The longest of the role's folders that begins path (ignoring case); true
// when there is one.
bool FindEditableRootOf(const BrowseRoleFolders* role, const CString& path, CString& root);
// A site the browser offers: enabled, reached somehow, not made for an
// address.
bool IsBrowsableSite(const CSiteInfo& site);
