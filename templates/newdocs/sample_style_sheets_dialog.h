// The sample style sheets dialog of the attach style sheet dialog: the
// style sheet samples of the configuration folder with their description
// and preview, tried on the current page, and copied into the site under
// the file name the user chooses.
#pragma once

#include <memory>

#include "shell/controls/trees/sft_tree.h"
#include "shell/dialogs/base/corvel_dialog.h"
#include "templates/newdocs/new_doc_items.h"
#include "templates/newdocs/new_doc_preview.h"

class CorvelDoc;
class NDDExternalElementList;
class NDDExternalItem;
class StyleFolder;

class SampleStyleSheetsDlg : public CorvelDialog {
 public:
  static constexpr UINT kTemplate = 916;
  static constexpr int kListPlace = 10574;
  static constexpr UINT kList = 101;
  static constexpr UINT kPageView = 102;
  static constexpr int kPreviewPlace = 10909;
  static constexpr int kPreviewNotice = 11520;
  static constexpr int kDescription = 10315;
  static constexpr int kDestination = 10316;
  static constexpr int kBrowseButton = 1005;
  static constexpr int kPreviewButton = 10573;
  static constexpr int kHelpButton = 57670;

  explicit SampleStyleSheetsDlg(CWnd* parent);
  ~SampleStyleSheetsDlg() override;

  // Set: the calling dialog attaches by @import, else by LINK.
  void SetAttachMode(int mode) { attachMode_ = mode; }
  void SetStyleFolder(StyleFolder* folder) { folder_ = folder; }
  const CString& GetDestinationPath() const { return destination_; }

  bool CanPreview();
  bool CanAccept();
  BOOL PreTranslateMessage(MSG* message) override;

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnPaint() override;
  LRESULT OnKickIdle(WPARAM wParam, LPARAM lParam);

  DECLARE_MESSAGE_MAP()

 private:
  void LoadSamples();
  NDDExternalItem* SelectedSample();
  void ShowSelection();
  void ShowNothing();
  CString ProposedFolder();
  CString SiteRootPath() const;
  CorvelDoc* SheetDocument() const;
  void Preview();
  void UndoPreview();
  void Browse();
  void UpdateButtons();

  int attachMode_ = 0;
  StyleFolder* folder_ = nullptr;
  CString destination_;
  NDDItemList items_;
  std::unique_ptr<NDDExternalElementList> samples_;
  CSftTree list_;
  NewDocPreview preview_;
  CorvelDoc* document_ = nullptr;
  int savedViewMode_ = -1;
  bool previewApplied_ = false;
  int previewedIndex_ = -1;
};

// The copy's folder for a page: the site root of its folder, else the
// style folder's site root, with "CSS\"; the site's remembered folder
// instead when it has one; without a site, the page's own folder (or the
// documents folder for an unsaved page) with "CSS\". Empty when none.
CString ProposedSampleSheetFolder(const CString& documentURL, const CString& styleSiteRoot);

// The dialog for the folder and attach mode; the copied sample's path on OK.
bool ChooseSampleStyleSheet(CWnd* parent, StyleFolder& folder, bool import, CString& path);
