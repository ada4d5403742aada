#include "SiteFTP/definitions/site_list.h"

CSites& CSites::Get() {
  static CSites sites;
  return sites;
}

CSiteInfo* CSites::GetAt(int index) const {
  if (index < 0 || index >= GetCount()) return nullptr;
  return sites_[static_cast<size_t>(index)].get();
}

CSiteInfo* CSites::Add(CSiteInfo site) {
  sites_.push_back(std::make_unique<CSiteInfo>(std::move(site)));
  ++changeCount_;
  return sites_.back().get();
}

void CSites::RemoveAll() {
  sites_.clear();
  ++changeCount_;
}
