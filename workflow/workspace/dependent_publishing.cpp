/*
 * Settles which files are published together and in what order. The publish set grows along the
 * records' referrers, renames are carried into both addresses and referrers, and the order comes
 * back as indexes into the list, which hold only while the list keeps its order.
 */
#include "workflow/workspace/dependent_publishing.h"

#include <algorithm>

namespace {

// The dot must follow the last slash: "a.css/page" is no style sheet.
bool IsStyleSheetAddress(const CString& address) {
  const int dot = address.ReverseFind(u'.');
  return dot > address.ReverseFind(u'/') && address.Mid(dot + 1).CompareNoCase(u"css") == 0;
}

}  // namespace

bool SetsIntersect(const std::set<CString>& a, const std::set<CString>& b) {
  for (auto left = a.begin(), right = b.begin(); left != a.end() && right != b.end();) {
    if (*left < *right)
      ++left;
    else if (*right < *left)
      ++right;
    else
      return true;
  }
  return false;
}

void AddReferencedLocalFiles(const DependentFileList& records, std::set<CString>& publishSet,
                             const std::function<bool(const DependentFile&)>& takeDraft) {
  // Passes repeat until one adds nothing, as a record may be reached through a later one.
  // takeDraft may be asked about the same draft again.
  for (bool added = true; added;) {
    added = false;
    for (const DependentFile& record : records) {
      const bool candidate = record.kind == kTargetLocalFile || record.kind == kTargetPlacedNewPage ||
                             (record.kind == kTargetDraft && takeDraft(record));
      if (!candidate || publishSet.count(record.url) != 0 || !SetsIntersect(record.referrers, publishSet)) continue;
      publishSet.insert(record.url);
      added = true;
    }
  }
}

// Renames build on each other: a to b, then b to c, turns a into c.
void ApplyRenames(DependentFileList& records, const std::vector<std::pair<CString, CString>>& renames) {
  for (const auto& [from, to] : renames) {
    for (DependentFile& record : records) {
      if (record.url == from) record.url = to;
      if (record.referrers.erase(from) != 0) record.referrers.insert(to);
    }
  }
}

// The three tests exclude each other, so no index appears twice. A plain page, a sheet and a
// dependent picture, in that order, give 2, 1, 0.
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
