/*
 * Lists the shortcut elements of the menu file and edits single ones in place. Loading walks a run
 * tree, parsed from the file or held by the menu manager, and fills two parallel arrays in which
 * one index means one shortcut. Removing and renaming work on the file's raw bytes instead: they
 * find the element's span, change it and write everything back, so the rest of the text stays as
 * it was. These edits do not touch the arrays or the menu manager's document; new contents show up
 * after loading from the file again.
 */
#include "script/menus/snippets/snippet_shortcuts.h"

#include <cctype>
#include <string>
#include <string_view>

#include "engine/document/core/cz_corvel_doc.h"
#include "engine/markup/parser/parse_flags.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/attr_registry.h"
#include "engine/model/names/tag_name_lookup.h"
#include "engine/model/runs/run.h"
#include "foundation/config/app_folders.h"
#include "foundation/config/config_file_ops.h"
#include "foundation/config/config_text_readers.h"
#include "foundation/strings/xml_entities.h"
#include "platform/base/strings/utf.h"
#include "platform/fs/native_path.h"
#include "script/api/application/trees/tree_builder.h"
#include "script/menus/frames/program_menus.h"
#include "script/menus/js_menu_manager.h"
#include "script/menus/snippets/tag_text.h"
#include "script/menus/toolbars/toolbar_attributes.h"

namespace {

bool IsShortcutElement(const Run* run) {
  if (!run->IsTagged()) return false;
  const char16_t* tag = LookupTagName(run->tag);
  return tag && CString(tag).CompareNoCase(u"shortcut") == 0;
}

CString ShortcutAttribute(const Run* element, const char16_t* name) {
  return ToolbarAttribute(element, AttrNameToIdIgnoringCase(name, true));
}

// An empty tag, or an element whose start tag ends in "/".
bool WrittenAsEmptyTag(const Run* run) {
  if (run->kind == RUN_EMPTY_TAG) return true;
  if (run->FirstChildRaw()) return false;
  std::u16string_view trailer = run->internalAttrs.GetValue(ATTR_START_TAG_TRAILER, nullptr)
                                    ? run->internalAttrs.GetValue(ATTR_START_TAG_TRAILER, nullptr)
                                    : u"";
  // Trailing white space is cut first, so a trailer of "/ " still counts as ending in "/".
  while (!trailer.empty() &&
         (trailer.back() == u' ' || trailer.back() == u'\t' || trailer.back() == u'\r' || trailer.back() == u'\n')) {
    trailer.remove_suffix(1);
  }
  return !trailer.empty() && trailer.back() == u'/';
}

// Pre-order walk below root: down to the first child, otherwise across, climbing until an ancestor
// has a next sibling. Returns null once the climb reaches root.
Run* NextRunInTree(Run* run, const Run* root) {
  if (run->IsContainer() && run->FirstChildRaw()) return run->FirstChildRaw();
  for (Run* at = run; at && at != root; at = at->parent) {
    if (Run* next = at->NextRaw()) return next;
  }
  return nullptr;
}

void CollectShortcuts(Run* root) {
  // Emptied before the walk, so loading twice does not double the entries, and a null root leaves
  // both arrays empty.
  ClearSnippetShortcuts();
  for (Run* run = root ? root->FirstChildRaw() : nullptr; run; run = NextRunInTree(run, root)) {
    // Written with an end tag, a shortcut is no shortcut here.
    if (!IsShortcutElement(run) || !WrittenAsEmptyTag(run)) continue;
    const CString key = ShortcutAttribute(run, u"key");
    // Skips the id along with the key; adding just one of them would shift the two arrays against
    // each other.
    if (key.IsEmpty()) continue;
    SnippetShortcutIds().Add(ShortcutAttribute(run, u"id"));
    SnippetShortcutKeys().Add(ConvertKeyText(key, u"display"));
  }
}

bool ParseMenuFile(CZCorvelDoc& document) {
  CString text;
  if (!ConfigurationFileExists(SnippetShortcutsFilePath()) ||
      !ReadConfigurationFileText(SnippetShortcutsFilePath(), text)) {
    return false;
  }
  return document.ParseHTMLText(text.GetString(), text.GetLength(), kParseMarkup | kParseXml | kParseConfiguration) >=
         0;
}

// The value of the tag's id attribute, entities decoded.
std::string IdOfTag(const std::string& tag) {
  // A tag without an id gives the same empty string as a tag whose id is empty.
  const AttributeValueSpan id = FindAttributeValue(tag, "id");
  if (!id.found) return std::string();
  CString value;
  // The file holds the id escaped while callers pass it plain, so "a&amp;b" has to match "a&b".
  UnescapeXMLEntities(CString(pl::FromUtf8(tag.substr(id.start, id.length)).c_str()), value);
  return pl::ToUtf8(value.View());
}

// A length of 0 means not found; start alone cannot say so, as 0 is a valid offset.
struct ShortcutSpan {
  size_t start = 0;
  size_t length = 0;
};

// The text of the first shortcut element of the id (any case), start tag
// to end tag, or an empty span.
ShortcutSpan FindShortcutSpan(const std::string& text, const std::string& id) {
  const CString wanted(pl::FromUtf8(id).c_str());
  for (size_t at = text.find('<'); at != std::string::npos; at = text.find('<', at + 1)) {
    if (!StartsWithNoCase(text, at + 1, "shortcut")) continue;
    // Nine characters are "<" and the eight letters of "shortcut". The character after them must
    // end the name, so "<shortcuts>" is not taken for a match.
    const size_t after = at + 9;
    if (after >= text.size() ||
        !(std::isspace(static_cast<unsigned char>(text[after])) || text[after] == '/' || text[after] == '>')) {
      continue;
    }
    const size_t end = TagEnd(text, at);
    if (end == std::string::npos) return {};
    const std::string tag = text.substr(at, end - at);
    if (CString(pl::FromUtf8(IdOfTag(tag)).c_str()).CompareNoCase(wanted) != 0) continue;
    // The end offset lies just past ">", so a self-closing tag has its "/" second from last: in
    // the 18 characters of <shortcut id="a"/> it is at index 16.
    if (tag.size() >= 2 && tag[tag.size() - 2] == '/') return {at, end - at};
    // Otherwise the span runs through the ">" of the next shortcut end tag. If that is missing,
    // the span is empty, so nothing is cut.
    for (size_t close = text.find("</", end); close != std::string::npos; close = text.find("</", close + 2)) {
      if (!StartsWithNoCase(text, close + 2, "shortcut")) continue;
      const size_t closeEnd = text.find('>', close);
      return closeEnd == std::string::npos ? ShortcutSpan{} : ShortcutSpan{at, closeEnd + 1 - at};
    }
    return {};
  }
  return {};
}

}  // namespace

CStringArray& SnippetShortcutIds() {
  static CStringArray ids;
  return ids;
}

CStringArray& SnippetShortcutKeys() {
  static CStringArray keys;
  return keys;
}

void ClearSnippetShortcuts() {
  SnippetShortcutIds().RemoveAll();
  SnippetShortcutKeys().RemoveAll();
}

CString SnippetShortcutsFilePath() { return GetAppConfigurationFolder() + u"Menus\\menus.xml"; }

bool LoadSnippetShortcuts(bool fromFile) {
  if (fromFile) {
    CZCorvelDoc document;
    // A failed load leaves the arrays with their earlier contents, because they are cleared only
    // in CollectShortcuts.
    if (!ParseMenuFile(document)) {
      document.OnCloseDocument();
      return false;
    }
    // The runs belong to the document, so their values are copied out before it closes.
    CollectShortcuts(document.GetRootRun());
    document.OnCloseDocument();
    return true;
  }
  JSMenuManager* menus = ProgramMenuManager();
  if (!menus) return false;
  if (!menus->MenusDocument()) menus->Reload();
  // Tested again because the reload may not have produced a document.
  if (!menus->MenusDocument()) return false;
  CollectShortcuts(menus->MenusDocument()->GetRootRun());
  return true;
}

CString ConvertKeyText(const CString& keyText, const CString& form) {
  return AbstractTreeBuilder::FormatKeys(keyText, form.View());
}

// Broader than CollectShortcuts: elements with an end tag or without a key are found too. The run
// returned belongs to the document.
Run* FindShortcutElement(CorvelDoc* document, const CString& snippetId) {
  Run* root = document ? document->GetRootRun() : nullptr;
  for (Run* run = root ? root->FirstChildRaw() : nullptr; run; run = NextRunInTree(run, root)) {
    if (IsShortcutElement(run) && ShortcutAttribute(run, u"id").CompareNoCase(snippetId) == 0) return run;
  }
  return nullptr;
}

namespace {

// The menu file's bytes, in native form; false when there is none.
bool ReadShortcutsFile(std::string& native, std::string& text) {
  const CString path = SnippetShortcutsFilePath();
  if (!ConfigurationFileExists(path)) return false;
  if (pl::ToNative(path.View(), pl::PathLookup::kExisting, native) != 0) return false;
  return ReadFileBytes(native, text);
}

}  // namespace

void RemoveSnippetShortcut(const CString& snippetId) {
  std::string native, text;
  if (!ReadShortcutsFile(native, text)) return;
  const ShortcutSpan span = FindShortcutSpan(text, pl::ToUtf8(snippetId.View()));
  if (span.length == 0) return;
  // Only the element goes; the white space and line break around it stay.
  text.erase(span.start, span.length);
  ReplaceFileBytes(native, text);
}

bool RenameSnippetShortcut(const CString& oldId, const CString& newId) {
  std::string native, text;
  // Having nothing to rename counts as success: no file, no such shortcut and no id all answer
  // true, and only the final write can answer false.
  if (!ReadShortcutsFile(native, text)) return true;
  const ShortcutSpan span = FindShortcutSpan(text, pl::ToUtf8(oldId.View()));
  if (span.length == 0) return true;
  const size_t tagEnd = TagEnd(text, span.start);
  const AttributeValueSpan id = FindAttributeValue(text.substr(span.start, tagEnd - span.start), "id");
  if (!id.found) return true;
  // The attribute's offset counts from the start of the tag, so the tag's own position is added: a
  // tag at 200 with the value 13 characters in is changed at 213.
  text.replace(span.start + id.start, id.length, QuotedAttributeText(newId));
  return ReplaceFileBytes(native, text);
}
