// What a document's type tells the tag libraries: whether tag names compare
// with case, and the server model whose libraries come before the HTML one.
#pragma once

#include "platform/base/strings/cstring.h"

struct TagLibraryScope {
  // The document-type kind; 1 is XML, where names compare with case.
  static constexpr int kXmlKind = 1;

  int docKind = 0;
  CString serverModel;

  bool NamesMatchCase() const { return docKind == kXmlKind; }
};
