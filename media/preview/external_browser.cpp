/*
 * Sends an address to the primary browser or, when none can be used, to the desktop's opener. Once
 * a browser is chosen its result is final: a failed start returns false and the opener is not
 * tried.
 */
#include "media/preview/external_browser.h"

#include "media/preview/browser_list.h"
#include "media/preview/browser_process.h"
#include "platform/shell/shell_execute.h"

namespace {

bool IsBrowserAddress(const CString& address) {
  // "https:" does not match, as its first five characters are "https", so such addresses go to the
  // desktop.
  return address.Left(5).CompareNoCase(u"file:") == 0 || address.Left(5).CompareNoCase(u"http:") == 0;
}

}  // namespace

bool OpenURLInExternalBrowser(const CString& address) {
  BrowserList& list = GetBrowserList();
  if (IsBrowserAddress(address) && list.EnsurePrimaryBrowser() && list.primaryIndex >= 0 &&
      list.primaryIndex < list.Count()) {
    return StartBrowserProcess(list.At(list.primaryIndex).programPath, address);
  }
  SHELLEXECUTEINFOW info{};
  info.cbSize = sizeof(info);
  info.fMask = SEE_MASK_FLAG_NO_UI;
  info.lpFile = address;
  info.lpParameters = u"";
  info.lpDirectory = u"";
  info.nShow = SW_SHOW;
  return ::ShellExecuteExW(&info) != FALSE;
}
