// The chooser's preview browser as an item list reaches it: the session
// cookie goes to that browser's pages. Made for one call of the list and
// dropped after it.
#pragma once

#include "media/conferencing/web_item_list.h"

class TLBrowser;

class WebItem_InitTlBrowser : public WebItem_InitUI {
 public:
  explicit WebItem_InitTlBrowser(TLBrowser* browser) : browser_(browser) {}
  void SetCookie(const CString& url, const CString& name, const CString& value) override;

 private:
  TLBrowser* browser_;
};
