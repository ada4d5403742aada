// A check that a page's scanned links are those its parses give: the link
// finder's reports over its runs, opened as a document (as the site-root
// guess opens it) and as a temporary document (as the dependent-file
// collector does).
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/document/commands/link_finder.h"
#include "engine/document/commands/page_link_scan.h"
#include "engine/document/files/temp_corvel_doc.h"
#include "platform/base/strings/utf.h"
#include "platform/fs/test_files.h"

class RecordedLinks final : public LinkFinderObserver {
 public:
  int FoundLink(const CString& url, const CString&, bool isLink, bool isDependent, CString&) override {
    lines.push_back(pl::ToUtf8(url) + (isLink ? " link" : "") + (isDependent ? " needed" : ""));
    return 0;
  }
  std::vector<std::string> lines;
};

inline std::vector<std::string> TreeReports(const CString& path, bool asDocument) {
  RecordedLinks found;
  if (asDocument) {
    DocumentForPath page(path, true);
    if (page.GetDocument() && page.GetDocument()->GetRootRun())
      LinkFinder().FindLinks(page.GetDocument()->GetRootRun(), &found, nullptr, kUnspecifiedEncoding);
  } else {
    TempCorvelDoc document;
    int error = 0;
    if (document.OpenWithErrorCode(path, &error) && document.GetRootRun())
      LinkFinder().FindLinks(document.GetRootRun(), &found, nullptr, kUnspecifiedEncoding);
  }
  return found.lines;
}

// The scan's reports, which must be both parses' when it is sure.
inline bool ScanMatchesBothParses(const CString& path) {
  RecordedLinks scanned;
  if (!ScanPageFileLinks(path, scanned)) {
    EXPECT_TRUE(scanned.lines.empty()) << pl::ToUtf8(path) << ": an unsure scan reports nothing";
    return false;
  }
  EXPECT_EQ(scanned.lines, TreeReports(path, true)) << pl::ToUtf8(path) << " as a document";
  EXPECT_EQ(scanned.lines, TreeReports(path, false)) << pl::ToUtf8(path) << " as a temporary document";
  return true;
}

// Every shipped page is scanned as both parses read it, or left to them; the
// scan answers for most of them, which are plain pages.
inline void ExpectShippedPagesReadAsTheirParses() {
  int pages = 0, sure = 0;
  for (const char* folder : {"config", "resources"}) {
    for (const auto& entry : std::filesystem::recursive_directory_iterator(pl::SourceDir() + "/" + folder)) {
      const std::string extension = entry.path().extension().string();
      if (!entry.is_regular_file() || (extension != ".htm" && extension != ".html")) continue;
      ++pages;
      if (ScanMatchesBothParses(CString(pl::FromUtf8(entry.path().string())))) ++sure;
    }
  }
  EXPECT_GT(pages, 50);
  EXPECT_GT(sure, pages / 2);
}
