// DocEditScope: opens an edit group and/or a deferred view update on a
// document for the life of the scope. A scope that outlives its document
// ends without touching it.
#pragma once

#include "platform/base/strings/cstring.h"

class CorvelDoc;

class DocEditScope {
 public:
  DocEditScope(CorvelDoc* document, const CString& label, bool openGroup, bool openDeferred);
  ~DocEditScope();
  DocEditScope(const DocEditScope&) = delete;
  DocEditScope& operator=(const DocEditScope&) = delete;

  CorvelDoc* GetDocument() const { return document_; }
  const CString& GetLabel() const { return label_; }

 private:
  friend class CorvelDoc;
  void DetachDocument() { document_ = nullptr; }

  CorvelDoc* document_;
  bool groupOpened_;
  bool deferredOpened_;
  CString label_;
};
