// The framework's data object as the program reads it: attached to the
// clipboard, or to the data of a drag over a drop target, it answers which
// formats are there and hands out a copy of a format's global memory block.
#pragma once

#include "platform/base/system/global_memory.h"
#include "platform/base/system/windef.h"
#include "platform/win/clipboard/data_object.h"

using CLIPFORMAT = WORD;

class COleDataObject {
 public:
  COleDataObject() = default;
  COleDataObject(const COleDataObject&) = delete;
  COleDataObject& operator=(const COleDataObject&) = delete;

  BOOL AttachClipboard();
  // The data of a drag; the caller keeps it alive while attached.
  void Attach(const DataObject* data) {
    data_ = data;
    attached_ = data != nullptr;
  }
  void Release() {
    attached_ = false;
    data_ = nullptr;
  }
  BOOL IsDataAvailable(CLIPFORMAT format) const;
  // A copy the caller frees with GlobalFree; null when the format is not
  // there or the clipboard cannot be opened.
  HGLOBAL GetGlobalData(CLIPFORMAT format) const;

 private:
  bool attached_ = false;
  const DataObject* data_ = nullptr;
};
