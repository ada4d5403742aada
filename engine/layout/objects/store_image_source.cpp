#include "engine/layout/objects/store_image_source.h"

#include "images/store/url_object_store.h"

CorvelURLObject* StoreImageSource::GetResourceImage(int id) {
  // The colour counts only for a picture the store has not made yet; the
  // program's pictures are made with theirs at start-up.
  return store_.GetResourceImage(id, static_cast<COLORREF>(-1));
}

CorvelURLObject* StoreImageSource::ResolveAndGet(const CString& address, const PageLocation& page) {
  return store_.ResolveAndGet(page.documentURL, page.siteRootURL, address);
}

CorvelURLObject* StoreImageSource::GetTagIcon(const CString& folderURL, const CString& folderURL2,
                                              const CString& iconPath) {
  for (const CString* folder : {&folderURL, &folderURL2}) {
    if (folder->IsEmpty() || iconPath.IsEmpty()) continue;
    CString document = *folder;
    if (document[document.GetLength() - 1] != u'/') document += u"/";
    StoredURLObject* icon = store_.ResolveAndGet(document, CString(), iconPath);
    if (!(icon->GetFlags() & kUrlObjectLoadFailed)) return icon;
    icon->Release();
  }
  return nullptr;
}
