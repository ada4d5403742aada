// The page reader of a site cache: every link a page makes (its elements'
// link attributes and the code files its server directives name) and every
// colour value it uses, from the page's file or from its open document.
#pragma once

#include <memory>

#include "platform/base/strings/cstring.h"
#include "platform/base/system/windef.h"

class EntityEncoder;
class HTMLTagRules;
class RunFactory;
struct Run;

// What the reader reports of a page.
class SitePageObserver {
 public:
  // attributeName is the link's attribute ("href", "src", "codebehind").
  virtual void OnPageLink(const CString& link, const char16_t* attributeName, LONG parserKind) = 0;
  virtual void OnPageColor(const CString& color) = 0;

 protected:
  ~SitePageObserver() = default;
};

// Parser kinds reported with a link.
constexpr LONG kPageLinkNavigation = 1;
constexpr LONG kPageLinkDependent = 2;
constexpr LONG kPageLinkDirective = 3;

class SiteDocParser {
 public:
  SiteDocParser(const HTMLTagRules& tagRules, EntityEncoder& encoder);
  ~SiteDocParser();
  SiteDocParser(const SiteDocParser&) = delete;
  SiteDocParser& operator=(const SiteDocParser&) = delete;

  // False when the file cannot be read.
  bool ParseFile(const CString& localPath, SitePageObserver& observer);
  void ParseText(const CString& text, SitePageObserver& observer);
  void ParseRuns(Run* root, SitePageObserver& observer);

 private:
  const HTMLTagRules& tagRules_;
  EntityEncoder& encoder_;
  std::unique_ptr<RunFactory> factory_;
};
