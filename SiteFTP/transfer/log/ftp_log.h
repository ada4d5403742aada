// The FTP log: a small top-level window showing the conversation with an
// FTP server line by line, commands and replies, so that a failing
// connection or transfer can be understood. It keeps its own copy of the
// text, at most 20000 characters, which follows what the user edits in
// the log and outlives the window being hidden; passwords never enter it.
// Created once by the site window, then shown and hidden; closing hides.
// User-interface thread only.
#pragma once

#include "SiteFTP/definitions/site_status.h"
#include "SiteFTP/transfer/log/ftp_log_site.h"
#include "platform/afx/frame_wnd.h"
#include "platform/dlg/afx_controls.h"

constexpr int kFtpLogEditId = 5000;
constexpr int kFtpLogLineEditId = 5001;
constexpr int kFtpLogLabelId = 0xFFFF;
constexpr UINT kFtpLogLabelText = 7082;
constexpr UINT kFtpLogIcon = 28000;
// The stored text is cut back to its last kFtpLogKept characters once it
// reaches kFtpLogLimit; the edit drops its first kFtpLogDropped.
constexpr int kFtpLogLimit = 20000;
constexpr int kFtpLogKept = 15000;
constexpr int kFtpLogDropped = 5000;

class CFTPLog : public CFrameWnd, public FtpLogSink {
 public:
  explicit CFTPLog(FtpLogSiteWindow& site) : site_(site) {}
  ~CFTPLog() override;

  // Makes the window, hidden, placed from the site window and the
  // "SiteFrame" preferences.
  BOOL CreateLog();
  BOOL DestroyWindow() override;

  // Adds one line of the conversation.
  void AppendLine(const CString& line);
  // A transcript of several lines goes in line by line.
  void AppendText(const CString& text) override;
  const CString& GetLogText() const { return logText_; }

  // Applied to the control that has the focus (the log edit otherwise).
  void OnCopy();
  void OnCut();
  void OnPaste();
  void OnUndo();
  void OnClear();
  void OnSelectAll();

  // The site window saves the log's place with its own: "SiteFrame"
  // LogXPos, LogYPos, LogXSize and LogYSize, the rectangle from before a
  // minimize while minimized.
  void WritePlacement() const;

 protected:
  int OnCreate(LPCREATESTRUCT create) override;
  void OnSize(UINT type, int cx, int cy) override;
  void OnClose() override;
  void PostNcDestroy() override {}
  LRESULT OnActivate(WPARAM wParam, LPARAM lParam);
  LRESULT OnSysCommand(WPARAM wParam, LPARAM lParam);
  LRESULT OnShowWindow(WPARAM wParam, LPARAM lParam);
  LRESULT OnQueryNewPalette(WPARAM wParam, LPARAM lParam);
  void OnHide();
  void OnNothing() {}
  void OnMenuCommand(UINT id);
  void OnUpdateMenuCommand(CCmdUI* cmdUI);

  DECLARE_MESSAGE_MAP()

 private:
  void PlaceFromPreferences();
  void LayoutControls();
  CEdit& EditTarget();
  void ReadBack();
  void RepublishClipboardText();

  FtpLogSiteWindow& site_;
  CEdit logEdit_;
  CEdit lineEdit_;
  CStatic label_;
  CString logText_;
  RECT savedRect_{};
  HICON icon_ = nullptr;
};
