/*
 * Checks which program the pages run in and asks the system's theme library to draw a page's
 * background.
 */
#include "printer/support/ui/page_host.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/base/system/library.h"
#include "platform/fs/file_ops.h"

namespace {

constexpr DWORD kProgramPathLimit = 1024;

}  // namespace

bool IsHostProcessExplorer() {
  std::vector<char16_t> path(kProgramPathLimit, u'\0');
  const DWORD length = GetModuleFileNameW(nullptr, path.data(), kProgramPathLimit);
  // The call returns the buffer's size for a path that was cut, and 0 on failure, which leaves an
  // empty name and so the answer false.
  std::u16string program(path.data(), std::min(length, kProgramPathLimit));
  std::transform(program.begin(), program.end(), program.begin(),
                 [](char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; });
  return program.find(u"explorer.exe") != std::u16string::npos;
}

bool EnableDialogThemeTexture(HWND window, DWORD flags) {
  const HMODULE theme = LoadLibraryW(u"UxTheme.dll");
  if (!theme) return false;
  using EnableTexture = long (*)(HWND, DWORD);
  // Looked up at run time, so the module still loads on a system without the library or the
  // function.
  const auto enable = reinterpret_cast<EnableTexture>(GetProcAddress(theme, "EnableThemeDialogTexture"));
  // Zero is S_OK, the one result taken as success.
  const bool enabled = enable && enable(window, flags) == 0;
  FreeLibrary(theme);
  return enabled;
}
