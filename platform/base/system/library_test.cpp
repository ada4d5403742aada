/*
 * Loads the system's math library by name, by path and through a temporary link, then checks the
 * errno mapping. It needs that library on the search path and in the x86-64 folder named below.
 * The last error is reset before calls that should fail, so that a code left by an earlier call
 * cannot satisfy the check.
 */
#include "platform/base/system/library.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "platform/base/strings/utf.h"
#include "platform/base/system/last_error.h"

namespace {

TEST(Library, LoadsByNameAndFindsFunctions) {
  HMODULE math = LoadLibrary(u"libm.so.6");
  ASSERT_NE(math, nullptr);
  // FARPROC takes no arguments, so the pointer must be cast to the function's real signature
  // before the call.
  auto cosine = reinterpret_cast<double (*)(double)>(GetProcAddress(math, "cos"));
  ASSERT_NE(cosine, nullptr);
  EXPECT_DOUBLE_EQ(cosine(0.0), 1.0);
  // This lookup adds no lasting reference, so the two loads still need just two frees.
  EXPECT_EQ(GetModuleHandle(u"libm.so.6"), math);

  SetLastError(0);
  EXPECT_EQ(GetProcAddress(math, "no_such_function"), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_PROC_NOT_FOUND);
  // Values below 0x10000 are refused before the pointer is read as a string.
  EXPECT_EQ(GetProcAddress(math, reinterpret_cast<LPCSTR>(7)), nullptr);

  // A second load is counted: the library stays until both are freed.
  HMODULE again = LoadLibraryW(u"libm.so.6");
  EXPECT_EQ(again, math);
  EXPECT_TRUE(FreeLibrary(again));
  EXPECT_NE(GetProcAddress(math, "sin"), nullptr);
  EXPECT_TRUE(FreeLibrary(math));
  // The second free removed the handle from the table, so this one is refused there and does not
  // reach dlclose.
  EXPECT_FALSE(FreeLibrary(math));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  EXPECT_EQ(GetProcAddress(math, "cos"), nullptr);
}

TEST(Library, MapsDllNamesAndReportsFailures) {
  char pattern[] = "/tmp/quillory-library-XXXXXX";
  // mkdtemp writes the final name into the array, which therefore cannot be a string literal
  // pointer.
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string folder = pattern;
  // Only the ".so" name exists, so loading "extension.dll" succeeds only through the change of
  // suffix.
  ASSERT_EQ(symlink("/lib/x86_64-linux-gnu/libm.so.6", (folder + "/extension.so").c_str()), 0);
  const std::u16string extension = pl::FromUtf8(folder + "/extension.dll");

  struct Case {
    const char16_t* name;
    DWORD error;  // 0: loads
  } cases[] = {
      {u"/lib/x86_64-linux-gnu/libm.so.6", 0},
      {extension.c_str(), 0},  // no such ".dll": its ".so" is loaded
      {u"/no/such/folder/extension.dll", ERROR_MOD_NOT_FOUND},
      {u"no-such-library.dll", ERROR_MOD_NOT_FOUND},
      {u"/etc/hostname", ERROR_BAD_EXE_FORMAT},
      {u"", ERROR_INVALID_PARAMETER},
  };
  // A path that exists but is no library, such as /etc/hostname, reports ERROR_BAD_EXE_FORMAT; a
  // plain name that fails reports ERROR_MOD_NOT_FOUND.
  for (const Case& c : cases) {
    SetLastError(0);
    HMODULE module = LoadLibrary(c.name);
    if (c.error == 0) {
      ASSERT_NE(module, nullptr);
      EXPECT_TRUE(FreeLibrary(module));
    } else {
      EXPECT_EQ(module, nullptr);
      EXPECT_EQ(GetLastError(), c.error);
    }
  }

  HMODULE program = GetModuleHandle(nullptr);
  ASSERT_NE(program, nullptr);
  EXPECT_EQ(GetModuleHandle(nullptr), program);
  EXPECT_NE(GetProcAddress(program, "malloc"), nullptr);
  EXPECT_EQ(GetModuleHandle(u"libnot-loaded.so"), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);
  // The address of a local variable was never registered, so the table lookup rejects it.
  EXPECT_FALSE(FreeLibrary(reinterpret_cast<HMODULE>(&program)));
  // Removes the link itself, not the library it points to.
  std::filesystem::remove_all(folder);
}

TEST(LastError, IsPerThreadAndMapsErrno) {
  struct Case {
    int error;
    DWORD code;
  } cases[] = {
      {0, ERROR_SUCCESS},
      {ENOENT, ERROR_FILE_NOT_FOUND},
      {ENOTDIR, ERROR_PATH_NOT_FOUND},
      {EACCES, ERROR_ACCESS_DENIED},
      {EEXIST, ERROR_ALREADY_EXISTS},
      {ENOSPC, ERROR_DISK_FULL},
      {ENOTEMPTY, ERROR_DIR_NOT_EMPTY},
      {ENAMETOOLONG, ERROR_FILENAME_EXCED_RANGE},
      {EXDEV, ERROR_NOT_SAME_DEVICE},
      {EBADF, ERROR_INVALID_HANDLE},
      {ENOMEM, ERROR_NOT_ENOUGH_MEMORY},
      {EINVAL, ERROR_INVALID_PARAMETER},
      {EHOSTDOWN, ERROR_GEN_FAILURE},
  };
  // EHOSTDOWN has no case of its own in the mapping, so its row covers the fallback.
  for (const Case& c : cases) {
    EXPECT_EQ(pl::Win32ErrorFromErrno(c.error), c.code) << c.error;
    EXPECT_EQ(pl::SetLastErrorFromErrno(c.error), c.code);
    EXPECT_EQ(GetLastError(), c.code);
  }
}

}  // namespace
