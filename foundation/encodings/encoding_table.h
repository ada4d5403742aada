// The encodings the program offers and recognises: every code page the
// multi-language service exports, keyed by code page and by lower-case
// charset name, with display texts, fonts and Windows character set.
#pragma once

#include "platform/base/collections/afxcoll.h"
#include "platform/base/collections/cmap.h"
#include "platform/base/strings/cstring.h"
#include "platform/base/system/windef.h"

struct EncodingInfo {
  CString name;              // web charset name, or its replacement
  CString description;       // shown in lists
  CString shortDescription;  // description cut before its last "("
  CString proportionalFont;
  CString fixedWidthFont;
  int charSet = 0;  // Windows character set
  int codePage = 0;
  int familyCodePage = 0;
  int listed = 0;  // non-zero when shown in encoding lists
};

class EncodingTable {
 public:
  EncodingTable();
  ~EncodingTable();
  EncodingTable(const EncodingTable&) = delete;
  EncodingTable& operator=(const EncodingTable&) = delete;

  // Gives the encoding-file vocabulary ids in the tag and attribute
  // registries; defined beside those registries (engine/model).
  void RegisterNames();
  // Enters every exported encoding of the service once; later calls do
  // nothing.
  void Fill();

  int CodePageForName(const CString& name) const;
  EncodingInfo* GetEncoding(int codePage) const;
  int GetEncodingCharSet(int codePage) const;
  POSITION GetStartPosition() const { return byCodePage_.GetStartPosition(); }
  // The entry at the position, advancing it; null (and a null position) at
  // the end.
  EncodingInfo* GetNextEncoding(POSITION& position) const;
  EncodingInfo* FindEncodingForCharSet(int charSet) const;

  // Any list control with the combo box's AddString, SetItemData, GetCount,
  // GetItemData and SetCurSel.
  template <class ComboBox>
  void FillEncodingList(ComboBox& combo) const;
  template <class ComboBox>
  bool SelectEncodingInList(int codePage, ComboBox& combo);

  // contentText: the numbered text 11517, then the name.
  bool GetCharsetName(int codePage, CString& name, CString& contentText) const;
  int GetDefaultEncoding() const;
  // GetDefaultEncoding, never 65001.
  int GetDocumentDefaultCodePage() const;

  static constexpr int kVocabularySize = 14;
  const int* VocabularyIds() const { return vocabularyIds_; }

 private:
  void Enter(EncodingInfo* info, int recordCodePage);

  int filled_ = 0;
  CMapStringToString encodingMapper_{10};
  CStringList encodingsToOmit_{10};
  CMap<int, int, EncodingInfo*, EncodingInfo*> byCodePage_{10};
  CMapStringToPtr byName_{10};
  int vocabularyIds_[kVocabularySize] = {};
};

// The one table of the process.
EncodingTable& GetEncodingTable();

// The code page of the user-interface character set: 932, 949, 936, 950 for
// the East Asian sets, else 1252.
int DefaultCodePageForCharset();

// The process-wide default-encoding setting (0 unset); callers may set it
// for one operation and restore it.
int GetDefaultEncodingSetting();
void SetDefaultEncodingSetting(int codePage);

template <class ComboBox>
void EncodingTable::FillEncodingList(ComboBox& combo) const {
  for (POSITION position = GetStartPosition(); position;) {
    const EncodingInfo* info = GetNextEncoding(position);
    if (!info->listed) continue;
    const int item = combo.AddString(info->description);
    combo.SetItemData(item, static_cast<DWORD_PTR>(info->codePage));
  }
}

template <class ComboBox>
bool EncodingTable::SelectEncodingInList(int codePage, ComboBox& combo) {
  if (EncodingInfo* info = GetEncoding(codePage); info && !info->listed) {
    const int item = combo.AddString(info->description);
    combo.SetItemData(item, static_cast<DWORD_PTR>(codePage));
    combo.SetCurSel(item);
    info->listed = 1;
    return true;
  }
  const int count = combo.GetCount();
  for (int item = 0; item < count; ++item) {
    if (combo.GetItemData(item) == static_cast<DWORD_PTR>(codePage)) {
      combo.SetCurSel(item);
      return true;
    }
  }
  return false;
}
