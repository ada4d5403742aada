// SiteDocParser: reads a site page (a file or a text) in one pass of the
// markup tokenizer, without building a run tree, and tells an examiner what
// the site model keeps of it: every link with whether it is navigational,
// the names of anchors and image maps, the title, the colours it uses and
// its encoding, and where in the text each link is written. It reuses the
// link scanner's attribute table, style-sheet collectors and include and
// refresh readers, and the colour tables.
#pragma once

#include <memory>
#include <string_view>

#include "engine/document/commands/link_finder.h"
#include "engine/edit/styles/color_finder.h"
#include "foundation/markup_lexing/parser_context.h"
#include "platform/base/strings/cstring.h"

// Mode bits: what a parse reports.
constexpr int kSiteParseTitle = 1;
constexpr int kSiteParseLinks = 2;  // links, names and colours

// Where a reported link stands in the parsed text: its UTF-16 offset and
// length, start -1 when it is not written as reported there. escapedAmps:
// the text writes each "&" of the link as "&amp;".
struct SiteLinkSpan {
  int start = -1;
  int length = 0;
  bool escapedAmps = false;
};

class SiteDocParser final : public IHTMLParserContext, public LinkFinderObserver, public ColorFinderObserver {
 public:
  class Examiner {
   public:
    virtual void FoundLink(const CString& url, bool isLink, int reserved) = 0;
    virtual void FoundName(const CString& name) = 0;
    virtual void FoundTitle(const CString& text, int length) = 0;
    virtual void FoundColor(const CString& value) = 0;
    // Called once before the parse.
    virtual void SetEncoding(int encoding) = 0;

   protected:
    ~Examiner() = default;
  };

  explicit SiteDocParser(EntityEncoder& encoder);
  ~SiteDocParser() override;

  // False when the file cannot be read.
  bool ParseFile(const CString& path, int mode, Examiner* examiner);
  void ParseText(const CString& text, int mode, Examiner* examiner);
  // During Examiner::FoundLink: the attribute the link stands in (empty
  // when it does not come from an attribute).
  const CString& CurrentAttributeName() const { return attributeName_; }
  // During Examiner::FoundLink: where the link is written.
  const SiteLinkSpan& CurrentLinkSpan() const { return linkSpan_; }

  bool InRawText() override { return rawDepth_ > 0; }
  bool OutsideRawText() override { return rawDepth_ == 0; }
  bool InServerMarkup() override;
  int GetCodePage() override;
  bool HasEntity(char32_t ch) override;
  bool LookupEntityByName(std::u16string_view name, EntityMatch& match) override;
  char32_t LookupEntityByCode(char32_t code) override;
  bool StartTag(std::u16string_view name) override;
  bool SetAttribute(std::u16string_view name, std::u16string_view value, std::u16string_view sourceText,
                    std::u16string_view rawValue, bool hasValue) override;
  bool EndStartTag(std::u16string_view trailer, int flags) override;
  bool EndTag(std::u16string_view name) override;
  int Character(char16_t ch) override;
  bool Text(std::u16string_view text) override;
  bool Directive(int type, std::u16string_view text, int length, bool unclosed) override;

  int FoundLink(const CString& url, const CString& extra, bool isLink, bool isDependent, CString& newUrl) override;
  bool OnColor(const CString& color) override;

 private:
  void Run(const CString& text, int mode, Examiner* examiner);
  // written: the source text the link is written in.
  void Report(const CString& url, bool isLink, const CString& attributeName, std::u16string_view written);
  SiteLinkSpan Locate(const CString& url, std::u16string_view written);
  // The source text of a STYLE or SCRIPT element's collected contents.
  std::u16string_view ContentsAsWritten(const CString& collected) const;
  void ReportBehaviors(const CString& name, const CString& value, bool inScript, std::u16string_view written);
  void ReportStyleText(const CString& text, bool declarations, std::u16string_view written);
  void ReportCommentReference(std::u16string_view text);
  bool TitleEntities() const;

  EntityEncoder& encoder_;
  int mode_ = 0;
  Examiner* examiner_ = nullptr;
  int rawDepth_ = 0;
  bool collectingTitle_ = false;
  CString title_;
  bool collectingStyle_ = false;
  CString styleText_;
  bool collectingScript_ = false;
  CString scriptText_;
  int currentTag_ = 0;
  bool tagHasLinks_ = false;
  bool tagHasColors_ = false;
  bool tagInfoValid_ = false;
  bool paramIsMovie_ = false;
  bool paramIsColor_ = false;
  CString paramType_;
  CString paramValue_;
  bool isRefresh_ = false;
  CString refreshUrl_;
  bool inJumpMenu_ = false;
  int serverDepth_ = 0;
  CString attributeName_;
  ColorFinder colorFinder_;
  std::u16string_view source_;
  SiteLinkSpan linkSpan_;
  // Links of one source text are found in it in turn: the text searched
  // last and where its last link ended.
  const char16_t* searched_ = nullptr;
  size_t searchedTo_ = 0;
  std::u16string_view styleWritten_;
  std::u16string_view paramValueWritten_;
  std::u16string_view refreshWritten_;
  // Offset of the current STYLE or SCRIPT element's contents.
  int contentsStart_ = -1;
};
