/*
 * Finds the module's resource script through the address of its own code, loads it on first use
 * and reads numbered strings from it.
 */
#include "printer/support/ui/ui_resources.h"

#include <dlfcn.h>

#include <filesystem>
#include <vector>

#include "platform/base/strings/utf.h"
#include "platform/res/resource_library.h"

namespace {

// The script named as the module is, with ".rc" for its extension.
HINSTANCE LoadUiDriverScript() {
  Dl_info info{};
  // An address inside this module makes dladdr name the module's own file, not the host program's.
  if (!dladdr(reinterpret_cast<void*>(&LoadUiDriverScript), &info) || !info.dli_fname) return nullptr;
  std::filesystem::path script(info.dli_fname);
  script.replace_extension(".rc");
  const std::u16string path = pl::FromUtf8(script.string());
  return pl::LoadResourceLibrary(path.c_str());
}

}  // namespace

HINSTANCE UiDriverInstance() {
  // The load is tried once, so a null from a failed load is kept for later calls too.
  static const HINSTANCE instance = LoadUiDriverScript();
  return instance;
}

std::u16string LoadUiString(UINT id, int limit) {
  HINSTANCE instance = UiDriverInstance();
  if (!instance || limit < 1) return {};
  std::vector<char16_t> text(static_cast<size_t>(limit), u'\0');
  const int length = LoadStringW(instance, id, text.data(), limit);
  return length > 0 ? std::u16string(text.data(), static_cast<size_t>(length)) : std::u16string();
}
