// The URL object store as the layout's picture source: built-in pictures
// by number, page pictures resolved against their page, and tag icons from
// the folders a tag specification names.
#pragma once

#include "engine/layout/objects/layout_images.h"

class CorvelURLObjectStore;

class StoreImageSource : public LayoutImageSource {
 public:
  explicit StoreImageSource(CorvelURLObjectStore& store) : store_(store) {}

  CorvelURLObject* GetResourceImage(int id) override;
  CorvelURLObject* ResolveAndGet(const CString& address, const PageLocation& page) override;
  // The icon from the first folder that holds a readable one.
  CorvelURLObject* GetTagIcon(const CString& folderURL, const CString& folderURL2, const CString& iconPath) override;

 private:
  CorvelURLObjectStore& store_;
};
