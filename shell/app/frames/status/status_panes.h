// The three panes that cover a document frame's status bar, each a form
// made from its dialog template: one line with the link text (and a restore
// button once draft details were collapsed), the details of a draft being
// edited or received, and the tracking view of a draft sent to somebody
// else.
#pragma once

#include <initializer_list>

#include "platform/dlg/form_view.h"
#include "shell/controls/buttons/button_bitmap_masked.h"

class CZStatusBar;
struct DraftMetadataView;
struct DraftVersionView;

inline constexpr UINT kMinimizedPaneTemplate = 14007;
inline constexpr UINT kDraftPaneTemplate = 14005;
inline constexpr UINT kTrackingPaneTemplate = 14006;
inline constexpr UINT kPaneLinkText = 11146;
// A template's hidden button whose place the toggle button takes.
inline constexpr UINT kPaneTogglePlaceholder = 10573;
inline constexpr UINT kPaneToggleButton = 10574;  // restore, or collapse
// The draft and tracking panes' button for the page's tracking dialog.
inline constexpr UINT kPaneDetailsButton = 1155;
inline constexpr UINT kDraftRecipient = 10669;
inline constexpr UINT kDraftSender = 10667;
inline constexpr UINT kDraftDateSent = 11142;
inline constexpr UINT kDraftComment = 11144;
inline constexpr UINT kTrackingTitle = 10679;
inline constexpr UINT kTrackingStatus = 10582;
// The detail panes' separating line, and the draft pane's comment label.
inline constexpr UINT kPaneSeparator = 1015;
inline constexpr UINT kDraftLabelTo = 11137;
inline constexpr UINT kDraftLabelFrom = 11138;
inline constexpr UINT kDraftLabelSent = 11139;
inline constexpr UINT kTrackingLabelPage = 11136;
inline constexpr UINT kTrackingLabelStatus = 1016;
inline constexpr UINT kDraftCommentLabel = 28045;
// The pictures of the collapse and the restore button.
inline constexpr int kCollapseButtonImage = 1031;
inline constexpr int kRestoreButtonImage = 1032;

class CZStatusPaneBase : public CFormView {
 public:
  CZStatusPaneBase(CZStatusBar* bar, UINT templateId) : CFormView(templateId), bar_(bar) {}

  // A hidden child of the bar, 200 x 22, with its template's controls; then
  // the pane's initial update.
  BOOL CreatePane(CWnd* parent);
  // 0 before the initial update; else the link line's bottom plus 3.
  virtual int GetPaneHeight() const;
  virtual void SetLinkText(const CString& text);
  virtual void UpdateFromDraft(const CString& /*pageAddress*/) {}
  virtual void ClearDetails() {}

  CString ControlText(UINT id) const;
  // A control's rectangle in the pane; empty when it has none.
  RECT ControlRect(UINT id) const;
  bool IsToggleButtonShown() const;
  bool HasToggleButton() const { return ::IsWindow(toggleButton_.m_hWnd) != FALSE; }
  // The page's document tracking, when its draft has a version.
  void OpenDocumentTracking();
  // The controls follow the pane's width.
  virtual void LayoutControls(int width);
  bool initialised = false;

 protected:
  // Bold labels, the link text's font, the toggle button in its
  // placeholder's place.
  virtual void OnInitialUpdate();
  virtual int ToggleImage() const { return kCollapseButtonImage; }
  void SetControlText(UINT id, const CString& text);
  void ShowToggleButton(bool show);
  // Where the toggle button's left edge goes at the width.
  int ToggleLeft(int width) const;
  // Moves a control's left and right edges; -1 keeps one.
  void PlaceControl(UINT id, int left, int right);
  void BoldLabels(std::initializer_list<UINT> ids);
  // The draft version whose details the pane shows, with the toggle button
  // and the bar's details flag set for it; null, the details cleared, when
  // there is none or it holds no files.
  const DraftVersionView* VersionToShow(const CString& pageAddress, const DraftMetadataView** message);
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  CZStatusBar* bar_;
  CButtonBitmapMasked toggleButton_;
};

class CZStatusPaneMinimized : public CZStatusPaneBase {
 public:
  explicit CZStatusPaneMinimized(CZStatusBar* bar) : CZStatusPaneBase(bar, kMinimizedPaneTemplate) {}
  void ShowRestore(bool show);
  void LayoutControls(int width) override;
  bool restoreVisible = false;

 protected:
  int ToggleImage() const override { return kRestoreButtonImage; }
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
};

class CZStatusPaneDraft : public CZStatusPaneBase {
 public:
  explicit CZStatusPaneDraft(CZStatusBar* bar) : CZStatusPaneBase(bar, kDraftPaneTemplate) {}
  void UpdateFromDraft(const CString& pageAddress) override;
  void ClearDetails() override;
  void LayoutControls(int width) override;

 protected:
  void OnInitialUpdate() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
};

class CZStatusPaneTracking : public CZStatusPaneBase {
 public:
  explicit CZStatusPaneTracking(CZStatusBar* bar) : CZStatusPaneBase(bar, kTrackingPaneTemplate) {}
  void UpdateFromDraft(const CString& pageAddress) override;
  void ClearDetails() override;
  void LayoutControls(int width) override;

 protected:
  void OnInitialUpdate() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
};
