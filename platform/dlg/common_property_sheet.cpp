/*
 * Runs a modal property sheet whose pages come from a driver's function. That function is called
 * with a reason and one shared information block: first to add its pages, which it does by calling
 * back through CommonSheet::Call, then to describe the header. While the sheet is open, a page's
 * result goes back to the function, and the outcome is read from the block's Result. The function
 * hears of the end when the CommonSheet is destroyed, provided its start had succeeded.
 */
#include "platform/dlg/common_property_sheet.h"

#include <memory>
#include <string>
#include <vector>

#include "platform/base/system/last_error.h"
#include "platform/base/system/winerror.h"
#include "platform/dlg/property_sheet.h"
#include "platform/dlg/resource_icon.h"
#include "platform/gdi/icons.h"

namespace {

// A page the driver described: its template from the driver's module, its
// messages to the driver's procedure first.
class DriverPropertyPage : public CPropertyPage {
 public:
  // Keeps a copy of the description. A template given by name is copied as well and the pointer
  // redirected to the copy; one given by number lives in the pointer itself and needs nothing.
  explicit DriverPropertyPage(const PROPSHEETPAGEW& page) : CPropertyPage(0), page_(page) {
    if (!IS_INTRESOURCE(page.pszTemplate)) templateName_ = page.pszTemplate;
    if (!templateName_.empty()) page_.pszTemplate = templateName_.c_str();
  }

 protected:
  const pl::DialogTemplate* FindTemplate() const override {
    return pl::FindDialogTemplate(page_.hInstance, pl::ResourceIdOf(page_.pszTemplate));
  }
  HINSTANCE TemplateInstance() const override { return page_.hInstance; }

  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_INITDIALOG) {
      // The framework sets the page up first. The driver's procedure then gets the page
      // description as lParam, where it can find its own parameter.
      CPropertyPage::WindowProc(message, wParam, lParam);
      return page_.pfnDlgProc(m_hWnd, message, wParam, reinterpret_cast<LPARAM>(&page_));
    }
    if (message == WM_DESTROY || message == WM_NCDESTROY) {
      // The framework lets go of the window whatever the driver answers.
      page_.pfnDlgProc(m_hWnd, message, wParam, lParam);
      return CPropertyPage::WindowProc(message, wParam, lParam);
    }
    const HWND window = m_hWnd;
    // Cleared first, so that a procedure which handles WM_NOTIFY without setting a result answers
    // 0 and not what an earlier message left behind.
    SetWindowLongPtrW(window, DWLP_MSGRESULT, 0);
    if (page_.pfnDlgProc(window, message, wParam, lParam)) {
      // A dialog procedure answers in its window's result slot.
      return message == WM_NOTIFY ? GetWindowLongPtrW(window, DWLP_MSGRESULT) : TRUE;
    }
    return CPropertyPage::WindowProc(message, wParam, lParam);
  }

 private:
  PROPSHEETPAGEW page_;
  std::u16string templateName_;
};

// One run of the sheet: the driver's function and state, the sheet and the
// pages it added.
class CommonSheet {
 public:
  // The block's handle is this object's address, which Call() turns back into the object. That is
  // why a CommonSheet cannot be copied.
  CommonSheet(HWND owner, PFNPROPSHEETUI function, LPARAM parameter)
      : owner_(CWnd::FromHandle(owner)), function_(function) {
    info_.cbSize = sizeof info_;
    info_.Version = 0x0100;
    info_.hComPropSheet = reinterpret_cast<HANDLE>(this);
    info_.pfnComPropSheet = &CommonSheet::Call;
    info_.lParamInit = parameter;
  }
  CommonSheet(const CommonSheet&) = delete;
  CommonSheet& operator=(const CommonSheet&) = delete;

  LONG Run(DWORD* result) {
    // An answer of 0 or less refuses the run. started_ stays false then, and the destructor does
    // not call the function again.
    if (Tell(PROPSHEETUI_REASON_INIT, info_.lParamInit) <= 0) return ERR_CPSUI_GETLASTERROR;
    started_ = true;
    if (pages_.empty()) return ERR_CPSUI_NO_PROPSHEETPAGE;
    PROPSHEETUI_INFO_HEADER header{};
    header.cbSize = sizeof header;
    header.hWndParent = owner_ ? owner_->m_hWnd : nullptr;
    // The header starts out zeroed, so whatever the function leaves alone means no title, no icon
    // and no flags.
    Tell(PROPSHEETUI_REASON_GET_INFO_HEADER, reinterpret_cast<LPARAM>(&header));
    std::u16string title = header.pTitle ? header.pTitle : u"";
    if (header.Flags & PSUIHDRF_PROPTITLE) title += u" Properties";
    CPropertySheet sheet(title.c_str(), owner_);
    if (header.Flags & PSUIHDRF_NOAPPLYNOW) sheet.m_psh.dwFlags |= PSH_NOAPPLYNOW;
    // The header names its icon among the driver's own resources.
    const std::unique_ptr<HICON__, decltype(&DestroyIcon)> icon(
        header.IconID ? LoadResourceIcon(header.hInst, static_cast<UINT>(header.IconID)) : nullptr, &DestroyIcon);
    // The sheet only borrows the icon, which its holder destroys after DoModal has returned.
    if (icon) {
      sheet.m_psh.dwFlags |= PSH_USEHICON;
      sheet.m_psh.hIcon = icon.get();
    }
    // The sheet gets plain pointers; pages_ keeps owning the pages and outlives the sheet.
    for (const auto& page : pages_) sheet.AddPage(page.get());
    const INT_PTR answer = sheet.DoModal();
    // Cancel leaves whatever the pages set unused.
    if (answer != IDOK) info_.Result = static_cast<ULONG_PTR>(CPSUI_CANCEL);
    if (result) *result = static_cast<DWORD>(info_.Result);
    // A negative answer means that the sheet could not be shown; Cancel is a success whose result
    // is CPSUI_CANCEL.
    return answer < 0 ? ERR_CPSUI_GETLASTERROR : 0;
  }

  ~CommonSheet() {
    // The parameter tells the function whether the run ended with CPSUI_OK.
    if (started_) Tell(PROPSHEETUI_REASON_DESTROY, info_.Result == static_cast<ULONG_PTR>(CPSUI_OK));
  }

 private:
  // The same block is passed for each reason, so what the function stores in it is there again at
  // the next call.
  LONG Tell(WORD reason, LPARAM parameter) {
    info_.Reason = reason;
    return function_(&info_, parameter);
  }

  // The function calls this through the pointer in the block, so it is static and finds its sheet
  // by the handle. Requests it does not know answer 0.
  static LONG_PTR Call(HANDLE handle, UINT function, LPARAM first, LPARAM second) {
    auto* sheet = reinterpret_cast<CommonSheet*>(handle);
    switch (function) {
      case CPSFUNC_ADD_PROPSHEETPAGEW: return sheet->AddPage(reinterpret_cast<const PROPSHEETPAGEW*>(first));
      case CPSFUNC_GET_PAGECOUNT: return static_cast<LONG_PTR>(sheet->pages_.size());
      case CPSFUNC_SET_RESULT: return sheet->SetResult(reinterpret_cast<HANDLE>(first), second);
      default: return 0;
    }
  }

  LONG_PTR AddPage(const PROPSHEETPAGEW* page) {
    // The size is checked before the members behind it are read. A page without a procedure or a
    // template that can be found is refused here, before the sheet is built.
    if (!page || page->dwSize < sizeof(PROPSHEETPAGEW) || !page->pfnDlgProc ||
        !pl::FindDialogTemplate(page->hInstance, pl::ResourceIdOf(page->pszTemplate))) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return 0;
    }
    pages_.push_back(std::make_unique<DriverPropertyPage>(*page));
    // The page's address serves as its handle, which SetResult compares later.
    return reinterpret_cast<LONG_PTR>(pages_.back().get());
  }

  LONG_PTR SetResult(HANDLE page, LPARAM result) {
    bool known = false;
    // The handle is only compared, not followed, until it proves to be one of the added pages.
    for (const auto& added : pages_) known = known || reinterpret_cast<HANDLE>(added.get()) == page;
    if (!known) return 0;
    SETRESULT_INFO info{sizeof info, 0, page, result};
    Tell(PROPSHEETUI_REASON_SET_RESULT, reinterpret_cast<LPARAM>(&info));
    return 1;
  }

  CWnd* owner_;
  PFNPROPSHEETUI function_;
  PROPSHEETUI_INFO info_{};
  // Held by pointer so that the pages keep their addresses as the vector grows; the handles given
  // out are those addresses.
  std::vector<std::unique_ptr<DriverPropertyPage>> pages_;
  bool started_ = false;
};

}  // namespace

LONG CommonPropertySheetUIW(HWND hWndOwner, PFNPROPSHEETUI pfnPropSheetUI, LPARAM lParam, DWORD* pResult) {
  // Set before anything can fail, so that the early returns leave the caller with Cancel.
  if (pResult) *pResult = static_cast<DWORD>(CPSUI_CANCEL);
  if (!pfnPropSheetUI) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return ERR_CPSUI_GETLASTERROR;
  }
  CommonSheet sheet(hWndOwner, pfnPropSheetUI, lParam);
  // The result is written before the sheet is destroyed, so what the function does on being told
  // of the end no longer changes it.
  return sheet.Run(pResult);
}
