#include "SiteManager/drafts/page_title_reader.h"

#include <string_view>

#include "foundation/files/tl_file.h"
#include "foundation/markup_lexing/entity_encoder.h"
#include "foundation/markup_lexing/markup_text_source.h"
#include "foundation/markup_lexing/markup_tokenizer.h"
#include "foundation/markup_lexing/parser_context.h"
#include "platform/base/strings/chartype.h"

namespace {

bool IsTagNamed(std::u16string_view name, std::u16string_view wanted) {
  if (name.size() != wanted.size()) return false;
  for (size_t i = 0; i < name.size(); ++i) {
    if (_totlower(name[i]) != wanted[i]) return false;
  }
  return true;
}

// Collects the text of the first title element and stops there. Script and
// style bodies are raw text, so a "<title>" written inside them is no title.
class TitleParseContext : public IHTMLParserContext {
 public:
  explicit TitleParseContext(EntityEncoder* encoder) : IHTMLParserContext(encoder) {}

  bool InRawText() override { return inRawText_; }
  bool OutsideRawText() override { return !inRawText_; }
  bool StartTag(std::u16string_view name) override {
    inRawText_ = IsTagNamed(name, u"script") || IsTagNamed(name, u"style");
    if (IsTagNamed(name, u"title")) inTitle_ = true;
    return true;
  }
  bool EndTag(std::u16string_view name) override {
    inRawText_ = false;
    // The first title is the page's; nothing after it matters.
    return !(inTitle_ && IsTagNamed(name, u"title"));
  }
  int Character(char16_t ch) override {
    if (inTitle_) title_.AppendChar(ch);
    return ch;
  }
  bool Text(std::u16string_view text) override {
    if (inTitle_) title_ += text;
    return true;
  }

  const CString& Title() const { return title_; }

 private:
  CString title_;
  bool inTitle_ = false;
  bool inRawText_ = false;
};

}  // namespace

CString ReadTitleOfPageFile(const CString& path) {
  CString text;
  try {
    TLFile file(path, CFile::modeRead | CFile::shareDenyWrite, -1);
    file.ReadText(text, FALSE);
  } catch (CFileException* e) {
    e->Delete();
    return CString();
  }
  return ReadTitleOfPageText(text);
}

CString ReadTitleOfPageText(const CString& text) {
  EntityEncoder encoder(nullptr, -1);
  TitleParseContext context(&encoder);
  MarkupTextSource source(text.View());
  context.SetTextSource(&source);
  {
    MarkupTokenizer tokenizer(&context, 0);
    tokenizer.Run();
  }
  CString title = context.Title();
  title.Trim();
  return title;
}
