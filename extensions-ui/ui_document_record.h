// The summary of a UI file kept in the local file cache, so that opening an
// unchanged file reads this record instead of parsing its markup.
#pragma once

#include <vector>

#include "platform/base/strings/cstring.h"

constexpr const char16_t* kUIDocumentRecordKind = u"Extension";
constexpr const char16_t* kUIDocumentTitleKind = u"title";

struct UIDocumentSummary {
  CString baseName;
  CString title;
  CString onLoadText;
  bool hasForm = false;
  // The script files the document's scripts came from; their times are not
  // kept, so a document restored with any counts as changed at its next
  // check.
  std::vector<CString> files;
  // The file's content when the record was made: times count whole
  // seconds, so a file rewritten within one keeps its time.
  CString fingerprint;
};

// A digest of the file's text as read through the configuration overlay;
// empty when it cannot be read.
CString UIFileFingerprint(const CString& path);

// Each text goes with its length ahead of it, so any character may appear.
CString EncodeUIDocumentRecord(const UIDocumentSummary& summary);
// False for a record that does not decode in full.
bool DecodeUIDocumentRecord(const CString& record, UIDocumentSummary& summary);
