/*
 * Fills in the version text when the dialog starts and reports commands and destruction as
 * handled.
 */
#include "printer/support/ui/about_page.h"

INT_PTR CALLBACK AboutPageProc(HWND page, UINT message, WPARAM, LPARAM) {
  switch (message) {
    case WM_INITDIALOG: SetDlgItemTextW(page, kVersionEdit, kPrinterVersionText); return TRUE;
    case WM_DESTROY:
    case WM_COMMAND: return TRUE;
    default: return FALSE;
  }
}
