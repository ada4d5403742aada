// CDialog: the framework's dialog, made from a numbered template of the
// resource library (AfxGetResourceHandle first, then the program's own).
// Its window is taken over before its first message, so the message map
// sees WM_INITDIALOG (OnInitDialog, which exchanges the data into the
// controls) and the commands; what the map leaves goes to the dialog
// manager. DoModal disables the owner and runs the framework's modal loop
// until EndDialog; IDOK exchanges the data back (OnOK) and IDCANCEL ends
// without it (OnCancel).
#pragma once

#include "platform/afx/wnd.h"
#include "platform/base/strings/cstring.h"
#include "platform/dlg/dialog_manager.h"

class CDataExchange;
class CDC;

// The kinds of WM_CTLCOLOR* a CTLCOLOR_ code names for OnCtlColor.
constexpr UINT CTLCOLOR_MSGBOX = 0;
constexpr UINT CTLCOLOR_EDIT = 1;
constexpr UINT CTLCOLOR_LISTBOX = 2;
constexpr UINT CTLCOLOR_BTN = 3;
constexpr UINT CTLCOLOR_DLG = 4;
constexpr UINT CTLCOLOR_SCROLLBAR = 5;
constexpr UINT CTLCOLOR_STATIC = 6;

// WM_CTLCOLORMSGBOX .. WM_CTLCOLORSTATIC to HBRUSH OnCtlColor(CDC*, CWnd*, UINT nCtlColor).
#define QUILLORY_ON_CTLCOLOR(message)                                                                            \
  {                                                                                                              \
    message, 0, 0, 0, nullptr,                                                                                   \
        QUILLORY_THUNK(call.result = reinterpret_cast<LRESULT>(self->OnCtlColor(                                 \
                           CDC::FromHandle(reinterpret_cast<HDC>(call.wParam)),                                  \
                           CWnd::FromHandle(reinterpret_cast<HWND>(call.lParam)), message - WM_CTLCOLORMSGBOX)); \
                       return TRUE;)                                                                             \
  }                                                                                                              \
  ,
// A table of message entries, two a line.
// clang-format off
#define ON_WM_CTLCOLOR()                                                        \
  QUILLORY_ON_CTLCOLOR(WM_CTLCOLORMSGBOX) QUILLORY_ON_CTLCOLOR(WM_CTLCOLOREDIT) \
  QUILLORY_ON_CTLCOLOR(WM_CTLCOLORLISTBOX) QUILLORY_ON_CTLCOLOR(WM_CTLCOLORBTN) \
  QUILLORY_ON_CTLCOLOR(WM_CTLCOLORDLG) QUILLORY_ON_CTLCOLOR(WM_CTLCOLORSCROLLBAR) \
  QUILLORY_ON_CTLCOLOR(WM_CTLCOLORSTATIC)
// clang-format on

class CDialog : public CWnd {
  DECLARE_DYNAMIC(CDialog)

 public:
  CDialog() = default;
  explicit CDialog(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
  explicit CDialog(LPCTSTR lpszTemplateName, CWnd* pParentWnd = nullptr);

  // Modeless.
  BOOL Create(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
  BOOL Create(LPCTSTR lpszTemplateName, CWnd* pParentWnd = nullptr);
  BOOL CreateIndirect(const pl::DialogTemplate* dialogTemplate, CWnd* pParentWnd = nullptr);
  // Modal: the EndDialog result, or -1 when the dialog cannot be made.
  virtual INT_PTR DoModal();
  void EndDialog(int nResult);

  // FALSE when a field's value is refused (the field then has the focus).
  BOOL UpdateData(BOOL bSaveAndValidate = TRUE);
  virtual BOOL OnInitDialog();
  virtual void OnOK();
  virtual void OnCancel();

  void NextDlgCtrl() const;
  void PrevDlgCtrl() const;
  void GotoDlgCtrl(CWnd* pWndCtrl);
  void SetDefID(UINT nID) { SendMessage(DM_SETDEFID, nID, 0); }
  DWORD GetDefID() const { return static_cast<DWORD>(SendMessage(DM_GETDEFID, 0, 0)); }
  void MapDialogRect(LPRECT lpRect) const { ::MapDialogRect(m_hWnd, lpRect); }

  // The item helpers, on this dialog's controls.
  void SetDlgItemText(int nID, LPCTSTR lpszString) { ::SetDlgItemTextW(m_hWnd, nID, lpszString); }
  int GetDlgItemText(int nID, CString& rString) const;
  void SetDlgItemInt(int nID, UINT nValue, BOOL bSigned = TRUE) { ::SetDlgItemInt(m_hWnd, nID, nValue, bSigned); }
  UINT GetDlgItemInt(int nID, BOOL* lpTrans = nullptr, BOOL bSigned = TRUE) const {
    return ::GetDlgItemInt(m_hWnd, nID, lpTrans, bSigned);
  }
  void CheckDlgButton(int nIDButton, UINT nCheck) { ::CheckDlgButton(m_hWnd, nIDButton, nCheck); }
  UINT IsDlgButtonChecked(int nIDButton) const { return ::IsDlgButtonChecked(m_hWnd, nIDButton); }
  void CheckRadioButton(int nIDFirst, int nIDLast, int nIDCheck) {
    ::CheckRadioButton(m_hWnd, nIDFirst, nIDLast, nIDCheck);
  }
  // The checked button of the id range, or 0.
  int GetCheckedRadioButton(int nIDFirst, int nIDLast) const;
  LRESULT SendDlgItemMessage(int nID, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const {
    return ::SendDlgItemMessageW(m_hWnd, nID, message, wParam, lParam);
  }

  BOOL PreTranslateMessage(MSG* pMsg) override;
  BOOL ContinueModal() override;
  // The colours of the dialog (CTLCOLOR_DLG) and its controls; the dialog
  // manager's by default. Reached through ON_WM_CTLCOLOR in a map.
  virtual HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);

  UINT m_nIDHelp = 0;
  CWnd* m_pParentWnd = nullptr;

 protected:
  // Exchanges the dialog's members with its controls (DDX_/DDV_ calls).
  virtual void DoDataExchange(CDataExchange* pDX);
  LRESULT HandleInitDialog(WPARAM wParam, LPARAM lParam);
  LRESULT OnKickIdle(WPARAM wParam, LPARAM lParam);
  void OnOKCommand() { OnOK(); }
  void OnCancelCommand() { OnCancel(); }
  virtual const pl::DialogTemplate* FindTemplate() const;
  // The module whose resources the controls load (icons): the resource
  // library unless the template came from another module.
  virtual HINSTANCE TemplateInstance() const { return AfxGetResourceHandle(); }
  // Makes the window from the template as a child or a pop-up of parent.
  BOOL CreateFromTemplate(const pl::DialogTemplate* dialogTemplate, HWND parent);

  friend class CPropertySheet;
  pl::ResourceId m_templateId;
  bool automated_ = false;

  DECLARE_MESSAGE_MAP()
};

// The window that owns a modal dialog: the given one's top-level parent,
// else the application's main window.
HWND AfxDialogOwner(CWnd* pParentWnd);
