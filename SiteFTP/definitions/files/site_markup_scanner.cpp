/*
 * Turns the tokenizer's callbacks into visits on a scanner. Scan joins a source, a context and a
 * tokenizer on the stack and runs them; the context gathers one tag at a time in tag_ and hands it
 * over when the tag closes. tag_ is reused for the next tag, so a visitor must copy what it wants
 * to keep.
 */
#include "SiteFTP/definitions/files/site_markup_scanner.h"

#include "foundation/markup_lexing/entity_encoder.h"
#include "foundation/markup_lexing/markup_text_source.h"
#include "foundation/markup_lexing/markup_tokenizer.h"
#include "foundation/markup_lexing/parser_context.h"

class SiteMarkupContext final : public IHTMLParserContext {
 public:
  SiteMarkupContext(EntityEncoder* encoder, SiteMarkupScanner& scanner)
      : IHTMLParserContext(encoder), scanner_(scanner) {
    SetOptions(kParserOptionXml);
  }

  bool StartTag(std::u16string_view name) override {
    tag_.name_ = CString(name);
    tag_.attributes_.clear();
    return true;
  }
  bool SetAttribute(std::u16string_view name, std::u16string_view value, std::u16string_view, std::u16string_view,
                    bool) override {
    tag_.attributes_.emplace_back(CString(name), CString(value));
    return true;
  }
  bool EndStartTag(std::u16string_view trailer, int) override {
    // A trailer ending in a slash gives a single VisitEmptyTag, with no leaving visit to pair with
    // it.
    if (!trailer.empty() && trailer.back() == u'/') return scanner_.VisitEmptyTag(tag_);
    return scanner_.VisitElement(tag_, false);
  }
  bool EndTag(std::u16string_view name) override {
    tag_.name_ = CString(name);
    tag_.attributes_.clear();
    return scanner_.VisitElement(tag_, true);
  }
  int Character(char16_t ch) override {
    // The view covers a local character, valid only during the visit.
    const char16_t one[1] = {ch};
    return scanner_.VisitText(std::u16string_view(one, 1)) ? ch : kStopParse;
  }
  bool Text(std::u16string_view text) override { return scanner_.VisitText(text); }
  bool TakesTextStretches() override { return true; }

 private:
  SiteMarkupScanner& scanner_;
  SiteMarkupTag tag_;
};

// The first match wins: with ID=1 then id=2 in the list, "id" gives 1, and 2 with exactCase. The
// pointer leads into attributes_ and dies when the tag is refilled.
const CString* SiteMarkupTag::Attribute(const char16_t* name, bool exactCase) const {
  for (const auto& [attribute, value] : attributes_) {
    if (exactCase ? attribute == name : attribute.CompareNoCase(name) == 0) return &value;
  }
  return nullptr;
}

void SiteMarkupScanner::Scan(std::u16string_view text) {
  EntityEncoder encoder(nullptr, 65001);
  SiteMarkupContext context(&encoder, *this);
  MarkupTextSource source(text);
  context.SetTextSource(&source);
  MarkupTokenizer tokenizer(&context, 0);
  tokenizer.Run();
}
