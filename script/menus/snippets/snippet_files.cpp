/*
 * Turns a snippet's file into the record used elsewhere. LoadSnippet derives the id from the path,
 * parses the text as XML into a temporary document, walks its runs for the snippet element, and
 * copies attributes and insertion texts out before the document is closed. The name and
 * description also go back into the tree node. A names-only load keeps the escapes as written,
 * while a full load resolves them.
 */
#include "script/menus/snippets/snippet_files.h"

#include "engine/document/core/cz_corvel_doc.h"
#include "engine/markup/parser/parse_flags.h"
#include "engine/model/names/attr_registry.h"
#include "engine/model/names/tag_name_lookup.h"
#include "engine/model/runs/run.h"
#include "foundation/config/app_folders.h"
#include "foundation/config/config_file_ops.h"
#include "foundation/config/config_text_readers.h"
#include "foundation/urls/url_escape.h"
#include "script/menus/toolbars/toolbar_attributes.h"

namespace {

bool IsSnippetElement(const Run* run, const char16_t* name) {
  if (!run->IsTagged()) return false;
  const char16_t* tag = LookupTagName(run->tag);
  return tag && CString(tag).CompareNoCase(name) == 0;
}

CString SnippetAttribute(const Run* element, const char16_t* name) {
  return ToolbarAttribute(element, AttrNameToIdIgnoringCase(name, true));
}

CString Unescaped(const CString& text) {
  CString out;
  UnescapeURL(text, out, nullptr, SnippetRecord::kCodePageUtf8);
  return out;
}

// Goes down through nested containers and appends their text in document order.
void AppendTextRuns(const Run* run, CString& out) {
  for (const Run* child = run->FirstChildRaw(); child; child = child->NextRaw()) {
    if (child->kind == RUN_TEXT) {
      const TextRun* text = child->AsText();
      if (text->text) out += CString(text->text, text->length);
    } else if (child->IsContainer()) {
      AppendTextRuns(child, out);
    }
  }
}

// Only what sits inside the element's children (its character-data
// section) counts; text directly inside it does not.
CString InsertTextOf(const Run* insertText) {
  CString text;
  for (const Run* child = insertText->FirstChildRaw(); child; child = child->NextRaw()) {
    if (child->IsContainer()) AppendTextRuns(child, text);
  }
  // Every line end is first reduced to "\n" and only then widened to "\r\n". Widening straight
  // away would turn an existing "\r\n" into "\r\r\n".
  text.Replace(u"\r\n", u"\n");
  text.Replace(u"\r", u"\n");
  text.Replace(u"\n", u"\r\n");
  return text;
}

void ReadSnippetElement(const Run* element, SnippetRecord& record) {
  record.name = Unescaped(SnippetAttribute(element, u"name"));
  record.description = Unescaped(SnippetAttribute(element, u"description"));
  // The values of preview and type must match in case, so "Code" or "Wrap" leaves the flag false,
  // whereas location below is compared without case.
  record.previewAsCode = SnippetAttribute(element, u"preview") == u"code";
  record.wrap = SnippetAttribute(element, u"type") == u"wrap";
  record.isFolder = false;
  for (const Run* child = element->FirstChildRaw(); child; child = child->NextRaw()) {
    if (!IsSnippetElement(child, u"insertText")) continue;
    const CString location = SnippetAttribute(child, u"location");
    if (location.CompareNoCase(u"beforeSelection") == 0) {
      // Assigned, not appended: a second insertText for the same location replaces the first.
      record.before = InsertTextOf(child);
    } else if (location.CompareNoCase(u"afterSelection") == 0) {
      record.after = InsertTextOf(child);
    }
  }
}

// Gives the next run in document order: the first child if there is one, else the next sibling of
// the run or of its nearest ancestor that has one. The climb ends at root, and null means the walk
// is over.
const Run* NextInTree(const Run* run, const Run* root) {
  if (run->IsContainer() && run->FirstChildRaw()) return run->FirstChildRaw();
  for (const Run* at = run; at && at != root; at = at->parent) {
    if (const Run* next = at->NextRaw()) return next;
  }
  return nullptr;
}

}  // namespace

void GetSnippetsFolder(CString& folder) { folder = GetAppConfigurationFolder() + u"Snippets\\"; }

void SnippetIdFromPath(CString& id, const CString& path) {
  CString configuration = GetAppConfigurationFolder();
  configuration.TrimRight(u'\\');
  // The marker is the configuration folder's last name plus "\", for example "Configuration\".
  // From "...\Configuration\Snippets\f.csn" the part after it remains and becomes
  // "Snippets*f.csn".
  const CString marker = configuration.Mid(configuration.ReverseFind(u'\\') + 1) + u"\\";
  CString lowerPath = path;
  lowerPath.MakeLower();
  CString lowerMarker = marker;
  lowerMarker.MakeLower();
  const int at = lowerPath.Find(lowerMarker);
  // The search runs on lowered copies, but the cut is made in the path as given, so the id keeps
  // its capitals.
  id = at < 0 ? path : path.Mid(at + marker.GetLength());
  id.Replace(u'\\', u'*');
}

CString ReadFolderDescription(const CString& folder) {
  CString base = folder;
  // Accepts the folder with or without its closing backslash.
  base.TrimRight(u'\\');
  CString line;
  if (!ReadConfigurationFirstLine(base + u"\\_folderinfo.txt", line)) return CString();
  return line.Trim();
}

bool LoadSnippet(SnippetNode& node, SnippetRecord& record, bool namesOnly) {
  if (!ConfigurationFileExists(node.path)) return false;
  CString text;
  ReadConfigurationFileText(node.path, text);
  SnippetIdFromPath(record.id, node.path);
  // An empty file still loads: it has no name of its own, so the record takes the node's, and both
  // texts are empty.
  if (text.IsEmpty()) {
    record.before.Empty();
    record.after.Empty();
    record.isFolder = node.isFolder;
    record.previewAsCode = true;
    record.wrap = true;
    record.description.Empty();
    record.name = node.name;
    return true;
  }
  record.path = node.path;
  CZCorvelDoc document;
  const int parsed = document.ParseHTMLText(text.GetString(), text.GetLength(), kParseMarkup | kParseXml);
  record.codePage = SnippetRecord::kCodePageUtf8;
  if (parsed < 0) {
    document.OnCloseDocument();
    return false;
  }
  const Run* root = document.GetRootRun();
  for (const Run* run = root ? root->FirstChildRaw() : nullptr; run; run = NextInTree(run, root)) {
    if (!IsSnippetElement(run, u"snippet")) continue;
    // A names-only load stops at the first snippet element; a full load walks on to the end of the
    // tree.
    if (namesOnly) {
      record.name = SnippetAttribute(run, u"name");
      record.description = SnippetAttribute(run, u"description");
      break;
    }
    ReadSnippetElement(run, record);
  }
  // The caller's tree shows the node, so it must carry the name from the file instead of the one
  // it was built with.
  node.name = record.name;
  node.description = record.description;
  document.OnCloseDocument();
  return true;
}
