// A page's template data read back from XML in either form the writer makes.
// The first error ends the read; nothing is shown, the caller reports.
#pragma once

#include <string_view>

#include "templates/parse/data_capture_parser.h"

class TemplateInstanceData;

class XMLDataParser final : public DataCaptureParser {
 public:
  // xmlPath may be empty; URL values are rebased from its folder and site
  // root to those of the page the data is for.
  XMLDataParser(EntityEncoder* encoder, TemplateInstanceData& data, const CString& xmlPath, const CString& docFolderURL,
                const CString& docRootURL);

  bool Parse(const CString& text, const CString& sourceName) { return ParseText(text, sourceName); }
  // The message that ended the read; empty when none did.
  const CString& LastError() const { return lastError_; }

  bool StartTag(std::u16string_view name) override;
  bool SetAttribute(std::u16string_view name, std::u16string_view value, std::u16string_view sourceText,
                    std::u16string_view rawValue, bool hasValue) override;
  bool EndStartTag(std::u16string_view trailer, int flags) override;
  bool EndEndTag(std::u16string_view trailer, int flags) override;
  void ReportError(const CString& message, const CString& sourceName, int line, int column, int offset) override;
  using DataCaptureParser::ReportError;

 private:
  // What the start tag being read is to the reader.
  enum class Role { kOther, kRoot, kRegion, kStandard };

  bool NamedForm() const;
  int ParentId() const;
  bool StandardStartTag(std::u16string_view name, int id);
  bool StandardEndStartTag(const CString& name, int id, bool selfClosed);
  bool NamedEndStartTag(const CString& name, int id, bool selfClosed);
  bool StandardEndTag(const CString& name, int id, int tagStart);

  TemplateInstanceData& data_;
  TemplateUrlContext urls_;
  int rootTagId_ = 0;
  int itemTagId_ = 0;
  int paramContentStart_ = -1;
  Role role_ = Role::kOther;
  CString lastError_;
};

// False when the text is no template data, or holds an error.
bool ReadTemplateDataXML(const CString& xml, const CString& xmlPath, const CString& docFolderURL,
                         const CString& docRootURL, TemplateInstanceData& data);
