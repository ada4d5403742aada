/*
 * Walks the runs under a root and passes the addresses found to an observer, whose answer bits
 * decide whether an address is replaced and whether the walk stops. Element runs go from
 * ProcessElementRun to their attributes and then, if no URL attribute was reported, to a step for
 * their tag. ReportAt names the current run and attribute during a report, while ReportLink counts
 * the reports of one run, so that a run visited again after a style rewrite skips those already
 * made. CorvelLinkValidator passes itself as the observer and matches addresses in FoundLink.
 */
#include "engine/document/commands/link_finder.h"

#include <string>

#include "engine/css/matching/style_run_data.h"
#include "engine/document/commands/link_write_back.h"
#include "engine/document/commands/url_attribute_table.h"
#include "engine/document/core/corvel_doc.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/attr_list.h"
#include "engine/model/names/attr_registry.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run.h"
#include "platform/base/strings/utf.h"
#include "platform/fs/path_within.h"
#include "platform/net/verir/uri.h"

namespace {

// A relative address whose path does not start at the root and names a
// file with a one-to-six character extension.
bool PassesIncludePathFilter(const CString& url) {
  const QVVerIR::URI uri(pl::ToUtf8(url));
  if (!uri.IsRelative()) return false;
  if (!uri.GetPath().empty() && uri.GetPath()[0] == '/') return false;
  const size_t extension = uri.GetExtension().size();
  return extension >= 1 && extension <= 6;
}

}  // namespace

LinkFinderServices& GetLinkFinderServices() {
  static LinkFinderServices services;
  return services;
}

LinkFinder::LinkFinder() {
  walker_.callbacks[RUN_DIRECTIVE] = OnDirective;
  walker_.callbacks[RUN_EMPTY_TAG] = OnElement;
  walker_.callbacks[RUN_ELEMENT] = OnElement;
  walker_.callbacks[RUN_OBJECT_ELEMENT] = OnElement;
}

LinkFinder::~LinkFinder() = default;

bool LinkFinder::FindLinks(Run* root, LinkFinderObserver* observer, CorvelDoc* document, int encoding) {
  if (!root || !observer) return true;
  encoding_ = encoding == kUnspecifiedEncoding ? -1 : encoding;
  observer_ = observer;
  document_ = document;
  // Counters, resume state and lock depth start afresh, so one finder can serve several scans;
  // foundRun_ and foundAttr_ outlive the walk for the validator to read.
  foundRun_ = nullptr;
  occurrence_ = 0;
  currentRun_ = nullptr;
  currentAttr_ = 0;
  behaviourAbort_ = false;
  lockDepth_ = 0;
  lastRun_ = nullptr;
  resumeRun_ = nullptr;
  resuming_ = false;
  indexInRun_ = -1;
  resumeIndex_ = -1;
  RunRange range;
  range.Set(root, kOffsetInsideStart, root, kOffsetInsideEnd, 2);
  // Observers place each link in its site; a page's links share a few folders.
  pl::WithinScanCache folders;
  const bool reachedEnd = walker_.Walk(range, this) == kWalkReachedEnd;
  observer_ = nullptr;
  document_ = nullptr;
  return reachedEnd;
}

int LinkFinder::OnDirective(RunWalker*, Run* run, int, int, void* user) {
  return static_cast<LinkFinder*>(user)->ProcessDirectiveRun(run);
}

int LinkFinder::OnElement(RunWalker*, Run* run, int, int leaving, void* user) {
  // The walker also calls on leaving an element; acting only on entry keeps its addresses from
  // being reported twice.
  return leaving ? kWalkContinue : static_cast<LinkFinder*>(user)->ProcessElementRun(run);
}

int LinkFinder::ProcessElementRun(Run* run) {
  if (run->tag == TAG_QV_BEGINLOCK) {
    // Only the outermost lock is handed on. A stop or revisit returns before the depth is raised,
    // so a second visit does not count the same lock twice.
    if (lockDepth_ == 0) {
      const int answer = ProcessBeginLockRun(run);
      if (answer == kWalkStop || answer == kWalkRevisit) return answer;
    }
    ++lockDepth_;
  } else if (run->tag == TAG_QV_ENDLOCK && lockDepth_ > 0) {
    --lockDepth_;
  }
  // Tested after the depth change: with locked scanning off, the begin tag is skipped along with
  // the contents, while the end tag that brings the depth back to 0 is scanned.
  if (lockDepth_ > 0 && !scanLockedRegions_) return kWalkContinue;
  int answer = kWalkContinue;
  bool handled = false;
  const char16_t* style = AttrList::GetStringValue(&run->attrs, ATTR_STYLE, nullptr);
  if (UrlAttributeTable::Get().TagHasURLAttributes(run->tag) || (style && *style)) {
    answer = ProcessAttributes(run, handled);
  }
  // A reported URL attribute ends the work on this run even if the observer answered 0. Addresses
  // in style or behaviour attributes do not set handled, so the tag's own step can still follow
  // them.
  if (answer != kWalkContinue || handled) return answer;
  switch (run->tag) {
    case TAG_META: return ProcessMetaRefresh(run);
    case TAG_OPTION: return ProcessJumpMenuOption(run);
    case TAG_PARAM: return ProcessParamElement(run);
    case TAG_SCRIPT: return ProcessScriptElement(run);
    case TAG_STYLE: return ProcessStyleElement(run);
    default: return ProcessListedAttributes(run);
  }
}

int LinkFinder::ReportAttributeValue(Run* run, int attrId, const CString& url, bool isLink, bool isDependent,
                                     bool include) {
  CString newUrl;
  const int answer =
      ReportAt(run, attrId, [&] { return ReportLink(observer_, run, url, isLink, isDependent, include, newUrl); });
  // Written before the caller looks at LINK_STOP, so an answer of 3 both replaces the value and
  // ends the walk.
  if (answer & LINK_REPLACED) ReplaceAttributeValue(run, attrId, newUrl);
  return answer;
}

int LinkFinder::ProcessAttributes(Run* run, bool& handled) {
  // The list may change under a write-back: its ids are taken first.
  std::vector<std::pair<int, CString>> attributes;
  const AttrEntry* cursor = run->attrs.entries;
  int id = 0, valueId = 0;
  while (AttrList::NextEntry(cursor, &id, &valueId)) {
    attributes.emplace_back(id, AttrList::GetStringValue(&run->attrs, id, u""));
  }
  bool styleWritten = false;
  UrlAttributeTable& table = UrlAttributeTable::Get();
  for (auto& [attrId, value] : attributes) {
    bool isLink = false, isDependent = false;
    if (table.GetAttrKind(run->tag, attrId, run, isLink, isDependent)) {
      value.Trim();
      const int answer =
          ReportAttributeValue(run, attrId, value, isLink, isDependent, table.IsIncludeTemplateAttr(run->tag, attrId));
      handled = true;
      if (answer & LINK_STOP) return kWalkStop;
    } else if (attrId == ATTR_STYLE && GetRunDeclarationList(run)) {
      bool changed = false;
      const bool goOn = ReportAt(run, attrId, [&] {
        return CollectDeclarationURLLinks(GetRunDeclarationList(run), observer_, this, changed);
      });
      if (changed && document_) {
        WriteStylesBack(run);
        styleWritten = true;
      }
      if (!goOn) return kWalkStop;
    } else if (ProcessBehaviorAttribute(run, attrId, value) == kWalkStop) {
      return kWalkStop;
    }
  }
  if (!styleWritten) return kWalkContinue;
  SetResumeState();
  return kWalkRevisit;
}

// The callback can only say whether it replaced a URL, so a stop is kept in behaviourAbort_, which
// also silences later calls for the same text. Kind 0 reports a link, 1 a dependent file, 2 both.
BehaviorURLCallback LinkFinder::BehaviorReporter(Run* run) {
  return [this, run](const CString& url, int kind, CString& newUrl) {
    if (behaviourAbort_ || kind < 0 || kind > 2) return false;
    const int answer = ReportLink(observer_, run, url, kind != 1, kind != 0, false, newUrl);
    if (answer & LINK_STOP) behaviourAbort_ = true;
    return (answer & LINK_REPLACED) != 0;
  };
}

int LinkFinder::ProcessBehaviorAttribute(Run* run, int attrId, const CString& value) {
  const auto find = GetLinkFinderServices().findBehaviorURLsInAttribute;
  const char16_t* name = AttrIdToName(attrId);
  if (!find || !name) return kWalkContinue;
  behaviourAbort_ = false;
  CString rewritten;
  const bool changed =
      ReportAt(run, attrId, [&] { return find(CString(name), value, BehaviorReporter(run), rewritten); });
  if (changed) ReplaceAttributeValue(run, attrId, rewritten);
  return behaviourAbort_ ? kWalkStop : kWalkContinue;
}

int LinkFinder::ReportLink(LinkFinderObserver* observer, Run* run, const CString& url, bool isLink, bool isDependent,
                           bool include, CString& newUrl) {
  if (run && run->tag == TAG_QVTINSTANCE_PARAM) return 0;
  if (include && includePathFilter_ && !PassesIncludePathFilter(url)) return 0;
  bool skip = false;
  if (resuming_) {
    if (run == resumeRun_) {
      skip = indexInRun_ <= resumeIndex_;
    } else {
      resuming_ = false;
      resumeRun_ = nullptr;
      resumeIndex_ = -1;
    }
  }
  if (run == lastRun_) {
    ++indexInRun_;
  } else {
    lastRun_ = run;
    indexInRun_ = 0;
  }
  if (skip) return 0;
  return observer->FoundLink(url, CString(), isLink, isDependent, newUrl);
}

// Marks the reports made so far as done. After three reports indexInRun_ is 2, so resumeIndex_
// becomes 2 and the count restarts at 0; on the revisit indexes 0, 1 and 2 are skipped and a
// fourth report, index 3, reaches the observer. The revisit must come next, since a report from
// another run ends resuming.
void LinkFinder::SetResumeState() {
  resumeRun_ = lastRun_;
  resumeIndex_ = indexInRun_;
  resuming_ = true;
  indexInRun_ = 0;
}

void LinkFinder::ReplaceAttributeValue(Run* run, int attrId, const CString& text) {
  WriteAttributeValue(document_, run, attrId, text);
}

// Counts matches from 0 and acts on the one at targetIndex_: with index 1, the first match only
// raises occurrence_ and the second is taken. When only finding, the answer stays 0 and the walk
// runs on, but later matches cannot overwrite the result because the count has passed the index.
int LinkFinder::FoundLink(const CString& url, const CString&, bool, bool, CString& newUrl) {
  if (url != targetUrl_) return 0;
  int answer = 0;
  if (occurrence_ == targetIndex_) {
    foundRun_ = currentRun_;
    foundAttr_ = currentAttr_;
    if (replace_) {
      newUrl = replacementUrl_;
      answer = LINK_REPLACED | LINK_STOP;
    }
  }
  ++occurrence_;
  return answer;
}

bool LinkFinder::ReportUrlList(LinkFinderObserver* observer, const std::vector<CString>& urls,
                               std::vector<CString>& results, bool& changed) {
  for (size_t i = 0; i < urls.size() && i < results.size(); ++i) {
    CString newUrl;
    const int answer = observer->FoundLink(urls[i], CString(), false, true, newUrl);
    // A replacement is stored before the stop is tested, so results may be partly rewritten when
    // false comes back.
    if (answer & LINK_REPLACED) {
      results[i] = newUrl;
      changed = true;
    }
    if (answer & LINK_STOP) return false;
  }
  return true;
}

Run* CorvelLinkValidator::FindLink(Run* root, const CString& url, int n, int& attrId) {
  targetUrl_ = url;
  targetIndex_ = n;
  replace_ = false;
  FindLinks(root, this, nullptr, kUnspecifiedEncoding);
  // attrId is left as it was when nothing matched.
  if (foundRun_) attrId = foundAttr_;
  return foundRun_;
}

bool CorvelLinkValidator::ReplaceLink(CorvelDoc* document, const CString& url, int n, const CString& newUrl) {
  if (!document || !document->GetRootRun()) return false;
  targetUrl_ = url;
  targetIndex_ = n;
  replace_ = true;
  replacementUrl_ = newUrl;
  FindLinks(document->GetRootRun(), this, document, kUnspecifiedEncoding);
  // A successful replacement stops the walk, which makes FindLinks answer false, so success is
  // read from the found run instead.
  return foundRun_ != nullptr;
}
