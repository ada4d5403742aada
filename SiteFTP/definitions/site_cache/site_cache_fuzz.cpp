// libFuzzer target for the site cache file (replayed over its seeds as a
// test): any bytes either load into a cache whose links agree with both of
// their ends' lists, which then writes and reads back unchanged, or are
// unreadable, leaving the manager empty; nothing leaks or is freed twice.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "SiteFTP/definitions/site_cache/site_file.h"
#include "SiteFTP/definitions/site_cache/site_link.h"
#include "SiteFTP/definitions/site_cache/site_mgr.h"
#include "SiteFTP/definitions/site_info.h"
#include "SiteFTP/definitions/site_list.h"
#include "platform/base/objects/archive.h"
#include "platform/base/objects/byte_stream.h"

namespace {

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

CSiteInfo* Site() {
  static CSiteInfo* site = [] {
    CSiteInfo alpha;
    alpha.m_SiteName = u"Alpha";
    alpha.m_UseCache = false;
    return CSites::Get().Add(std::move(alpha));
  }();
  return site;
}

bool Load(SiteMgr& manager, const std::vector<BYTE>& bytes) {
  pl::MemoryByteStream stream(bytes);
  try {
    CArchive ar(&stream, CArchive::load, 4096);
    manager.Serialize(ar);
    ar.Close();
  } catch (CException* e) {
    e->Delete();
    return false;
  }
  return true;
}

std::vector<BYTE> Store(SiteMgr& manager) {
  pl::MemoryByteStream stream;
  CArchive ar(&stream, CArchive::store, 4096);
  manager.Serialize(ar);
  ar.Close();
  return stream.Bytes();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  SiteMgr* manager = SiteMgr::GetForSite(Site(), true);
  if (!Load(*manager, std::vector<BYTE>(data, data + size))) {
    Check(manager->GetFileCount() == 0);
  } else {
    for (const SiteFile* node : manager->GetFilesInOrder()) {
      for (const SiteLink* link : node->Outgoing()) Check(link->GetSource() == node);
      for (const SiteLink* link : node->Incoming()) Check(link->GetTarget() == node);
    }
    const std::vector<BYTE> written = Store(*manager);
    manager->ClearCache();
    Check(Load(*manager, written));
    Check(Store(*manager) == written);
  }
  manager->Release();
  return 0;
}
