// A shared asset a settings file lists: a library item, an image or a
// movie the administrator offers to every role or to one.
#pragma once

#include "platform/base/strings/cstring.h"

enum SharedAssetKind : int {
  kAssetUnknown = 0,
  kAssetLibrary = 1,
  kAssetImage = 2,
  kAssetVyrel = 3,
};

struct SharedAsset {
  CString name;
  int kind = kAssetUnknown;
  // Absolute, resolved against the site's root address.
  CString address;
  CString altText;
  bool locked = false;

  // The path of the address, without query or fragment: what the settings
  // file keeps as the asset's location.
  CString GetLocation() const;
};
