// A configuration document read for its markup only, never shown: its text
// comes from the local file cache while the file is unchanged, and the
// document keeps its own copy of the text while it lives.
#pragma once

#include "engine/document/core/cz_corvel_doc.h"

class CachedCorvelDoc : public CZCorvelDoc {
 public:
  // The kind of the cache entries that hold the files' texts.
  static constexpr const char16_t* kCacheKind = u"fileContent";

  // Parses the configuration file into the root; negative when it cannot be
  // read or parsed.
  int ReadConfigurationFile(const CString& path);

 private:
  CString text_;
};
