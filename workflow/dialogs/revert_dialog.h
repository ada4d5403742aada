// The dialog that puts an earlier published version of a page back: it
// lists the page's rollback copies with date and publisher, shows the
// selected one in a preview browser (a download of the copy, under a
// browsable name beside the page in the site's local folder, so the
// server's files stay where they are until Revert), and on Revert makes
// the live page the newest rollback copy and moves the chosen copy over it.
#pragma once

#include <functional>
#include <memory>

#include "SiteManager/locations/location_base.h"
#include "media/browser/tl_browser.h"
#include "platform/afx/common_ctrls.h"
#include "shell/dialogs/base/corvel_dialog.h"

// Keeps the preview on the copy shown: a navigation elsewhere is refused.
class RevertBrowserListener : public TLBrowserListener {
 public:
  void Expect(const CString& address) { expected_ = address; }
  int ListenToMessage(TLBrowser* browser, const long& notice) override { return OnBrowserEvent(browser, notice); }
  // 0 allows, 2 refuses.
  int OnBrowserEvent(TLBrowser* browser, long notice);

 private:
  CString expected_;
};

class RevertDialog : public CorvelDialog {
 public:
  static constexpr UINT kTemplate = 911;
  static constexpr int kPreviewArea = 11087;
  static constexpr int kVersionList = 11086;
  static constexpr int kRevertButton = 11076;
  static constexpr int kHelpButton = 9;
  static constexpr int kPreviewButton = 11082;
  static constexpr int kInfoText = 11079;
  static constexpr int kBrowserPlace = 11085;
  static constexpr int kMinimumWidth = 450;
  static constexpr int kPreviewExtraHeight = 100;

  // A null parent is the active window.
  RevertDialog(CWnd* parent, UINT templateId = kTemplate);
  ~RevertDialog() override;

  // Fills the versions and the info text; the site manager's answer when
  // there is at least one version, else 0. Site-manager failures pass on.
  int LoadVersions(const CString& pageAddress);
  // Runs after a revert ended (done or failed), before the dialog closes.
  void SetAfterRevert(std::function<void()> afterRevert) { afterRevert_ = std::move(afterRevert); }

  int VersionCount() const { return static_cast<int>(versions_.size()); }
  const CString& InfoMessage() const { return infoMessage_; }
  const CString& PreviewAddress() const { return previewAddress_; }
  bool PreviewShown() const { return previewShown_; }
  TLBrowser* PreviewBrowser() const { return browser_.get(); }

 protected:
  BOOL OnInitDialog() override;
  void OnCancel() override;
  BOOL PreTranslateMessage(MSG* message) override;
  void OnSize(UINT type, int cx, int cy) override;

  virtual void OnHelp();
  virtual void TogglePreview();
  virtual void OnRevert();
  virtual void Relayout(int cx, int cy);
  virtual void SetUpColumns();
  virtual void FillList();
  virtual void SelectVersion(int index, bool force);
  virtual void ShowInPreview(const CString& address);
  virtual void MeasureLayout();

  // For dialogs made from this one, which list other items.
  CListCtrl& ItemList() { return list_; }

  DECLARE_MESSAGE_MAP()

 private:
  void OnListChanged(NMHDR* header, LRESULT* result);
  LRESULT OnSelectionNotice(WPARAM, LPARAM);
  LRESULT OnGetMinMaxInfo(WPARAM, LPARAM limits);
  LRESULT OnSizing(WPARAM edge, LPARAM proposed);
  // At least 450 pixels wide; with the preview at least 100 pixels taller
  // than the list and buttons need, without it exactly that tall.
  void ApplySizeLimits(RECT& window, WPARAM edge) const;
  void CreatePreviewBrowser();
  // The preview's download goes and the listener stops.
  void ClosePreviewState();
  // The local download of the previewed copy goes; throws when it cannot.
  void RemovePreview();
  // The live page becomes the newest rollback copy and the chosen copy
  // takes its place; a failed second move puts the page back (false).
  bool RestoreChosenCopy();
  int MinimumHeight() const;
  RECT ItemRect(int id) const;
  void MoveItem(int id, const RECT& rect);

  CListCtrl list_;
  std::unique_ptr<TLBrowser> browser_;
  std::unique_ptr<RevertBrowserListener> listener_;
  std::function<void()> afterRevert_;

  // Measured at start, in client coordinates unless named otherwise.
  RECT listRect_{};
  RECT infoRect_{};
  RECT previewRect_{};
  int listRightMargin_ = 0;
  int buttonBottomMargin_ = 0;
  int buttonHeight_ = 0;
  int revertRightMargin_ = 0;
  int cancelRightMargin_ = 0;
  int previewButtonGap_ = 0;
  int listBottomFromWindowTop_ = 0;
  int fullHeight_ = 0;
  bool measured_ = false;

  bool previewShown_ = false;
  int selected_ = -1;
  bool listNoticeArmed_ = true;
  // The address shown in the preview, and the site address of the
  // download it shows.
  CString previewAddress_;
  CString previewDownload_;
  CString copyAddress_;
  CZFolderList versions_;
  CString pageAddress_;
  CString infoMessage_;
};
