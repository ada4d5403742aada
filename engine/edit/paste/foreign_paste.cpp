/*
 * Turns the data of a clipboard or a given data object into markup and puts it into a run or at a
 * range. HTML Format data without the program's own markup is first prepared: the page is parsed
 * into a temporary document, its links are made absolute, controls and stray METAs are removed,
 * and the fragment is copied out as a new data object. Data with the program's own markup, or with
 * text only, skips that. Both ways then meet in the same paste functions, which look for markup
 * before text. Failure travels up as a failed HRESULT, while cancelling and refusal have flags of
 * their own.
 */
#include "engine/edit/paste/foreign_paste.h"

#include <cstring>
#include <set>
#include <string>

#include "engine/document/commands/clipboard_formats.h"
#include "engine/document/commands/doc_copy.h"
#include "engine/document/commands/html_format_header.h"
#include "engine/document/commands/link_finder.h"
#include "engine/document/commands/range_elements.h"
#include "engine/document/core/corvel_doc.h"
#include "engine/document/files/temp_corvel_doc.h"
#include "engine/edit/contexts/doc_removal.h"
#include "engine/edit/paste/doc_paste.h"
#include "engine/edit/paste/paste_services.h"
#include "engine/model/history/text_insertion.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run_factory.h"
#include "foundation/neighbours/neighbour_services.h"
#include "foundation/neighbours/role_limits.h"
#include "foundation/urls/url_links.h"
#include "platform/base/strings/utf.h"
#include "platform/text/multibyte.h"
#include "platform/win/clipboard/clipboard.h"
#include "platform/win/clipboard/data_object.h"

namespace {

constexpr int kPasteModeNormal = 6;
// Serves two ways in PrepareForeignPaste: as a mode handed to the paste manager, and as the answer
// by which the manager cancels.
constexpr int kPasteModeAlternative = 14;
// The text of the marks as a directive run holds it, without the angle brackets and exclamation
// mark. The comparison is exact, so a mark with spaces inside isn't recognised.
constexpr char16_t kStartFragment[] = u"--StartFragment--";
constexpr char16_t kEndFragment[] = u"--EndFragment--";

// The comment runs whose text is one of the two, in document order.
std::vector<Run*> FindComments(Run* root, std::u16string_view first, std::u16string_view second) {
  std::vector<Run*> found;
  // An explicit stack instead of recursion, so deeply nested pages don't use up the call stack.
  std::vector<Run*> pending{root};
  // Depth first, in order: children pushed last to first.
  while (!pending.empty()) {
    Run* run = pending.back();
    pending.pop_back();
    if (run->kind == RUN_DIRECTIVE) {
      const std::u16string_view text = run->AsDirective()->markup.View();
      if (text == first || text == second) found.push_back(run);
      continue;
    }
    if (!run->IsContainer()) continue;
    std::vector<Run*> children;
    for (Run* child = run->FirstChildRaw(); child; child = child->NextRaw()) children.push_back(child);
    pending.insert(pending.end(), children.rbegin(), children.rend());
  }
  return found;
}

// The first mark found opens the range and the second closes it; with a single mark the range runs
// on to the end of the whole. The result points into the tree, so it has to be taken anew after
// runs are removed.
RunRange FragmentRange(CorvelDoc& doc) {
  Run* root = doc.GetRootRun();
  const std::vector<Run*> comments = FindComments(root, kStartFragment, kEndFragment);
  // Without marks the fragment is the page's body (other programs on the
  // desktop offer bare markup, which the parse puts in a body of its own).
  Run* whole = doc.GetBodyRun() ? doc.GetBodyRun() : root;
  RunRange range;
  range.Set(whole, kOffsetInsideStart, whole, kOffsetInsideEnd, 2);
  if (!comments.empty()) range.start.Set(comments[0], kOffsetAfter);
  if (comments.size() >= 2) range.end.Set(comments[1], kOffsetBefore);
  return range;
}

// The folder (ending in "/") and the scheme and host of a page address.
void SplitAddress(const CString& address, CString& folder, CString& root) {
  const int slash = address.ReverseFind(u'/');
  folder = slash >= 0 ? address.Left(slash + 1) : CString();
  root.Empty();
  // With the scheme "http" the separator is found at 4, so the search for the end of the host
  // starts at 7, behind both slashes. An address with no further slash is all root, and one
  // without a scheme leaves the root empty.
  const int scheme = address.Find(u"://");
  if (scheme > 0) {
    const int hostEnd = address.Find(u'/', scheme + 3);
    root = hostEnd > 0 ? address.Left(hostEnd) : address;
  }
}

// Relative links resolved against the page the content came from; links to
// the named anchors that came along stay as they are.
class AbsoluteLinkMaker final : public LinkFinderObserver {
 public:
  AbsoluteLinkMaker(const CString& source, std::set<CString> anchors) : source_(source), anchors_(std::move(anchors)) {
    SplitAddress(source, folder_, root_);
  }

  // Returning 0 leaves the link as it is; LINK_REPLACED makes the text in replacement take its
  // place.
  int FoundLink(const CString& link, const CString& /*extra*/, bool, bool, CString& replacement) override {
    if (link.IsEmpty()) return 0;
    if (link.GetAt(0) == u'#') {
      // The set holds bare names, so the "#" is cut off before looking.
      if (anchors_.count(link.Mid(1))) return 0;
      // The anchor stayed behind in the source page, so the link becomes that page's address plus
      // the anchor. A fragment already in the source address is dropped first, or the result would
      // have two.
      const int hash = source_.Find(u'#');
      replacement = (hash >= 0 ? source_.Left(hash) : source_) + link;
      return LINK_REPLACED;
    }
    if (ClassifyURL(link) == kLinkAbsolute) return 0;
    CString absolute;
    // A source address without scheme and host has no root, which is passed on as null instead of
    // an empty string. A link that can't be resolved stays unchanged.
    if (MakeAbsoluteURL(folder_, root_.IsEmpty() ? nullptr : root_.GetString(), link, absolute) != kResolved) return 0;
    if (absolute == link) return 0;
    replacement = absolute;
    return LINK_REPLACED;
  }

 private:
  CString source_;
  std::set<CString> anchors_;
  CString folder_;
  CString root_;
};

// Asks for each image's size on behalf of the target document, not the temporary one the images
// lie in. The sizes start at -1, and unless both come back positive the image's attributes are
// left alone.
void SetImageSizesFromStore(CorvelDoc& doc, Run* root) {
  for (Run* image : ElementsBelow(root, TAG_IMG)) {
    const char16_t* src = image->GetAttribute(ATTR_SRC, nullptr, false);
    if (!src || !*src) continue;
    int width = -1, height = -1;
    ServiceGetImageDimensions(&doc, src, width, height);
    if (width <= 0 || height <= 0) continue;
    CString text;
    text.Format(u"%d", width);
    image->SetAttributeString(ATTR_WIDTH, text, nullptr);
    text.Format(u"%d", height);
    image->SetAttributeString(ATTR_HEIGHT, text, nullptr);
  }
}

CString WideFormat(const DataObject& data, UINT format) {
  const std::string bytes = data.GetBytes(format);
  // Whole UTF-16 units only: an odd last byte is dropped. The bytes are copied, not cast, because
  // a string's buffer needn't be aligned for char16_t.
  std::u16string text(bytes.size() / 2, u'\0');
  if (!text.empty()) std::memcpy(text.data(), bytes.data(), text.size() * 2);
  // Clipboard memory can be larger than the text in it, so everything from the first NUL on is cut
  // off. Without a NUL the whole text is kept.
  return CString(text.substr(0, text.find(u'\0')));
}

CString NarrowFormat(const DataObject& data, UINT format, int codePage) {
  std::string bytes = data.GetBytes(format);
  // Cut at the NUL before converting, so that leftover bytes behind the text are never decoded.
  bytes = bytes.substr(0, bytes.find('\0'));
  if (bytes.empty()) return CString();
  // The first call has no output buffer and only measures; the second fills a string of just that
  // length. A failed measurement gives 0 and so an empty string.
  const int length =
      MultiByteToWideChar(static_cast<UINT>(codePage), 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
  std::u16string text(static_cast<size_t>(std::max(length, 0)), u'\0');
  if (length > 0)
    MultiByteToWideChar(static_cast<UINT>(codePage), 0, bytes.data(), static_cast<int>(bytes.size()), text.data(),
                        length);
  return CString(text);
}

int SourceCodePage(const DataObject& data) {
  const std::string bytes = data.GetBytes(GetClipboardFormats().docEncoding);
  if (bytes.size() < 2) return 0;
  // The low byte comes first: the bytes 0xE4 0x04 give 228 + 4 * 256 = 1252. With fewer than two
  // bytes the result is 0, which MarkupOf replaces by the system's code page.
  return static_cast<unsigned char>(bytes[0]) | (static_cast<unsigned char>(bytes[1]) << 8);
}

// The data's markup: UTF-16 first, then the page form in its code page,
// then the system's text.
bool MarkupOf(const DataObject& data, CString& markup) {
  const ClipboardFormats& formats = GetClipboardFormats();
  // The presence of a format decides, not its content: own markup that is empty still counts as
  // found, and the caller then doesn't fall back to text.
  if (data.HasFormat(formats.markupUnicode)) {
    markup = WideFormat(data, formats.markupUnicode);
    return true;
  }
  if (data.HasFormat(formats.markupPage)) {
    const int codePage = SourceCodePage(data);
    markup = NarrowFormat(data, formats.markupPage, codePage > 0 ? codePage : CP_ACP);
    return true;
  }
  return false;
}

// "HTML Format" beside the program's own markup is the copy's offer to
// other programs: the own markup pastes as it was copied.
bool NeedsForeignPreparation(const DataObject& data) {
  const ClipboardFormats& formats = GetClipboardFormats();
  return data.HasFormat(formats.html) && !data.HasFormat(formats.markupUnicode) && !data.HasFormat(formats.markupPage);
}

// Unicode text goes first because CF_TEXT is read in the system's code page, which may lack some
// of the characters.
bool TextOf(const DataObject& data, CString& text) {
  if (data.HasFormat(CF_UNICODETEXT)) {
    text = WideFormat(data, CF_UNICODETEXT);
    return true;
  }
  if (data.HasFormat(CF_TEXT)) {
    text = NarrowFormat(data, CF_TEXT, CP_ACP);
    return true;
  }
  return false;
}

// Text as markup that reads as the same text: the markup characters
// escaped, line breaks as BR.
CString TextAsMarkup(CString text) {
  NormalizeLineEndings(text);
  CString markup;
  for (int i = 0; i < text.GetLength(); ++i) {
    const char16_t c = text[i];
    switch (c) {
      case u'&': markup += u"&amp;"; break;
      case u'<': markup += u"&lt;"; break;
      case u'>': markup += u"&gt;"; break;
      // Dropped because the line feed alone makes the break; a CR LF pair would otherwise give
      // two.
      case u'\r': break;
      case u'\n': markup += u"<br>"; break;
      default: markup += c;
    }
  }
  return markup;
}

// Other programs on the desktop put their page's character set in a META
// before the markup they offer; outside a HEAD it says nothing of the
// content and has no place in a page's body.
void RemoveStrayMetas(CorvelDoc& doc) {
  for (Run* meta : ElementsBelow(doc.GetRootRun(), TAG_META)) {
    bool inHead = false;
    // Climbs to the root, so a META nested deeper inside the HEAD counts as belonging to it too.
    for (const Run* above = meta->parent; above && !inHead; above = above->parent) inHead = above->tag == TAG_HEAD;
    if (inHead) continue;
    // Taken out of the tree before it is freed, so that no neighbour or parent still points to it.
    meta->Unlink();
    doc.GetRunFactory().Free(meta);
  }
}

// Word processors mark what they copy with their own namespaces, classes or
// generator.
bool FromWordProcessor(const CString& html) {
  // Lowered once because the marks below are in lower case. The whole page is searched, not just
  // the fragment, since namespaces and the generator stand outside it.
  CString lower = html;
  lower.MakeLower();
  for (const char16_t* mark : {u"urn:schemas-microsoft-com:office:word", u"class=mso", u"class=\"mso",
                               u"content=\"libreoffice", u"content=\"openoffice"}) {
    if (lower.Find(mark) >= 0) return true;
  }
  return false;
}

// The prepared object's text as the program's markup, that reads as that
// text alone.
HRESULT KeepTextOnly(std::unique_ptr<DataObject>& prepared) {
  // The prepared object is replaced only at the very end, so on failure it is still the one that
  // came in.
  CString text;
  if (!TextOf(*prepared, text)) return E_FAIL;
  const CString markup = TextAsMarkup(text);
  auto own = std::make_unique<DataObject>();
  // The size is in bytes and includes the closing NUL: 5 characters make (5 + 1) * 2 = 12 bytes.
  if (!own->SetBytes(GetClipboardFormats().markupUnicode, markup.GetString(),
                     (static_cast<size_t>(markup.GetLength()) + 1) * sizeof(char16_t)))
    return E_FAIL;
  // The new object holds nothing but this markup, so no other format of the copy can bring the
  // formatting back.
  prepared = std::move(own);
  return S_OK;
}

}  // namespace

// The caller owns the object. Null means there is nothing to paste, and the callers here return
// E_FAIL for it.
std::unique_ptr<DataObject> ClipboardData() { return DataObject::FromClipboard(PasteFormats()); }

// The listed elements go together with everything inside them, while a FORM is only unwrapped.
// Meant for the temporary document, since it works on the whole tree from the root.
void RemoveFormControls(CorvelDoc& doc) {
  for (const int tag : {TAG_BUTTON, TAG_SCRIPT, TAG_SELECT, TAG_TEXTAREA}) {
    for (Run* element : ElementsBelow(doc.GetRootRun(), tag)) {
      // An element inside one deleted before is gone already.
      if (!element->IsLinked()) continue;
      element->Unlink();
      doc.GetRunFactory().Free(element);
    }
  }
  // The form's fields stay: only the FORM element itself gives way.
  for (Run* form : ElementsBelow(doc.GetRootRun(), TAG_FORM)) {
    if (!form->IsLinked()) continue;
    // The children have to move out first; unlinking the form before that would take its fields
    // along.
    form->UnwrapChildren();
    form->Unlink();
    doc.GetRunFactory().Free(form);
  }
}

// Runs the foreign page through a temporary document and leaves the result in prepared. The order
// matters: links are resolved before image sizes are looked up by address, and the fragment is
// copied only after the removals. The cancelled flag may be null, and is set only when the paste
// manager's answer stops the paste.
HRESULT PrepareForeignPaste(CorvelDoc& doc, int codePage, const CString& html, const CString& sourceUrl,
                            std::unique_ptr<DataObject>& prepared, bool* cancelled, bool modeFlag) {
  prepared.reset();
  if (cancelled) *cancelled = false;
  TempCorvelDoc temporary(nullptr, 1);
  temporary.SetEntityCodePage(codePage);
  int parsed = 0;
  {
    // The inner braces end the hold as soon as the parse is done, before the rest of the
    // preparation.
    RoleByteHold hold;
    parsed = temporary.ParseHTMLText(html, html.GetLength(), 1);
  }
  if (parsed != 0) return E_FAIL;
  temporary.RebuildStructureCache(0);
  temporary.SetEntityCodePage(codePage);
  temporary.UpdateCharsetDeclaration(codePage, 0);

  const PasteServices& services = GetPasteServices();
  // The service is optional: without it the paste goes ahead unasked.
  if (services.runPasteManager) {
    const int answer = services.runPasteManager(&temporary, modeFlag ? kPasteModeAlternative : kPasteModeNormal);
    // This answer means cancel whichever mode was passed in. The caller tells it from other
    // failures by the flag alone, as the result is E_FAIL either way.
    if (answer == kPasteModeAlternative) {
      if (cancelled) *cancelled = true;
      temporary.DeleteContents();
      return E_FAIL;
    }
  }

  Run* root = temporary.GetRootRun();
  std::set<CString> anchors;
  // Only anchors inside the fragment are collected. One elsewhere in the page doesn't come along,
  // so links to it must lead back to the source page.
  for (Run* anchor : ElementsInRange(FragmentRange(temporary), TAG_A)) {
    const char16_t* name = anchor->GetAttribute(ATTR_NAME, nullptr, false);
    if (name && *name) anchors.emplace(name);
  }
  HRESULT result = S_OK;
  // Without a source address there is nothing to resolve against, and relative links stay
  // relative.
  if (!sourceUrl.IsEmpty()) {
    AbsoluteLinkMaker links(sourceUrl, anchors);
    if (!LinkFinder().FindLinks(root, &links, nullptr, kUnspecifiedEncoding)) result = E_FAIL;
  }
  if (SUCCEEDED(result)) {
    SetImageSizesFromStore(doc, root);
    RemoveFormControls(temporary);
    RemoveStrayMetas(temporary);
    const bool textOnly =
        services.pastesWordProcessorTextOnly && services.pastesWordProcessorTextOnly() && FromWordProcessor(html);
    // The fragment's range is taken again here, because the removals above may have freed runs
    // that an earlier range pointed to.
    result = CopyRangeToDataSource(temporary, prepared, FragmentRange(temporary), false,
                                   textOnly ? kCopyText : kCopyMarkup, true);
    if (textOnly && SUCCEEDED(result)) result = KeepTextOnly(prepared);
  }
  temporary.DeleteContents();
  return result;
}

// Unpacks HTML Format data and hands its page to PrepareForeignPaste. Data that is empty or has an
// unreadable header fails without setting the cancelled flag, so a caller may still try something
// else.
HRESULT ReadHTMLFormat(CorvelDoc& doc, const DataObject& data, std::unique_ptr<DataObject>& prepared, bool* cancelled,
                       bool modeFlag) {
  if (cancelled) *cancelled = false;
  prepared.reset();
  const std::string bytes = data.GetBytes(GetClipboardFormats().html);
  HtmlFormatHeader header;
  if (bytes.empty() || !ReadCFHTMLHeader(bytes, header)) return E_FAIL;
  // The header's offsets count bytes, so the cut is made before the conversion; one accented
  // letter can take two bytes but a single UTF-16 unit. The whole page is taken, not just the
  // fragment, because the marks, the HEAD and its generator are needed later.
  const CString html(pl::FromUtf8(std::string_view(bytes).substr(header.startHtml, header.endHtml - header.startHtml)));
  const CString source = header.sourceUrl.IsEmpty() ? header.sourceUrl : FileURLToURI(header.sourceUrl);
  // 65001 is the code page number of UTF-8, the encoding of HTML Format data.
  return PrepareForeignPaste(doc, 65001, html, source, prepared, cancelled, modeFlag);
}

HRESULT PasteDataObjectIntoRun(CorvelDoc& doc, const DataObject& data, Run* container, int) {
  CString markup;
  // Text is only a fallback, and it is parsed as markup just as it stands, without the escaping
  // that kPasteAsText brings in PasteDataObject.
  if (!MarkupOf(data, markup) && !TextOf(data, markup)) return E_FAIL;
  return ParseMarkupIntoRun(doc, container, markup, TAG_BODY);
}

HRESULT PasteIntoRun(CorvelDoc& doc, Run* container, int insertMode, bool fromClipboard, const DataObject* data,
                     bool* refused, bool modeFlag) {
  // The flag is required because refusal doesn't show in the result: the content may already be in
  // the container with a success code, so callers must look at both.
  if (!refused) return E_INVALIDARG;
  *refused = false;
  // Declared out here because data points into it until the end of the function.
  std::unique_ptr<DataObject> clipboard;
  if (fromClipboard) {
    clipboard = ClipboardData();
    if (!clipboard) return E_FAIL;
    data = clipboard.get();
  }
  if (!data) return E_FAIL;
  const ClipboardFormats& formats = GetClipboardFormats();
  std::unique_ptr<DataObject> prepared;
  HRESULT result = E_FAIL;
  if (NeedsForeignPreparation(*data)) {
    bool cancelled = false;
    result = ReadHTMLFormat(doc, *data, prepared, &cancelled, modeFlag);
    *refused = cancelled;
    if (SUCCEEDED(result)) {
      result = PasteDataObjectIntoRun(doc, *prepared, container, insertMode);
    } else if (!cancelled && !fromClipboard) {
      // An object handed in by the caller gets a second try with its other formats when its HTML
      // can't be prepared. After a cancel it doesn't, or the content would be pasted anyway.
      result = PasteDataObjectIntoRun(doc, *data, container, insertMode);
    }
  } else {
    result = PasteDataObjectIntoRun(doc, *data, container, insertMode);
  }

  // Content from another page keeps its links reaching what they reached.
  if (fromClipboard && SUCCEEDED(result) && data->HasFormat(formats.markupUnicode)) {
    const CString source = WideFormat(*data, formats.sourceUrl);
    const CString current = ActivePageAddress();
    // Pasting within the same page needs no change, as relative links mean the same there. If
    // either address is unknown the links are left alone too.
    if (!source.IsEmpty() && !current.IsEmpty() && source != current && !MakeLinksAbsoluteFrom(container, source))
      result = E_FAIL;
  }

  // Looks at every image below the container, including any that were there before the paste, and
  // one disallowed image is enough to refuse.
  for (Run* image : ElementsBelow(container, TAG_IMG)) {
    const char16_t* src = image->GetAttribute(ATTR_SRC, u"", false);
    if (!CheckImageAllowedForRole(src, false)) *refused = true;
  }
  const PasteServices& services = GetPasteServices();
  // Asked only while nothing has been refused yet, and only if the service is present.
  if (!*refused && services.contentAllowedForRole && !services.contentAllowedForRole(&doc, container)) *refused = true;
  return result;
}

bool MakeLinksAbsoluteFrom(Run* container, const CString& sourceUrl) {
  // With no anchors given, every "#" link is pointed back at the source page, even one whose
  // target was pasted along with it.
  AbsoluteLinkMaker links(sourceUrl, {});
  return LinkFinder().FindLinks(container, &links, nullptr, kUnspecifiedEncoding);
}

HRESULT PasteDataObject(CorvelDoc& doc, const DataObject& data, RunRange& range, int pasteKind) {
  CString markup;
  // For kPasteAsText the markup isn't even read, so the text form is used although markup is
  // there. Otherwise text serves only when there is no markup.
  if (pasteKind == kPasteAsText || !MarkupOf(data, markup)) {
    CString text;
    if (!TextOf(data, text)) return E_FAIL;
    // Only an explicit paste as text is escaped; text used for lack of markup goes in as markup.
    markup = pasteKind == kPasteAsText ? TextAsMarkup(text) : text;
  }
  const CString style = WideFormat(data, GetClipboardFormats().styleData);
  return InsertMarkupAtRange(doc, range, markup, 0, style);
}

HRESULT PasteFromClipboard(CorvelDoc& doc, RunRange& range, int pasteKind, bool fromClipboard, const DataObject* data) {
  // An object handed in goes straight to PasteDataObject without foreign preparation, and data is
  // ignored when the clipboard is the source.
  if (!fromClipboard) return data ? PasteDataObject(doc, *data, range, pasteKind) : E_FAIL;
  std::unique_ptr<DataObject> clipboard = ClipboardData();
  if (!clipboard) return E_FAIL;
  // Pasting as text needs no preparation, since the plain text beside the HTML is taken instead.
  if (pasteKind != kPasteAsText && NeedsForeignPreparation(*clipboard)) {
    std::unique_ptr<DataObject> prepared;
    bool cancelled = false;
    // A cancel and a failure look the same to this function's caller, and neither falls back to
    // the clipboard's text.
    if (FAILED(ReadHTMLFormat(doc, *clipboard, prepared, &cancelled, false))) return E_FAIL;
    return PasteDataObject(doc, *prepared, range, pasteKind);
  }
  return PasteDataObject(doc, *clipboard, range, pasteKind);
}
