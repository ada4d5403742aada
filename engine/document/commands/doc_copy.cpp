/*
 * Turns a range of the page into markup, plain text and style rules for the clipboard and for drag
 * and drop. WriteMarkup is the common step to markup, and the class names found in the range
 * choose the style rules that travel with it. CopyRangeToDataSource fills a data object according
 * to the copy kind and CopyToClipboard hands it on, while StartDrag builds a smaller object of its
 * own. For as long as a drag runs, a static record holds its document and range for the drop side
 * to ask for.
 */
#include "engine/document/commands/doc_copy.h"

#include <set>
#include <string>

#include "engine/css/matching/style_lookup_table.h"
#include "engine/css/rules/style_rule.h"
#include "engine/css/rules/style_sheet.h"
#include "engine/css/sheets/style_folder.h"
#include "engine/document/commands/clipboard_formats.h"
#include "engine/document/commands/range_elements.h"
#include "engine/document/core/corvel_doc.h"
#include "engine/markup/formatting/source_format_profile.h"
#include "engine/markup/writer/html_generator.h"
#include "engine/markup/writer/html_output.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/tag_rules/html_tag_rules.h"
#include "foundation/files/corvel_stream.h"
#include "foundation/neighbours/neighbour_services.h"
#include "platform/text/multibyte.h"
#include "platform/win/clipboard/clipboard.h"
#include "platform/win/clipboard/data_object.h"

namespace {

// Any value other than 13 and 10 gives 3338, which is 0x0D0A, the two codes side by side. The copy
// code passes 0 and so gets this one.
int LineBreakMode(int lineBreak) { return lineBreak == 13 ? 13 : lineBreak == 10 ? 10 : 3338; }

// An unknown kind adds no options.
int TextKindOptions(int textKind) {
  switch (textKind) {
    case 1: return kWriteAsciiOnly;
    case 2: return kWriteAsciiOnly | kWriteBalanced;
    case 3: return kWriteNoLayoutMarkers;
    default: return 0;
  }
}

// The copy keeps the page's characters as they are (the UTF-16 form must
// hold them all); only the code-page form loses what the page cannot hold.
constexpr int kCopyOptions = kWriteBalanced;
constexpr int kCopyCodePage = 65001;

// A page without a usable code page counts as UTF-8 (65001).
int PageCodePage(CorvelDoc& doc) {
  const int codePage = doc.GetWritingEncoder().GetCodePage();
  return codePage > 0 ? codePage : 65001;
}

// Writes the range with the page's writer settings, for text in the code
// page (0: the page's; characters it cannot hold become references); the
// class names the writer met go to classes when given.
bool WriteMarkup(CorvelDoc& doc, const RunRange& range, int lineBreak, int options, int writeMode, CString& out,
                 std::vector<CString>* classes, int codePage = 0) {
  SourceFormatProfile& profile = doc.GetSourceFormatProfile();
  // The profile belongs to the document, so the override must be cleared again below, after a
  // failed write too, or later writes would use this copy's line breaks.
  profile.SetLineBreakOverride(LineBreakMode(lineBreak));
  HTMLOutput writer(&profile, &WritingTagRules(), &doc.GetWritingEncoder(), &doc.GetDocTypeInfo(), writeMode);
  // codePage changes the target stream alone; the writer still works with the page's own encoder.
  CorvelStreamCString target(codePage ? codePage : doc.GetWritingEncoder().GetCodePage(), 4096);
  bool written = false;
  CString text;
  if (target.Attach(&text)) {
    written = writer.Write(range, &target, options | (classes ? kWriteCollectClasses : 0));
    target.Detach();
  }
  profile.ClearLineBreakOverride();
  // Appended, not assigned, so that a caller can gather several ranges in one string. A failed
  // write leaves both out and classes as they were.
  if (written) out += text;
  if (written && classes) classes->insert(classes->end(), writer.GetClassNames().begin(), writer.GetClassNames().end());
  return written;
}

// Splits class attributes at white space and drops duplicates: "btn  big" and "big" together give
// "btn" and "big".
std::set<std::u16string> ClassTokens(const std::vector<CString>& values) {
  std::set<std::u16string> tokens;
  for (const CString& value : values) {
    std::u16string_view rest = value.View();
    while (!rest.empty()) {
      const size_t start = rest.find_first_not_of(u" \t\r\n");
      if (start == std::u16string_view::npos) break;
      rest.remove_prefix(start);
      // The last name has no space after it; the minimum then turns "not found" into the rest of
      // the string.
      const size_t end = std::min(rest.find_first_of(u" \t\r\n"), rest.size());
      tokens.emplace(rest.substr(0, end));
      rest.remove_prefix(end);
    }
  }
  return tokens;
}

// One copied class anywhere in one of the rule's selectors is enough: "ul.nav li" is taken when
// "nav" was copied, even if no list was. Names are compared with case.
bool StylesAClass(const Rule& rule, const std::set<std::u16string>& classes) {
  const SelectorList* selectors = rule.GetSelectors();
  if (!selectors) return false;
  for (int s = 0; s < selectors->GetCount(); ++s) {
    const Selector* selector = selectors->GetSelector(s);
    for (int i = 0; selector && i < selector->GetCount(); ++i)
      for (const std::u16string& name : selector->GetAt(i)->GetClasses())
        if (classes.count(name)) return true;
  }
  return false;
}

// In cascade order, so that pasted they style as they did here: the sheets
// a sheet imports (and theirs, depth first) before its own rules, and a
// page's sheets in the page's order; a sheet met twice is written once.
void WriteClassRules(StyleFolder& folder, const std::set<std::u16string>& classes, std::set<StyleFolder*>& seen,
                     CString& out) {
  // Entered before the children are visited, so sheets that import each other in a circle end the
  // recursion here.
  if (!seen.insert(&folder).second) return;
  try {
    // Has to run before the child loop below, which would otherwise miss the imports.
    if (folder.GetKind() != kStyleFolderRoot) folder.GetSheet();  // finds its imports
  } catch (const StyleFolder::Exception&) {
    return;  // a sheet that cannot be read styles nothing that could be carried
  }
  for (int i = 0; i < folder.GetChildCount(); ++i)
    if (StyleFolder* child = folder.GetChild(i)) WriteClassRules(*child, classes, seen, out);
  for (int i = 0; i < folder.GetRuleCount(); ++i) {
    const Rule* rule = folder.GetRuleAt(i);
    if (!rule || !StylesAClass(*rule, classes)) continue;
    CString selector, declarations;
    rule->GetSelectorText(selector);
    rule->GetDeclarationsText(declarations);
    out += selector;
    out += u" { ";
    out += declarations;
    out += u" }\r\n";
  }
}

std::vector<CString> ClassValuesIn(const RunRange& range) {
  std::vector<CString> values;
  for (Run* element : ElementsInRange(range, 0)) {
    // Elements with a missing or empty class attribute add nothing.
    const char16_t* value = element->GetAttribute(ATTR_CLASS, nullptr, false);
    if (value && *value) values.emplace_back(value);
  }
  return values;
}

void StyleTextOfClasses(CorvelDoc& doc, const std::vector<CString>& values, CString& out) {
  // Emptied first, so each early return below leaves no style text rather than an old one.
  out.Empty();
  const std::set<std::u16string> classes = ClassTokens(values);
  if (classes.empty()) return;
  std::shared_ptr<StyleFolder> root;
  try {
    root = doc.GetStyleLookupTable().GetStyleFolder(false);
  } catch (const StyleFolder::Exception&) {
    // Styles are an extra: when the style folder cannot be had, the copy goes on without them.
    return;
  }
  if (!root) return;
  // These bare pointers stay valid because root holds the folder tree until the walk is over.
  std::set<StyleFolder*> seen;
  WriteClassRules(*root, classes, seen, out);
}

// The code page's form of the UTF-16 text, ended by a zero byte.
std::string ToCodePage(const CString& text, int codePage) {
  // The first call only measures and the second fills the buffer. The length is passed explicitly,
  // so the count leaves out the terminator.
  const int length = WideCharToMultiByte(static_cast<UINT>(codePage), 0, text.GetString(), text.GetLength(), nullptr, 0,
                                         nullptr, nullptr);
  // The extra byte is the closing zero: two ASCII letters give three bytes, and a failed
  // conversion gives the zero alone.
  std::string bytes(static_cast<size_t>(std::max(length, 0)) + 1, '\0');
  if (length > 0)
    WideCharToMultiByte(static_cast<UINT>(codePage), 0, text.GetString(), text.GetLength(), bytes.data(), length,
                        nullptr, nullptr);
  return bytes;
}

// The terminating zero is part of the data, so a text of two units takes six bytes.
bool PutWide(DataObject& data, UINT format, const CString& text) {
  return data.SetBytes(format, text.GetString(), (static_cast<size_t>(text.GetLength()) + 1) * sizeof(char16_t));
}

// Adds no terminator. ToCodePage has already put one in, and the HTML form gets its zero from the
// caller.
bool PutBytes(DataObject& data, UINT format, const std::string& bytes) {
  return data.SetBytes(format, bytes.data(), bytes.size());
}

// Other programs (mail, office, browsers) take HTML only in the system's
// own flavour: a page whose fragment is the copied markup.
std::string HtmlFormatOfMarkup(const CString& markup) {
  // This clipboard format is defined as UTF-8, whatever the page's code page is.
  return MakeHtmlFormat("<html><head><meta charset=\"utf-8\"></head><body><!--StartFragment-->" + pl::ToUtf8(markup) +
                        "<!--EndFragment--></body></html>");
}

// The maps that the range's images use and that lie outside it.
std::vector<Run*> OutsideMapsOfImages(CorvelDoc& doc, const RunRange& range) {
  std::vector<CString> names;
  for (Run* image : ElementsInRange(range, TAG_IMG)) {
    CString name = image->GetAttribute(ATTR_USEMAP, u"", false);
    // "#nav" names the map "nav".
    if (name.GetAt(0) == u'#') name = name.Mid(1);
    if (!name.IsEmpty()) names.push_back(name);
  }
  if (names.empty()) return {};
  for (Run* map : ElementsInRange(range, TAG_MAP)) {
    const CString name = map->GetAttribute(ATTR_NAME, u"", false);
    // A map inside the range is already in the copied markup, so its name is struck off, ignoring
    // case, and the map is not written twice.
    std::erase_if(names, [&](const CString& n) { return n.CompareNoCase(name) == 0; });
  }
  std::vector<Run*> maps;
  // Searches the whole document from its root, because a map may stand far from the image that
  // uses it.
  for (Run* map : ElementsBelow(doc.GetRootRun(), TAG_MAP)) {
    const CString name = map->GetAttribute(ATTR_NAME, u"", false);
    for (const CString& wanted : names) {
      if (wanted.CompareNoCase(name) == 0) {
        maps.push_back(map);
        // A map is added once even when several images name it.
        break;
      }
    }
  }
  return maps;
}

// A null document means that no drag is running.
struct DragState {
  CorvelDoc* doc = nullptr;
  RunRange range;
};

// One record for the whole program, so it describes a single drag at a time.
DragState& Drag() {
  static DragState state;
  return state;
}

// Where widening stops: BODY, HEAD and a run without a parent are not taken as whole elements.
bool IsTopmost(const Run* run) { return !run || !run->parent || run->tag == TAG_BODY || run->tag == TAG_HEAD; }

}  // namespace

// Uses the page's code page, unlike the copy functions. Classes are collected only when the caller
// wants style text, and on failure styleText is left untouched.
HRESULT WriteRangeToText(CorvelDoc& doc, const RunRange& range, CString& out, int lineBreak, int textKind,
                         int writeMode, CString* styleText) {
  out.Empty();
  std::vector<CString> classes;
  if (!WriteMarkup(doc, range, lineBreak, TextKindOptions(textKind), writeMode, out, styleText ? &classes : nullptr))
    return E_FAIL;
  if (styleText) StyleTextOfClasses(doc, classes, *styleText);
  return S_OK;
}

// Takes the class names from the elements' attributes, so no markup has to be written first.
void GetClassStyleText(CorvelDoc& doc, CString& out, const RunRange& range) {
  StyleTextOfClasses(doc, ClassValuesIn(range), out);
}

void AddStyleDataToSource(CorvelDoc& doc, DataObject& source, const RunRange& range) {
  CString style;
  GetClassStyleText(doc, style, range);
  // The format is offered only when there is a rule to carry, so its absence means no styles.
  if (!style.IsEmpty()) PutWide(source, GetClipboardFormats().styleData, style);
}

// Moves an end that touches the inner edge of an element to the outside of it, so that the copy
// takes the element's tags too. With "abc" selected whole in a B element, the start goes from
// offset 0 to before the B and the end from offset 3 to after it. The two ends are judged
// separately: if only "bc" is selected, the start stays at 1 while the end still moves out.
void WidenToWholeElements(RunRange& range) {
  RunRange widened = range;
  RunPos& start = widened.start;
  RunPos& end = widened.end;
  for (;;) {
    Run* run = start.run;
    // Nothing may stand before the text in its parent, or the parent would bring in content that
    // was not selected.
    if (run && run->IsText() && start.offset == 0 && !run->PrevRaw() && !IsTopmost(run->parent)) {
      start.Set(run->parent, kOffsetBefore);
    } else if (run && run->IsContainer() && start.offset == kOffsetInsideStart && run->IsTagged() && !IsTopmost(run)) {
      start.Set(run, kOffsetBefore);
    } else if (run && !run->IsContainer() && start.offset == kOffsetBefore && !run->PrevRaw() &&
               !IsTopmost(run->parent)) {
      start.Set(run->parent, kOffsetBefore);
    } else {
      break;
    }
  }
  for (;;) {
    Run* run = end.run;
    // The end of a text can be given as the after place or as an offset that reaches its length;
    // both count.
    const bool atTextEnd =
        run && run->IsText() && (end.offset == kOffsetAfter || end.EffectiveOffset() >= run->AsText()->length);
    if (atTextEnd && !run->NextRaw() && !IsTopmost(run->parent)) {
      end.Set(run->parent, kOffsetAfter);
    } else if (run && run->IsContainer() && end.offset == kOffsetInsideEnd && run->IsTagged() && !IsTopmost(run)) {
      end.Set(run, kOffsetAfter);
    } else if (run && !run->IsContainer() && !run->IsText() && end.offset == kOffsetAfter && !run->NextRaw() &&
               !IsTopmost(run->parent)) {
      end.Set(run->parent, kOffsetAfter);
    } else {
      break;
    }
  }
  // The original range stays if the widened ends would fall on the same position, which would
  // leave nothing to copy.
  if (!RunPos::SameNormalized(widened.start, widened.end)) range = widened;
}

// The address comes from the active view, not from a document passed in, and is empty when there
// is no view or no state manager.
CString ActivePageAddress() {
  CorvelView* view = ServiceGetActiveCorvelView();
  if (!view) return CString();
  FileStateManager* manager = ServiceFileStateManagerFromFrame(ServiceViewFrameWindow(view));
  return manager ? ServiceFileStateManagerGetURL(manager, false) : CString();
}

// Offers several forms of one range, by copy kind. kCopyMarkup gives the editor's markup formats,
// the system's HTML and plain text; kCopyMarkupAsText puts the markup itself in the plain text
// formats; kCopyText gives the page's text alone. The caller's pointer is filled only at the end,
// so after a failure it is null and never half filled.
HRESULT CopyRangeToDataSource(CorvelDoc& doc, std::unique_ptr<DataObject>& out, const RunRange& rangeIn,
                              bool wholeElements, int copyKind, bool collectClasses) {
  out.reset();
  // A collapsed range is refused before any writing starts.
  if (!rangeIn.start.run || !rangeIn.end.run || RunPos::SameNormalized(rangeIn.start, rangeIn.end)) return E_FAIL;
  const ClipboardFormats& formats = GetClipboardFormats();
  const int codePage = PageCodePage(doc);
  auto data = std::make_unique<DataObject>();
  RunRange range = rangeIn;
  bool placed = false;
  if (copyKind == kCopyMarkup || copyKind == kCopyMarkupAsText) {
    if (wholeElements) WidenToWholeElements(range);
    CString markup;
    std::vector<CString> classes;
    if (!WriteMarkup(doc, range, 0, kCopyOptions, kWriteModeSource, markup, collectClasses ? &classes : nullptr,
                     kCopyCodePage))
      return E_FAIL;
    // An image whose map lies elsewhere would lose it when pasted, so such maps are appended after
    // the copied markup.
    for (Run* map : OutsideMapsOfImages(doc, range)) {
      RunRange span;
      span.SetRunSpan(map, map);
      if (!WriteMarkup(doc, span, 0, kCopyOptions, kWriteModeSource, markup, nullptr, kCopyCodePage)) return E_FAIL;
    }
    if (markup.IsEmpty()) return E_FAIL;
    // Converted after the maps are appended, so that the narrow and wide forms carry the same
    // content.
    const std::string converted = ToCodePage(markup, codePage);
    const UINT wide = copyKind == kCopyMarkup ? formats.markupUnicode : CF_UNICODETEXT;
    const UINT narrow = copyKind == kCopyMarkup ? formats.markupPage : CF_TEXT;
    if (!PutBytes(*data, narrow, converted) || !PutWide(*data, wide, markup)) return E_FAIL;
    if (copyKind == kCopyMarkup && !PutBytes(*data, formats.html, HtmlFormatOfMarkup(markup) + '\0')) return E_FAIL;
    AddStyleDataToSource(doc, *data, range);
    placed = true;
  }
  if (copyKind == kCopyMarkup || copyKind == kCopyText) {
    CString text;
    SourceFormatProfile& profile = doc.GetSourceFormatProfile();
    HTMLGenerator generator(&profile, &WritingTagRules(), &doc.GetWritingEncoder(), &doc.GetDocTypeInfo());
    // Empty text is no failure in itself: a range that holds just an image can still succeed as
    // markup, while kCopyText then has nothing placed and fails below.
    if (generator.GenerateText(text, range) && !text.IsEmpty()) {
      if (!PutBytes(*data, CF_TEXT, ToCodePage(text, codePage)) || !PutWide(*data, CF_UNICODETEXT, text)) return E_FAIL;
      placed = true;
    }
  }
  if (!placed) return E_FAIL;
  // The result is not checked: a copy is still good without its source address.
  PutWide(*data, formats.sourceUrl, ActivePageAddress());
  // Stored as 16 bits, which is enough for 65001.
  const uint16_t encoding = static_cast<uint16_t>(codePage & 0xFFFF);
  data->SetBytes(formats.docEncoding, &encoding, sizeof encoding);
  out = std::move(data);
  return S_OK;
}

HRESULT CopyToClipboard(CorvelDoc& doc, const RunRange& range, bool wholeElements, int copyKind) {
  std::unique_ptr<DataObject> data;
  // Whatever stopped the copy, the caller gets E_FAIL and the clipboard has not been set.
  if (FAILED(CopyRangeToDataSource(doc, data, range, wholeElements, copyKind, true))) return E_FAIL;
  return data->SetClipboard() ? S_OK : E_FAIL;
}

// Unlike the clipboard copy, a drag carries its text or markup under the editor's own formats,
// without the system's HTML and text formats.
HRESULT StartDrag(CorvelDoc& doc, const RunRange& rangeIn, bool wholeElements, bool asText) {
  RunRange range = rangeIn;
  if (!range.start.run || !range.end.run) return E_FAIL;
  if (wholeElements) WidenToWholeElements(range);
  CString text;
  if (asText) {
    HTMLGenerator generator(&doc.GetSourceFormatProfile(), &WritingTagRules(), &doc.GetWritingEncoder(),
                            &doc.GetDocTypeInfo());
    if (!generator.GenerateText(text, range)) return E_FAIL;
  } else {
    std::vector<CString> classes;
    if (!WriteMarkup(doc, range, 0, kCopyOptions, kWriteModeSource, text, &classes, kCopyCodePage)) return E_FAIL;
    // An object selected whole brings the run its selection stands for.
    if (SelectionState* state = range.GetObjectSelectionData(0)) {
      RunRange own;
      // Only a selection that starts and ends in one run qualifies; its whole run is then appended
      // to the markup.
      if (state->GetRange(&own) && own.start.run && own.start.run == own.end.run) {
        RunRange span;
        span.SetRunSpan(own.start.run, own.start.run);
        WriteMarkup(doc, span, 0, kCopyOptions, kWriteModeSource, text, nullptr, kCopyCodePage);
      }
    }
  }
  if (text.IsEmpty()) return E_FAIL;
  const ClipboardFormats& formats = GetClipboardFormats();
  DataObject data;
  PutWide(data, formats.markupUnicode, text);
  // The drop side reads "TlHt" first; from a page that is not UTF-8 it holds
  // the same UTF-16 text, so nothing is lost to the page's code page.
  if (PageCodePage(doc) != 65001) PutWide(data, formats.markupPage, text);
  if (!asText) AddStyleDataToSource(doc, data, range);
  // Set just before the drag, because DoDragDrop returns only when the drop or cancel is over and
  // the drop side asks for the source meanwhile.
  Drag() = {&doc, range};
  const DWORD effect = DoDragDrop(data, DROPEFFECT_COPY | DROPEFFECT_MOVE);
  // Cleared at once, so no pointer to the document outlives the drag.
  Drag() = {};
  // A cancelled or refused drop reports E_FAIL, just like a drag that could not start.
  return effect == DROPEFFECT_NONE ? E_FAIL : S_OK;
}

CorvelDoc* GetDragSourceDocument() { return Drag().doc; }

// Null for every document but the drag's source. The pointer leads into the static record, whose
// range is reset when the drag ends, so it should not be kept.
const RunRange* GetDragRange(const CorvelDoc& doc) { return Drag().doc == &doc ? &Drag().range : nullptr; }
