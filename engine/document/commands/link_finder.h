// LinkFinder: the one scanner of every reference a page makes to another
// address: link-carrying attributes, inline and embedded style sheets,
// behaviour calls in event attributes and scripts, META refresh targets,
// jump menus, plug-in parameters, server-side include comments, server code
// matched by URL patterns and the untranslated markup of locked regions.
// Each reference goes to an observer with whether it is a navigational link
// and whether it is a file the page needs; the observer may answer a
// replacement, written back into the run tree (as undoable edits when a
// document is given). CorvelLinkValidator finds or replaces the n-th
// occurrence of one address through the same scan.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/markup/writer/translator_output.h"
#include "engine/model/positions/run_walker.h"
#include "foundation/strings/reg_exp_matcher.h"
#include "platform/base/strings/cstring.h"

class CorvelDoc;
class DeclarationList;
class LinkFinder;
class StyleSheet;
struct LinkRewriteContext;
struct Run;

// The encoding id callers pass to a scan: unspecified, read as the default.
constexpr int kUnspecifiedEncoding = -55;

// Answer bits of LinkFinderObserver::FoundLink.
constexpr int LINK_STOP = 1;
constexpr int LINK_REPLACED = 2;

class LinkFinderObserver {
 public:
  virtual ~LinkFinderObserver() = default;
  // newUrl is read only when the answer has LINK_REPLACED; extra is empty
  // for every report of the scanner.
  virtual int FoundLink(const CString& url, const CString& extra, bool isLink, bool isDependent, CString& newUrl) = 0;
};

// A tag/attribute pair whose values are dependent-file references.
struct UrlTagInfo {
  int tagId;
  int attrId;
};
using UrlTagInfoList = std::vector<std::unique_ptr<UrlTagInfo>>;

// A regular expression that finds URLs in server-side code; urlGroup is
// 1-based. Every pattern, a server model's or the default one, matches
// ignoring case: server languages and their tags are written in either.
struct UrlPatternInfo {
  UrlPatternInfo(const CString& text, int group, bool wantGroupOne)
      : pattern(text), expression(text, true), urlGroup(group), returnGroupOne(wantGroupOne) {}
  CString pattern;
  RegExp expression;
  int urlGroup;
  int reserved = 0;
  bool returnGroupOne;
};
using UrlPatternInfoList = std::vector<std::unique_ptr<UrlPatternInfo>>;

// What the scanner asks of the subsystems above the document: the URL
// arguments of behaviour calls (each reported with a kind: 0 link, 1
// dependent file, 2 both; the callback answers whether it replaced the
// URL; a rewritten text comes back through out). None until the behaviours'
// owner installs them.
using BehaviorURLCallback = std::function<bool(const CString& url, int kind, CString& newUrl)>;
struct LinkFinderServices {
  bool (*findBehaviorURLsInAttribute)(const CString& name, const CString& value, const BehaviorURLCallback& callback,
                                      CString& rewritten) = nullptr;
  bool (*findBehaviorURLsInScript)(const CString& text, const BehaviorURLCallback& callback,
                                   CString& rewritten) = nullptr;
  // The server model's patterns of the URLs its server code names, and the
  // attributes that hold such URLs; a model without any adds nothing.
  // Left empty by the program: it registers no server model.
  void (*serverModelURLPatterns)(const CString& serverModelName, UrlPatternInfoList& patterns,
                                 UrlTagInfoList& attributes) = nullptr;
};
LinkFinderServices& GetLinkFinderServices();

class LinkFinder : public LinkFinderObserver {
 public:
  LinkFinder();
  ~LinkFinder() override;
  LinkFinder(const LinkFinder&) = delete;
  LinkFinder& operator=(const LinkFinder&) = delete;

  // Scans the contents of root; replacements go into the runs, through
  // undoable edits only when a document is given. encoding is the page's
  // encoding id (-55 unspecified, read as -1, the default): without a
  // document, patterns see the text as it carries it. False when an
  // observer stopped it.
  bool FindLinks(Run* root, LinkFinderObserver* observer, CorvelDoc* document, int encoding);
  // The file being scanned: its document type's server model gives the
  // patterns of server code; without one the default include pattern
  // applies.
  void SetDocumentPath(const CString& path);
  void SetScanLockedRegions(bool scan) { scanLockedRegions_ = scan; }
  // Virtual includes and template includes are reported only when relative
  // with a file extension of one to six characters.
  void EnableIncludePathFilter() { includePathFilter_ = true; }
  UrlPatternInfoList& Patterns() { return patterns_; }
  UrlTagInfoList& ListedAttributes() { return listedAttributes_; }

  // The first URL the patterns find in text as the document's encoding (or
  // the scan's) carries it: the match that ends first wins (the earlier
  // pattern on a tie).
  bool FindFirstPattern(const CString& text, CString& url, int& matchEnd, CString& groupOne);
  void ReplaceAttributeValue(Run* run, int attrId, const CString& text);
  // Reports each URL (isLink 0, isDependent 1); a replacement goes to the
  // result at the same position. False when stopped.
  static bool ReportUrlList(LinkFinderObserver* observer, const std::vector<CString>& urls,
                            std::vector<CString>& results, bool& changed);

  // Where the reference being reported stands (0 / null outside a report).
  Run* CurrentRun() const { return currentRun_; }
  int CurrentAttr() const { return currentAttr_; }
  CorvelDoc* Document() const { return document_; }

  // The target matcher.
  int FoundLink(const CString& url, const CString& extra, bool isLink, bool isDependent, CString& newUrl) override;

  // The report step every reference goes through.
  int ReportLink(LinkFinderObserver* observer, Run* run, const CString& url, bool isLink, bool isDependent,
                 bool include, CString& newUrl);

  // The relocation pass: rewrites the links of the runs first through last
  // (and last's children) for markup that moved, one recorded step inside
  // one outer step. True when the document changed.
  static bool FixLinks(CorvelDoc* document, Run* first, Run* last, const LinkRewriteContext& context);
  static bool FixAllLinks(CorvelDoc* document, const LinkRewriteContext& context);

 protected:
  CString targetUrl_;
  int targetIndex_ = 0;
  int occurrence_ = 0;
  CString replacementUrl_;
  bool replace_ = false;
  int foundAttr_ = 0;
  Run* foundRun_ = nullptr;

 private:
  static int OnDirective(RunWalker* walker, Run* run, int kind, int leaving, void* user);
  static int OnElement(RunWalker* walker, Run* run, int kind, int leaving, void* user);

  int ProcessElementRun(Run* run);
  int ProcessAttributes(Run* run, bool& handled);
  int ProcessBehaviorAttribute(Run* run, int attrId, const CString& value);
  int ProcessMetaRefresh(Run* run);
  int ProcessJumpMenuOption(Run* run);
  int ProcessParamElement(Run* run);
  int ProcessScriptElement(Run* run);
  int ProcessStyleElement(Run* run);
  int ProcessListedAttributes(Run* run);
  int ProcessDirectiveRun(Run* run);
  int ProcessBeginLockRun(Run* run);
  int ProcessIncludeComment(const CString& text, Run* run, int attrId, CString& rebuilt);
  int ScanTextForPatterns(const CString& text, Run* run, int attrId, CString& rebuilt);
  void AddDefaultIncludePatterns();
  // Reports one reference standing in an attribute and writes it back.
  int ReportAttributeValue(Run* run, int attrId, const CString& url, bool isLink, bool isDependent, bool include);
  BehaviorURLCallback BehaviorReporter(Run* run);
  void WriteStylesBack(Run* run);
  void SetResumeState();

  UrlPatternInfoList patterns_;
  UrlTagInfoList listedAttributes_;
  bool scanLockedRegions_ = false;
  int currentAttr_ = 0;
  Run* currentRun_ = nullptr;
  // Names the run and attribute being reported for as long as the reports
  // of one place run, so the observer can ask for them.
  template <typename Reports>
  auto ReportAt(Run* run, int attrId, Reports reports) {
    currentRun_ = run;
    currentAttr_ = attrId;
    auto result = reports();
    currentRun_ = nullptr;
    currentAttr_ = 0;
    return result;
  }
  CorvelDoc* document_ = nullptr;
  RunWalker walker_;
  LinkFinderObserver* observer_ = nullptr;
  bool behaviourAbort_ = false;
  int lockDepth_ = 0;
  Run* lastRun_ = nullptr;
  int indexInRun_ = -1;
  Run* resumeRun_ = nullptr;
  int resumeIndex_ = -1;
  bool resuming_ = false;
  bool includePathFilter_ = false;
  int encoding_ = -1;
};

class CorvelLinkValidator final : public LinkFinder {
 public:
  // The run of the n-th (0-based) occurrence of url, or null.
  Run* FindLink(Run* root, const CString& url, int n, int& attrId);
  // Replaces the n-th occurrence as an undoable edit; false when not found.
  bool ReplaceLink(CorvelDoc* document, const CString& url, int n, const CString& newUrl);
};

// Style sheets: @import addresses, then the url() values of every rule.
// Without a finder the observer is called directly. False when stopped.
bool CollectCSSURLLinks(StyleSheet* sheet, LinkFinderObserver* observer, LinkFinder* finder, bool& changed);
bool CollectDeclarationURLLinks(DeclarationList* list, LinkFinderObserver* observer, LinkFinder* finder, bool& changed);

// Server-side include comments ("<!--#include virtual="..." -->").
bool ParseSSIIncludeComment(const CString& marker, const CString& text);
bool GetSSIIncludeTarget(const CString& text, CString& target, bool& isVirtual);
bool RebuildSSIInclude(const CString& newTarget, const CString& oldText, CString& newText);
// Null when absent; positions point into text.
const char16_t* FindIncludeKeyword(const char16_t* text);
const char16_t* FindQuotedValueStart(const char16_t* text);
const char16_t* FindDoubleQuote(const char16_t* text);

// META refresh: the URL's offset in CONTENT (after "url=" and blanks).
bool IsMetaRefresh(Run* run, CString& content, int& urlAt);
bool GetMetaRefreshURL(Run* run, int& urlAt);
// -1 when CONTENT holds no "url=".
int FindRefreshURL(const CString& content);
void SetMetaRefreshURL(Run* run, const CString& newUrl, CorvelDoc* document);

bool IsMovieParamName(const CString& name);
// Has the server model of the file's document type loaded.
void PrimeServerModelForFile(const CString& fileName);
