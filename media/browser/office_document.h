// An Office document shown in place in the page browser's view: its
// automation object (the Word document or the Excel workbook), its file
// interface and its control. Nothing in this system shows one in place, so
// the view never holds one in use; the wrappers of the browse pane's Office
// commands work over this interface.
#pragma once

#include "platform/base/strings/cstring.h"
#include "platform/base/system/windef.h"

class AutomationObject;

// The document's file persistence.
class OfficeDocumentFile {
 public:
  virtual ~OfficeDocumentFile() = default;
  // remember: the document is bound to the file from now on.
  virtual HRESULT Save(const CString& path, bool remember) = 0;
  virtual HRESULT SaveCompleted(const CString& path) = 0;
  // S_OK when changed since the last save, S_FALSE when not, an error when
  // it cannot tell.
  virtual HRESULT IsDirty() = 0;
};

class HostedOfficeDocument {
 public:
  virtual ~HostedOfficeDocument() = default;
  virtual AutomationObject& Object() = 0;
  // Null when the document offers no file persistence.
  virtual OfficeDocumentFile* File() = 0;
  // The control's command that hides the application's toolbars, without a
  // prompt.
  virtual void HideToolbars() = 0;
};
