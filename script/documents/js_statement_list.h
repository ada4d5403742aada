// An event handler's script split into its top-level statements (usually
// behavior calls separated by ";"): each statement's text and where it began,
// changed one by one and joined again.
#pragma once

#include "platform/base/collections/afxcoll.h"
#include "platform/base/collections/carray.h"
#include "platform/base/strings/cstring.h"

// The position of the first ";" that ends a top-level statement, or the
// text's length when there is none.
int JSStatementEnd(const CString& text);

class JSStatementList {
 public:
  // offset: where the text begins in its source; -1 keeps no offsets. A null
  // text counts as empty.
  JSStatementList(const char16_t* text, int offset);
  ~JSStatementList();
  JSStatementList(const JSStatementList&) = delete;
  JSStatementList& operator=(const JSStatementList&) = delete;

  int GetCount() const { return static_cast<int>(statements_.GetSize()); }
  // Null for an index outside the list.
  const CString* GetAt(int index) const;
  // A negative offset, or offsets not kept for every statement, drops the
  // offsets.
  void Append(const CString& text, int offset);
  // These drop the offsets; an index outside the list throws
  // CInvalidArgException.
  void SetAt(int index, const CString& text);
  void RemoveAt(int index);
  // Takes the statement out and puts it back so that it ends at position to
  // of the shortened list (0: at the head).
  void Move(int from, int to);
  // m_Text becomes the statements joined with ";".
  void Rebuild();

  CArray<int, int> m_Offsets;  // empty when not kept or no longer valid
  CString m_Text;

 private:
  void CheckIndex(int index) const;

  CStringArray statements_;
};
