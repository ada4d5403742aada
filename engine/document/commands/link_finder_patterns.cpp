// Server code: the URL patterns of the page's server model (or the default
// template-include pattern) over directive text and locked markup.
#include "engine/document/commands/link_finder.h"
#include "engine/document/core/corvel_doc.h"
#include "engine/model/documents/blank_document_profile.h"
#include "engine/model/documents/document_types.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_registry.h"
#include "foundation/encodings/code_page_text.h"
#include "foundation/encodings/encoding_table.h"

namespace {

// Group 1 is the address; it may match empty, which FindFirstPattern then passes over.
constexpr char16_t kDefaultIncludePattern[] = u"<bqinclude\\s+template\\s*=\\s*[\"|']([^\"^']*)[\"|']\\s*>";

// The type reads the extension after the first dot: the last one is given.
BlankDocumentProfile* DocumentTypeOfLastExtension(const CString& fileName) {
  // For site.v2/page.php the type is looked up as f.php; a name without a dot has no type.
  const int dot = fileName.ReverseFind(u'.');
  return dot < 0 ? nullptr : DocumentTypeForFileName(u"f." + fileName.Mid(dot + 1), nullptr);
}

}  // namespace

// Must come before the scan: it empties both lists and refills them from the server model of the
// path's type. If no patterns are loaded, the default joins at the first search.
void LinkFinder::SetDocumentPath(const CString& path) {
  patterns_.clear();
  listedAttributes_.clear();
  const auto load = GetLinkFinderServices().serverModelURLPatterns;
  const BlankDocumentProfile* type = load ? DocumentTypeOfLastExtension(path) : nullptr;
  if (type && !type->serverModelName.IsEmpty()) load(type->serverModelName, patterns_, listedAttributes_);
}

void LinkFinder::AddDefaultIncludePatterns() {
  // Only the patterns decide: attributes already listed do not keep the default out, and a second
  // call adds nothing.
  if (!patterns_.empty()) return;
  patterns_.push_back(std::make_unique<UrlPatternInfo>(CString(kDefaultIncludePattern), 1, false));
  listedAttributes_.push_back(
      std::make_unique<UrlTagInfo>(UrlTagInfo{TagNameToId(u"bqinclude", false), ATTR_TEMPLATE}));
}

bool LinkFinder::FindFirstPattern(const CString& text, CString& url, int& matchEnd, CString& groupOne) {
  AddDefaultIncludePatterns();
  int codePage = document_ ? document_->GetEncoding() : encoding_;
  if (codePage == -1) codePage = GetEncodingTable().GetDefaultEncoding();
  const CString carried = TextInCodePage(text, codePage);
  bool found = false;
  for (const auto& pattern : patterns_) {
    RegExpMatcher matcher;
    // Each pattern gives only its first match. With ends at 32 and 15 the second wins; with equal
    // ends the one listed first stays.
    if (!matcher.Bind(pattern->expression, carried) || !matcher.FindNext()) continue;
    // Only a strictly earlier end beats the earlier pattern.
    if (found && matcher.MatchEnd() >= matchEnd) continue;
    if (pattern->urlGroup < 1 || pattern->urlGroup > matcher.GroupCount()) continue;
    const CString candidate = matcher.Group(pattern->urlGroup);
    // An empty address is no match, even if a later match of the same pattern would have one.
    if (candidate.IsEmpty()) continue;
    url = candidate;
    matchEnd = matcher.MatchEnd();
    groupOne = pattern->returnGroupOne ? matcher.Group(1) : CString();
    found = true;
  }
  return found;
}

// Cuts the text behind each match and reports the address found there. The pieces are joined in
// rebuilt, which equals the text when nothing was replaced.
int LinkFinder::ScanTextForPatterns(const CString& text, Run* run, int attrId, CString& rebuilt) {
  rebuilt.Empty();
  int answer = 0;
  CString rest = text;
  CString url, groupOne;
  int matchEnd = 0;
  while (!rest.IsEmpty() && FindFirstPattern(rest, url, matchEnd, groupOne)) {
    CString newUrl;
    const int found =
        ReportAt(run, attrId, [&] { return ReportLink(observer_, run, url, false, true, false, newUrl); });
    CString head = rest.Left(matchEnd);
    rest = rest.Mid(matchEnd);
    if (found & LINK_REPLACED) {
      head.Replace(url, newUrl);
      answer |= LINK_REPLACED;
    }
    rebuilt += head;
    // A stop ends the scan once its own replacement is in.
    if (found & LINK_STOP) {
      answer |= LINK_STOP;
      break;
    }
    // With matchEnd 0 nothing was cut from rest, and the loop would not end.
    if (matchEnd == 0) break;
  }
  rebuilt += rest;
  return answer;
}

void PrimeServerModelForFile(const CString& fileName) {
  // Called for its effect: the model named by the type is looked up, and the result is dropped.
  if (BlankDocumentProfile* type = DocumentTypeOfLastExtension(fileName)) type->GetServerModel();
}
