/*
 * Implements an in-memory stream and a POSIX file stream behind one interface. Reads and writes
 * share a single position: an index into the vector for memory, the descriptor's own offset for a
 * file. A file stream has to be opened before any transfer. A failed open returns FALSE and leaves
 * the stream closed, while later I/O errors throw with the stored path.
 */
#include "platform/base/objects/byte_stream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/base/objects/afxexcept.h"
#include "platform/base/strings/utf.h"
#include "platform/base/system/last_error.h"

namespace pl {

namespace {

// The position a seek asks for, or -1 when it lies before the start.
LONGLONG SeekTarget(LONGLONG lOff, UINT nFrom, ULONGLONG position, ULONGLONG length) {
  ULONGLONG base = 0;
  switch (nFrom) {
    case ByteStream::begin: base = 0; break;
    case ByteStream::current: base = position; break;
    case ByteStream::end: base = length; break;
    default: AfxThrowInvalidArgException();
  }
  // Adding 1 before negating keeps the most negative offset from overflowing. From position 10, an
  // offset of -10 gives 10 > 10, which is false, and lands on 0; -11 returns -1.
  if (lOff < 0 && static_cast<ULONGLONG>(-(lOff + 1)) + 1 > base) return -1;
  return static_cast<LONGLONG>(base) + lOff;
}

}  // namespace

UINT MemoryByteStream::Read(void* lpBuf, UINT nCount) {
  // A seek may leave the position beyond the end; without this test the unsigned subtraction below
  // would wrap.
  if (position_ >= bytes_.size()) return 0;
  const size_t count = std::min<size_t>(nCount, bytes_.size() - position_);
  std::memcpy(lpBuf, bytes_.data() + position_, count);
  position_ += count;
  return static_cast<UINT>(count);
}

void MemoryByteStream::Write(const void* lpBuf, UINT nCount) {
  if (nCount == 0) return;
  // With 4 bytes stored and the position at 6, writing 2 bytes grows the vector to 8 and leaves
  // bytes 4 and 5 zero.
  if (position_ + nCount > bytes_.size()) bytes_.resize(position_ + nCount);
  std::memcpy(bytes_.data() + position_, lpBuf, nCount);
  position_ += nCount;
}

ULONGLONG MemoryByteStream::Seek(LONGLONG lOff, UINT nFrom) {
  const LONGLONG target = SeekTarget(lOff, nFrom, position_, bytes_.size());
  if (target < 0) AfxThrowInvalidArgException();
  position_ = static_cast<size_t>(target);
  return position_;
}

FileByteStream::~FileByteStream() { Close(); }

BOOL FileByteStream::Open(LPCTSTR lpszPath, OpenMode mode) {
  Close();
  int flags = O_CLOEXEC;
  switch (mode) {
    case modeRead: flags |= O_RDONLY; break;
    case modeCreate: flags |= O_RDWR | O_CREAT | O_TRUNC; break;
    case modeReadWrite: flags |= O_RDWR; break;
  }
  const int fd = ::open(ToUtf8(lpszPath).c_str(), flags, 0666);
  if (fd < 0) {
    SetLastErrorFromErrno(errno);
    return FALSE;
  }
  struct stat info;
  // POSIX lets a directory be opened read-only, so the type is checked on the descriptor.
  if (::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
    ::close(fd);
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  fd_ = fd;
  path_ = lpszPath;
  return TRUE;
}

void FileByteStream::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  path_.Empty();
}

void FileByteStream::Fail() const {
  // Comes first, while errno still holds the failed call's code; building the exception could
  // change it.
  SetLastErrorFromErrno(errno);
  AfxThrowArchiveException(CArchiveException::genericException, path_);
}

UINT FileByteStream::Read(void* lpBuf, UINT nCount) {
  auto* out = static_cast<BYTE*>(lpBuf);
  UINT done = 0;
  while (done < nCount) {
    // One call may deliver less than asked, so the loop goes on until the count is met or a zero
    // marks the end.
    const ssize_t got = ::read(fd_, out + done, nCount - done);
    if (got == 0) break;
    if (got < 0) {
      if (errno == EINTR) continue;
      Fail();
    }
    done += static_cast<UINT>(got);
  }
  return done;
}

void FileByteStream::Write(const void* lpBuf, UINT nCount) {
  const auto* in = static_cast<const BYTE*>(lpBuf);
  UINT done = 0;
  while (done < nCount) {
    const ssize_t put = ::write(fd_, in + done, nCount - done);
    if (put < 0) {
      if (errno == EINTR) continue;
      Fail();
    }
    done += static_cast<UINT>(put);
  }
}

ULONGLONG FileByteStream::Seek(LONGLONG lOff, UINT nFrom) {
  // Indexed by SeekPosition, so the order must match its values 0, 1 and 2.
  static constexpr int kWhence[] = {SEEK_SET, SEEK_CUR, SEEK_END};
  if (nFrom > end) AfxThrowInvalidArgException();
  const off_t position = ::lseek(fd_, static_cast<off_t>(lOff), kWhence[nFrom]);
  if (position < 0) Fail();
  return static_cast<ULONGLONG>(position);
}

ULONGLONG FileByteStream::GetLength() const {
  struct stat info;
  if (::fstat(fd_, &info) != 0) Fail();
  return static_cast<ULONGLONG>(info.st_size);
}

}  // namespace pl
