/*
 * Asks an optional movie library, kept below the program's configuration folder, what kind of
 * object a movie is, and works out where an element's temporary files go. One static handle is
 * shared by loading, unloading and querying. A query makes the page's link absolute, drops its
 * query string, loads the library when it is first needed and converts text to and from the ANSI
 * code page around the call. Unloading clears the handle, so a later query loads the library
 * afresh.
 */
#include <string>
#include <vector>

#include "foundation/config/app_folders.h"
#include "foundation/files/file_url_paths.h"
#include "foundation/urls/url_escape.h"
#include "foundation/urls/url_links.h"
#include "media/swf/swf_pictures.h"
#include "platform/base/strings/utf.h"
#include "platform/base/system/library.h"
#include "platform/fs/file_ops.h"
#include "platform/fs/native_path.h"
#include "platform/text/multibyte.h"

namespace {

constexpr UINT kSwfConfigurationFolderName = 3070;
constexpr UINT kSwfExtensionFolderName = 3045;
constexpr int kSwfKindCapacity = 256;
constexpr int kSwfModulePathCapacity = 4096;

using SwfObjectTypeCall = int (*)(const char* url, char* kind, int capacity);
using SwfTerminateCall = void (*)();

HMODULE& SwfFileLibrary() {
  static HMODULE library = nullptr;
  return library;
}

CString SwfProgramFolder() {
  char16_t module[kSwfModulePathCapacity] = {};
  const DWORD length = GetModuleFileNameW(nullptr, module, kSwfModulePathCapacity);
  // A path that did not fit is reported as the full capacity, so it is refused just like a failed
  // call.
  if (length == 0 || length >= kSwfModulePathCapacity) return CString();
  const CString path(module, static_cast<int>(length));
  return path.Left(path.ReverseFind(u'\\') + 1);
}

std::string SwfAnsiText(const CString& text) {
  // The first call only counts the bytes. The length is passed explicitly, so no terminator is
  // counted, and an empty text gives 0 and with it an empty string.
  const int needed = WideCharToMultiByte(CP_ACP, 0, text.GetString(), text.GetLength(), nullptr, 0, nullptr, nullptr);
  std::string bytes(static_cast<size_t>(needed > 0 ? needed : 0), '\0');
  if (needed > 0)
    WideCharToMultiByte(CP_ACP, 0, text.GetString(), text.GetLength(), bytes.data(), needed, nullptr, nullptr);
  return bytes;
}

}  // namespace

HMODULE LoadSWFFileLibrary() {
  HMODULE& library = SwfFileLibrary();
  // Only a successful load is remembered: after a failure the handle is still null and the next
  // call tries again.
  if (library) return library;
  CString configuration;
  CString extensions;
  configuration.LoadString(kSwfConfigurationFolderName);
  extensions.LoadString(kSwfExtensionFolderName);
  const CString path = SwfProgramFolder() + configuration + u"\\" + extensions + u"\\" + u"SWFFile" + u".dll";
  // The library layer takes native paths; a missing ".dll" is looked for
  // as this system's ".so".
  std::string native;
  if (pl::ToNative(path.View(), pl::PathLookup::kCreate, native) != ERROR_SUCCESS) return nullptr;
  library = LoadLibraryW(pl::FromUtf8(native).c_str());
  return library;
}

void UnloadSWFFileLibrary() {
  HMODULE& library = SwfFileLibrary();
  if (!library) return;
  // The closing call is optional and has to come before FreeLibrary, while the library's code is
  // still mapped.
  if (auto terminate = reinterpret_cast<SwfTerminateCall>(GetProcAddress(library, "Terminate"))) terminate();
  FreeLibrary(library);
  library = nullptr;
}

// kind is assigned only on success; on each false return the caller keeps the value it had.
bool QuerySWFObjectType(const CString& source, const CString& pageURL, const CString& siteRootURL, CString& kind) {
  CString unescaped;
  UnescapeURL(source, unescaped, nullptr, -1);
  CString movie;
  MakeAbsoluteURL(pageURL.IsEmpty() ? nullptr : pageURL.GetString(),
                  siteRootURL.IsEmpty() ? nullptr : siteRootURL.GetString(), unescaped, movie);
  StripURLQuery(movie);
  if (movie.IsEmpty()) return false;
  HMODULE library = LoadSWFFileLibrary();
  auto objectType =
      library ? reinterpret_cast<SwfObjectTypeCall>(GetProcAddress(library, "GetSWFObjectType")) : nullptr;
  if (!objectType) return false;
  char name[kSwfKindCapacity] = {};
  const std::string url = SwfAnsiText(movie);
  if (objectType(url.c_str(), name, kSwfKindCapacity) == 0) return false;
  name[kSwfKindCapacity - 1] = '\0';
  // With a length of -1 the count includes the terminator. If the conversion fails, the one zero
  // character makes text read as empty.
  const int needed = MultiByteToWideChar(CP_ACP, 0, name, -1, nullptr, 0);
  std::u16string text(static_cast<size_t>(needed > 0 ? needed : 1), u'\0');
  if (needed > 0) MultiByteToWideChar(CP_ACP, 0, name, -1, text.data(), needed);
  kind = CString(text.c_str());
  return true;
}

CString GetVyrelElementTempFolder(const CString& elementPath) {
  const CString elements = GetAppConfigurationFolder() + u"Objects" + u"\\" + u"VyrelElements" + u"\\";
  const int slash = elementPath.ReverseFind(u'\\');
  const CString folder = elementPath.Left(slash + 1);
  CString name = elementPath.Mid(slash + 1);
  const int dot = name.ReverseFind(u'.');
  if (dot >= 0) name = name.Left(dot);
  // The element's sub-folder keeps its place under the temporary folder.
  const int at = folder.Find(elements);
  const CString sub = at >= 0 ? folder.Mid(at + elements.GetLength()) : CString();
  return GetTempFolder() + u"VyrelElements" + u"\\" + sub + name + u"\\";
}
