// The three panes that cover a document frame's status bar: one line with
// the link text (and a restore button once draft details were collapsed),
// the details of a draft being edited or received, and the tracking view
// of a draft sent to somebody else.
#pragma once

#include "platform/afx/wnd.h"
#include "platform/dlg/afx_controls.h"

class CZStatusBar;
struct DraftMetadata;
struct DraftVersion;

inline constexpr UINT kPaneLinkText = 11146;
inline constexpr UINT kPaneToggleButton = 10574;  // restore, or collapse
// The draft and tracking panes' button for the page's tracking dialog.
inline constexpr UINT kPaneDetailsButton = 1155;
inline constexpr UINT kDraftRecipient = 10669;
inline constexpr UINT kDraftSender = 10667;
inline constexpr UINT kDraftDateSent = 11142;
inline constexpr UINT kDraftComment = 11144;
inline constexpr UINT kTrackingTitle = 10679;
inline constexpr UINT kTrackingStatus = 10582;

class CZStatusPaneBase : public CWnd {
 public:
  explicit CZStatusPaneBase(CZStatusBar* bar) : bar_(bar) {}

  // A hidden child of the bar, 200 x 22, with its controls.
  BOOL CreatePane(CWnd* parent);
  // 0 before the controls exist; else the link line's bottom plus 3.
  virtual int GetPaneHeight() const;
  virtual void SetLinkText(const CString& text);
  virtual void UpdateFromDraft(const CString& /*pageAddress*/) {}
  virtual void ClearDetails() {}

  CString ControlText(UINT id) const;
  bool IsToggleButtonShown() const;
  // The page's document tracking, when its draft has a version.
  void OpenDocumentTracking();
  bool initialised = false;

 protected:
  // The pane's own lines above the link line (0 for the one-line pane).
  virtual int DetailLines() const { return 0; }
  virtual void CreateDetails() {}
  void CreateLine(CStatic& control, UINT id, int line);
  void SetControlText(UINT id, const CString& text);
  void ShowToggleButton(bool show);
  // The draft version whose details the pane shows, with the toggle button
  // and the bar's details flag set for it; null, the details cleared, when
  // there is none or it holds no files.
  const DraftVersion* VersionToShow(const CString& pageAddress, const DraftMetadata** message);
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnSize(UINT type, int cx, int cy) override;

  CZStatusBar* bar_;
  CStatic linkText_;
  CButton toggleButton_;
  CButton detailsButton_;
};

class CZStatusPaneMinimized : public CZStatusPaneBase {
 public:
  using CZStatusPaneBase::CZStatusPaneBase;
  void ShowRestore(bool show);
  bool restoreVisible = false;

 protected:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
};

class CZStatusPaneDraft : public CZStatusPaneBase {
 public:
  using CZStatusPaneBase::CZStatusPaneBase;
  void UpdateFromDraft(const CString& pageAddress) override;
  void ClearDetails() override;

 protected:
  int DetailLines() const override { return 4; }
  void CreateDetails() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

 private:
  CStatic recipient_, sender_, date_, comment_;
};

class CZStatusPaneTracking : public CZStatusPaneBase {
 public:
  using CZStatusPaneBase::CZStatusPaneBase;
  void UpdateFromDraft(const CString& pageAddress) override;
  void ClearDetails() override;

 protected:
  int DetailLines() const override { return 2; }
  void CreateDetails() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

 private:
  CStatic title_, status_;
};
