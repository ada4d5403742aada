// The site of the page a view shows, as the image write-back asks it: the
// page's address, the site serving an address, and copies from the live
// site to the local one.
#pragma once

#include "engine/layout/objects/image_properties.h"

class CorvelView;

class PageImageSite : public ImageSiteServices {
 public:
  explicit PageImageSite(CorvelView& view) : view_(view) {}

  bool GetPageAddress(CString* out) override;
  bool GetSiteRoot(const CString& address, CString* root) override;
  bool ItemExists(const CString& address, int location) override;
  bool CopyItem(const CString& address) override;

 private:
  CorvelView& view_;
};
