// The framework's collections: the CArray, CList and CMap templates, their
// typed-pointer views, and the named collections of pointers, objects,
// numbers and strings. Named collections of pointers and of UINT cannot be
// archived (CNotSupportedException); the others serialise in the framework's
// layout.
#pragma once

#include "platform/base/collections/carray.h"
#include "platform/base/collections/clist.h"
#include "platform/base/collections/cmap.h"
#include "platform/base/collections/typed_ptr_coll.h"
#include "platform/base/strings/cstring.h"

// Holds bare pointers: removing an element or destroying the array does not delete what it points
// to, so the caller keeps ownership.
class CPtrArray : public CArray<void*, void*> {
  DECLARE_DYNAMIC(CPtrArray)

 public:
  void Serialize(CArchive& ar) override;
};

// Objects stay owned by the caller, since the template destroys just the pointers. Because loading
// creates new objects, whoever loads the array must delete them.
class CObArray : public CArray<CObject*, CObject*> {
  DECLARE_SERIAL(CObArray)
};

// Elements are passed by value, and those added by SetSize start at zero because the template
// value-initialises them.
class CByteArray : public CArray<BYTE, BYTE> {
  DECLARE_SERIAL(CByteArray)
};

class CWordArray : public CArray<WORD, WORD> {
  DECLARE_SERIAL(CWordArray)
};

class CDWordArray : public CArray<DWORD, DWORD> {
  DECLARE_SERIAL(CDWordArray)
};

class CUIntArray : public CArray<UINT, UINT> {
  DECLARE_DYNAMIC(CUIntArray)

 public:
  void Serialize(CArchive& ar) override;
};

// Taking const CString& means an argument can refer to an element of this same array, which the
// template allows for by copying it before storage moves.
class CStringArray : public CArray<CString, const CString&> {
  DECLARE_SERIAL(CStringArray)
};

class CPtrList : public CList<void*, void*> {
  DECLARE_DYNAMIC(CPtrList)

 public:
  // The block size is handed to the node pool. Being explicit, the constructor stops a plain
  // integer from turning into a list.
  explicit CPtrList(INT_PTR nBlockSize = 10) : CList(nBlockSize) {}
  void Serialize(CArchive& ar) override;
};

class CObList : public CList<CObject*, CObject*> {
  DECLARE_SERIAL(CObList)

 public:
  // The default argument also makes this the default constructor, which an archive needs to create
  // the object when loading.
  explicit CObList(INT_PTR nBlockSize = 10) : CList(nBlockSize) {}
};

class CStringList : public CList<CString, const CString&> {
  DECLARE_SERIAL(CStringList)

 public:
  explicit CStringList(INT_PTR nBlockSize = 10) : CList(nBlockSize) {}
};

// Keys are stored as CString but passed as LPCTSTR, so a literal can be looked up without first
// building a CString.
class CMapStringToPtr : public CMap<CString, LPCTSTR, void*, void*> {
  DECLARE_DYNAMIC(CMapStringToPtr)

 public:
  explicit CMapStringToPtr(INT_PTR nBlockSize = 10) : CMap(nBlockSize) {}
  void Serialize(CArchive& ar) override;
};

class CMapStringToOb : public CMap<CString, LPCTSTR, CObject*, CObject*> {
  DECLARE_SERIAL(CMapStringToOb)

 public:
  explicit CMapStringToOb(INT_PTR nBlockSize = 10) : CMap(nBlockSize) {}
};

// Both key and value are passed as LPCTSTR and stored as CString, while Lookup hands the value
// back in a CString.
class CMapStringToString : public CMap<CString, LPCTSTR, CString, LPCTSTR> {
  DECLARE_SERIAL(CMapStringToString)

 public:
  explicit CMapStringToString(INT_PTR nBlockSize = 10) : CMap(nBlockSize) {}
};

class CMapPtrToPtr : public CMap<void*, void*, void*, void*> {
  DECLARE_DYNAMIC(CMapPtrToPtr)

 public:
  explicit CMapPtrToPtr(INT_PTR nBlockSize = 10) : CMap(nBlockSize) {}
  void Serialize(CArchive& ar) override;
};

// The pointer is the key here, so entries are matched by address and not by what the address
// holds.
class CMapPtrToWord : public CMap<void*, void*, WORD, WORD> {
  DECLARE_DYNAMIC(CMapPtrToWord)

 public:
  explicit CMapPtrToWord(INT_PTR nBlockSize = 10) : CMap(nBlockSize) {}
  void Serialize(CArchive& ar) override;
};

class CMapWordToPtr : public CMap<WORD, WORD, void*, void*> {
  DECLARE_DYNAMIC(CMapWordToPtr)

 public:
  explicit CMapWordToPtr(INT_PTR nBlockSize = 10) : CMap(nBlockSize) {}
  void Serialize(CArchive& ar) override;
};
