// The HTML styles file as the panel uses it: read from where the styles
// live, written back where they belong, and noticed when it changes on disk.
#pragma once

#include <vector>

#include "styles-ui/htmlstyles/html_style.h"

class HStyleStore {
 public:
  enum class WriteOutcome {
    kWritten,
    // The site's library folder could not be made: the configuration copy
    // was written instead.
    kWrittenToConfigurationInstead,
    kFailed,
  };

  // The styles of the site (empty folder: no site); none when no file reads.
  std::vector<HStyle> Read(const CString& siteFolder);
  // Into the site's file when there is a site, else the configuration copy.
  WriteOutcome Write(const CString& siteFolder, const std::vector<HStyle>& styles);
  // The file a write goes to: the site's, else the user's configuration
  // copy.
  static CString WriteTarget(const CString& siteFolder);
  // The file last read or written has a newer time than it had then.
  bool IsStale() const;
  // The file last read or written; the one a failed write tried.
  const CString& Path() const { return path_; }

 private:
  void Remember(const CString& path);

  CString path_;
  ULONGLONG time_ = 0;
};
