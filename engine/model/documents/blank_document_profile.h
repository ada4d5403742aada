// One document type: what kind of file a page is, its file extensions, the
// template a new document starts from and how the editor treats it.
#pragma once

#include "platform/base/collections/afxcoll.h"
#include "platform/base/strings/cstring.h"

class ServerModel;

enum DocumentInternalType : int {
  INTERNAL_TYPE_OTHER = -1,
  INTERNAL_TYPE_HTML = 0,  // "HTML" and "Dynamic"
  INTERNAL_TYPE_XML = 1,
  INTERNAL_TYPE_HTML4 = 2,
  INTERNAL_TYPE_TLEXTENSION = 4,
  INTERNAL_TYPE_TLTEMPLATE = 5,
};

// Display numbers the new-document dialog keeps with a type's item.
constexpr int kDocumentTypeFromFile = 6193;
constexpr int kDocumentTypeMadeOtherwise = 6182;

// The server-model registry answers names; null for an unknown name. Until
// one is installed every type has no server model.
using ServerModelLookup = ServerModel* (*)(const CString& name);
void SetServerModelLookup(ServerModelLookup lookup);
ServerModelLookup GetServerModelLookup();

class BlankDocumentProfile {
 public:
  BlankDocumentProfile();
  virtual ~BlankDocumentProfile() = default;
  BlankDocumentProfile(const BlankDocumentProfile&) = delete;
  BlankDocumentProfile& operator=(const BlankDocumentProfile&) = delete;

  // Looked up by name on first use, then cached; null for an empty name.
  ServerModel* GetServerModel();
  ServerModel* GetPriorServerModel();

  bool HasExtension(const CString& lowerExtension) const;
  // Neither a server model nor a dynamic form: may share no extension.
  bool IsPlain() const { return serverModelName.IsEmpty() && dynamicId.IsEmpty(); }

  CString id;
  CString title;
  CString description;
  CString previewFile;
  CString templatePath;
  CStringList extensions{10};  // lower-cased, in file order
  CString defaultExtension;    // "." + the first extension as written
  CString serverModelName;
  CString priorServerModelName;
  BYTE sortFirst = 0;
  BYTE writeByteOrderMark = 1;
  int internalType = INTERNAL_TYPE_OTHER;
  int displayNumber = kDocumentTypeMadeOtherwise;
  CString newDocumentName;
  CString dynamicId;

 private:
  ServerModel* serverModel_;
  ServerModel* priorServerModel_;
};
