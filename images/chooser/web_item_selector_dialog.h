// The chooser of server items: the user walks a WebItemList's levels (the
// look-in box, the up-folder button, opening folders), sees the current
// item's address and a preview of it, and chooses one item. The dialog
// knows the server only through the list, which the caller keeps.
#pragma once

#include <memory>
#include <vector>

#include "media/conferencing/web_item_list.h"
#include "platform/afx/common_ctrls.h"
#include "platform/gdi/afxgdi.h"
#include "platform/image/image_list.h"
#include "shell/controls/buttons/button_bitmap_masked.h"
#include "shell/controls/choosers/look_in_box.h"
#include "shell/controls/tips/auto_tooltip_ctrl.h"
#include "shell/controls/trees/sft_tree.h"
#include "shell/dialogs/base/corvel_dialog.h"

class TLBrowser;
class ThumbnailBrowserView;

class WebItemSelectorDialog : public CorvelDialog {
 public:
  static constexpr UINT kTemplate = 29092;
  static constexpr UINT kItemTree = 100;
  static constexpr UINT kPreviewView = 101;
  static constexpr UINT kSummary = 102;
  static constexpr UINT kSettings = 1179;
  static constexpr UINT kHelpButton = 11522;
  static constexpr UINT kLookIn = 17169;
  static constexpr UINT kPreviewPlace = 17170;
  static constexpr UINT kTreePlace = 17171;
  static constexpr UINT kUpFolder = 17172;
  static constexpr UINT kLookInLabel = 17175;
  static constexpr UINT kAddress = 17179;
  static constexpr UINT kNoPreview = 17181;

  // How many activations of an item are running, over all dialogs: one
  // that arrives while another runs (as while the list shows a message
  // box) is ignored. The guard lowers the count on every way out.
  static LONG notifyNesting;
  class NotifyNestingGuard {
   public:
    NotifyNestingGuard() = default;
    NotifyNestingGuard(const NotifyNestingGuard&) = delete;
    NotifyNestingGuard& operator=(const NotifyNestingGuard&) = delete;
    ~NotifyNestingGuard() { --notifyNesting; }
  };

  // A null parent is the window active now.
  WebItemSelectorDialog(CWnd* parent, const CString& title, WebItemList* list);
  ~WebItemSelectorDialog() override;

  const CString& ResultName() const { return resultName_; }
  const QVVerIR::URI& ResultAddress() const { return resultAddress_; }

  BOOL OnInitDialog() override;
  void OnOK() override;
  BOOL PreTranslateMessage(MSG* message) override;

  void FillFromList();
  void OnItemSelChanged();
  void UpdatePreview();
  void OpenCurrentItem();
  void OnUpFolder();
  void OnLookInChanged();
  void OnSettings();
  void OnHelp();
  // Finds the next item whose name starts with the keys typed within two
  // seconds of each other; true when the key was taken.
  bool TypeAhead(char16_t key);

 protected:
  void DoDataExchange(CDataExchange* exchange) override;

  DECLARE_MESSAGE_MAP()

 private:
  void CreateItemTree(const RECT& area, UINT id);
  int CurrentRow() const;
  void MakeCurrent(int row);
  void SetPreviewShown(bool view, bool summary, bool noPreview);
  // The tree's picture of a bitmap number of the resource library, drawn
  // into the tree's image list on first use.
  int TreePictureOf(int bitmapNumber);
  TLBrowser* PreviewBrowser() const;

  CSftTree itemTree_;
  LookInBox lookIn_;
  CEdit address_;
  CButtonBitmapMasked upFolder_;
  CButton okButton_;
  CString title_;
  ThumbnailBrowserView* preview_ = nullptr;
  CStatic lookInLabel_;
  CStatic noPreview_;
  CStatic summary_;
  CAutoToolTipCtrl toolTips_;
  WebItemList* list_;
  CString resultName_;
  QVVerIR::URI resultAddress_;
  bool imageListReady_ = false;
  CBitmap folderBitmap_;
  CImageList lookInPictures_;
  // The tree's pictures and the bitmap numbers they stand for.
  HIMAGELIST treePictures_ = nullptr;
  std::vector<int> treePictureIds_;
  TreeKitImages treeImages_{};
  long typeAheadTime_ = 0;
  CString typeAheadText_;
};

// Runs the chooser over the list; true with the chosen item's name and
// address, false (leaving them as they were) when the user cancelled or the
// list could not log in.
bool ChooseWebItem(CWnd* parent, const CString& title, WebItemList* list, CString& name, QVVerIR::URI& address);
