// The download behind local copies of addresses (images/store): one GET
// through the script HTTP layer's request, its body saved into the file
// the URL cache made. The program installs it at start-up.
#pragma once

#include "images/store/local_copies.h"

class HttpUrlFetcher : public UrlFetcher {
 public:
  // Complete only for a 200 answer whose whole body landed at path; the
  // layer keeps no broken-off body, so anything else is not opened.
  FetchResult Fetch(const CString& address, const CString& path) override;
};
