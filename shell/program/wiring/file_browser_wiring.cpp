#include "shell/program/wiring/file_browser_wiring.h"

#include "platform/shell/shell_file_info.h"
#include "siteviews/files/file_browser_services.h"

namespace {

// FILE_ATTRIBUTE_NORMAL with SHGFI_USEFILEATTRIBUTES: the extension alone
// decides, the file need not exist.
CString DesktopTypeNameOfExtension(const CString& extension) {
  SHFILEINFOW info{};
  if (!SHGetFileInfoW(extension.GetString(), 0x80, &info, sizeof(info), SHGFI_TYPENAME | SHGFI_USEFILEATTRIBUTES))
    return CString();
  return CString(info.szTypeName);
}

}  // namespace

void WireFileBrowser() { GetFileBrowserServices().shellTypeName = &DesktopTypeNameOfExtension; }

void UnwireFileBrowser() { GetFileBrowserServices().shellTypeName = nullptr; }
