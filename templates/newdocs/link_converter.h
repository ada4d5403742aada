// Rewrites the dependent-file references of a page opened from a sample:
// made absolute file addresses, the page still shows its pictures and
// sheets once it has left the sample's folder.
#pragma once

#include "engine/document/commands/link_finder.h"
#include "platform/base/strings/cstring.h"

class CorvelDoc;

// A page whose references are scanned: a markup page, or one that holds an
// HTML element whatever its type says.
bool IsPageWithMarkup(CorvelDoc& document);

class LinkConverter : public LinkFinderObserver {
 public:
  // Mode 0 makes dependent references absolute; mode 1 keeps only their
  // file names (a copied sheet refers to its copied neighbours).
  static constexpr int kMakeAbsolute = 0;
  static constexpr int kBareFileNames = 1;

  void SetBase(const CString& path);
  // True when a reference was changed.
  bool ConvertDocumentLinks(CorvelDoc& document);
  // The sheet written back with its url() references converted; true (and
  // out set) only when one changed.
  bool ConvertStyleSheetText(const CString& text, CString& out, int mode);
  // Only for a ".css" file with text in it.
  bool ConvertStyleSheetFile(const CString& path, CString& out, int mode);
  int FoundLink(const CString& url, const CString& extra, bool isLink, bool isDependent, CString& newUrl) override;

 private:
  CString base_;
  CString baseURL_;
  CString folderURL_;
  CString siteRootURL_;
  bool changed_ = false;
  int mode_ = kMakeAbsolute;
};
