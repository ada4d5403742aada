// The files moved while edited images are written back to the site, and
// what follows once they are: the site's link update for the moved site
// files, then the fix of the image links of each recorded move, in order.
#pragma once

#include <memory>
#include <vector>

#include "SiteFTP/transfer/site_file_services.h"
#include "platform/base/strings/cstring.h"

class MovedFileLinkFixes {
 public:
  MovedFileLinkFixes() = default;
  ~MovedFileLinkFixes() { Clear(); }
  MovedFileLinkFixes(const MovedFileLinkFixes&) = delete;
  MovedFileLinkFixes& operator=(const MovedFileLinkFixes&) = delete;

  // The site object and the moved site files the link update is run with.
  void SetSiteFiles(std::unique_ptr<SiteLinkOwner> owner, std::unique_ptr<MovedSiteFiles> moved);
  // The two further texts go to the image-link fix unchanged.
  void AddMove(const CString& oldAddress, const CString& newAddress, const CString& text3, const CString& text4);
  void Apply();
  void Clear();

 private:
  struct Move {
    CString oldAddress;
    CString newAddress;
    CString text3;
    CString text4;
  };

  std::unique_ptr<SiteLinkOwner> owner_;
  std::unique_ptr<MovedSiteFiles> moved_;
  std::unique_ptr<std::vector<Move>> moves_;
};
