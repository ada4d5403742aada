// The process-wide list of document types, read once at start-up from the
// XML files of the configuration folder "DocumentTypes", and the questions
// the program asks it.
#pragma once

#include <vector>

#include "engine/model/documents/blank_document_profile.h"
#include "platform/base/collections/afxcoll.h"
#include "platform/base/strings/cstring.h"

class CorvelDoc;

// Owns its records, in list order.
class BlankDocumentList {
 public:
  BlankDocumentList() = default;
  ~BlankDocumentList() { Clear(); }
  BlankDocumentList(const BlankDocumentList&) = delete;
  BlankDocumentList& operator=(const BlankDocumentList&) = delete;

  void Add(BlankDocumentProfile* profile) { profiles_.push_back(profile); }
  void Clear();
  // Sort-first types ahead, each group by title without case.
  void Sort();
  int GetSize() const { return static_cast<int>(profiles_.size()); }
  bool IsEmpty() const { return profiles_.empty(); }
  BlankDocumentProfile* operator[](int i) const { return profiles_[static_cast<size_t>(i)]; }
  auto begin() const { return profiles_.begin(); }
  auto end() const { return profiles_.end(); }

 private:
  std::vector<BlankDocumentProfile*> profiles_;
};

BlankDocumentList& GetDocumentTypes();

// Reads every "*.xml" of the configuration folder "DocumentTypes" when the
// list is empty. A file that does not parse is skipped with its message; a
// built-in "HTML" type is added when the files declare no default type.
void LoadDocumentTypes();
void ClearDocumentTypes();

BlankDocumentProfile* FindDocumentType(const CString& id);
// "HTML", else the first type of internal type 0, else null.
BlankDocumentProfile* GetDefaultDocumentType();
CString GetDefaultDocumentTypeName();
// The extension is the text after the first "." of the name.
BlankDocumentProfile* DocumentTypeForFileName(const CString& fileName, const CorvelDoc* document);
bool IsXmlFileName(const CString& fileName);
int InternalTypeForId(const CString& id);
CString IdForInternalType(int internalType);
CString IdForTitle(const CString& title);
// filter: 0 all, 1 without server model name, 2 with one.
void ListDocumentTypes(bool useTitle, int filter, CStringList& out);
BlankDocumentProfile* FindDocumentTypeForServerModel(const ServerModel* model);
BlankDocumentProfile* FindDynamicCounterpart(const BlankDocumentProfile* type);

CString FolderNameForType(const BlankDocumentProfile* type);
CString ServerNameForType(const BlankDocumentProfile* type);
CString ServerLanguageForType(const BlankDocumentProfile* type);
