// The dialog manager: dialogs built from templates (platform/res/
// dialog_template.h) in the dialog class "#32770", their default procedure,
// keyboard navigation and the item helpers.
//
// Sizes in a template are dialog units: a horizontal unit is a quarter of
// the template font's average character width (the width of "A".."Z",
// "a".."z" over 52, rounded), a vertical unit an eighth of its height.
// IsDialogMessage gives Tab / Shift+Tab (next tab stop, entering child
// dialogs with WS_EX_CONTROLPARENT), arrow keys (next in the WS_GROUP group;
// an automatic radio button reached this way is clicked), Enter (the
// focused push button, else the default button DM_GETDEFID names) and
// Escape (IDCANCEL), unless the control's WM_GETDLGCODE asks for the key.
#pragma once

#include <functional>

#include "platform/dlg/control_styles.h"
#include "platform/res/dialog_template.h"
#include "platform/res/resource_library.h"
#include "platform/win/paint/window_styles.h"
#include "platform/win/system/message_box.h"

using INT_PTR = LONG_PTR;
using DLGPROC = INT_PTR(CALLBACK*)(HWND, UINT, WPARAM, LPARAM);

// The dialog class's window bytes.
constexpr int DWLP_MSGRESULT = 0;
constexpr int DWLP_DLGPROC = DWLP_MSGRESULT + static_cast<int>(sizeof(LRESULT));
constexpr int DWLP_USER = DWLP_DLGPROC + static_cast<int>(sizeof(DLGPROC));
constexpr int DLGWINDOWEXTRA = DWLP_USER + static_cast<int>(sizeof(LONG_PTR));

constexpr UINT DM_GETDEFID = WM_USER + 0;
constexpr UINT DM_SETDEFID = WM_USER + 1;
constexpr WORD DC_HASDEFID = 0x534B;

constexpr DWORD DS_ABSALIGN = 0x01;
constexpr DWORD DS_SETFONT = 0x40;
constexpr DWORD DS_MODALFRAME = 0x80;
constexpr DWORD DS_FIXEDSYS = 0x0008;
constexpr DWORD DS_NOFAILCREATE = 0x0010;
constexpr DWORD DS_CONTROL = 0x0400;
constexpr DWORD DS_CENTER = 0x0800;
constexpr DWORD DS_CONTEXTHELP = 0x2000;
constexpr DWORD WS_EX_NOPARENTNOTIFY = 0x00000004;
constexpr DWORD ERROR_CONTROL_ID_NOT_FOUND = 1421;

// The dialog's class name.
inline constexpr char16_t kDialogClassName[] = u"#32770";

// Modeless: the dialog is shown when its template has WS_VISIBLE. Null when
// there is no such template or a control cannot be made.
HWND CreateDialogParamW(HINSTANCE hInstance, LPCWSTR lpTemplateName, HWND hWndParent, DLGPROC lpDialogFunc,
                        LPARAM dwInitParam);
HWND CreateDialogIndirectParamW(HINSTANCE hInstance, const pl::DialogTemplate* lpTemplate, HWND hWndParent,
                                DLGPROC lpDialogFunc, LPARAM dwInitParam);
// Modal: the owner is disabled until EndDialog; answers EndDialog's result,
// or -1 when the dialog cannot be made.
INT_PTR DialogBoxParamW(HINSTANCE hInstance, LPCWSTR lpTemplateName, HWND hWndParent, DLGPROC lpDialogFunc,
                        LPARAM dwInitParam);
INT_PTR DialogBoxIndirectParamW(HINSTANCE hInstance, const pl::DialogTemplate* lpTemplate, HWND hWndParent,
                                DLGPROC lpDialogFunc, LPARAM dwInitParam);
BOOL EndDialog(HWND hDlg, INT_PTR nResult);
LRESULT DefDlgProcW(HWND hDlg, UINT Msg, WPARAM wParam, LPARAM lParam);
// Handles the message when it is for the dialog or one of its controls
// (dispatching it itself); FALSE otherwise.
BOOL IsDialogMessageW(HWND hDlg, MSG* lpMsg);

HWND GetDlgItem(HWND hDlg, int nIDDlgItem);
int GetDlgCtrlID(HWND hWnd);
LRESULT SendDlgItemMessageW(HWND hDlg, int nIDDlgItem, UINT Msg, WPARAM wParam, LPARAM lParam);
BOOL SetDlgItemTextW(HWND hDlg, int nIDDlgItem, LPCWSTR lpString);
UINT GetDlgItemTextW(HWND hDlg, int nIDDlgItem, LPWSTR lpString, int cchMax);
BOOL SetDlgItemInt(HWND hDlg, int nIDDlgItem, UINT uValue, BOOL bSigned);
// Leading and trailing blanks are allowed; anything else, or a number out
// of range, answers 0 with *lpTranslated FALSE.
UINT GetDlgItemInt(HWND hDlg, int nIDDlgItem, BOOL* lpTranslated, BOOL bSigned);
BOOL CheckDlgButton(HWND hDlg, int nIDButton, UINT uCheck);
UINT IsDlgButtonChecked(HWND hDlg, int nIDButton);
// Checks nIDCheckButton and unchecks the other buttons of the id range.
BOOL CheckRadioButton(HWND hDlg, int nIDFirstButton, int nIDLastButton, int nIDCheckButton);
HWND GetNextDlgTabItem(HWND hDlg, HWND hCtl, BOOL bPrevious);
HWND GetNextDlgGroupItem(HWND hDlg, HWND hCtl, BOOL bPrevious);
// Dialog units of the dialog's font to pixels.
BOOL MapDialogRect(HWND hDlg, LPRECT lpRect);

inline HWND CreateDialogParam(HINSTANCE i, LPCWSTR t, HWND p, DLGPROC f, LPARAM l) {
  return CreateDialogParamW(i, t, p, f, l);
}
inline INT_PTR DialogBoxParam(HINSTANCE i, LPCWSTR t, HWND p, DLGPROC f, LPARAM l) {
  return DialogBoxParamW(i, t, p, f, l);
}
inline LRESULT DefDlgProc(HWND h, UINT m, WPARAM w, LPARAM l) { return DefDlgProcW(h, m, w, l); }
inline BOOL IsDialogMessage(HWND h, MSG* m) { return IsDialogMessageW(h, m); }
inline LRESULT SendDlgItemMessage(HWND h, int id, UINT m, WPARAM w, LPARAM l) {
  return SendDlgItemMessageW(h, id, m, w, l);
}
inline BOOL SetDlgItemText(HWND h, int id, LPCWSTR s) { return SetDlgItemTextW(h, id, s); }
inline UINT GetDlgItemText(HWND h, int id, LPWSTR s, int n) { return GetDlgItemTextW(h, id, s, n); }

namespace pl {

// The template font and its dialog base units.
struct DialogFont {
  HFONT font = nullptr;
  int baseX = 0;
  int baseY = 0;
};
// The font of a template (the default GUI font without DS_SETFONT), made
// for the dialog and freed with it.
DialogFont MakeDialogFont(const DialogTemplate& dialogTemplate);
RECT DialogUnitsToPixels(const DialogFont& font, int x, int y, int cx, int cy);

// Registers the dialog class and the standard controls, and has message
// boxes shown as dialogs. The program does it once at start.
void RegisterDialogClasses();

// Whether EndDialog was called for the dialog, and with what.
bool DialogEnded(HWND hDlg, INT_PTR* result = nullptr);

// Moves the focus to a control as Tab does: an edit's text gets selected,
// and a push button receiving the focus shows itself as the default.
void FocusDialogControl(HWND hDlg, HWND control);

// The control the dialog gives the focus to when it gets the focus itself
// (the one that had it when the dialog was last deactivated); null forgets
// it, so the first tab stop takes the focus.
void SetDialogFocusMemory(HWND hDlg, HWND control);

// Called once for each modal dialog (DialogBox, CDialog::DoModal, message
// boxes shown as dialogs) when it first waits for input; the headless
// mode and tests answer dialogs this way. An empty function removes it.
using DialogAutomation = std::function<void(HWND dialog)>;
void SetDialogAutomation(DialogAutomation automation);
// Calls the automation for a dialog; false when none is installed.
bool AutomateDialog(HWND dialog);
bool HasDialogAutomation();

// A modal dialog's loop offers a message posted to the thread (it has no
// window) to the thread's own handling, as the framework's loops do; true
// when it was taken there.
bool TakenByThread(MSG& msg);

}  // namespace pl
