/*
 * Loads the player library on demand, exchanges function tables with it and keeps the list of live
 * player windows. CreateInstance triggers Load, makes a record that ties library and window
 * together, and attaches both sides; DestroyInstance undoes this. The window list also decides
 * whether script may run, judged by the addresses of the movies. Calls into the library go through
 * the table it filled, which is emptied when the library is freed.
 */
#include "media/player/vyrel_player_manager.h"

#include <algorithm>
#include <memory>
#include <string>

#include "extensions-ui/js_mfc_doc.h"
#include "foundation/config/app_folders.h"
#include "foundation/config/config_folder_iterator.h"
#include "foundation/config/config_overlay.h"
#include "foundation/files/file_url_paths.h"
#include "media/player/player_instance.h"
#include "media/player/vyrel_player_host_table.h"
#include "platform/base/strings/utf.h"
#include "platform/base/system/library.h"
#include "platform/fs/file_ops.h"
#include "platform/fs/native_path.h"
#include "platform/res/resource_library.h"

namespace {

constexpr DWORD kVyrelAnyFileType = 0x2A2A2A2A;  // "****"
constexpr DWORD kVyrelIteratorFlags = 2;
constexpr int kVyrelPathCapacity = 4096;

std::unique_ptr<VyrelPlayerManager>& TheVyrelPlayerManager() {
  static std::unique_ptr<VyrelPlayerManager> manager;
  return manager;
}

// The player asks nothing of the host beyond its table.
int VyrelHostOperation(VyrelPlayerRecord*, int, void*) { return 0; }

CString VyrelProgramFolder() {
  char16_t module[kVyrelPathCapacity] = {};
  const DWORD length = GetModuleFileNameW(nullptr, module, kVyrelPathCapacity);
  // A length of 0 means failure and one equal to the capacity means a cut path; both give an empty
  // folder.
  if (length == 0 || length >= kVyrelPathCapacity) return CString();
  const CString path(module, static_cast<int>(length));
  return path.Left(path.ReverseFind(u'\\') + 1);
}

CString VyrelFullPath(const CString& path) {
  char16_t full[kVyrelPathCapacity] = {};
  const DWORD length = GetFullPathNameW(path.GetString(), kVyrelPathCapacity, full, nullptr);
  // For a path that does not fit, the call returns the size it needs, which is at least the
  // capacity, so the text is not used.
  return length > 0 && length < kVyrelPathCapacity ? CString(full, static_cast<int>(length)) : CString();
}

// A movie of the configuration folder: the program's copy or the user's.
bool IsConfigurationMovie(const CString& address) {
  if (address.IsEmpty()) return false;
  CString path;
  if (address.Left(5).CompareNoCase(u"file:") == 0)
    URLToPath(address, path);
  else
    path = address;
  // Making the path full resolves its ".." parts before it is compared: C:\Conf\..\x.vyr becomes
  // C:\x.vyr and no longer begins with C:\Conf\.
  path = VyrelFullPath(path);
  if (path.IsEmpty()) return false;
  if (IsInAppConfigurationFolder(path)) return true;
  CString userFolder;
  if (!GetUserConfigurationPath(GetAppConfigurationFolder(), userFolder, false) || userFolder.IsEmpty()) return false;
  userFolder = VyrelFullPath(userFolder);
  // The closing backslash makes the comparison stop at a folder's end. Without it a folder named
  // Conf2 would count as lying in Conf.
  if (userFolder.Right(1) != u"\\") userFolder += u"\\";
  return path.Left(userFolder.GetLength()).CompareNoCase(userFolder) == 0;
}

}  // namespace

VyrelPlayerManager::VyrelPlayerManager() { FillVyrelHostTable(host_); }

VyrelPlayerManager::~VyrelPlayerManager() { Unload(); }

bool VyrelPlayerManager::Load() {
  if (module_) return true;
  // A document left by an earlier failed load is used again, not made twice.
  if (!scriptDocument_) {
    scriptDocument_ = new JSMfcDoc;
    if (!scriptDocument_->OnNewDocument()) {
      delete scriptDocument_;
      scriptDocument_ = nullptr;
      return false;
    }
  }
  ConfigFolderIterator copies;
  copies.SetPattern(VyrelProgramFolder() + u"Configuration\\Vyrel Player\\VyrelPlayerW.dll", kVyrelAnyFileType,
                    kVyrelAnyFileType, kVyrelIteratorFlags);
  CString path;
  if (copies.First()) copies.GetPath(path);
  if (path.IsEmpty()) return false;
  std::string native;
  if (pl::ToNative(path.View(), pl::PathLookup::kExisting, native) != ERROR_SUCCESS) return false;
  HMODULE module = LoadLibraryW(pl::FromUtf8(native).c_str());
  if (!module) return false;
  auto initialize = reinterpret_cast<VyrelInitializeCall>(GetProcAddress(module, "ExternalPlayer_Initialize"));
  auto setCallbacks = reinterpret_cast<VyrelSetCallbacksCall>(GetProcAddress(module, "SetQVExecuteCallbacks"));
  // The entry is read when the lambda is called, not here, because the table is still empty until
  // initialize has filled it.
  auto load = [this] { return reinterpret_cast<int (*)()>(player_.entries[kVyrelLoad]); };
  // The order matters: initialize fills the table, then the load entry is looked up, then called.
  // On failure the table is emptied too, since its pointers lead into the library about to be
  // freed.
  if (!initialize || initialize(&host_, &player_) != 0 || !load() || load()() != 0 || !setCallbacks) {
    player_ = VyrelPlayerTable{};
    FreeLibrary(module);
    return false;
  }
  setCallbacks(&QVExecute, &VyrelHostOperation, nullptr, nullptr, nullptr);
  // Set last, so IsLoaded is true only after all the steps above succeeded.
  module_ = module;
  return true;
}

void VyrelPlayerManager::Unload() {
  if (module_) {
    // The library's own unload must run while its code is still mapped, so it comes before
    // FreeLibrary.
    if (auto unload = reinterpret_cast<int (*)()>(player_.entries[kVyrelUnload])) unload();
    FreeLibrary(module_);
    module_ = nullptr;
    player_ = VyrelPlayerTable{};
  }
  // Made by a load that then failed, the document goes too.
  if (scriptDocument_) {
    scriptDocument_->OnCloseDocument();
    scriptDocument_ = nullptr;
  }
}

VyrelPlayerRecord* VyrelPlayerManager::CreateInstance(PlayerInstance* host) {
  if (!module_ && !Load()) return nullptr;
  // The host is in the record before the library hears of it, so a call back through the host
  // table during the next step already finds its window.
  auto* record = new VyrelPlayerRecord{0, host};
  if (auto made = reinterpret_cast<int (*)(VyrelPlayerRecord*, int)>(player_.entries[kVyrelInstanceMade]))
    made(record, static_cast<int>(sizeof(VyrelPlayerRecord)));
  host->Attach(module_, record, &player_);
  if (auto moduleInstance =
          reinterpret_cast<int (*)(VyrelPlayerRecord*, HINSTANCE)>(player_.entries[kVyrelModuleInstance]))
    moduleInstance(record, pl::ProgramResourceHandle());
  instances_.push_back(host);
  return record;
}

void VyrelPlayerManager::DestroyInstance(VyrelPlayerRecord* record) {
  if (!record) return;
  // After Unload the table is empty and the library is not told, but the record is still taken off
  // the list and deleted.
  if (module_)
    if (auto ended = reinterpret_cast<int (*)(VyrelPlayerRecord*)>(player_.entries[kVyrelInstanceEnded])) ended(record);
  instances_.erase(std::remove(instances_.begin(), instances_.end(), record->host), instances_.end());
  // The window lets go of the record and the table before the record is deleted, so it keeps no
  // dangling pointer.
  if (record->host) record->host->Attach(nullptr, nullptr, nullptr);
  delete record;
}

// Windows without a movie do not count. One configuration movie beside an empty window gives true,
// adding a movie from elsewhere gives false, and no movie at all gives false.
bool VyrelPlayerManager::MoviesMayRunScript() const {
  bool playing = false;
  for (const PlayerInstance* instance : instances_) {
    if (instance->MovieAddress().IsEmpty()) continue;
    if (!IsConfigurationMovie(instance->MovieAddress())) return false;
    playing = true;
  }
  return playing;
}

VyrelPlayerManager* GetPlayerManager(bool create) {
  std::unique_ptr<VyrelPlayerManager>& manager = TheVyrelPlayerManager();
  if (!manager && create) manager = std::make_unique<VyrelPlayerManager>();
  return manager.get();
}

void UnloadVyrelPlayer() {
  // The manager itself stays, so a later CreateInstance would load the library again.
  if (VyrelPlayerManager* manager = GetPlayerManager(false)) manager->Unload();
}
