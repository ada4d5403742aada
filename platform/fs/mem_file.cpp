/*
 * Implements a CFile over one block of memory. Reads and writes move a shared position; the file
 * size marks the end of the data and the buffer size the room allocated, so the file size never
 * exceeds the buffer size. Growth goes through GrowFile, and m_bAutoDelete decides whether Close
 * frees the block.
 */
#include "platform/fs/mem_file.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/base/system/winerror.h"

IMPLEMENT_DYNAMIC(CMemFile, CFile)

CMemFile::CMemFile(UINT nGrowBytes)
    : m_nGrowBytes(nGrowBytes),
      m_nPosition(0),
      m_nBufferSize(0),
      m_nFileSize(0),
      m_lpBuffer(nullptr),
      m_bAutoDelete(TRUE) {}

// Delegates first so that the fields are set before Attach calls Close, which reads the buffer
// pointer and the ownership flag.
CMemFile::CMemFile(BYTE* lpBuffer, UINT nBufferSize, UINT nGrowBytes) : CMemFile(nGrowBytes) {
  Attach(lpBuffer, nBufferSize, nGrowBytes);
}

CMemFile::~CMemFile() { Close(); }

void CMemFile::Attach(BYTE* lpBuffer, UINT nBufferSize, UINT nGrowBytes) {
  // Releases a buffer held before. It must come first, since Close also resets the fields set
  // below and turns m_bAutoDelete back on.
  Close();
  m_lpBuffer = lpBuffer;
  m_nBufferSize = nBufferSize;
  m_nGrowBytes = nGrowBytes;
  m_nFileSize = nGrowBytes == 0 ? nBufferSize : 0;
  m_nPosition = 0;
  m_bAutoDelete = FALSE;
}

BYTE* CMemFile::Detach() {
  BYTE* buffer = m_lpBuffer;
  // Forgetting the pointer keeps a later Close from freeing what the caller now holds.
  m_lpBuffer = nullptr;
  m_nBufferSize = m_nFileSize = m_nPosition = 0;
  m_bAutoDelete = TRUE;
  return buffer;
}

void CMemFile::GrowFile(size_t dwNewLen) {
  if (dwNewLen <= m_nBufferSize) return;
  if (m_nGrowBytes == 0) AfxThrowMemoryException();
  size_t size = m_nBufferSize;
  while (size < dwNewLen) size += m_nGrowBytes;
  // With no buffer yet, realloc acts as malloc. The result is checked before it is stored, so on
  // failure the old block and its size remain valid.
  auto* grown = static_cast<BYTE*>(std::realloc(m_lpBuffer, size));
  if (grown == nullptr) AfxThrowMemoryException();
  m_lpBuffer = grown;
  m_nBufferSize = size;
}

ULONGLONG CMemFile::GetPosition() const { return m_nPosition; }

ULONGLONG CMemFile::Seek(LONGLONG lOff, UINT nFrom) {
  // An unknown origin maps to -1 and is rejected. Positions beyond the end are allowed and do not
  // change the length.
  const LONGLONG from = nFrom == begin     ? 0
                        : nFrom == current ? static_cast<LONGLONG>(m_nPosition)
                        : nFrom == end     ? static_cast<LONGLONG>(m_nFileSize)
                                           : -1;
  if (from < 0) AfxThrowInvalidArgException();
  const LONGLONG position = from + lOff;
  if (position < 0) AfxThrowFileException(CFileException::badSeek, ERROR_NEGATIVE_SEEK, m_strFileName);
  m_nPosition = static_cast<size_t>(position);
  return m_nPosition;
}

void CMemFile::SetLength(ULONGLONG dwNewLen) {
  const size_t length = static_cast<size_t>(dwNewLen);
  if (length > m_nFileSize) {
    GrowFile(length);
    // Bytes beyond the old end may be left over from before a shrink or fresh from realloc, so
    // they are cleared.
    std::memset(m_lpBuffer + m_nFileSize, 0, length - m_nFileSize);
  }
  m_nFileSize = length;
  if (m_nPosition > length) m_nPosition = length;
}

ULONGLONG CMemFile::GetLength() const { return m_nFileSize; }

UINT CMemFile::Read(void* lpBuf, UINT nCount) {
  // Also covers a position past the end, where the subtraction below would wrap around.
  if (m_nPosition >= m_nFileSize || nCount == 0) return 0;
  const size_t count = std::min<size_t>(nCount, m_nFileSize - m_nPosition);
  std::memcpy(lpBuf, m_lpBuffer + m_nPosition, count);
  m_nPosition += count;
  return static_cast<UINT>(count);
}

void CMemFile::Write(const void* lpBuf, UINT nCount) {
  if (nCount == 0) return;
  const size_t end = m_nPosition + nCount;
  // Grows before anything is changed, so a throw leaves content, position and length as they were.
  GrowFile(end);
  // A gap left by a seek past the end reads as zeros.
  if (m_nPosition > m_nFileSize) std::memset(m_lpBuffer + m_nFileSize, 0, m_nPosition - m_nFileSize);
  std::memcpy(m_lpBuffer + m_nPosition, lpBuf, nCount);
  m_nPosition = end;
  if (end > m_nFileSize) m_nFileSize = end;
}

void CMemFile::LockRange(ULONGLONG, ULONGLONG) { AfxThrowNotSupportedException(); }
void CMemFile::UnlockRange(ULONGLONG, ULONGLONG) { AfxThrowNotSupportedException(); }
CFile* CMemFile::Duplicate() const { AfxThrowNotSupportedException(); }

void CMemFile::Close() {
  // Resetting everything afterwards makes a second Close free a null pointer, which does nothing.
  if (m_bAutoDelete) std::free(m_lpBuffer);
  m_lpBuffer = nullptr;
  m_nBufferSize = m_nFileSize = m_nPosition = 0;
  m_bAutoDelete = TRUE;
}
