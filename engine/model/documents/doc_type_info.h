// What a page's DOCTYPE declaration says: plain, HTML 4, XHTML or the
// extension layout-engine doctype with its version, together with the
// directive run that holds it and the page's document type.
#pragma once

#include "platform/base/strings/cstring.h"
#include "platform/base/system/windef.h"

struct Run;
class BlankDocumentProfile;

enum DocTypeKind : int {
  DOCTYPE_UNKNOWN = -1,
  DOCTYPE_OTHER = 0,
  DOCTYPE_HTML4 = 2,
  DOCTYPE_XHTML = 3,
  DOCTYPE_LAYOUT_ENGINE = 4,
  DOCTYPE_OWNER_SET = 5,  // set by the owner; parsing never changes it
};

enum DocTypeFlavour : int {
  DOCTYPE_FLAVOUR_NONE = 0,
  DOCTYPE_FLAVOUR_PI = 1,
  DOCTYPE_FLAVOUR_FLOATER = 2,
};

class DocTypeInfo {
 public:
  DocTypeInfo() = default;
  DocTypeInfo(const DocTypeInfo&) = default;
  DocTypeInfo& operator=(const DocTypeInfo&) = default;

  // The run (a directive, or null) becomes the record's DOCTYPE; kind and
  // version follow its text unless keepKind is set, which keeps the kind.
  void SetDoctypeRun(Run* doctypeRun, DWORD ownerWord);
  void ParseDoctypeText();

  int kind = DOCTYPE_UNKNOWN;
  DWORD keepKind = 0;
  Run* doctypeRun = nullptr;  // not owned
  int flavour = DOCTYPE_FLAVOUR_NONE;
  int majorVersion = 4;
  int minorVersion = 0;
  BlankDocumentProfile* documentType = nullptr;  // not owned
  CString name;
  CString doctypeText;
  DWORD ownerWord = 0;
};

// The record of documents that have none of their own.
DocTypeInfo& DefaultDocTypeInfo();
