/*
 * Adds a read buffer and line-break translation on top of CFile. Reads pull bytes through
 * PeekRawByte and NextByte, so the underlying file can stand further on than the caller has read.
 * Writing, seeking, resizing and flushing therefore call DropBuffer first, and GetPosition
 * subtracts the unread bytes.
 */
#include "platform/fs/stdio_file.h"

#include <string>

#include "platform/base/strings/utf.h"

IMPLEMENT_DYNAMIC(CStdioFile, CFile)

namespace {
constexpr UINT kBufferSize = 4096;
}  // namespace

CStdioFile::CStdioFile(LPCTSTR lpszFileName, UINT nOpenFlags) {
  CFileException error;
  if (!Open(lpszFileName, nOpenFlags, &error)) AfxThrowFileException(error.m_cause, error.m_lOsError, lpszFileName);
}

// The mode bits are kept here and stripped before the base class sees them. Clearing the buffer
// stops bytes of an earlier file from being read as the new one's.
BOOL CStdioFile::Open(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError) {
  buffer_.clear();
  next_ = 0;
  text_ = (nOpenFlags & typeBinary) == 0;
  return CFile::Open(lpszFileName, nOpenFlags & ~(typeText | typeBinary), pError);
}

// Looks at the next byte without consuming it, refilling when the buffer is used up. The cast to
// unsigned char keeps byte 0xFF apart from the -1 that marks the end.
int CStdioFile::PeekRawByte() {
  if (next_ == buffer_.size()) {
    buffer_.resize(kBufferSize);
    buffer_.resize(CFile::Read(buffer_.data(), kBufferSize));
    next_ = 0;
    if (buffer_.empty()) return -1;
  }
  return static_cast<unsigned char>(buffer_[next_]);
}

int CStdioFile::NextByte() {
  int c = PeekRawByte();
  if (c < 0) return c;
  ++next_;
  // The peek may refill the buffer, so a CR LF pair split between two blocks still becomes one
  // "\n". A CR on its own is returned as it is.
  if (text_ && c == '\r' && PeekRawByte() == '\n') {
    ++next_;
    return '\n';
  }
  return c;
}

void CStdioFile::DropBuffer() {
  // With 4096 bytes buffered and 10 consumed, the file moves back 4086, to where the caller
  // believes it is.
  if (next_ < buffer_.size()) CFile::Seek(-static_cast<LONGLONG>(buffer_.size() - next_), current);
  buffer_.clear();
  next_ = 0;
}

UINT CStdioFile::Read(void* lpBuf, UINT nCount) {
  auto* bytes = static_cast<char*>(lpBuf);
  UINT total = 0;
  // Binary reads empty the buffer first, then take the rest straight from the file.
  if (!text_) {
    while (total < nCount && next_ < buffer_.size()) bytes[total++] = buffer_[next_++];
    return total + (total < nCount ? CFile::Read(bytes + total, nCount - total) : 0);
  }
  for (int c; total < nCount && (c = NextByte()) >= 0;) bytes[total++] = static_cast<char>(c);
  return total;
}

void CStdioFile::Write(const void* lpBuf, UINT nCount) {
  DropBuffer();
  if (!text_) return CFile::Write(lpBuf, nCount);
  const auto* bytes = static_cast<const char*>(lpBuf);
  std::string out;
  out.reserve(nCount + nCount / 16);
  for (UINT i = 0; i < nCount; ++i) {
    if (bytes[i] == '\n') out += '\r';
    out += bytes[i];
  }
  CFile::Write(out.data(), static_cast<UINT>(out.size()));
}

void CStdioFile::WriteString(LPCTSTR lpsz) {
  if (lpsz == nullptr) AfxThrowInvalidArgException();
  std::u16string_view text(lpsz);
  if (text_) {
    const std::string utf8 = pl::ToUtf8(text);
    Write(utf8.data(), static_cast<UINT>(utf8.size()));
  } else {
    std::string bytes;
    bytes.reserve(text.size() * 2);
    for (char16_t c : text) {
      bytes += static_cast<char>(c & 0xFF);
      bytes += static_cast<char>(c >> 8);
    }
    Write(bytes.data(), static_cast<UINT>(bytes.size()));
  }
}

LPTSTR CStdioFile::ReadString(LPTSTR lpsz, UINT nMax) {
  if (lpsz == nullptr || nMax == 0) AfxThrowInvalidArgException();
  std::u16string line;
  bool any = false;
  if (text_) {
    // nMax counts characters: one UTF-8 sequence is decoded at a time, and a
    // character needing a surrogate pair waits for the next call when only
    // one unit is left.
    while (line.size() + 1 < nMax) {
      const int lead = PeekRawByte();
      // A lead byte of 0xF0 or more needs two units. With nMax 3 and one unit stored, only one is
      // free beside the terminator, so the byte stays unread.
      if (lead < 0 || (lead >= 0xF0 && line.size() + 2 >= nMax)) break;
      std::string sequence(1, static_cast<char>(NextByte()));
      any = true;
      const size_t length = lead < 0xC0 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
      // Stops at the first byte that is not a continuation, so a cut-off sequence does not swallow
      // the character after it.
      for (int c; sequence.size() < length && (c = PeekRawByte()) >= 0 && (c & 0xC0) == 0x80;) {
        sequence += static_cast<char>(NextByte());
      }
      line += pl::FromUtf8(sequence);
      // Tested on the translated byte, because the lead peeked at may have been the CR of a pair.
      if (sequence == "\n") break;
    }
  } else {
    while (line.size() + 1 < nMax) {
      int lo = NextByte();
      if (lo < 0) break;
      int hi = NextByte();
      any = true;
      if (hi < 0) break;
      const char16_t c = static_cast<char16_t>(lo | (hi << 8));
      line += c;
      if (c == u'\n') break;
    }
  }
  if (!any) {
    *lpsz = u'\0';
    return nullptr;
  }
  line.copy(lpsz, line.size());
  lpsz[line.size()] = u'\0';
  return lpsz;
}

BOOL CStdioFile::ReadString(CString& rString) {
  std::u16string line;
  bool any = false;
  if (text_) {
    std::string bytes;
    for (int c; (c = NextByte()) >= 0;) {
      // Set before the break test, so a blank line returns TRUE with an empty string.
      any = true;
      if (c == '\n') break;
      bytes += static_cast<char>(c);
    }
    line = pl::FromUtf8(bytes);
  } else {
    for (int lo; (lo = NextByte()) >= 0;) {
      any = true;
      int hi = NextByte();
      if (hi < 0) break;
      const char16_t c = static_cast<char16_t>(lo | (hi << 8));
      if (c == u'\n') break;
      line += c;
    }
  }
  rString = CString(std::move(line));
  return any ? TRUE : FALSE;
}

ULONGLONG CStdioFile::Seek(LONGLONG lOff, UINT nFrom) {
  DropBuffer();
  return CFile::Seek(lOff, nFrom);
}

ULONGLONG CStdioFile::GetPosition() const { return CFile::GetPosition() - (buffer_.size() - next_); }

void CStdioFile::SetLength(ULONGLONG dwNewLen) {
  DropBuffer();
  CFile::SetLength(dwNewLen);
}

void CStdioFile::Flush() {
  DropBuffer();
  CFile::Flush();
}

void CStdioFile::Close() {
  // Unread bytes are dropped with no seek back, as the position no longer matters once the file
  // closes.
  buffer_.clear();
  next_ = 0;
  CFile::Close();
}

void CStdioFile::Abort() {
  buffer_.clear();
  next_ = 0;
  CFile::Abort();
}

CFile* CStdioFile::Duplicate() const { AfxThrowNotSupportedException(); }
