// Run handlers: objects that give runs of one tag special behaviour (form
// controls propose unique names, library items set their content model),
// registered per document with its run manager. Both interfaces answer
// component-style result codes.
#pragma once

#include "platform/base/strings/cstring.h"
#include "platform/base/system/winerror.h"

class CorvelDoc;
class ICorvelRunManager;
struct Run;

class ICorvelRunHandler {
 public:
  virtual ULONG AddRef() = 0;
  // Deletes the handler when the count reaches 0.
  virtual ULONG Release() = 0;
  // Registers the handler for its tag with the manager.
  virtual HRESULT Attach(ICorvelRunManager* manager) = 0;
  // 1 when the manager is not the one it is attached to.
  virtual HRESULT Detach(ICorvelRunManager* manager) = 0;
  virtual HRESULT ResetNames(int tagId) = 0;
  virtual HRESULT MakeUniqueName(int tagId, const CString& proposed, const CString& base, CString& out) = 0;
  virtual HRESULT MakeUniqueId(int tagId, const CString& proposed, const CString& base, CString& out) = 0;
  virtual HRESULT PrepareRun(Run* run) = 0;

 protected:
  virtual ~ICorvelRunHandler() = default;
};

class ICorvelRunManager {
 public:
  virtual ~ICorvelRunManager() = default;

  // E_FAIL when the name gives no tag id, the tag has a handler already or a
  // table cannot grow; otherwise the handler is referenced and slot names
  // its registration.
  virtual HRESULT RegisterHandler(const char16_t* tagName, ICorvelRunHandler* handler, int* slot, int* tagId) = 0;
  virtual HRESULT UnregisterHandler(ICorvelRunHandler* handler, int slot) = 0;
  // The form-control and library-item handlers.
  virtual HRESULT RegisterBuiltInHandlers() = 0;
  virtual HRESULT DetachAll() = 0;
  // Forwarded to the tag's handler; E_NOTIMPL without one (the names then
  // come back as proposed).
  virtual HRESULT ResetNames(int tagId) = 0;
  virtual HRESULT MakeUniqueName(int tagId, const CString& proposed, const CString& base, CString& out) = 0;
  virtual HRESULT MakeUniqueId(int tagId, const CString& proposed, const CString& base, CString& out) = 0;
  virtual HRESULT PrepareRun(Run* run) = 0;
};

// An empty manager for the document; none when memory runs out.
ICorvelRunManager* CreateRunManager(CorvelDoc* document);
