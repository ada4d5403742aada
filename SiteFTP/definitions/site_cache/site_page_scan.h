// What the site cache reads of a page beside the page parser: the code files
// its server directives name ("<%@ Page CodeBehind="x.cs" %>").
#pragma once

#include "platform/base/strings/cstring.h"
#include "platform/base/system/windef.h"

// Parser kinds a link is stored with.
constexpr LONG kPageLinkNavigation = 1;
constexpr LONG kPageLinkDependent = 2;
constexpr LONG kPageLinkDirective = 3;

class SitePageSink {
 public:
  // attributeName is the link's attribute ("href", "src", "codebehind").
  virtual void PageLink(const CString& link, const CString& attributeName, LONG parserKind) = 0;
  virtual void PageColor(const CString& color) = 0;

 protected:
  ~SitePageSink() = default;
};

void ScanCodeFiles(const CString& text, SitePageSink& sink);
