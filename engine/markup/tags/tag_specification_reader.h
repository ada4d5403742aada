// Reads the tag specifications of a folder (the "ThirdPartyTags" folder of
// the configuration): every "*.xml" file, in listing order, each holding
// "tagspec" elements. A file that cannot be read, is not well formed or holds
// an invalid specification is reported and skipped; the other files still
// count. Specifications are data: nothing in them is run.
#pragma once

#include <vector>

#include "engine/model/tag_rules/third_party_tag_spec.h"

class IConfigProblemReport;
class ServerMarkupDelimiterTrie;
class ThirdPartyDirectiveList;

class TagSpecificationReader {
 public:
  // Results of ReadFolder.
  static constexpr int kReadAll = 0;
  static constexpr int kFilesSkipped = 1;
  static constexpr int kFolderUnreadable = 2;
  // The texts the reports name: the folder cannot be read (folder); a file
  // is skipped (file path, line of the fault or 0).
  static constexpr const char16_t* kFolderUnreadableKey = u"2166";
  static constexpr const char16_t* kFileSkippedKey = u"2167";

  explicit TagSpecificationReader(IConfigProblemReport* report);

  int ReadFolder(const CString& folder);
  // The specifications read so far, in file and element order.
  const std::vector<ThirdPartyTagSpec>& Specs() const { return specs_; }
  // Enters every specification: an entry in the table (chained to earlier
  // ones of its tag id), and for a directive its delimiters, else its tag
  // as a known custom tag.
  void Register(ThirdPartyTagTable& table, ThirdPartyDirectiveList& directives,
                ServerMarkupDelimiterTrie& delimiters) const;
  void FreeWorkList() { specs_.clear(); }

 private:
  void ReadFile(const CString& path, bool& skipped);

  IConfigProblemReport* report_;
  std::vector<ThirdPartyTagSpec> specs_;
  CString folderURL_;
};

// The application's start-up step: reads the folder into the program's
// table, directive list and delimiters; answers ReadFolder's result.
int LoadThirdPartyTags(const CString& folder, IConfigProblemReport* report);
// The exit step: empties the program's table and directive list.
void UnloadThirdPartyTags();
