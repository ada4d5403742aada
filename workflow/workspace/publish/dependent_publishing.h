// The rules that decide which of a draft's dependent files go out with it
// and in which order: a local file is taken along only when a page going
// out refers to it, files that got a new address while being placed are
// renamed in every record, and the uploads run embedded files first, style
// sheets next, linked pages last.
#pragma once

#include <functional>
#include <set>
#include <utility>
#include <vector>

#include "SiteManager/drafts/draft_dependents.h"
#include "platform/base/strings/cstring.h"

// The two ordered sets share an element.
bool SetsIntersect(const std::set<CString>& a, const std::set<CString>& b);

// Adds every local file outside the sites that a member of the set refers
// to, also through other such files, until none is left to add; new files
// in the site and drafts the predicate accepts join as well.
void AddReferencedLocalFiles(const DependentFileList& records, std::set<CString>& publishSet,
                             const std::function<bool(const DependentFile&)>& takeDraft);

// Each (old, new) pair in order: the record at the old address and every
// referrer set naming it take the new one.
void ApplyRenames(DependentFileList& records, const std::vector<std::pair<CString, CString>>& renames);

// The indexes of the records to upload, in upload order: embedded files
// but style sheets, then the style sheets, then linked pages; records
// without an address are left out.
std::vector<size_t> PublishOrder(const DependentFileList& records);
