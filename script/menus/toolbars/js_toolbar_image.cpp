/*
 * Loads a toolbar picture through the URL object store and holds one reference to it. Get
 * remembers a failure as well as a success in tried_, so a bad path costs one lookup. The
 * reference is given back by SetPath or the destructor, so a pointer from Get is borrowed and must
 * not be counted on after either.
 */
#include "script/menus/toolbars/js_toolbar_image.h"

#include "engine/model/names/tag_registry.h"
#include "foundation/config/app_folders.h"
#include "foundation/files/file_url_paths.h"
#include "images/store/url_object_store.h"
#include "script/menus/toolbars/toolbar_reports.h"

JSToolbarImage::~JSToolbarImage() { Drop(); }

const CString& JSToolbarImage::BaseURL() {
  // Worked out on the first call and kept, so a later change of the configuration folder is not
  // picked up.
  static const CString base = [] {
    CString url;
    PathToFileURL(GetAppConfigurationFolder().GetString(), url);
    return url;
  }();
  return base;
}

void JSToolbarImage::Drop() {
  if (object_) object_->Release();
  object_ = nullptr;
}

void JSToolbarImage::SetPath(const CString& path) {
  Drop();
  path_ = path;
  tried_ = false;
}

CorvelURLObject* JSToolbarImage::Get(const CString& itemId, const char16_t* attributeName) {
  if (object_ || tried_) return object_;
  if (!path_.IsEmpty()) {
    if (CorvelURLObjectStore* store = GetURLObjectStore()) {
      StoredURLObject* found = store->ResolveAndGet(BaseURL(), CString(), path_, true);
      SIZE size{};
      // A picture that cannot be read is as good as none.
      if (found && found->GetSize(&size) != 0) {
        // The store's reference has to be given back here, because object_ will not hold it.
        found->Release();
        found = nullptr;
      }
      object_ = found;
    }
  }
  if (!object_ && required_) {
    const CString element = TagIdToName(tagId_);
    if (path_.IsEmpty()) {
      ReportToolbarProblem(u"jstoolbar/item required attr missing", itemId, element, attributeName);
    } else {
      ReportToolbarProblem(u"jstoolbar/item file not found", itemId, element, attributeName, path_);
    }
  }
  tried_ = true;
  return object_;
}
