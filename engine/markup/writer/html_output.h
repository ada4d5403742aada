// HTMLOutput: the markup writer of documents: writes a range of runs (the
// whole document from its root when saving) into an output stream, in the
// stream's encoding and the source-format profile's line breaks and case.
#pragma once

#include <vector>

#include "engine/markup/writer/markup_writer.h"

class DocTypeInfo;
class ICorvelStream;

// Write modes: a document is written as read; the normalised mode writes
// every tag and attribute in the profile's forms.
constexpr int kWriteModeNormalized = 0;
constexpr int kWriteModeSource = 1;

class HTMLOutput {
 public:
  // profile null: LF line breaks and lower case; tagRules null: the writing
  // rules; encoder null: the document default encoder. normalize asks for
  // the normalised forms whatever the mode; flagsWord holds write options
  // added to every write; entityMap names characters before the encoder
  // does (-1 ended).
  HTMLOutput(IHTMLFormatProfile* profile, const HTMLTagRules* tagRules, const EntityEncoder* encoder,
             const DocTypeInfo* docType, int writeMode = kWriteModeSource, bool normalize = false, int flagsWord = 0,
             const EntityEntry* entityMap = nullptr);

  // Writes the range with the options (kWrite...); false when the range
  // cannot be written from its start to its end or the stream refused text.
  bool Write(const RunRange& range, ICorvelStream* stream, int options = 0);

  // The CLASS values the last write with kWriteCollectClasses met.
  const std::vector<CString>& GetClassNames() const { return classNames_; }
  const DocTypeInfo* GetDocTypeInfo() const { return docType_; }
  int GetWriteMode() const { return writeMode_; }

 private:
  IHTMLFormatProfile* profile_;
  const HTMLTagRules* tagRules_;
  const EntityEncoder* encoder_;
  const DocTypeInfo* docType_;
  int writeMode_;
  bool normalize_;
  int flagsWord_;
  const EntityEntry* entityMap_;
  std::vector<CString> classNames_;
};
