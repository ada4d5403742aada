// The encoding of a page document and the charset declarations in its
// markup. Every declaration change is a recorded edit (so undo restores the
// old declaration) that leaves the modified flag as it was.
#include <string_view>

#include "engine/document/commands/doc_resource_texts.h"
#include "engine/document/core/corvel_doc.h"
#include "engine/document/files/corvel_doc_encoding.h"
#include "engine/markup/formatting/source_format_profile.h"
#include "engine/markup/parser/server_languages.h"
#include "engine/markup/writer/html_output.h"
#include "engine/model/documents/blank_document_profile.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run_factory.h"
#include "foundation/encodings/code_pages.h"
#include "foundation/encodings/encoding_table.h"
#include "foundation/encodings/normalization_option.h"
#include "foundation/files/corvel_stream.h"
#include "foundation/markup_lexing/parser_context.h"
#include "platform/base/strings/blank_chars.h"
#include "platform/reg/profile.h"

namespace {

constexpr int kCharsetOpcode = 105;
constexpr int kInsertMarkupOpcode = 94;
constexpr char16_t kHttpEquivValue[] = u"Content-Type";
constexpr char16_t kContentTypePrefix[] = u"text/html; charset=";
// Carriage return in the high byte, line feed in the low one.
constexpr int kCrLf = 0x0D0A;
// The longest charset name a style sheet's rule may hold.
constexpr size_t kMaxStyleCharsetName = 41;

// The XML declaration a page gets, and the frame that turns it into a PHP
// statement printing it.
constexpr char16_t kXmlDeclarationText[] = u"xml version=\"1.0\" encoding=\"\"";
// A literal "?>" inside the echoed string would end the PHP block, so the declaration's "?" closes
// one string and its ">" is joined on from a second.
constexpr char16_t kPhpEchoPrefix[] = u"<?php echo \"";
constexpr char16_t kPhpEchoSuffix[] = u"\".\">\"; ?>";

// One switch for the whole program, off at first; UpdateCharsetDeclaration reads it for XHTML
// pages only.
bool xhtmlXmlDeclarationSwitch = false;

CString LowerAscii(std::u16string_view text) {
  CString lower(text);
  lower.MakeLower();
  return lower;
}

// The name after "charset=" (or "charset:"): blanks skipped, up to the next
// blank, quotes stripped.
bool CharsetNameOf(const CString& contentType, CString& name) {
  // The search runs on a lowered copy, but the name is cut from the original at the same index and
  // so keeps its case.
  const CString lower = LowerAscii(contentType.View());
  int at = lower.Find(u"charset=");
  if (at < 0) at = lower.Find(u"charset:");
  if (at < 0) return false;
  // Both spellings, "charset=" and "charset:", are 8 characters long.
  std::u16string_view rest = contentType.View().substr(static_cast<size_t>(at) + 8);
  while (!rest.empty() && IsHtmlSpace(rest.front())) rest.remove_prefix(1);
  size_t end = 0;
  while (end < rest.size() && !IsHtmlSpace(rest[end])) ++end;
  // For charset="utf-8"; the piece is "utf-8"; with its quotes and semicolon, and the two loops
  // below trim it to utf-8. Nothing after the "=" gives an empty name and still true.
  rest = rest.substr(0, end);
  while (!rest.empty() && (rest.front() == u'"' || rest.front() == u'\'')) rest.remove_prefix(1);
  while (!rest.empty() && (rest.back() == u'"' || rest.back() == u'\'' || rest.back() == u';')) rest.remove_suffix(1);
  name = CString(rest);
  return true;
}

// The declared name and the content-type text for a code page; an unknown
// one gives those of the system default.
void CharsetTextsFor(int codePage, CString& name, CString& contentText) {
  EncodingTable& table = GetEncodingTable();
  if (!table.GetCharsetName(codePage, name, contentText)) table.GetCharsetName(GetDefaultCodePage(), name, contentText);
  // A table text of another form is rebuilt from the name, so the name utf-8 gives "text/html;
  // charset=utf-8".
  if (!contentText.View().starts_with(kContentTypePrefix)) contentText = CString(kContentTypePrefix) + name;
}

RunRange Caret(Run* run, int offset) {
  RunRange caret;
  caret.Set(run, offset, run, offset, 2);
  return caret;
}

RunRange Whole(Run* run) {
  RunRange range;
  range.SetRunSpan(run, run);
  return range;
}

// The declaration text with its encoding value replaced by name (or the
// value added before the closing "?").
CString WithEncodingValue(std::u16string_view text, const CString& name) {
  const size_t key = text.find(u"encoding=");
  if (key == std::u16string_view::npos) {
    // Without an encoding, xml version="1.0"? becomes xml version="1.0" encoding="utf-8"?, and a
    // text with no "?" gets the value at its end.
    const size_t question = text.rfind(u'?');
    const CString added = CString(u" encoding=\"") + name + u"\"";
    if (question == std::u16string_view::npos) return CString(text) + added;
    return CString(text.substr(0, question)) + added + CString(text.substr(question));
  }
  // 9 is the length of "encoding=".
  const size_t valueFrom = key + 9;
  size_t open = text.find(u'"', valueFrom);
  char16_t quote = u'"';
  // Single quotes are tried only when no double quote follows the key. If either quote of the pair
  // is missing the text comes back unchanged, which UpdateXmlDeclaration takes as nothing to do.
  if (open == std::u16string_view::npos) {
    open = text.find(u'\'', valueFrom);
    quote = u'\'';
  }
  if (open == std::u16string_view::npos) return CString(text);
  size_t close = text.find(quote, open + 1);
  if (close == std::u16string_view::npos) return CString(text);
  // The escaped form of a PHP statement keeps its backslash outside.
  const size_t valueEnd = close > open + 1 && text[close - 1] == u'\\' ? close - 1 : close;
  // In encoding=\"\" the closing quote lies two past the opening one with a backslash between, so
  // the cut falls before that backslash and the result is encoding=\"utf-8\". A plain encoding=""
  // has its quotes side by side and is cut at the closing quote.
  return CString(text.substr(0, open + 1)) + name + CString(text.substr(valueEnd));
}

// Walks the tree depth first, in document order, by child, sibling and parent links instead of
// recursion; null when there is no text.
Run* FirstTextRun(Run* top) {
  for (Run* run = top->FirstChildRaw(); run;) {
    if (run->IsText()) return run;
    if (Run* child = run->FirstChildRaw()) {
      run = child;
      continue;
    }
    while (run != top && !run->NextRaw()) run = run->parent;
    // Climbing back to top ends the walk, so the siblings of top itself are not visited.
    run = run == top ? nullptr : run->NextRaw();
  }
  return nullptr;
}

}  // namespace

bool GetXhtmlXmlDeclarationSwitch() { return xhtmlXmlDeclarationSwitch; }
void SetXhtmlXmlDeclarationSwitch(bool on) { xhtmlXmlDeclarationSwitch = on; }

void CorvelDoc::SetEntityCodePage(int codePage) {
  // A page told to keep its encoding ignores the request altogether: code page and both encoders
  // stay.
  if (keepEncoding_) return;
  if (codePage != codePage_) {
    // Worked out before codePage_ is overwritten. Going from 1252 to 65001 remembers 1252; going
    // back to 1252 matches the remembered page and resets it to -1.
    previousCodePage_ = codePage == previousCodePage_ ? -1 : codePage_;
    codePage_ = codePage;
  }
  // Set even when codePage_ already matches, because SetEncodingFromContentType changes codePage_
  // without touching the encoders.
  writingEncoder_.SetCodePage(codePage);
  parsingEncoder_.SetCodePage(codePage);
}

HRESULT CorvelDoc::SetEncodingFromContentType(const CString& contentType, int* codePage) {
  CString name;
  if (CharsetNameOf(contentType, name)) {
    // The declared name is kept even when the encoding table does not know it; codePage_ then
    // stays as it was, and the caller receives that value.
    charsetName_ = name;
    const int known = GetEncodingTable().CodePageForName(name);
    if (known > 0) codePage_ = known;
  }
  if (codePage) *codePage = codePage_;
  return S_OK;
}

HRESULT CorvelDoc::SetEncoding(int codePage) {
  // S_OK comes back even when keepEncoding_ made this call do nothing.
  SetEntityCodePage(codePage);
  return S_OK;
}

HRESULT CorvelDoc::GetMetaCharset(CString& name) {
  name.Empty();
  if (!charsetMeta_) return S_OK;
  const CString content(AttrList::GetStringValue(&charsetMeta_->attrs, ATTR_CONTENT, u""));
  // The result can be ignored: name was emptied above and stays so when the content has no
  // charset.
  CharsetNameOf(content, name);
  return S_OK;
}

HRESULT CorvelDoc::GetMetaSource(CString& source) {
  source.Empty();
  if (!charsetMeta_) return S_OK;
  CorvelStreamCString stream(codePage_, 256);
  stream.Attach(&source);
  // An empty profile in place of the application's, so that stored formatting preferences do not
  // shape this text; the line break is fixed below for the same reason.
  const pl::Profile noPreferences;
  SourceFormatProfile profile(noPreferences);
  profile.SetLineBreakOverride(kCrLf);
  HTMLOutput writer(&profile, nullptr, &writingEncoder_, nullptr, kWriteModeSource, false, 0);
  writer.Write(Whole(charsetMeta_), &stream, 0);
  stream.Detach();
  return S_OK;
}

HRESULT CorvelDoc::GetUICodePage(int* codePage) {
  if (codePage) *codePage = DefaultCodePageForCharset();
  return S_OK;
}

void CorvelDoc::ChangeEncoding(int codePage, BOOL rewriteDeclaration, BOOL addIfMissing) {
  // -1 asks for the encoding table's document default.
  if (codePage == -1) codePage = GetEncodingTable().GetDocumentDefaultCodePage();
  // Compared with the writing encoder and not with codePage_, which a content type may already
  // have moved while the encoder still uses the old page.
  if (codePage == writingEncoder_.GetCodePage()) return;
  SetEncoding(codePage);
  ApplyEncodingDefaults();
  if (rewriteDeclaration) UpdateCharsetDeclaration(codePage, addIfMissing ? 1 : 0);
  // UpdateCharsetDeclaration puts the modified flag back as it found it, so the change of encoding
  // marks the page here.
  SetModifiedFlag(TRUE);
}

void CorvelDoc::ApplyEncodingDefaults() {
  const BlankDocumentProfile* type = docTypeInfo_.documentType;
  // This only ever turns the byte-order mark on; a page that already has one keeps it.
  if ((type && type->writeByteOrderMark) || ReadUnicodePreferences().writeSignature) hasBOM_ = true;
  // 0 means no line break has been settled yet; one already set wins over the preference.
  if (lineBreakMode_ == 0) {
    int preferred = 0;
    SourceFormatProfile(pl::AppProfile()).GetLineBreakType(&preferred);
    lineBreakMode_ = preferred;
  }
}

// Stricter than CharsetNameOf: only the "=" spelling counts, and the value must follow at once.
// "charset= utf-8" is false here, though CharsetNameOf reads utf-8 from it.
bool CorvelDoc::ContentTypeHasCharset(const CString& text) {
  const CString lower = LowerAscii(text.View());
  const int at = lower.Find(u"charset=");
  if (at < 0) return false;
  const int next = at + 8;
  return next < lower.GetLength() && !IsHtmlSpace(lower[next]);
}

void CorvelDoc::GetDefaultExtension(CString& out) {
  out.Empty();
  const CString& path = GetPathName();
  if (path.IsEmpty()) {
    if (docTypeInfo_.documentType) out = docTypeInfo_.documentType->defaultExtension;
    return;
  }
  const int separator = std::max(path.ReverseFind(u'/'), path.ReverseFind(u'\\'));
  const int dot = path.ReverseFind(u'.');
  // A dot before the last separator belongs to a folder, so "my.site/page" has no extension. With
  // neither dot nor separator both are -1 and the result is empty too. Otherwise the dot is
  // included, as in ".html".
  if (dot <= separator) return;
  out = path.Mid(dot);
}

bool CorvelDoc::TouchesLockedObject(const RunRange& range) {
  if (!regions_->HasLockedRegions()) return false;
  const LockedRegionQueries* locked = regions_->Regions();
  return locked && locked->RangeTouchesLockedObject(range);
}

HRESULT CorvelDoc::UpdateCharsetDeclaration(int codePage, int addIfMissing) {
  const BOOL wasModified = IsModified();
  const int kind = docTypeInfo_.kind;
  bool addMeta = false;
  bool addXml = false;
  if (addIfMissing) {
    const bool markupKind = kind == DOCTYPE_OTHER || (kind >= DOCTYPE_HTML4 && kind <= DOCTYPE_OWNER_SET);
    const bool writtenHead = head_ && head_->internalAttrs.GetValueId(ATTR_OMIT_START_TAG) == -1;
    // While templateCreated_ is 0 a META may be added to a page of whatever kind; otherwise only
    // to the listed kinds, and only if HEAD exists and is not marked as having its start tag left
    // out.
    addMeta = templateCreated_ == 0 || (markupKind && writtenHead);
    addXml = kind == kDocTypeKindXml || (kind == DOCTYPE_XHTML && GetXhtmlXmlDeclarationSwitch());
  }
  CString contentText;
  // Must come before the updates below: the XML declaration and the style-sheet rule take their
  // name from charsetName_.
  CharsetTextsFor(codePage, charsetName_, contentText);

  CString extension;
  GetDefaultExtension(extension);
  // ReverseFind gives -1 without a dot, so "css" and ".css" both match.
  if (extension.Mid(extension.ReverseFind(u'.') + 1).CompareNoCase(u"css") == 0) {
    UpdateStyleSheetCharset(addIfMissing);
    SetModifiedFlag(wasModified);
    OnCharsetDeclarationUpdated();
    return S_OK;
  }

  bool addedMeta = false;
  if (charsetMeta_) {
    // A META in a locked region stays as it is, and no second one is added beside it.
    if (!TouchesLockedObject(Whole(charsetMeta_))) UpdateCharsetMeta(codePage);
  } else if (addMeta) {
    addedMeta = AddCharsetMeta(codePage);
  }
  // AddXmlDeclaration inserts an empty encoding value and sets xmlDeclaration_; the next line then
  // fills in the name. Where a locked region refuses the insertion, the pointer stays null and the
  // update is skipped.
  if (!xmlDeclaration_ && addXml) AddXmlDeclaration();
  if (xmlDeclaration_) UpdateXmlDeclaration();
  // The XML declaration edits do not restore the flag themselves, so it is put back here for them.
  SetModifiedFlag(wasModified);
  if (addedMeta) RebuildStructureCache(0);
  OnCharsetDeclarationUpdated();
  return S_OK;
}

// A declaration edit joins the newest step, so that undoing the user's edit
// does not leave a declaration the page's encoding no longer matches; with
// no step to join (a page just opened) it is a step of its own, never lost.
class DeclarationHistoryHold {
 public:
  // Whether history is held is decided once, so the destructor releases exactly what was held even
  // if the undo count changes meanwhile. Declared before BeginEdit, the object outlives EndEdit,
  // and the whole edit falls inside the hold.
  explicit DeclarationHistoryHold(CorvelDoc& doc) : doc_(doc), held_(doc.GetHistory().UndoCount() > 0) {
    if (held_) doc_.HoldHistory();
  }
  ~DeclarationHistoryHold() {
    if (held_) doc_.ReleaseHistory();
  }
  // A copy would release the same hold a second time.
  DeclarationHistoryHold(const DeclarationHistoryHold&) = delete;
  DeclarationHistoryHold& operator=(const DeclarationHistoryHold&) = delete;

 private:
  CorvelDoc& doc_;
  bool held_;
};

void CorvelDoc::UpdateCharsetMeta(int codePage) {
  CString name, contentText;
  CharsetTextsFor(codePage, name, contentText);
  const BOOL wasModified = IsModified();
  const DeclarationHistoryHold hold(*this);
  RunRange selection;
  GetSelection(&selection);
  BeginEdit(selection, EditDescriptor(kCharsetOpcode));
  // The attributes may change only between BeginRangeEdit and CommitRangeEdit, so that the edit
  // covers the old and the new state.
  BeginRangeEdit(Whole(charsetMeta_));
  charsetMeta_->attrs.SetStringValue(ATTR_HTTP_EQUIV, kHttpEquivValue);
  charsetMeta_->attrs.SetStringValue(ATTR_CONTENT, contentText);
  CommitRangeEdit(selection, 1, 0);
  EndEdit();
  SetModifiedFlag(wasModified);
}

bool CorvelDoc::AddCharsetMeta(int codePage) {
  // The end of HEAD is preferred, then the start of HTML, then the start of the tree for a page
  // with neither.
  RunRange target = head_   ? Caret(head_, kOffsetInsideEnd)
                    : html_ ? Caret(html_, kOffsetInsideStart)
                            : Caret(root_, kOffsetInsideStart);
  // Checked before the tag is created, so a refusal leaves no run to free. False also tells the
  // caller that the structure cache need not be rebuilt.
  if (TouchesLockedObject(target)) return false;
  Run* meta = factory_.CreateEmptyTag(TAG_META, nullptr, nullptr, false);
  if (!meta) return false;
  CString name, contentText;
  CharsetTextsFor(codePage, name, contentText);
  const BOOL wasModified = IsModified();
  RunRange selection;
  GetSelection(&selection);
  BeginEdit(selection, EditDescriptor(kCharsetOpcode));
  meta->attrs.SetStringValue(ATTR_HTTP_EQUIV, kHttpEquivValue);
  meta->attrs.SetStringValue(ATTR_CONTENT, contentText);
  BeginRangeEdit(target);
  factory_.InsertRunAtPos(target.start, meta, 0);
  CommitRangeEdit(selection, 1, 0);
  EndEdit();
  SetModifiedFlag(wasModified);
  return true;
}

void CorvelDoc::AddXmlDeclaration() {
  const RunRange target = Caret(root_, kOffsetInsideStart);
  if (TouchesLockedObject(target)) return;
  Run* declaration = factory_.CreateDirective();
  if (!declaration) return;
  const CString typeId = docTypeInfo_.documentType ? docTypeInfo_.documentType->id : CString();
  if (typeId == u"PHP_MySQL" || typeId == u"TLTemplate_PHP") {
    // A PHP page would read "<?xml" as its own code: the page prints the
    // declaration instead.
    CString bracketed = CString(u"<?") + kXmlDeclarationText + u"?>";
    bracketed.Replace(u"\"", u"\\\"");
    // The only ">" is the last character. With prefix and suffix the page gets <?php echo "<?xml
    // version=\"1.0\" encoding=\"\"?".">"; ?>.
    bracketed = bracketed.Left(bracketed.Find(u'>'));
    declaration->tag = ServerLanguageDirectiveType(u"php");
    declaration->AsDirective()->markup = CString(kPhpEchoPrefix) + bracketed + kPhpEchoSuffix;
  } else {
    declaration->tag = kDirectiveProcessingInstruction;
    declaration->AsDirective()->markup = kXmlDeclarationText;
  }
  const DeclarationHistoryHold hold(*this);
  RunRange selection;
  GetSelection(&selection);
  BeginEdit(selection, EditDescriptor(kCharsetOpcode));
  BeginRangeEdit(target);
  root_->InsertFirstChild(declaration);
  // Set at once, without waiting for a rebuild of the structure cache, because
  // UpdateXmlDeclaration runs next and needs it.
  xmlDeclaration_ = declaration;
  CommitRangeEdit(selection, 1, 0);
  EndEdit();
}

void CorvelDoc::UpdateXmlDeclaration() {
  const RunRange whole = Whole(xmlDeclaration_);
  if (TouchesLockedObject(whole)) return;
  // A reference to the live text: it is assigned only after BeginRangeEdit below.
  CString& markup = xmlDeclaration_->AsDirective()->markup;
  const CString updated = WithEncodingValue(markup.View(), charsetName_);
  // An unchanged text records no edit, so undo gets no empty step.
  if (updated == markup) return;
  const DeclarationHistoryHold hold(*this);
  RunRange selection;
  GetSelection(&selection);
  BeginEdit(selection, EditDescriptor(kCharsetOpcode));
  BeginRangeEdit(whole);
  markup = updated;
  xmlDeclaration_->flags &= ~DWORD{0x9};
  CommitRangeEdit(selection, 1, 0);
  EndEdit();
}

bool CorvelDoc::UpdateStyleSheetCharset(int addIfMissing) {
  Run* text = FirstTextRun(root_);
  if (!text) return false;
  // This view points into the run's own buffer. Once DeleteText or InsertText has run it must not
  // be read, which is why only offsets are carried on to the edit.
  const std::u16string_view chars(text->AsText()->text, static_cast<size_t>(text->AsText()->length));
  size_t at = 0;
  while (at < chars.size() && IsHtmlSpace(chars[at])) ++at;
  constexpr std::u16string_view kRule = u"@charset";
  int nameFrom = -1, nameLength = 0;
  // The match is case-sensitive, and at least one character must follow the word.
  bool hasRule = chars.size() - at > kRule.size() && chars.substr(at, kRule.size()) == kRule;
  if (hasRule) {
    at += kRule.size();
    while (at < chars.size() && IsHtmlSpace(chars[at])) ++at;
    if (at < chars.size() && (chars[at] == u'"' || chars[at] == u'\'')) {
      const char16_t quote = chars[at];
      const size_t from = at + 1;
      size_t end = from;
      // The scan may go one past the limit so that the test below can tell: a 41-character name
      // stops at its quote and passes, a 42-character one ends with a length of 42 and is refused.
      while (end < chars.size() && end - from <= kMaxStyleCharsetName && chars[end] != quote &&
             !IsHtmlSpace(chars[end]))
        ++end;
      if (end < chars.size() && chars[end] == quote && end - from <= kMaxStyleCharsetName) {
        nameFrom = static_cast<int>(from);
        nameLength = static_cast<int>(end - from);
      }
    }
  }
  // A rule whose name could not be read is left alone, even when adding is allowed, so that no
  // second rule is put in front of it.
  if (nameFrom < 0 && (hasRule || !addIfMissing)) return false;

  RunRange selection;
  GetSelection(&selection);
  BeginEdit(selection, EditDescriptor(kCharsetOpcode));
  BeginRangeEdit(Whole(text));
  if (nameFrom >= 0) {
    // In @charset "utf-8"; the name starts at 10 and is 5 long; the quotes around it stay.
    text->DeleteText(nameFrom, nameLength);
    text->InsertText(nameFrom, charsetName_, charsetName_.GetLength());
  } else {
    const CString rule = CString(u"@charset \"") + charsetName_ + u"\";\n";
    // Inserted at 0, ahead of leading blanks too, since CSS honours @charset only at the very
    // start of a sheet.
    text->InsertText(0, rule, rule.GetLength());
  }
  CommitRangeEdit(selection, 1, 0);
  EndEdit();
  return true;
}

void CorvelDoc::ReapplyDefaultTitle(int asEdit) {
  const int newPages = GetEncodingTable().GetDefaultEncoding();
  const int system = GetDefaultCodePage();
  const auto japanese = [](int codePage) { return codePage == 932 || codePage == 50220 || codePage == 51932; };
  // Nothing happens when new pages use the system's code page or UTF-8, or when both are Japanese:
  // 932 and 51932 differ but count as alike, while 1252 against 932 goes on.
  if (newPages == system || newPages == 65001 || (japanese(newPages) && japanese(system))) return;
  if (!title_) return;
  RunRange target;
  target.Set(title_, kOffsetInsideStart, title_, kOffsetInsideEnd, 2);
  // A page without a template has no locked-region set: nothing is locked.
  RunRange clipped = target;
  LockedRegionQueries* locked = GetLockedRegionSet();
  // The clip works on a copy, so target still spans the whole title for the edit below. The check
  // is left out while updates are deferred.
  if (locked && GetDeferredUpdateCount() == 0 && locked->ClipRangeToEditable(&clipped, 0, 0, 0, 0) == 3) return;
  Run* text = factory_.CreateText(0);
  if (!text) return;
  const CString words = LoadDocResourceText(kDefaultTitleStringId);
  // The new text is complete before the old children are freed, so a failed creation above leaves
  // the title untouched.
  text->InsertText(0, words, words.GetLength());
  // During kPhaseRangeChanged the title is replaced without an edit of its own, whatever asEdit
  // says.
  const bool recorded = asEdit && phase_ != kPhaseRangeChanged;
  HoldHistory();
  if (recorded) {
    BeginEdit(target, EditDescriptor(kInsertMarkupOpcode));
    BeginRangeEdit(target);
  }
  factory_.FreeChildren(title_);
  title_->AppendChild(text);
  if (recorded) {
    CommitRangeEdit(target, 1, 0);
    EndEdit();
  }
  ReleaseHistory();
  // Unlike the declaration edits, this clears the modified flag whatever it was before.
  SetModifiedFlag(FALSE);
}
