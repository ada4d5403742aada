/*
 * Answers the reasons a common property sheet sends over its life, for a document sheet and a
 * device sheet. The document sheet makes its layout state on INIT, finds it again through
 * info->UserData on later calls, writes it to the output block on SET_RESULT and frees it on
 * DESTROY. The device sheet adds one page and keeps no state. Without a sheet, the document entry
 * goes straight to the properties made without a user interface.
 */
#include "printer/support/ui/property_sheets.h"

#include <memory>

#include "printer/support/ui/about_page.h"
#include "printer/support/ui/document_properties.h"
#include "printer/support/ui/layout_page.h"
#include "printer/support/ui/layout_sheet.h"
#include "printer/support/ui/ui_resources.h"

namespace {

constexpr WORD kHeaderFlags = PSUIHDRF_NOAPPLYNOW | PSUIHDRF_PROPTITLE;
constexpr ULONG_PTR kPrinterIconId = 64083;

// Adds a page of this module's templates; its handle, or null.
HANDLE AddPage(const PROPSHEETUI_INFO& info, UINT templateId, DLGPROC procedure, LPARAM parameter) {
  const PROPSHEETPAGEW page{sizeof page, 0, UiDriverInstance(), MAKEINTRESOURCEW(templateId), procedure, parameter};
  return reinterpret_cast<HANDLE>(
      info.pfnComPropSheet(info.hComPropSheet, CPSFUNC_ADD_PROPSHEETPAGEW, reinterpret_cast<LPARAM>(&page), 0));
}

LONG FillHeader(LPARAM parameter, LPWSTR printerName) {
  auto* header = reinterpret_cast<PROPSHEETUI_INFO_HEADER*>(parameter);
  // Serves both sheets, and a null printer name is simply passed on as the title.
  if (!header) return -1;
  header->Flags = kHeaderFlags;
  header->pTitle = printerName;
  header->hInst = UiDriverInstance();
  header->IconID = kPrinterIconId;
  return 1;
}

}  // namespace

LONG DocumentPropertySheets(PROPSHEETUI_INFO* info, LPARAM parameter) {
  if (!info) {
    if (!parameter) return -1;
    return DocumentPropertiesWithoutUI(*reinterpret_cast<DOCUMENTPROPERTYHEADER*>(parameter));
  }
  auto* header = reinterpret_cast<DOCUMENTPROPERTYHEADER*>(info->lParamInit);
  if (!header) return -1;
  auto* state = reinterpret_cast<LayoutSheetState*>(info->UserData);
  switch (info->Reason) {
    case PROPSHEETUI_REASON_INIT: {
      // The application's block counts only when the mode says it is given.
      std::unique_ptr<LayoutSheetState> made =
          NewLayoutSheetState((header->fMode & DM_IN_BUFFER) ? header->pdmIn : nullptr, header->hPrinter);
      if (!made) return -1;
      made->sheetFunction = info->pfnComPropSheet;
      made->sheet = info->hComPropSheet;
      // The page receives a plain pointer to the state, so the state must stay at this address for
      // as long as the page uses it.
      made->page = AddPage(*info, kLayoutPageTemplate, &LayoutPageProc, reinterpret_cast<LPARAM>(made.get()));
      if (!made->page) return -1;
      // Ownership moves to UserData only once the page exists; on the earlier returns the
      // unique_ptr still frees the state.
      info->UserData = reinterpret_cast<ULONG_PTR>(made.release());
      // Cancel stands as the result until SET_RESULT replaces it.
      info->Result = static_cast<ULONG_PTR>(CPSUI_CANCEL);
      return 1;
    }
    case PROPSHEETUI_REASON_GET_INFO_HEADER: return FillHeader(parameter, header->pszPrinterName);
    case PROPSHEETUI_REASON_DESTROY:
      delete state;
      info->UserData = 0;
      return 1;
    case PROPSHEETUI_REASON_SET_RESULT: {
      const auto* result = reinterpret_cast<const SETRESULT_INFO*>(parameter);
      if (!result) return -1;
      // The output block is written only on OK, when the mode asks for an update or a copy and a
      // block was given; the result is passed on either way.
      if (state && result->Result == CPSUI_OK && (header->fMode & (DM_UPDATE | DM_COPY)) && header->pdmOut)
        ApplyLayoutSheet(*state, header->pdmOut);
      info->Result = static_cast<ULONG_PTR>(result->Result);
      return 1;
    }
    default: return -1;
  }
}

LONG DevicePropertySheets(PROPSHEETUI_INFO* info, LPARAM parameter) {
  if (!info) return -1;
  auto* header = reinterpret_cast<DEVICEPROPERTYHEADER*>(info->lParamInit);
  switch (info->Reason) {
    case PROPSHEETUI_REASON_INIT:
      if (!AddPage(*info, kAboutPageTemplate, &AboutPageProc, 0)) return -1;
      info->Result = static_cast<ULONG_PTR>(CPSUI_CANCEL);
      return 1;
    // The initial parameter may be null here, unlike in the document sheet; the title is then null
    // too.
    case PROPSHEETUI_REASON_GET_INFO_HEADER: return FillHeader(parameter, header ? header->pszPrinterName : nullptr);
    case PROPSHEETUI_REASON_DESTROY:
    case PROPSHEETUI_REASON_SET_RESULT: return 1;
    default: return -1;
  }
}
