/*
 * Turns markup into a tree of elements by letting the tokenizer call back into a context that
 * keeps a stack of open elements. ReadFile loads and decodes a file, then passes its text to
 * ReadText, which connects encoder, context, source and tokenizer. A callback that finds a fault
 * records the line and returns false. The tree is filled in as the text is read, so root may hold
 * a partial result after a failure.
 */
#include "foundation/markup_lexing/config_markup_reader.h"

#include "foundation/files/tl_file.h"
#include "foundation/markup_lexing/markup_text_source.h"
#include "foundation/markup_lexing/markup_tokenizer.h"
#include "foundation/markup_lexing/parser_context.h"
#include "platform/fs/file_exception.h"

namespace {

class ElementTreeContext final : public IHTMLParserContext {
 public:
  ElementTreeContext(EntityEncoder* encoder, ConfigElement& root) : IHTMLParserContext(encoder) {
    SetOptions(kParserOptionXml);
    // The caller's root stays at the bottom of the stack, which is why an end tag needs at least
    // two open elements.
    open_.push_back(&root);
  }

  bool Failed() const { return failed_; }
  int FailedLine() const { return failedLine_; }

  bool StartTag(std::u16string_view name) override {
    // The stack includes root, so 32 nested elements are accepted and the 33rd is refused.
    if (static_cast<int>(open_.size()) > ConfigMarkupReader::kMaxDepth) return Fail();
    auto element = std::make_unique<ConfigElement>();
    element->name = CString(name);
    element->line = Line();
    // The plain pointer stays valid after the move, because the element is on the heap and does
    // not move when the children vector grows.
    ConfigElement* raw = element.get();
    open_.back()->children.push_back(std::move(element));
    open_.push_back(raw);
    return true;
  }

  bool SetAttribute(std::u16string_view name, std::u16string_view value, std::u16string_view, std::u16string_view,
                    bool) override {
    open_.back()->attributes.emplace_back(CString(name), CString(value));
    return true;
  }

  bool EndStartTag(std::u16string_view trailer, int flags) override {
    if (flags) return Fail();
    // A self-closing tag gets no end tag, so its element is closed here.
    if (!trailer.empty() && trailer.back() == u'/') open_.pop_back();
    return true;
  }

  bool EndTag(std::u16string_view name) override {
    // End tags must match the innermost open element, ignoring case; crossed tags fail.
    if (open_.size() < 2 || !open_.back()->NameIs(CString(name))) return Fail();
    open_.pop_back();
    return true;
  }

  bool EndEndTag(std::u16string_view, int flags) override { return flags ? Fail() : true; }

  int Character(char16_t ch) override {
    open_.back()->text.AppendChar(ch);
    return ch;
  }

  bool Text(std::u16string_view text) override {
    open_.back()->text += text;
    return true;
  }

  bool Directive(int, std::u16string_view, int, bool unclosed) override { return unclosed ? Fail() : true; }

  bool CDataEnd(bool unclosed) override { return unclosed ? Fail() : true; }

  bool EndOfInput() override {
    // Elements still open at the end are a fault, but an earlier failure keeps its own line.
    if (open_.size() != 1 && !failed_) Fail();
    return true;
  }

 private:
  int Line() const { return GetTokenizer() ? GetTokenizer()->GetLine() : 0; }

  bool Fail() {
    failed_ = true;
    failedLine_ = Line();
    return false;
  }

  std::vector<ConfigElement*> open_;
  bool failed_ = false;
  int failedLine_ = 0;
};

}  // namespace

const CString* ConfigElement::Attribute(const char16_t* attrName) const {
  for (const auto& [name, value] : attributes)
    if (name.CompareNoCase(attrName) == 0) return &value;
  return nullptr;
}

bool ConfigMarkupReader::ReadText(std::u16string_view text, ConfigElement& root, int& problemLine) {
  EntityEncoder encoder(nullptr, 65001);
  ElementTreeContext context(&encoder, root);
  MarkupTextSource source(text);
  context.SetTextSource(&source);
  int result;
  {
    MarkupTokenizer tokenizer(&context, 0);
    result = tokenizer.Run();
  }
  // The line was copied when the fault was recorded, so it can be read after the tokenizer is
  // gone.
  problemLine = context.FailedLine();
  return result == MarkupTokenizer::kDone && !context.Failed();
}

bool ConfigMarkupReader::ReadFile(const CString& path, ConfigElement& root, int& problemLine) {
  // Stays 0 on the early returns, which tells an unreadable or oversized file from a fault at a
  // line.
  problemLine = 0;
  CString text;
  try {
    TLFile file(path, CFile::modeRead | CFile::shareDenyWrite, 65001);
    // The size is checked before the text is loaded; exactly 4 MB still passes.
    if (file.GetLength() > static_cast<ULONGLONG>(kMaxFileBytes)) return false;
    file.ReadText(text, FALSE);
  } catch (CFileException* e) {
    // The exception arrives as a pointer, and the handler must release it.
    e->Delete();
    return false;
  }
  return ReadText(text.View(), root, problemLine);
}
