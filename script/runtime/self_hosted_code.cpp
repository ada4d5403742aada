/*
 * Supplies the engine's encoded library code from the first source that has it: bytes kept in the
 * process, the file cache, or a parse made on a side thread. CachedSelfHostedCode makes that
 * choice and joins the side thread, while KeepSelfHostedCode takes the bytes of a start that had
 * to parse for itself. Both store newly encoded bytes in the file cache for a later run.
 */
#include "script/runtime/self_hosted_code.h"

#include <dlfcn.h>
#include <jsapi.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

#include "foundation/config/file_cache.h"
#include "platform/base/strings/cstring.h"
#include "platform/base/strings/utf.h"
#include "platform/base/system/windef.h"
#include "script/runtime/byte_units.h"

namespace {

constexpr char16_t kSelfHostedCodeKind[] = u"Engine self-hosted code";

struct Kept {
  std::vector<std::uint8_t> bytes;
  bool looked = false;  // the file cache was asked
};

Kept& KeptCode() {
  // Never freed, so the bytes that a returned span points to survive the destruction of statics at
  // exit.
  static auto* kept = new Kept;
  return *kept;
}

// The parse of ParseSelfHostedCodeAside: its bytes are written by its thread
// only and read once it is joined.
struct Aside {
  std::thread parse;
  std::vector<std::uint8_t> bytes;
  // Made after the engine's initialisation, so gone before its shutdown.
  ~Aside() {
    if (parse.joinable()) parse.join();
  }
};

Aside& AsideParse() {
  static Aside aside;
  return aside;
}

// The engine's writer callback has no parameter for a destination, so EncodeSelfHostedCode sets
// this around its call. Being per thread, it keeps an encoding on the side thread apart from other
// threads.
thread_local std::vector<std::uint8_t>* encodedHere = nullptr;

bool KeepEncodedHere(JSContext*, JS::SelfHostedCache encoded) {
  encodedHere->assign(encoded.begin(), encoded.end());
  return true;
}

CString Packed(JS::SelfHostedCache bytes) {
  std::u16string units;
  AppendBytesAsUnits(units, bytes.data(), bytes.size());
  return CString(units.data(), static_cast<int>(units.size()));
}

// The engine's library file and its time.
bool CodeKey(CString& path, ULONGLONG& time) {
  Dl_info info{};
  // The address of an engine function leads to the file it was loaded from; a replaced library has
  // another time, so the old entry no longer matches.
  if (!dladdr(reinterpret_cast<void*>(&JS_GetImplementationVersion), &info) || !info.dli_fname) return false;
  std::error_code error;
  const auto written = std::filesystem::last_write_time(info.dli_fname, error);
  if (error) return false;
  path = CString(pl::FromUtf8(info.dli_fname).c_str());
  time = static_cast<ULONGLONG>(written.time_since_epoch().count());
  return true;
}

}  // namespace

void StoreSelfHostedCode(JS::SelfHostedCache encoded) {
  CString path;
  ULONGLONG time = 0;
  if (CodeKey(path, time)) WriteFileCacheEntry(path, time, kSelfHostedCodeKind, Packed(encoded));
}

bool LoadStoredSelfHostedCode(std::vector<std::uint8_t>& bytes) {
  CString path;
  ULONGLONG time = 0;
  CString text;
  if (CodeKey(path, time) && ReadFileCacheEntry(path, time, kSelfHostedCodeKind, text) &&
      ReadBytesFromUnits(text.View(), bytes) && !bytes.empty())
    return true;
  // A damaged entry may have left some bytes behind, and callers take non-empty bytes as usable.
  bytes.clear();
  return false;
}

JS::SelfHostedCache CachedSelfHostedCode() {
  Kept& kept = KeptCode();
  if (kept.bytes.empty() && !kept.looked) {
    // Set before the lookup, so a miss is not looked up again at later starts.
    kept.looked = true;
    LoadStoredSelfHostedCode(kept.bytes);
  }
  Aside& aside = AsideParse();
  if (aside.parse.joinable()) {
    aside.parse.join();
    // Bytes already kept win over the parsed ones: replacing them would leave earlier spans
    // dangling.
    if (kept.bytes.empty() && !aside.bytes.empty()) {
      kept.bytes = std::move(aside.bytes);
      StoreSelfHostedCode(JS::SelfHostedCache(kept.bytes.data(), kept.bytes.size()));
    }
  }
  return JS::SelfHostedCache(kept.bytes.data(), kept.bytes.size());
}

void ParseSelfHostedCodeAside() {
  Aside& aside = AsideParse();
  // The thread is tested first because CachedSelfHostedCode would join a running parse and so
  // block this caller.
  if (aside.parse.joinable() || !CachedSelfHostedCode().empty()) return;
  aside.parse = std::thread([&aside] { aside.bytes = EncodeSelfHostedCode(); });
}

std::vector<std::uint8_t> EncodeSelfHostedCode() {
  std::vector<std::uint8_t> bytes;
  JSContext* cx = JS_NewContext(JS::DefaultHeapMaxBytes);
  if (!cx) return bytes;
  encodedHere = &bytes;
  // Partial output of a failed start is dropped, so empty is the one sign of failure.
  if (!JS::InitSelfHostedCode(cx, JS::SelfHostedCache(), KeepEncodedHere)) bytes.clear();
  encodedHere = nullptr;
  JS_DestroyContext(cx);
  return bytes;
}

bool KeepSelfHostedCode(JSContext*, JS::SelfHostedCache encoded) {
  // Called only by a start that had no code: nothing decoded refers to the
  // bytes replaced.
  KeptCode().bytes.assign(encoded.begin(), encoded.end());
  StoreSelfHostedCode(encoded);
  return true;
}
