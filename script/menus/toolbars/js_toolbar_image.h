// One picture of a toolbar item: the path as the file writes it, loaded
// through the URL object store on first use. A required picture that cannot
// be had is reported once; it is not tried again until its path changes.
#pragma once

#include "foundation/memory/ref_counted.h"
#include "platform/base/strings/cstring.h"

class CorvelURLObject;
class StoredURLObject;

class JSToolbarImage {
 public:
  JSToolbarImage(const CString& path, bool required, int tagId) : path_(path), required_(required), tagId_(tagId) {}
  ~JSToolbarImage();
  JSToolbarImage(const JSToolbarImage&) = delete;
  JSToolbarImage& operator=(const JSToolbarImage&) = delete;

  // The loaded picture or null; attributeName names it in the report.
  CorvelURLObject* Get(const CString& itemId, const char16_t* attributeName);
  // A new path: the loaded picture goes and the next Get tries again.
  void SetPath(const CString& path);

  const CString& Path() const { return path_; }
  bool Required() const { return required_; }

  // The file URL of the configuration folder, which paths are read against.
  static const CString& BaseURL();

 private:
  void Drop();

  CString path_;
  StoredURLObject* object_ = nullptr;
  bool required_;
  bool tried_ = false;
  int tagId_;
};
