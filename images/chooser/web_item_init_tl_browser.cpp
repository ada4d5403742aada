/*
 * Hands the cookie to the wrapped browser, or drops it without one.
 */
#include "images/chooser/web_item_init_tl_browser.h"

#include "media/browser/tl_browser.h"

void WebItem_InitTlBrowser::SetCookie(const CString& url, const CString& name, const CString& value) {
  if (browser_) browser_->SetCookie(url, name, value);
}
