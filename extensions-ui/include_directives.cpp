/*
 * Replaces include comments in a parsed document with the markup of the files they name. The
 * directives are gathered first, then each name is parsed out, resolved to a path against the
 * document's folder and site root, and read as UTF-8. The text is parsed under a temporary
 * container whose children then take the directive's place. Directives inside included markup are
 * not expanded, because the gathering is over by then.
 */
#include "extensions-ui/include_directives.h"

#include <algorithm>
#include <vector>

#include "engine/document/core/corvel_doc.h"
#include "engine/markup/parser/html_parser_context.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run.h"
#include "engine/model/runs/run_factory.h"
#include "foundation/config/config_file.h"
#include "foundation/files/file_url_paths.h"
#include "foundation/urls/url_escape.h"
#include "foundation/urls/url_links.h"
#include "platform/base/strings/ascii_case.h"
#include "platform/base/strings/blank_chars.h"

namespace {

// Collected up front so that the caller can unlink and free directives without upsetting the walk.
// An explicit stack replaces recursion, so deep nesting cannot exhaust the call stack.
std::vector<Run*> CollectDirectives(Run* root) {
  std::vector<Run*> found;
  std::vector<Run*> pending{root};
  while (!pending.empty()) {
    Run* at = pending.back();
    pending.pop_back();
    if (at->kind == RUN_DIRECTIVE) found.push_back(at);
    std::vector<Run*> children;
    for (Run* child = at->FirstChildRaw(); child; child = child->NextRaw()) children.push_back(child);
    // Pushed in reverse so that the first child is popped first, which gives document order.
    pending.insert(pending.end(), children.rbegin(), children.rend());
  }
  return found;
}

bool ReadUtf8(const CString& path, bool throughConfiguration, CString& text) {
  try {
    if (throughConfiguration) {
      ConfigFile file(path, CFile::modeRead);
      file.SetCodePage(65001);
      file.ReadText(text, FALSE);
    } else {
      TLFile file(path, CFile::modeRead, 65001);
      file.ReadText(text, FALSE);
    }
  } catch (CFileException* e) {
    // The exception is thrown by pointer, so the handler has to free it.
    e->Delete();
    return false;
  }
  return !text.IsEmpty();
}

CString FolderOf(const CString& path) {
  const int cut = std::max(path.ReverseFind(u'\\'), path.ReverseFind(u'/'));
  // A path without a separator comes back whole.
  return cut < 0 ? path : path.Left(cut);
}

}  // namespace

std::optional<CString> ParseIncludeDirective(std::u16string_view text) {
  size_t start = 0;
  while (start < text.size() && text[start] == u'-') ++start;
  while (start < text.size() && IsBlank(text[start])) ++start;
  if (!StartsWithAsciiNoCase(text.substr(start), u"#include")) return std::nullopt;
  // The length of "#include". Blanks after it are optional, as they are around the equals sign.
  start += 8;
  while (start < text.size() && IsBlank(text[start])) ++start;
  if (!StartsWithAsciiNoCase(text.substr(start), u"virtual")) return std::nullopt;
  start += 7;
  while (start < text.size() && IsBlank(text[start])) ++start;
  if (start >= text.size() || text[start] != u'=') return std::nullopt;
  ++start;
  while (start < text.size() && IsBlank(text[start])) ++start;
  // Quotes are optional and need not match; at most one is dropped at either end.
  if (start < text.size() && (text[start] == u'"' || text[start] == u'\'')) ++start;
  // Trims from the outside in: closing dashes, blanks, then the quote. For "'x.htm' --" that
  // leaves x.htm. An unquoted name ending in dashes would lose them too.
  size_t end = text.size();
  while (end > start && text[end - 1] == u'-') --end;
  while (end > start && IsBlank(text[end - 1])) --end;
  if (end > start && (text[end - 1] == u'"' || text[end - 1] == u'\'')) --end;
  // A name of one character is refused along with an empty one.
  if (end - start < 2) return std::nullopt;
  return CString(text.substr(start, end - start));
}

void ExpandIncludeDirectives(CorvelDoc& document, const CString& path, bool throughConfiguration) {
  Run* root = document.GetRootRun();
  if (!root) return;
  CString base;
  PathToFileURL(FolderOf(path).GetString(), base);
  for (Run* directive : CollectDirectives(root)) {
    const char16_t* chars = nullptr;
    const int length = directive->GetMarkupTextSpan(0, &chars, -1);
    if (length <= 0 || !chars) continue;
    const std::optional<CString> value = ParseIncludeDirective(std::u16string_view(chars, length));
    if (!value) continue;
    CString unescaped;
    UnescapeURL(*value, unescaped, nullptr, -1);
    CString url;
    MakeAbsoluteURL(base.GetString(), document.GetSiteRootURL().GetString(), unescaped.GetString(), url);
    CString includedPath;
    URLToPath(url.GetString(), includedPath);
    CString text;
    // Up to here the tree is untouched, so skipping leaves the directive as it was.
    if (!ReadUtf8(includedPath, throughConfiguration, text)) continue;

    ICorvelRunFactory& factory = document.GetRunFactory();
    // The parser needs a run to hang its results on; this one lasts only until its children have
    // moved out.
    Run* container = factory.CreateContainer(RUN_CONTAINER, 0, nullptr, nullptr);
    if (!container) continue;
    Run* parent = directive->parent;
    const bool inElement = parent && parent->kind == RUN_ELEMENT;
    HTMLParserContext parser(nullptr, nullptr, &document.GetParsingEncoder(), &factory);
    // Inside an element the markup is parsed as that element's content, so table rows included in
    // a TBODY stay rows. Elsewhere it is parsed as top-level HTML.
    parser.ParseBuffer(text.GetString(), text.GetLength(), container, inElement ? parent->tag : TAG_CONTENT_SGML_HTML,
                       document.GetDefaultParseFlags(), 0, inElement, false, 0);
    // The included runs take the directive's place in their own order.
    container->InsertAfterSibling(directive);
    // The directive was the anchor for placing the container, so it can go only after the
    // insertion.
    directive->Unlink();
    factory.Free(directive);
    // Lifts the included runs to the container's own level, leaving it empty to be unlinked and
    // freed.
    container->UnwrapChildren();
    container->Unlink();
    factory.Free(container);
  }
}
