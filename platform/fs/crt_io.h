// The C-runtime file calls on wide (Windows-form) paths that extension
// libraries use. Flags and modes take their C-runtime values (_O_CREAT is
// 0x100, not the POSIX value); results are POSIX descriptors and streams,
// and errno values are POSIX ones. Files are always binary: _O_TEXT, "t" and
// "ccs=" change nothing.
#pragma once

#include <stdio.h>
#include <sys/stat.h>  // st_atime and friends are macros over st_atim

#include <cstdint>

#include "platform/base/system/windef.h"

constexpr int _O_RDONLY = 0x0000;
constexpr int _O_WRONLY = 0x0001;
constexpr int _O_RDWR = 0x0002;
constexpr int _O_APPEND = 0x0008;
constexpr int _O_RANDOM = 0x0010;
constexpr int _O_SEQUENTIAL = 0x0020;
constexpr int _O_TEMPORARY = 0x0040;
constexpr int _O_NOINHERIT = 0x0080;
constexpr int _O_CREAT = 0x0100;
constexpr int _O_TRUNC = 0x0200;
constexpr int _O_EXCL = 0x0400;
constexpr int _O_SHORT_LIVED = 0x1000;
constexpr int _O_TEXT = 0x4000;
constexpr int _O_BINARY = 0x8000;

constexpr int _S_IFMT = 0xF000;
constexpr int _S_IFDIR = 0x4000;
constexpr int _S_IFCHR = 0x2000;
constexpr int _S_IFREG = 0x8000;
constexpr int _S_IREAD = 0x0100;
constexpr int _S_IWRITE = 0x0080;
constexpr int _S_IEXEC = 0x0040;

// The C runtime's status record; sizes are 64-bit. The time fields are
// read as st_atime, st_mtime and st_ctime.
struct _stat {
  std::uint32_t st_dev;
  std::uint64_t st_ino;
  std::uint16_t st_mode;  // _S_IF* with _S_IREAD/_S_IWRITE/_S_IEXEC repeated for group and others
  std::int16_t st_nlink;
  std::int16_t st_uid;
  std::int16_t st_gid;
  std::uint32_t st_rdev;
  std::int64_t st_size;
  struct timespec st_atim;
  struct timespec st_mtim;
  struct timespec st_ctim;
};

// -1 with errno on failure; pmode's _S_IWRITE missing makes a read-only file.
int _wopen(LPCWSTR filename, int oflag, int pmode = _S_IREAD | _S_IWRITE);
// The 8-bit form takes UTF-8.
int _open(const char* filename, int oflag, int pmode = _S_IREAD | _S_IWRITE);
FILE* _wfopen(LPCWSTR filename, LPCWSTR mode);
int _wstat(LPCWSTR path, struct _stat* buffer);
// mode 0 exists, 2 writable, 4 readable, 6 both.
int _waccess(LPCWSTR path, int mode);
int _wunlink(LPCWSTR filename);
// Fails with EACCES when the new name exists, as the C runtime does.
int _wrename(LPCWSTR oldname, LPCWSTR newname);
int _wmkdir(LPCWSTR dirname);
int _wrmdir(LPCWSTR dirname);

int _close(int fd);
int _read(int fd, void* buffer, unsigned int count);
int _write(int fd, const void* buffer, unsigned int count);
long _lseek(int fd, long offset, int origin);
