/*
 * Moves values through one buffer to or from a ByteStream, and builds strings, counts, classes and
 * object graphs on top of that. Between m_lpBufCur and m_lpBufMax lie the unread bytes when
 * loading, and the free room when storing. Objects and classes share one numbering that starts at
 * 1, and a repeated item is stored as its number. The reading side must therefore add entries in
 * exactly the order in which the writing side numbered them. Close flushes and lets go of the
 * stream, after which a refill or a flush throws.
 */
#include "platform/base/objects/archive.h"

#include <algorithm>
#include <climits>
#include <string>

namespace {

constexpr WORD wNullTag = 0;
constexpr WORD wNewClassTag = 0xFFFF;
// The top bit marks a class and the other bits hold its number; dwBigClassTag does the same in 32
// bits.
constexpr WORD wClassTag = 0x8000;
constexpr DWORD dwBigClassTag = 0x80000000u;
// Announces that a 32-bit tag follows, for numbers of 0x7FFF and above.
constexpr WORD wBigObjectTag = 0x7FFF;
// Keeps numbers well below the bit that dwBigClassTag uses.
constexpr DWORD nMaxMapCount = 0x3FFFFFFE;
constexpr UINT nBufSizeMin = 128;
// Counts the terminator, so a stored class name may have at most 63 characters.
constexpr int nMaxClassName = 64;

// Strings are read in pieces, so that a corrupt length fails at the end of
// the stream instead of allocating its claimed size.
constexpr UINT nStringChunkUnits = 8192;

// windows-1252 at 0x80-0x9F; the other bytes are their own code points.
constexpr char16_t kCp1252High[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                      0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

void WriteUnits(CArchive& ar, const char16_t* units, size_t nLength) {
  for (size_t nDone = 0; nDone < nLength;) {
    // Chunks of 8192 units, or 16384 bytes, keep the byte count within the UINT that Write takes.
    const size_t nChunk = std::min<size_t>(nLength - nDone, nStringChunkUnits);
    ar.Write(units + nDone, static_cast<UINT>(nChunk * sizeof(char16_t)));
    nDone += nChunk;
  }
}

[[noreturn]] void ThrowStringError(CArchive& ar, int cause) {
  AfxThrowArchiveException(cause, ar.GetStream() != nullptr ? ar.GetStream()->GetFilePath() : CString());
}

// Byte 0x80 becomes 0x20AC, while 0x41 and 0xE9 keep their values.
char16_t FromAnsi(BYTE b) { return b >= 0x80 && b < 0xA0 ? kCp1252High[b - 0x80] : static_cast<char16_t>(b); }

void WriteStringLength(CArchive& ar, ULONGLONG nLength) {
  // These two values mark a string of 16-bit units. The length follows in the narrowest form that
  // holds it: 5 is one byte, while 300 is the byte 0xFF and then a WORD.
  ar << static_cast<BYTE>(0xFF) << static_cast<WORD>(0xFFFE);
  if (nLength < 255) {
    ar << static_cast<BYTE>(nLength);
    return;
  }
  ar << static_cast<BYTE>(0xFF);
  // 0xFFFE itself takes the DWORD form, because that WORD value is the marker for 16-bit units.
  if (nLength < 0xFFFE) {
    ar << static_cast<WORD>(nLength);
    return;
  }
  ar << static_cast<WORD>(0xFFFF);
  if (nLength < 0xFFFFFFFFu) {
    ar << static_cast<DWORD>(nLength);
    return;
  }
  ar << static_cast<DWORD>(0xFFFFFFFFu) << nLength;
}

// Undoes WriteStringLength and also accepts lengths without the marker, whose characters are one
// byte each. The largest value of each width means that a wider length follows.
ULONGLONG ReadStringLength(CArchive& ar, UINT& nCharSize) {
  nCharSize = 1;
  BYTE bLength;
  ar >> bLength;
  if (bLength < 0xFF) return bLength;
  WORD wLength;
  ar >> wLength;
  if (wLength == 0xFFFE) {
    nCharSize = 2;
    ar >> bLength;
    if (bLength < 0xFF) return bLength;
    ar >> wLength;
  }
  if (wLength < 0xFFFF) return wLength;
  DWORD dwLength;
  ar >> dwLength;
  if (dwLength < 0xFFFFFFFFu) return dwLength;
  ULONGLONG qwLength;
  ar >> qwLength;
  return qwLength;
}

}  // namespace

// pFile must not be null, since its path is read at once; the copy in m_strFileName serves error
// messages after the stream has been let go.
CArchive::CArchive(pl::ByteStream* pFile, UINT nMode, int nBufSize, void* lpBuf)
    : m_pFile(pFile), m_strFileName(pFile->GetFilePath()), m_nMode(nMode) {
  m_nBufSize = std::max<UINT>(nBufSize > 0 ? static_cast<UINT>(nBufSize) : 0, nBufSizeMin);
  // The caller's buffer is used only if it has at least nBufSizeMin bytes. For a size of 64,
  // m_nBufSize is 128, which would overrun it, so the archive allocates its own.
  if (lpBuf != nullptr && nBufSize >= static_cast<int>(nBufSizeMin)) {
    m_lpBufStart = static_cast<BYTE*>(lpBuf);
  } else {
    m_ownBuffer = std::make_unique<BYTE[]>(m_nBufSize);
    m_lpBufStart = m_ownBuffer.get();
  }
  m_lpBufCur = m_lpBufStart;
  // A loading archive starts with nothing unread, so its first read fills the buffer; a storing
  // one starts with the whole buffer free.
  m_lpBufMax = IsLoading() ? m_lpBufStart : m_lpBufStart + m_nBufSize;
}

CArchive::~CArchive() {
  if (m_pFile == nullptr || (m_nMode & bNoFlushOnDelete) != 0) return;
  try {
    Close();
  } catch (CException* e) {
    // An exception must not leave the destructor, so a failed final write goes unreported here; a
    // caller who needs to know calls Close first.
    e->Delete();
  }
}

void CArchive::ThrowError(int cause) const { AfxThrowArchiveException(cause, m_strFileName); }

UINT CArchive::GetObjectSchema() {
  const UINT nResult = m_nObjectSchema;
  // The schema can be fetched once per object; a second call gets 0xFFFFFFFF.
  m_nObjectSchema = static_cast<UINT>(-1);
  return nResult;
}

// Makes up to nBytes readable at m_lpBufCur without consuming them, and returns fewer when one
// stream read does not supply enough. nBytes must not exceed m_nBufSize, since everything has to
// fit in the buffer.
UINT CArchive::Available(UINT nBytes) {
  if (m_pFile == nullptr) ThrowError(CArchiveException::genericException);
  const UINT nUnread = static_cast<UINT>(m_lpBufMax - m_lpBufCur);
  if (nUnread >= nBytes) return nBytes;
  // The unread bytes move to the front to make room behind them; source and target may overlap,
  // hence memmove.
  std::memmove(m_lpBufStart, m_lpBufCur, nUnread);
  const UINT nRead = m_pFile->Read(m_lpBufStart + nUnread, m_nBufSize - nUnread);
  m_lpBufCur = m_lpBufStart;
  m_lpBufMax = m_lpBufStart + nUnread + nRead;
  return std::min<UINT>(nBytes, nUnread + nRead);
}

void CArchive::FillBuffer(UINT nBytesNeeded) {
  if (Available(nBytesNeeded) < nBytesNeeded) ThrowError(CArchiveException::endOfFile);
}

UINT CArchive::Read(void* lpBuf, UINT nMax) {
  if (!IsLoading()) ThrowError(CArchiveException::writeOnly);
  auto* out = static_cast<BYTE*>(lpBuf);
  UINT nDone = std::min<UINT>(nMax, static_cast<UINT>(m_lpBufMax - m_lpBufCur));
  std::memcpy(out, m_lpBufCur, nDone);
  m_lpBufCur += nDone;
  if (nDone == nMax) return nDone;
  if (m_pFile == nullptr) ThrowError(CArchiveException::genericException);
  // The buffer is empty now: read large remainders directly.
  const UINT nRemaining = nMax - nDone;
  if (nRemaining >= m_nBufSize) {
    // Whole multiples of the buffer size bypass the buffer. With a 4096-byte buffer and 10000
    // bytes left, 8192 are read directly and 1808 through Available.
    const UINT nDirect = nRemaining - nRemaining % m_nBufSize;
    const UINT nRead = m_pFile->Read(out + nDone, nDirect);
    nDone += nRead;
    // A short read is reported by the count, not by an exception, so callers compare it with what
    // they asked for.
    if (nRead < nDirect) return nDone;
  }
  const UINT nTail = Available(nMax - nDone);
  std::memcpy(out + nDone, m_lpBufCur, nTail);
  m_lpBufCur += nTail;
  return nDone + nTail;
}

void CArchive::Write(const void* lpBuf, UINT nMax) {
  if (!IsStoring()) ThrowError(CArchiveException::readOnly);
  const auto* in = static_cast<const BYTE*>(lpBuf);
  if (nMax <= static_cast<UINT>(m_lpBufMax - m_lpBufCur)) {
    std::memcpy(m_lpBufCur, in, nMax);
    m_lpBufCur += nMax;
    return;
  }
  // Earlier bytes have to reach the stream before these, or the output would be out of order.
  Flush();
  if (nMax >= m_nBufSize) {
    m_pFile->Write(in, nMax);
    return;
  }
  std::memcpy(m_lpBufCur, in, nMax);
  m_lpBufCur += nMax;
}

void CArchive::Flush() {
  if (m_pFile == nullptr) ThrowError(CArchiveException::genericException);
  if (IsLoading()) {
    // The stream is ahead of the reader by the unread bytes. With 4096 buffered and 100 consumed
    // it moves back 3996, so its position matches what was really read.
    if (m_lpBufMax != m_lpBufCur) m_pFile->Seek(-(m_lpBufMax - m_lpBufCur), pl::ByteStream::current);
    m_lpBufCur = m_lpBufMax = m_lpBufStart;
    return;
  }
  if (m_lpBufCur != m_lpBufStart) {
    const UINT nPending = static_cast<UINT>(m_lpBufCur - m_lpBufStart);
    // Reset before writing, so that if Write throws, a later Flush does not send the same bytes
    // again.
    m_lpBufCur = m_lpBufStart;
    m_pFile->Write(m_lpBufStart, nPending);
  }
}

void CArchive::Close() {
  Flush();
  m_pFile = nullptr;
}

// Buffered output is dropped, and the destructor then has nothing to close.
void CArchive::Abort() { m_pFile = nullptr; }

CArchive& CArchive::operator>>(bool& b) {
  BYTE by;
  ReadValue(by);
  // Any non-zero byte counts as true, so a bool with an invalid representation is not formed.
  b = by != 0;
  return *this;
}

void CArchive::WriteString(LPCTSTR lpsz) {
  // Neither a length nor a terminator is stored; ReadString finds the end by a line break, which
  // the caller has to write.
  if (lpsz != nullptr) WriteUnits(*this, lpsz, std::char_traits<char16_t>::length(lpsz));
}

BOOL CArchive::ReadLineUnit(char16_t& ch) {
  if (!IsLoading()) ThrowError(CArchiveException::writeOnly);
  // The end of the stream gives FALSE instead of an exception, and so does a single odd byte left
  // there.
  if (Available(sizeof(char16_t)) < sizeof(char16_t)) return FALSE;
  ReadValue(ch);
  return TRUE;
}

LPTSTR CArchive::ReadString(LPTSTR lpsz, UINT nMax) {
  if (lpsz == nullptr) return nullptr;
  UINT nRead = 0;
  bool bAny = false;
  char16_t ch;
  // nMax leaves out the terminator, so the buffer needs room for nMax + 1 units. The rest of a
  // longer line stays for the next call.
  while (nRead < nMax && ReadLineUnit(ch)) {
    bAny = true;
    if (ch == u'\n') break;
    if (ch == u'\r') {
      // Available only looks ahead, so a line feed after the carriage return is skipped as part of
      // the same break, and any other unit stays unread.
      if (Available(sizeof(char16_t)) == sizeof(char16_t) && m_lpBufCur[0] == '\n' && m_lpBufCur[1] == 0) {
        m_lpBufCur += sizeof(char16_t);
      }
      break;
    }
    lpsz[nRead++] = ch;
  }
  // bAny tells an empty line, which returns an empty string, from the end of the stream, which
  // returns null.
  if (!bAny && nMax > 0) return nullptr;
  lpsz[nRead] = u'\0';
  return lpsz;
}

BOOL CArchive::ReadString(CString& rString) {
  std::u16string line;
  bool bAny = false;
  char16_t ch;
  while (ReadLineUnit(ch)) {
    bAny = true;
    if (ch == u'\n') break;
    if (ch == u'\r') {
      if (Available(sizeof(char16_t)) == sizeof(char16_t) && m_lpBufCur[0] == '\n' && m_lpBufCur[1] == 0) {
        m_lpBufCur += sizeof(char16_t);
      }
      break;
    }
    line.push_back(ch);
  }
  rString = std::move(line);
  // A last line without a line break still returns TRUE; FALSE comes with an empty string when
  // nothing was left.
  return bAny;
}

void CArchive::WriteCount(DWORD_PTR dwCount) {
  // 0xFFFF is reserved to announce a wider count, so 65535 itself is written as 0xFFFF followed by
  // a DWORD.
  if (dwCount < 0xFFFF) {
    *this << static_cast<WORD>(dwCount);
    return;
  }
  *this << static_cast<WORD>(0xFFFF);
  if (dwCount < 0xFFFFFFFFu) {
    *this << static_cast<DWORD>(dwCount);
    return;
  }
  *this << static_cast<DWORD>(0xFFFFFFFFu) << static_cast<ULONGLONG>(dwCount);
}

DWORD_PTR CArchive::ReadCount() {
  WORD wCount;
  *this >> wCount;
  if (wCount != 0xFFFF) return wCount;
  DWORD dwCount;
  *this >> dwCount;
  if (dwCount != 0xFFFFFFFFu) return dwCount;
  ULONGLONG qwCount;
  *this >> qwCount;
  return static_cast<DWORD_PTR>(qwCount);
}

void CArchive::CheckCount() const {
  if (m_nMapCount >= nMaxMapCount) ThrowError(CArchiveException::badIndex);
}

// m_loadArray and m_loadKinds grow together, and an entry's index is its number in the stream. The
// kind is what tells a class from an object behind the void pointer.
void CArchive::AddLoadEntry(void* p, LoadEntry kind) {
  CheckCount();
  m_loadArray.push_back(p);
  m_loadKinds.push_back(kind);
  ++m_nMapCount;
}

// Called with null, it only sets up the numbering, as the read and write methods do before each
// tag.
void CArchive::MapObject(const CObject* pOb) {
  if (IsStoring()) {
    if (m_nMapCount == 0) m_nMapCount = 1;
    if (pOb != nullptr) {
      CheckCount();
      m_storeMap[pOb] = m_nMapCount++;
    }
    return;
  }
  if (m_nMapCount == 0) {
    // Slot 0 stands for the null pointer, so the tag wNullTag resolves to null in ReadObject like
    // any other number.
    m_loadArray.assign(1, nullptr);
    m_loadKinds.assign(1, LoadEntry::null);
    m_nMapCount = 1;
  }
  if (pOb != nullptr) AddLoadEntry(const_cast<CObject*>(pOb), LoadEntry::object);
}

void CArchive::WriteClass(const CRuntimeClass* pClassRef) {
  // Rejected before anything is written for the class.
  if (pClassRef->m_wSchema == 0xFFFF) AfxThrowNotSupportedException();
  MapObject(nullptr);
  if (const auto found = m_storeMap.find(pClassRef); found != m_storeMap.end()) {
    const DWORD nClassIndex = found->second;
    // Class number 3 is written as 0x8003.
    if (nClassIndex < wBigObjectTag) {
      *this << static_cast<WORD>(wClassTag | nClassIndex);
    } else {
      *this << wBigObjectTag << (dwBigClassTag | nClassIndex);
    }
    return;
  }
  *this << wNewClassTag;
  pClassRef->Store(*this);
  CheckCount();
  // The class takes its number before the object that needed it: the first object stored has class
  // 1 and number 2, and a second of the same class is written with tag 0x8001 and gets number 3.
  m_storeMap[pClassRef] = m_nMapCount++;
}

void CArchive::WriteObject(const CObject* pOb) {
  MapObject(nullptr);
  if (pOb == nullptr) {
    *this << wNullTag;
    return;
  }
  if (const auto found = m_storeMap.find(pOb); found != m_storeMap.end()) {
    const DWORD nObIndex = found->second;
    if (nObIndex < wBigObjectTag) {
      *this << static_cast<WORD>(nObIndex);
    } else {
      *this << wBigObjectTag << nObIndex;
    }
    return;
  }
  WriteClass(pOb->GetRuntimeClass());
  CheckCount();
  // Numbered before its contents are written, so a reference back to it from inside is stored as a
  // number instead of recursing without end.
  m_storeMap[pOb] = m_nMapCount++;
  const_cast<CObject*>(pOb)->Serialize(*this);
}

CRuntimeClass* CArchive::ReadClass(const CRuntimeClass* pClassRefRequested, UINT* pSchema, DWORD* pObTag) {
  MapObject(nullptr);
  WORD wTag;
  *this >> wTag;
  DWORD obTag;
  if (wTag == wBigObjectTag) {
    *this >> obTag;
  } else {
    // Widens a short tag to the 32-bit layout: 0x8003 becomes 0x80000003 and 5 stays 5.
    obTag = (static_cast<DWORD>(wTag & wClassTag) << 16) | (wTag & ~wClassTag);
  }
  if ((obTag & dwBigClassTag) == 0) {
    // A caller that passes no pObTag, such as SerializeClass, expects a class and cannot take an
    // object reference.
    if (pObTag == nullptr) ThrowError(CArchiveException::badIndex);
    *pObTag = obTag;
    return nullptr;
  }

  CRuntimeClass* pClassRef;
  UINT nSchema;
  if (wTag == wNewClassTag) {
    pClassRef = CRuntimeClass::Load(*this, &nSchema);
    if (pClassRef == nullptr) ThrowError(CArchiveException::badClass);
    if ((pClassRef->m_wSchema & ~VERSIONABLE_SCHEMA) != nSchema) {
      // Without the VERSIONABLE_SCHEMA bit the stored schema must match the class exactly. With it
      // the stored number is remembered, because later references to the class do not repeat it.
      if ((pClassRef->m_wSchema & VERSIONABLE_SCHEMA) == 0) ThrowError(CArchiveException::badSchema);
      m_schemaMap[pClassRef] = nSchema;
    }
    AddLoadEntry(pClassRef, LoadEntry::runtimeClass);
  } else {
    const DWORD nClassIndex = obTag & ~dwBigClassTag;
    // The number comes from the stream, so both its range and its kind are checked before the
    // entry is cast to a class.
    if (nClassIndex == 0 || nClassIndex >= m_loadArray.size()) ThrowError(CArchiveException::badIndex);
    if (m_loadKinds[nClassIndex] != LoadEntry::runtimeClass) ThrowError(CArchiveException::badIndex);
    pClassRef = static_cast<CRuntimeClass*>(m_loadArray[nClassIndex]);
    const auto found = m_schemaMap.find(pClassRef);
    nSchema = found != m_schemaMap.end() ? found->second : (pClassRef->m_wSchema & ~VERSIONABLE_SCHEMA);
  }

  if (pClassRefRequested != nullptr && !pClassRef->IsDerivedFrom(pClassRefRequested)) {
    ThrowError(CArchiveException::badClass);
  }
  if (pSchema != nullptr) {
    *pSchema = nSchema;
  } else {
    m_nObjectSchema = nSchema;
  }
  if (pObTag != nullptr) *pObTag = obTag;
  return pClassRef;
}

void CArchive::SerializeClass(const CRuntimeClass* pClassRef) {
  if (IsStoring()) {
    WriteClass(pClassRef);
  } else {
    ReadClass(pClassRef);
  }
}

CObject* CArchive::ReadObject(const CRuntimeClass* pClassRefRequested) {
  UINT nSchema;
  DWORD obTag;
  CRuntimeClass* pClassRef = ReadClass(pClassRefRequested, &nSchema, &obTag);
  if (pClassRef == nullptr) {
    // A number read from the stream may be out of range or belong to a class, and neither can be
    // returned as an object.
    if (obTag >= m_loadArray.size() || m_loadKinds[obTag] == LoadEntry::runtimeClass) {
      ThrowError(CArchiveException::badIndex);
    }
    auto* pOb = static_cast<CObject*>(m_loadArray[obTag]);
    // The object was loaded earlier, perhaps for a caller that asked for a different class, so its
    // type is checked again.
    if (pOb != nullptr && pClassRefRequested != nullptr && !pOb->IsKindOf(pClassRefRequested)) {
      ThrowError(CArchiveException::badClass);
    }
    return pOb;
  }

  if (pClassRef->m_pfnCreateObject == nullptr) ThrowError(CArchiveException::badClass);
  CObject* pOb = pClassRef->CreateObject();
  if (pOb == nullptr) AfxThrowMemoryException();
  // Mapped before it is loaded, so that objects inside it can refer to it.
  const size_t nSlot = m_loadArray.size();
  try {
    AddLoadEntry(pOb, LoadEntry::object);
  } catch (...) {
    delete pOb;
    throw;
  }
  // Serialize may load further objects, which set this field too; restoring it lets the enclosing
  // object still fetch its own schema afterwards.
  const UINT nSchemaSave = m_nObjectSchema;
  m_nObjectSchema = nSchema;
  try {
    pOb->Serialize(*this);
  } catch (...) {
    // Nobody owns a half-loaded object: free it, and make later references
    // to it fail instead of reaching freed memory.
    m_nObjectSchema = nSchemaSave;
    m_loadArray[nSlot] = nullptr;
    m_loadKinds[nSlot] = LoadEntry::runtimeClass;
    delete pOb;
    throw;
  }
  m_nObjectSchema = nSchemaSave;
  return pOb;
}

CObject* pl::ReadObjectOfClass(CArchive& ar, const CRuntimeClass* pClass) { return ar.ReadObject(pClass); }

void CRuntimeClass::Store(CArchive& ar) const {
  const WORD nLen = static_cast<WORD>(std::char_traits<char>::length(m_lpszClassName));
  ar << static_cast<WORD>(m_wSchema) << nLen;
  ar.Write(m_lpszClassName, nLen);
}

CRuntimeClass* CRuntimeClass::Load(CArchive& ar, UINT* pwSchemaNum) {
  WORD wSchema;
  WORD nLen;
  ar >> wSchema >> nLen;
  *pwSchemaNum = wSchema;
  char szClassName[nMaxClassName];
  // The length is checked before the read so that name and terminator fit. Null makes ReadClass
  // report badClass.
  if (nLen >= nMaxClassName || ar.Read(szClassName, nLen) != nLen) return nullptr;
  szClassName[nLen] = '\0';
  return FromName(szClassName);
}

CArchive& operator<<(CArchive& ar, const CString& str) {
  WriteStringLength(ar, static_cast<ULONGLONG>(str.GetLength()));
  WriteUnits(ar, str.GetString(), static_cast<size_t>(str.GetLength()));
  return ar;
}

CArchive& operator>>(CArchive& ar, CString& str) {
  UINT nCharSize;
  const ULONGLONG nLength = ReadStringLength(ar, nCharSize);
  // A CString's length is an int, so a larger claim is refused before any text is read.
  if (nLength > static_cast<ULONGLONG>(INT_MAX)) ThrowStringError(ar, CArchiveException::badIndex);
  std::u16string text;
  BYTE bytes[nStringChunkUnits * sizeof(char16_t)];
  for (ULONGLONG nDone = 0; nDone < nLength;) {
    // 10000 units are read as 8192 and then 1808; the byte buffer has room for a full piece of
    // 16-bit units.
    const UINT nUnits = static_cast<UINT>(std::min<ULONGLONG>(nLength - nDone, nStringChunkUnits));
    const UINT nBytes = nUnits * nCharSize;
    if (ar.Read(bytes, nBytes) != nBytes) ThrowStringError(ar, CArchiveException::endOfFile);
    const size_t nOld = text.size();
    text.resize(nOld + nUnits);
    for (UINT i = 0; i < nUnits; ++i) {
      // Units of 16 bits are stored low byte first, so the bytes 0x41 and 0x00 give 0x0041.
      text[nOld + i] =
          nCharSize == 2 ? static_cast<char16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8)) : FromAnsi(bytes[i]);
    }
    nDone += nUnits;
  }
  // Assigned only once all the text has arrived, so a failed read leaves str unchanged.
  str = std::move(text);
  return ar;
}
