// The framework archive: buffered binary serialisation over a byte stream, in
// the framework's byte layout (little-endian numbers, counted strings, object
// graphs with class tags and back-references), so archives written by the
// original program read back unchanged.
#pragma once

#include <bit>
#include <concepts>
#include <cstring>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/base/objects/afxexcept.h"
#include "platform/base/objects/byte_stream.h"
#include "platform/base/objects/cobject.h"
#include "platform/base/strings/cstring.h"

class CDocument;
class CFile;

class CArchive {
 public:
  enum Mode : UINT { store = 0, load = 1, bNoFlushOnDelete = 2, bNoByteSwap = 4 };

  // The stream must outlive the archive. lpBuf, when given, is a caller's
  // buffer of nBufSize bytes.
  CArchive(pl::ByteStream* pFile, UINT nMode, int nBufSize = 4096, void* lpBuf = nullptr);
  // Closes the archive unless it was closed, aborted or made with
  // bNoFlushOnDelete. A write error here is lost: call Close to see it.
  ~CArchive();
  CArchive(const CArchive&) = delete;
  CArchive& operator=(const CArchive&) = delete;

  BOOL IsLoading() const { return (m_nMode & load) != 0; }
  BOOL IsStoring() const { return (m_nMode & load) == 0; }
  BOOL IsByteSwapping() const { return FALSE; }
  // Whether a loading archive has consumed everything it has buffered.
  BOOL IsBufferEmpty() const { return m_lpBufCur == m_lpBufMax; }

  pl::ByteStream* GetStream() const { return m_pFile; }
  // The archive's file as the framework file class (null for other streams);
  // usable where that class is complete.
  template <class File = CFile>
  File* GetFile() const {
    return dynamic_cast<File*>(m_pFile);
  }

  // The schema of the object being loaded, once: later calls answer -1.
  UINT GetObjectSchema();
  void SetObjectSchema(UINT nSchema) { m_nObjectSchema = nSchema; }

  // Raw bytes. Read returns fewer than asked only at the end of the stream.
  UINT Read(void* lpBuf, UINT nMax);
  void Write(const void* lpBuf, UINT nMax);

  // Storing: writes the buffer out. Loading: gives unread buffered bytes
  // back to the stream.
  void Flush();
  void Close();
  // Detaches from the stream without writing the buffer.
  void Abort();

  // Text lines of UTF-16 units. WriteString writes no terminator and no line
  // break. A line ends at "\r\n", "\n" or a lone "\r" (the unit after it is
  // kept); the ending is dropped. ReadString(CString&) returns FALSE at the
  // end of the stream; the pointer form reads at most nMax units into a
  // buffer of nMax + 1 and returns null at the end.
  void WriteString(LPCTSTR lpsz);
  LPTSTR ReadString(LPTSTR lpsz, UINT nMax);
  BOOL ReadString(CString& rString);

  // Counts: WORD below 0xFFFF, else 0xFFFF then DWORD, else 0xFFFFFFFF then
  // the 64-bit count.
  void WriteCount(DWORD_PTR dwCount);
  DWORD_PTR ReadCount();

  // Object graphs. A class is written once (0xFFFF, schema, name) and then
  // referred to by index; an object written twice is a back-reference.
  void WriteObject(const CObject* pOb);
  // Throws CArchiveException::badClass when the object is not of the class
  // asked for (null asks for any class); the class asked for need not be
  // serialisable itself, so an abstract base can be asked for.
  CObject* ReadObject(const CRuntimeClass* pClassRefRequested);
  void WriteClass(const CRuntimeClass* pClassRef);
  CRuntimeClass* ReadClass(const CRuntimeClass* pClassRefRequested = nullptr, UINT* pSchema = nullptr,
                           DWORD* pObTag = nullptr);
  void SerializeClass(const CRuntimeClass* pClassRef);
  // Gives an object an index without writing it, so that later references to
  // it are back-references.
  void MapObject(const CObject* pOb);

  CArchive& operator<<(BYTE by) { return WriteValue(by); }
  CArchive& operator<<(char ch) { return WriteValue(ch); }
  CArchive& operator<<(WORD w) { return WriteValue(w); }
  CArchive& operator<<(short n) { return WriteValue(n); }
  CArchive& operator<<(char16_t ch) { return WriteValue(ch); }
  CArchive& operator<<(LONG l) { return WriteValue(l); }
  CArchive& operator<<(DWORD dw) { return WriteValue(dw); }
  CArchive& operator<<(LONGLONG n) { return WriteValue(n); }
  CArchive& operator<<(ULONGLONG n) { return WriteValue(n); }
  CArchive& operator<<(float f) { return WriteValue(f); }
  CArchive& operator<<(double d) { return WriteValue(d); }
  // Exactly bool, so that a pointer never turns into one.
  template <std::same_as<bool> Bool>
  CArchive& operator<<(Bool b) {
    return WriteValue(static_cast<BYTE>(b ? 1 : 0));
  }
  CArchive& operator<<(const CObject* pOb) {
    WriteObject(pOb);
    return *this;
  }

  CArchive& operator>>(BYTE& by) { return ReadValue(by); }
  CArchive& operator>>(char& ch) { return ReadValue(ch); }
  CArchive& operator>>(WORD& w) { return ReadValue(w); }
  CArchive& operator>>(short& n) { return ReadValue(n); }
  CArchive& operator>>(char16_t& ch) { return ReadValue(ch); }
  CArchive& operator>>(LONG& l) { return ReadValue(l); }
  CArchive& operator>>(DWORD& dw) { return ReadValue(dw); }
  CArchive& operator>>(LONGLONG& n) { return ReadValue(n); }
  CArchive& operator>>(ULONGLONG& n) { return ReadValue(n); }
  CArchive& operator>>(float& f) { return ReadValue(f); }
  CArchive& operator>>(double& d) { return ReadValue(d); }
  CArchive& operator>>(bool& b);
  CArchive& operator>>(CObject*& pOb) {
    pOb = ReadObject(nullptr);
    return *this;
  }
  CArchive& operator>>(const CObject*& pOb) {
    pOb = ReadObject(nullptr);
    return *this;
  }

  CDocument* m_pDocument = nullptr;

 private:
  enum class LoadEntry : BYTE { null, runtimeClass, object };

  template <class T>
  CArchive& WriteValue(T value) {
    static_assert(std::endian::native == std::endian::little, "archives are little-endian");
    if (!IsStoring()) ThrowError(CArchiveException::readOnly);
    if (m_lpBufCur + sizeof(T) > m_lpBufMax) Flush();
    std::memcpy(m_lpBufCur, &value, sizeof(T));
    m_lpBufCur += sizeof(T);
    return *this;
  }
  template <class T>
  CArchive& ReadValue(T& value) {
    if (!IsLoading()) ThrowError(CArchiveException::writeOnly);
    if (m_lpBufCur + sizeof(T) > m_lpBufMax) FillBuffer(sizeof(T));
    std::memcpy(&value, m_lpBufCur, sizeof(T));
    m_lpBufCur += sizeof(T);
    return *this;
  }

  [[noreturn]] void ThrowError(int cause) const;

  // Makes at least nBytesNeeded bytes available or throws endOfFile.
  void FillBuffer(UINT nBytesNeeded);
  // Makes up to nBytes available without throwing; returns how many are.
  UINT Available(UINT nBytes);
  BOOL ReadLineUnit(char16_t& ch);
  void CheckCount() const;
  void AddLoadEntry(void* p, LoadEntry kind);

  pl::ByteStream* m_pFile;
  CString m_strFileName;
  UINT m_nMode;
  UINT m_nObjectSchema = static_cast<UINT>(-1);
  std::unique_ptr<BYTE[]> m_ownBuffer;
  BYTE* m_lpBufStart;
  BYTE* m_lpBufCur;
  BYTE* m_lpBufMax;
  UINT m_nBufSize;

  DWORD m_nMapCount = 0;
  std::unordered_map<const void*, DWORD> m_storeMap;
  std::vector<void*> m_loadArray;
  std::vector<LoadEntry> m_loadKinds;
  std::unordered_map<const CRuntimeClass*, UINT> m_schemaMap;
};

// Strings are written with the UTF-16 mark (0xFF, 0xFFFE), then the length
// (BYTE below 255, else 0xFF then WORD below 0xFFFE, else 0xFFFF then DWORD,
// else 0xFFFFFFFF then the 64-bit length), then the UTF-16LE units. Reading
// also accepts the 8-bit form without the mark, decoded from the ANSI code
// page (windows-1252).
CArchive& operator<<(CArchive& ar, const CString& str);
CArchive& operator>>(CArchive& ar, CString& str);
