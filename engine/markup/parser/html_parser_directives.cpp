// Directives in HTMLParserContext: comments, declarations, processing
// instructions, server blocks and CDATA sections; the comments that stand
// for template, instance and library-item elements; the comments of layout
// tables; what a DOCTYPE and an XML declaration tell the document.
#include "engine/markup/parser/character_references.h"
#include "engine/markup/parser/html_parser_context.h"
#include "engine/markup/parser/template_comment.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/attr_registry.h"
#include "engine/model/names/tag_registry.h"
#include "engine/model/runs/run_factory.h"
#include "engine/model/runs/value_pool.h"
#include "foundation/encodings/declared_encoding.h"
#include "platform/base/strings/ascii_case.h"

namespace {

constexpr int kUnclosedDirectiveMessage = 9319;

bool IsSpaceOrDash(char16_t c) { return c == u'-' || c == u' ' || c == u'\t' || c == u'\n' || c == u'\r'; }

// A comment's text without its dashes and the white space inside them.
std::u16string_view CommentCore(std::u16string_view text) {
  while (!text.empty() && IsSpaceOrDash(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsSpaceOrDash(text.back())) text.remove_suffix(1);
  return text;
}

bool ContainsNoCase(std::u16string_view text, std::u16string_view word) {
  for (size_t i = 0; i + word.size() <= text.size(); ++i) {
    if (StartsWithAsciiNoCase(text.substr(i), word)) return true;
  }
  return false;
}

// The attribute a template comment's value without a name belongs to.
int NamelessAttribute(int tagId) { return tagId == TAG_QV_LIBITEM || tagId == TAG_QV_TEMPLATE ? ATTR_SRC : ATTR_NAME; }

}  // namespace

int HTMLParserContext::CDataTagId() {
  static const int id = TagNameToId(u"XMLCDATA", false);
  return id;
}

bool HTMLParserContext::Directive(int type, std::u16string_view text, int, bool unclosed) {
  if (type == kDirectiveDeclaration && !unclosed && !xml_ && factory_) {
    if (ReadTemplateComment(text)) return true;
    ReadLayoutComment(text);
  }
  if (type == kDirectiveDeclaration && StartsWithAsciiNoCase(text, u"doctype")) ReadDoctype(text);
  return AddDirective(type, text, unclosed);
}

// Kept without "<?" and the closing "?>" (the writer adds them again). One
// closed by ">" alone (HTML reads a processing instruction to the first
// ">"), or whose brackets would not come back as written, keeps them.
bool HTMLParserContext::ProcessingInstruction(std::u16string_view text, int, bool unclosed) {
  if (StartsWithAsciiNoCase(text, u"<?xml") && text.size() > 5 &&
      (text[5] == u' ' || text[5] == u'\t' || text[5] == u'\r' || text[5] == u'\n'))
    ReadXmlDeclaration(text);
  std::u16string_view markup = text;
  if (markup.starts_with(u"<?")) {
    std::u16string_view inner = markup.substr(2);
    if (!unclosed) inner = markup.size() >= 4 && markup.ends_with(u"?>") ? inner.substr(0, inner.size() - 2) : markup;
    if (inner != markup && !inner.starts_with(u"<?") && (unclosed || !inner.ends_with(u'?'))) markup = inner;
  }
  return AddDirective(kDirectiveProcessingInstruction, markup, unclosed);
}

bool HTMLParserContext::AddDirective(int type, std::u16string_view text, bool unclosed) {
  if (!factory_) return true;
  Run* run = NewDirectiveRun(type, Normalized(text, formBuffer_));
  if (!run) return false;
  if (unclosed) {
    SetInternal(run, ATTR_UNCLOSED_DIRECTIVE, u"1");
    ReportProblem(u"Directive", kUnclosedDirectiveMessage, {run->AsDirective()->markup});
  }
  Append(run);
  return true;
}

void HTMLParserContext::ReadDoctype(std::u16string_view text) {
  if (target_) target_->DoctypeRead(ContainsNoCase(text, u"xhtml") && ContainsNoCase(text, u"strict"));
}

void HTMLParserContext::ReadXmlDeclaration(std::u16string_view text) {
  if (text.find(u"encoding=") == std::u16string_view::npos) return;
  CString name;
  int codePage = -1;
  if (SniffXmlDeclEncoding(CString(text), name, codePage)) NoteCharset(codePage);
}

// ---- template, instance and library-item comments ------------------------------

bool HTMLParserContext::ReadTemplateComment(std::u16string_view text) {
  const TemplateCommentScan scan = ScanTemplateComment(text);
  if (!scan.tagId) return false;
  if (scan.syntaxError) {
    ReportProblem(u"ParseTemplateComment", u"templates/error/bad psuedotag comment", {CString(text)});
    return false;
  }
  std::u16string name(u"!");
  name.append(text.substr(0, scan.keywordEnd));
  if (scan.endForm) {
    const size_t depth = Innermost(scan.tagId, true);
    if (!depth) return false;
    const std::vector<Run*> reopen = CloseAbove(depth, scan.tagId);
    CloseMatched(Normalized(name, formBuffer_), kNoValue,
                 std::u16string(Normalized(text.substr(scan.keywordEnd), scratch_)));
    UnwrapUnclosed();
    Reopen(reopen);
    return true;
  }
  const bool encloses = IsEnclosingTemplateCommentTag(scan.tagId);
  Run* run = encloses ? factory_->CreateElement(scan.tagId, nullptr, nullptr)
                      : factory_->CreateEmptyTag(scan.tagId, nullptr, nullptr, false);
  if (!run) return false;
  SetInternal(run, ATTR_ORIG_START_TAG_NAME, Normalized(name, formBuffer_));
  size_t trailerStart = scan.attributesEnd;
  for (const TemplateCommentAttribute& attribute : scan.attributes) {
    const std::u16string_view attrName = text.substr(attribute.nameStart, attribute.nameEnd - attribute.nameStart);
    scratch_.assign(Normalized(attrName, nameBuffer_));
    const int attrId = attrName.empty() ? NamelessAttribute(scan.tagId) : AttrNameToId(scratch_.c_str(), false, true);
    if (run->attrs.Lookup(attrId, kNoValue) != kNoValue) {
      // The first of a name counts; the rest is kept as written.
      trailerStart = attribute.formStart;
      break;
    }
    const std::u16string_view raw = text.substr(attribute.valueStart, attribute.valueEnd - attribute.valueStart);
    rawBuffer_.assign(Normalized(raw, valueBuffer_));
    const std::u16string value = DecodeCharacterReferences(rawBuffer_, encoder_);
    SetInternal(run, attrId,
                Normalized(text.substr(attribute.formStart, attribute.valueStart - attribute.formStart), formBuffer_));
    run->attrs.SetWithExtra(attrId, value.c_str(), rawBuffer_.c_str(), true);
  }
  SetInternal(run, ATTR_START_TAG_TRAILER, Normalized(text.substr(trailerStart), formBuffer_));
  Append(run);
  if (encloses) {
    Push(run, scan.tagId, true);
  } else {
    FinishElement(run);
  }
  return true;
}

// ---- layout tables ---------------------------------------------------------------

// "TLLayoutEmptyCell" directly in a cell makes it a layout cell (the writer
// puts the comment back into a layout cell left empty, so the comment is
// dropped when the cell holds nothing else); "TLLayoutDefaultTable" and
// "TLLayoutTable" mark their table while it is read. The comments are kept
// as runs here.
void HTMLParserContext::ReadLayoutComment(std::u16string_view text) {
  const std::u16string_view core = CommentCore(text);
  if (core == u"TLLayoutEmptyCell") {
    const OpenElement& cell = open_.back();
    if (cell.run && (cell.tag == TAG_TD || cell.tag == TAG_TH)) {
      cell.run->internalAttrs.Erase(ATTR_PARA_COLLAPSIBLE);
      SetInternal(cell.run, ATTR_LAYOUT_CELL, u"1");
    }
    return;
  }
  if (core != u"TLLayoutDefaultTable" && core != u"TLLayoutTable") return;
  const size_t table = Innermost(TAG_TABLE, false);
  if (table && open_[table].run) SetInternal(open_[table].run, ATTR_LAYOUT_TABLE, u"1");
}

// Only the marker exactly as the writer writes it: any other spelling
// ("<!TLLayoutEmptyCell>", "<!-- TLLayoutEmptyCell -->") would come back
// in the writer's form, not the author's.
bool HTMLParserContext::IsLayoutEmptyCellComment(const Run* run) {
  return run && run->kind == RUN_DIRECTIVE && run->tag == kDirectiveDeclaration &&
         run->AsDirective()->markup.View() == u"--TLLayoutEmptyCell--";
}

// ---- CDATA sections ----------------------------------------------------------------

// In XML a CDATA section is text: a wrapper element holding a literal text
// run, both marked. HTML reads it as a declaration ("<![CDATA[...]]>"),
// kept as written.
bool HTMLParserContext::CDataStart() {
  if (!factory_) return true;
  if (!xml_) {
    inCData_ = true;
    return true;
  }
  Run* wrapper = factory_->CreateElement(CDataTagId(), nullptr, nullptr);
  if (!wrapper) return false;
  SetInternal(wrapper, ATTR_XML_CDATA_TAG, u"1");
  Append(wrapper);
  Push(wrapper, CDataTagId(), false);
  open_.back().literal = true;
  return true;
}

bool HTMLParserContext::CDataEnd(bool unclosed) {
  if (inCData_) {
    inCData_ = false;
    std::u16string markup(u"[CDATA[");
    markup += text_;
    if (!unclosed) markup += u"]]";
    text_.clear();
    return AddDirective(kDirectiveDeclaration, markup, unclosed);
  }
  if (!FlushPendingText()) return false;
  if (open_.size() < 2 || open_.back().tag != CDataTagId()) return true;
  Run* wrapper = open_.back().run;
  Pop();
  if (unclosed) SetInternal(wrapper, ATTR_UNCLOSED_DIRECTIVE, u"1");
  return true;
}
