#include "script/menus/snippets/snippet_shortcuts.h"

#include <cctype>
#include <fstream>
#include <iterator>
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
#include "script/menus/frames/program_menus.h"
#include "script/menus/js_menu_manager.h"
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
  while (!trailer.empty() &&
         (trailer.back() == u' ' || trailer.back() == u'\t' || trailer.back() == u'\r' || trailer.back() == u'\n')) {
    trailer.remove_suffix(1);
  }
  return !trailer.empty() && trailer.back() == u'/';
}

Run* NextRunInTree(Run* run, const Run* root) {
  if (run->IsContainer() && run->FirstChildRaw()) return run->FirstChildRaw();
  for (Run* at = run; at && at != root; at = at->parent) {
    if (Run* next = at->NextRaw()) return next;
  }
  return nullptr;
}

void CollectShortcuts(Run* root) {
  ClearSnippetShortcuts();
  for (Run* run = root ? root->FirstChildRaw() : nullptr; run; run = NextRunInTree(run, root)) {
    // Written with an end tag, a shortcut is no shortcut here.
    if (!IsShortcutElement(run) || !WrittenAsEmptyTag(run)) continue;
    const CString key = ShortcutAttribute(run, u"key");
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

char Lowered(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

bool StartsWithNoCase(const std::string& text, size_t at, std::string_view word) {
  if (text.size() - at < word.size()) return false;
  for (size_t i = 0; i < word.size(); ++i) {
    if (Lowered(text[at + i]) != word[i]) return false;
  }
  return true;
}

// Where the tag that starts at the position ends (after its ">"), minding
// quoted values; npos when it does not end.
size_t TagEnd(const std::string& text, size_t at) {
  char quote = 0;
  for (size_t i = at; i < text.size(); ++i) {
    if (quote) {
      if (text[i] == quote) quote = 0;
    } else if (text[i] == '"' || text[i] == '\'') {
      quote = text[i];
    } else if (text[i] == '>') {
      return i + 1;
    }
  }
  return std::string::npos;
}

// The value of the tag's id attribute, entities decoded.
std::string IdOfTag(const std::string& tag) {
  for (size_t at = 0; (at = tag.find_first_of(" \t\r\n", at)) != std::string::npos; ++at) {
    size_t name = tag.find_first_not_of(" \t\r\n", at);
    if (name == std::string::npos || !StartsWithNoCase(tag, name, "id")) continue;
    size_t equals = tag.find_first_not_of(" \t\r\n", name + 2);
    if (equals == std::string::npos || tag[equals] != '=') continue;
    const size_t open = tag.find_first_not_of(" \t\r\n", equals + 1);
    if (open == std::string::npos || (tag[open] != '"' && tag[open] != '\'')) continue;
    const size_t close = tag.find(tag[open], open + 1);
    if (close == std::string::npos) return std::string();
    CString value;
    UnescapeXMLEntities(CString(pl::FromUtf8(tag.substr(open + 1, close - open - 1)).c_str()), value);
    return pl::ToUtf8(value.View());
  }
  return std::string();
}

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
    const size_t after = at + 9;
    if (after >= text.size() ||
        !(std::isspace(static_cast<unsigned char>(text[after])) || text[after] == '/' || text[after] == '>')) {
      continue;
    }
    const size_t end = TagEnd(text, at);
    if (end == std::string::npos) return {};
    const std::string tag = text.substr(at, end - at);
    if (CString(pl::FromUtf8(IdOfTag(tag)).c_str()).CompareNoCase(wanted) != 0) continue;
    if (tag.size() >= 2 && tag[tag.size() - 2] == '/') return {at, end - at};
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
    if (!ParseMenuFile(document)) {
      document.OnCloseDocument();
      return false;
    }
    CollectShortcuts(document.GetRootRun());
    document.OnCloseDocument();
    return true;
  }
  JSMenuManager* menus = ProgramMenuManager();
  if (!menus) return false;
  if (!menus->MenusDocument()) menus->Reload();
  if (!menus->MenusDocument()) return false;
  CollectShortcuts(menus->MenusDocument()->GetRootRun());
  return true;
}

CString ConvertKeyText(const CString& keyText, const CString& form) {
  CString text = keyText;
  if (form == u"display") {
    text.Replace(u"Cmd", u"Ctrl");
    text.Replace(u"Opt", u"Alt");
  } else if (form == u"store") {
    text.Replace(u"Ctrl", u"Cmd");
    text.Replace(u"Alt", u"Opt");
  }
  return text;
}

Run* FindShortcutElement(CorvelDoc* document, const CString& snippetId) {
  Run* root = document ? document->GetRootRun() : nullptr;
  for (Run* run = root ? root->FirstChildRaw() : nullptr; run; run = NextRunInTree(run, root)) {
    if (IsShortcutElement(run) && ShortcutAttribute(run, u"id").CompareNoCase(snippetId) == 0) return run;
  }
  return nullptr;
}

void RemoveSnippetShortcut(const CString& snippetId) {
  const CString path = SnippetShortcutsFilePath();
  if (!ConfigurationFileExists(path)) return;
  std::string native;
  if (pl::ToNative(path.View(), pl::PathLookup::kExisting, native) != 0) return;
  std::string text;
  {
    std::ifstream in(native, std::ios::binary);
    if (!in) return;
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  const ShortcutSpan span = FindShortcutSpan(text, pl::ToUtf8(snippetId.View()));
  if (span.length == 0) return;
  text.erase(span.start, span.length);
  std::ofstream out(native, std::ios::binary | std::ios::trunc);
  out << text;
}
