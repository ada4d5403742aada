// The dialog that turns the selection of the page being edited into a
// link, or changes the link the selection sits in. Five pages choose the
// address; the dialog keeps the link text, the preview, the advanced
// section (address, anchor, target), the checks before writing, and
// writes one A element as one undoable edit.
#pragma once

#include <map>
#include <memory>

#include "dialogs/links/link_address_rules.h"
#include "dialogs/links/link_property_view.h"
#include "engine/model/positions/run_pos.h"
#include "platform/dlg/afx_controls.h"
#include "shell/app/thumbnails/thumbnail_browser_view.h"
#include "shell/controls/buttons/button_bitmap_masked.h"
#include "shell/controls/buttons/mode_button_bar.h"
#include "shell/controls/texts/static_hyperlink.h"
#include "shell/dialogs/base/corvel_dialog.h"
#include "shell/dialogs/pages/multi_page_view.h"

class CorvelDoc;
class CorvelView;

class InsertLinkDialog : public CorvelDialog,
                         public MultiPageHost,
                         public Listener<ModeButtonBar*, int>,
                         public Listener<CZLinkPropertyView*, const CZLinkPropertyView::ChangeMsg&>,
                         public Listener<CZLinkPropertyView*, const CZLinkPropertyView::EnableOKMsg&>,
                         public Listener<FrameBrowser*, long> {
 public:
  static constexpr UINT kTemplate = 14051;
  static constexpr int kLinkTextLabel = 11118;
  static constexpr int kLinkText = 10936;
  static constexpr int kModeBarSlot = 11047;
  static constexpr int kPageSlot = 11048;
  static constexpr int kPreviewFrame = 10941;
  static constexpr int kNoPreview = 10942;
  static constexpr int kDescription = 10943;
  static constexpr int kRefresh = 11117;
  static constexpr int kAdvanced = 3;
  static constexpr int kAdvancedTop = 11054;
  static constexpr int kAdvancedBottom = 11055;
  static constexpr int kAddressLabel = 11109;
  static constexpr int kAddress = 11110;
  static constexpr int kAnchorLabel = 11111;
  static constexpr int kAnchor = 11112;
  static constexpr int kTargetLabel = 11114;
  static constexpr int kTarget = 11113;
  static constexpr int kHelp = 11522;
  static constexpr UINT kModeBarId = 100;
  static constexpr UINT kPageViewId = 101;

  // The page ids of the modes, in the order of the mode index.
  static constexpr UINT kModePages[] = {14020, 14021, 14022, 14023, 14024};

  // modeIndex -1 lets the dialog choose; 0 to 4 pick a mode.
  InsertLinkDialog(CWnd* parent, CorvelView* view, int modeIndex);
  ~InsertLinkDialog() override;

  int ListenToMessage(ModeButtonBar* bar, int pageId) override;
  int ListenToMessage(CZLinkPropertyView* page, const CZLinkPropertyView::ChangeMsg& message) override;
  int ListenToMessage(CZLinkPropertyView* page, const CZLinkPropertyView::EnableOKMsg& message) override;
  // The preview's page, once loaded, lists its anchors when no local copy
  // did.
  int ListenToMessage(FrameBrowser* browser, long code) override;

  UINT CurrentMode() const { return currentMode_; }
  bool AdvancedShown() const { return advancedShown_; }

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  BOOL PreTranslateMessage(MSG* msg) override;
  void OnHelpButton();
  void OnAdvancedButton() { ShowAdvancedSection(!advancedShown_, true); }
  void OnRefresh();
  void OnLinkTextChanged();
  void OnAnchorChanged();
  void OnAddressChanged();
  void OnAddressLeft() { UpdatePreview(); }
  void OnDestroy() override;

  DECLARE_MESSAGE_MAP()

 private:
  void StopListeningToPages();
  void CreateChildren();
  void AddModes();
  void ReadSelection();
  void WidenCaretToWord();
  void ShowLinkText();
  void SwitchMode(UINT pageId, bool selectButton);
  // The control Tab reaches after the page area, and the page area's Tab
  // neighbours set from it.
  HWND ControlAfterPages() const;
  void UpdateTabNeighbours();
  // Tab where the page area and the mode bar meet the dialog's own
  // controls; false leaves the key to the dialog.
  bool MoveTabFocus(HWND from, bool backward);
  CZLinkPropertyView* Page(UINT pageId) const;
  CZLinkPropertyView* CurrentPage() const { return Page(currentMode_); }
  void UpdatePreview();
  // The anchor box lists the anchors of the address's page, or says why
  // it lists none.
  void LoadAnchors(const CString& address);
  void FillTargetCombo();
  void SelectTarget(const CString& target);
  CString GetTarget() const;
  void ShowAdvancedSection(bool show, bool remember);
  void MoveControl(int id, const RECT& to);
  void SetAddressBox(const CString& address);
  CString AddressBoxText() const;
  // The address of the page being edited, in the form the program's
  // lists of pages use.
  CString DocumentAddress() const;
  CString Absolute(const CString& address) const;
  // An absolute address as the link of the page being edited writes it:
  // within the page's folder, or the page itself, or its site, relative.
  CString Relative(const CString& absolute) const;
  // The checks of OK after the pages' own; false keeps the dialog open.
  bool LinkedFileWithinRoleLimits(const CString& linkAddress);
  // A file on the user's computer: moved beside the page of a direct-edit
  // site when the user agrees, else its dependents weighed.
  bool LocalFileLinkAccepted(CString& linkAddress);
  // False when the user keeps the dialog open over what the linked file
  // depends on being too large to go out with the page.
  bool DependentsAccepted(const CString& linkAddress);
  // After a file on the computer is linked from a page that is not edited
  // where it is published.
  void TellOfLinkedLocalFile();
  // The address of the page being edited, as its state is kept.
  static CString EditedPageAddress();
  void WriteLink(const CString& linkAddress, const CString& linkText, const CString& target);
  void Close(int result);

  CorvelView* view_;
  CorvelDoc* document_ = nullptr;
  RunRange openedRange_;
  RunRange workingRange_;
  bool haveSelection_ = false;
  int initialModeIndex_;
  UINT currentMode_ = 0;
  CString linkTarget_;

  ModeButtonBar* modeBar_ = nullptr;
  CMultiPageView* pages_ = nullptr;
  ThumbnailBrowserView* preview_ = nullptr;
  CStaticHyperlink description_{false, false};
  CButtonBitmapMasked refresh_;
  CButtonBitmapMasked advanced_;
  CComboBox anchorBox_;
  CComboBox targetBox_;
  std::map<UINT, CZLinkPropertyView*> pageMap_;

  bool advancedShown_ = true;
  bool linkTextFixed_ = false;
  bool userTypedText_ = false;
  bool restoreSelectionOnCancel_ = false;
  bool anchorsLoaded_ = false;
  bool writingLinkText_ = false;
  bool writingAddress_ = false;
  bool handingAddressToPage_ = false;
  bool updatingPreview_ = false;
  bool forceRefresh_ = false;
  bool closing_ = false;

  RECT savedDialog_{};
  RECT savedBottomMarker_{};
  RECT savedHelp_{};
  RECT savedOK_{};
  RECT savedCancel_{};
  RECT savedAdvanced_{};
  CorvelURLObject* advancedHiddenImage_ = nullptr;
  CorvelURLObject* advancedShownImage_ = nullptr;
};

// Runs the dialog over the active editing view; modeIndex as above.
void ShowInsertLinkDialog(int modeIndex);
