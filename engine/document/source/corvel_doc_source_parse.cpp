// Parsing a page straight from an open file: the parser pulls the file's
// characters as it goes, so a large page is never held twice in memory.
#include <string>

#include "engine/document/core/corvel_doc.h"
#include "engine/document/source/parser_error_log.h"
#include "engine/document/source/xml_prolog.h"
#include "engine/markup/parser/dtd_parse_context.h"
#include "engine/markup/parser/html_parser_context.h"
#include "engine/markup/parser/parse_flags.h"
#include "engine/model/documents/parser_source.h"
#include "foundation/files/tl_file.h"
#include "foundation/files/tl_file_wrapper.h"
#include "foundation/markup_lexing/entity_encoder.h"
#include "platform/reg/profile.h"

namespace {

constexpr char16_t kHtmlPreferences[] = u"HTML Preferences";

bool NamesXhtml(const CString& doctype) {
  CString upper(doctype);
  upper.MakeUpper();
  return upper.Find(u"XHTML") >= 0;
}

// The start of the source's text, enough for its prolog; the source is left
// where it stood.
CString ReadSourceProlog(TLFileWrapper& source, bool& truncated) {
  constexpr int kPrologLimit = 16384;
  const ULONGLONG start = source.GetPosition();
  std::u16string prolog;
  {
    ParserSource reader(&source);
    for (char16_t ch = 0; reader.Next(ch);) {
      prolog.push_back(ch);
      if (prolog.size() == kPrologLimit) break;
    }
  }
  truncated = prolog.size() == kPrologLimit;
  source.Seek(static_cast<LONGLONG>(start), CFile::begin);
  return CString(prolog);
}

}  // namespace

DWORD CorvelDoc::AddLoadOptionFlags(DWORD flags, bool fromSource) const {
  if (parseCaseSensitive_ || (fromSource && configurationDocument_)) flags |= kParseCaseSensitive;
  if (!lookupLoad_[0] && !lookupLoad_[1]) flags |= kParseLocalize;
  // Case-kept names come only with explicit structure.
  if (flags & kParseCaseSensitive) flags |= kParseNoImpliedStructure;
  return flags;
}

void CorvelDoc::SetUpParserFixUps(HTMLParserContext& parser, bool fixByDefault) const {
  if (keepMarkupAsWritten_ || IsNeverRewriteFile()) return;
  const pl::Profile& preferences = pl::AppProfile();
  parser.SetFixInvalidNesting(preferences.GetProfileBool(kHtmlPreferences, u"Fix Invalid Nesting", fixByDefault));
  parser.SetThrowAwayExtraEndTags(
      preferences.GetProfileBool(kHtmlPreferences, u"Throw Away Extra End Tags", fixByDefault));
  parser.SetWarnWhenRewriting(preferences.GetProfileBool(kHtmlPreferences, u"Warn When Rewriting Invalid HTML", false));
}

bool CorvelDoc::SniffXMLDoctypeFromSource(TLFileWrapper& source, CString& doctypeText) {
  bool truncated = false;
  const CString prolog = ReadSourceProlog(source, truncated);
  const bool xml = SniffXMLDoctype(prolog.View(), doctypeText);
  if (doctypeText.IsEmpty()) doctypeText = XmlDocTypeText(prolog.View());
  // A prolog longer than what was read: the tokenizer looks for the DOCTYPE
  // through the whole file.
  if (doctypeText.IsEmpty() && truncated) {
    const ULONGLONG start = source.GetPosition();
    EntityEncoder encoder(nullptr, codePage_);
    DTDParseContext(&encoder).DoctypeOfFile(doctypeText, &source);
    source.Seek(static_cast<LONGLONG>(start), CFile::begin);
  }
  return xml;
}

int CorvelDoc::ParseFromSource(TLFileWrapper* source, DWORD flags) {
  if (!source || !source->GetFile()) return HTMLParserContext::kSourceUnusable;
  // A memory source holds UTF-16 characters: that is not the page's
  // encoding, which stays as the caller set it.
  if (dynamic_cast<TLFile*>(source->GetFile())) {
    // A kept encoding is how the file is read, not what it is found to be.
    if (keepEncoding_ && codePage_ > 0) source->SetCodePage(codePage_);
    hasBOM_ = source->HasBOM() != FALSE;
    codePage_ = source->GetCodePage();
  }
  flags = AddLoadOptionFlags(flags, true);

  CString doctype;
  const bool xml = SniffXMLDoctypeFromSource(*source, doctype) && !NamesXhtml(doctype);
  if ((parseMode_ == 0 && xml) || parseMode_ == 1) {
    // The XML parser takes whole texts; after a refusal the markup parse
    // reads the source again from where it stood.
    const ULONGLONG start = source->GetPosition();
    CString text;
    source->ReadText(text);
    if (ParseXMLText(text.GetString(), text.GetLength(), doctype, root_, flags | kParseMarkup | kParseXml)) return 0;
    source->Seek(static_cast<LONGLONG>(start), CFile::begin);
  }

  const CString& path = pathBeingLoaded_.IsEmpty() ? GetPathName() : pathBeingLoaded_;
  GetParseFlagsForFile(flags, path.IsEmpty() ? CString(u"Untitled.html") : path.Mid(path.ReverseFind(u'/') + 1));
  if (NamesXhtml(doctype)) flags &= ~kParseXml;

  HTMLParserContext parser(nullptr, nullptr, &parsingEncoder_, &factory_, runManager_.get(), nullptr, nullptr,
                           &docTypeInfo_);
  parser.SetDocumentCodePage(codePage_, false);
  SetUpParserFixUps(parser, true);
  // Every computed style of the old tree is stale once the file is read.
  styleRebuildMode_ = 1;
  rewroteMarkup_ = false;
  const int result = parser.ParseSource(source, root_, flags, parseSourceMarker_, 1);
  rewroteMarkup_ = parser.RewroteInvalidMarkup();
  parserErrorCount_ = parser.GetErrorCount();
  ShowParserErrorLog(*this, parser.GetErrors());
  if (parser.GetLineBreakMode()) lineBreakMode_ = parser.GetLineBreakMode();
  regions_->Rebuild(root_);
  return result;
}
