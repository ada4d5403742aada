// The common property-sheet user interface that printer interface drivers
// add their pages to. The host calls the driver's sheet function with a
// PROPSHEETUI_INFO whose reason tells it what to do:
//   - PROPSHEETUI_REASON_INIT: add pages through pfnComPropSheet
//     (CPSFUNC_ADD_PROPSHEETPAGEW answers the added page's handle, 0 when
//     it cannot be made) and keep its state in UserData;
//   - PROPSHEETUI_REASON_GET_INFO_HEADER: fill the sheet's header (title,
//     flags, icon);
//   - PROPSHEETUI_REASON_SET_RESULT: a page told the sheet its result
//     (CPSFUNC_SET_RESULT), passed on as a SETRESULT_INFO;
//   - PROPSHEETUI_REASON_DESTROY: the sheet is closing.
// The pages are property pages of platform/dlg/property_sheet.h made from
// the driver's own templates, whose dialog procedures get the page's
// PROPSHEETPAGEW as WM_INITDIALOG's parameter and answer notifications
// through DWLP_MSGRESULT.
#pragma once

#include "platform/dlg/dialog_manager.h"
#include "platform/dlg/property_sheet_messages.h"

struct PROPSHEETPAGEW {
  DWORD dwSize;
  DWORD dwFlags;
  HINSTANCE hInstance;
  LPCWSTR pszTemplate;  // a name, or a number made with MAKEINTRESOURCEW
  DLGPROC pfnDlgProc;
  LPARAM lParam;
};

using PFNCOMPROPSHEET = LONG_PTR (*)(HANDLE hComPropSheet, UINT Function, LPARAM lParam1, LPARAM lParam2);
constexpr UINT CPSFUNC_ADD_PROPSHEETPAGEW = 1;
constexpr UINT CPSFUNC_GET_PAGECOUNT = 8;
constexpr UINT CPSFUNC_SET_RESULT = 9;

constexpr LONG_PTR CPSUI_CANCEL = 0;
constexpr LONG_PTR CPSUI_OK = 1;

constexpr WORD PROPSHEETUI_REASON_INIT = 0;
constexpr WORD PROPSHEETUI_REASON_GET_INFO_HEADER = 1;
constexpr WORD PROPSHEETUI_REASON_DESTROY = 2;
constexpr WORD PROPSHEETUI_REASON_SET_RESULT = 3;

struct PROPSHEETUI_INFO {
  WORD cbSize;
  WORD Version;
  WORD Flags;
  WORD Reason;
  HANDLE hComPropSheet;
  PFNCOMPROPSHEET pfnComPropSheet;
  LPARAM lParamInit;
  ULONG_PTR UserData;
  ULONG_PTR Result;
};

// The header's flags: no Apply button, and the title followed by
// " Properties".
constexpr WORD PSUIHDRF_NOAPPLYNOW = 0x0002;
constexpr WORD PSUIHDRF_PROPTITLE = 0x0004;

struct PROPSHEETUI_INFO_HEADER {
  WORD cbSize;
  WORD Flags;
  LPCWSTR pTitle;
  HWND hWndParent;
  HINSTANCE hInst;
  ULONG_PTR IconID;
};

struct SETRESULT_INFO {
  WORD cbSize;
  WORD wReserved;
  HANDLE hSetResult;  // the page that set it
  LRESULT Result;
};

using PFNPROPSHEETUI = LONG (*)(PROPSHEETUI_INFO* pPSUIInfo, LPARAM lParam);

// The sheet's failures, as CommonPropertySheetUIW answers them.
constexpr LONG ERR_CPSUI_GETLASTERROR = -1;
constexpr LONG ERR_CPSUI_NO_PROPSHEETPAGE = -2;

// Runs the sheet that the function fills as a modal dialog of the owner;
// answers 0 with the result (CPSUI_OK or CPSUI_CANCEL) in *pResult, or an
// ERR_CPSUI_ failure (the function refused to start, or added no page).
LONG CommonPropertySheetUIW(HWND hWndOwner, PFNPROPSHEETUI pfnPropSheetUI, LPARAM lParam, DWORD* pResult);

// What a page procedure tells its sheet.
inline void PropSheet_Changed(HWND sheet, HWND page) {
  SendMessageW(sheet, PSM_CHANGED, reinterpret_cast<WPARAM>(page), 0);
}
