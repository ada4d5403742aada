#include "workflow/workspace/publish/dependent_publishing.h"

#include <algorithm>
#include <map>
#include <vector>

namespace {

bool IsStyleSheetAddress(const CString& address) {
  const int dot = address.ReverseFind(u'.');
  return dot > address.ReverseFind(u'/') && address.Mid(dot + 1).CompareNoCase(u"css") == 0;
}

}  // namespace

bool SetsIntersect(const std::set<CString>& a, const std::set<CString>& b) {
  // A file has few referrers while the publish set may hold hundreds of
  // pages: the smaller set is looked up in the larger one.
  const std::set<CString>& fewer = a.size() <= b.size() ? a : b;
  const std::set<CString>& more = a.size() <= b.size() ? b : a;
  return std::any_of(fewer.begin(), fewer.end(), [&](const CString& item) { return more.count(item) != 0; });
}

void AddReferencedLocalFiles(const DependentFileList& records, std::set<CString>& publishSet,
                             const std::function<bool(const DependentFile&)>& takeDraft) {
  // Repeating passes until one adds nothing takes one pass per link of a
  // chain; following each address to the files that name it as a referrer
  // reaches the same files once each.
  std::map<CString, std::vector<const CString*>> namedBy;
  for (const DependentFile& record : records) {
    const bool candidate = record.kind == kTargetLocalFile || record.kind == kTargetPlacedNewPage ||
                           (record.kind == kTargetDraft && takeDraft(record));
    if (!candidate) continue;
    for (const CString& referrer : record.referrers) namedBy[referrer].push_back(&record.url);
  }
  std::vector<CString> reached(publishSet.begin(), publishSet.end());
  while (!reached.empty()) {
    const auto found = namedBy.find(reached.back());
    reached.pop_back();
    if (found == namedBy.end()) continue;
    for (const CString* address : found->second)
      if (publishSet.insert(*address).second) reached.push_back(*address);
  }
}

void ApplyRenames(DependentFileList& records, const std::vector<std::pair<CString, CString>>& renames) {
  for (const auto& [from, to] : renames) {
    for (DependentFile& record : records) {
      if (record.url == from) record.url = to;
      if (record.referrers.erase(from) != 0) record.referrers.insert(to);
    }
  }
}

std::vector<size_t> PublishOrder(const DependentFileList& records) {
  std::vector<size_t> order;
  const auto pass = [&](const std::function<bool(const DependentFile&)>& wanted) {
    for (size_t i = 0; i < records.size(); ++i)
      if (!records[i].url.IsEmpty() && wanted(records[i])) order.push_back(i);
  };
  pass([](const DependentFile& r) { return r.isDependent != 0 && !IsStyleSheetAddress(r.url); });
  pass([](const DependentFile& r) { return IsStyleSheetAddress(r.url); });
  pass([](const DependentFile& r) { return r.isDependent == 0 && !IsStyleSheetAddress(r.url); });
  return order;
}
