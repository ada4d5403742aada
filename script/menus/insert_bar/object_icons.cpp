// The picture of a button's icon, through the program's store of pictures.
#include "foundation/config/config_file_ops.h"
#include "foundation/files/file_url_paths.h"
#include "images/store/url_object_store.h"
#include "script/menus/insert_bar/object_paths.h"
#include "script/menus/insert_bar/pod.h"

namespace {

// The store's own picture of an object without an icon.
constexpr int kGenericObjectPicture = 6141;
constexpr COLORREF kGenericObjectTransparency = 255;

// The loaded picture of the file, with one reference; null when it is
// missing or broken.
CorvelURLObject* LoadedPicture(CorvelURLObjectStore& store, const CString& path) {
  if (path.IsEmpty()) return nullptr;
  CString folderURL;
  PathToFileURL((FolderOf(path) + u"\\").GetString(), folderURL);
  StoredURLObject* picture = store.ResolveAndGet(folderURL, CString(), LastComponent(path), true);
  if (!picture) return nullptr;
  if (picture->GetFlags() & kUrlObjectLoadFailed) {
    picture->Release();
    return nullptr;
  }
  return picture;
}

}  // namespace

CorvelURLObject* CPod::GetObjectIconURLObject() const {
  CorvelURLObjectStore* store = GetURLObjectStore();
  if (!store) return nullptr;
  if (CorvelURLObject* icon = LoadedPicture(*store, GetObjectIconPath())) return icon;
  if (CorvelURLObject* generic = LoadedPicture(*store, GetObjectsFolder() + u"\\generic.gif")) return generic;
  return store->GetResourceImage(kGenericObjectPicture, kGenericObjectTransparency);
}
