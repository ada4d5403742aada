/*
 * Fills the process-wide type list once, at start-up. Each XML file of the folder is read into an
 * element tree, and the tree is replayed as start, attribute, text and end calls on one parser
 * context, which all files share and which was given the list. When the files are done, a default
 * type is ensured, the list is sorted and the shared default record is pointed at the default
 * type, in that order.
 */
#include "engine/model/documents/doc_type_info.h"
#include "engine/model/documents/document_type_parser_context.h"
#include "engine/model/documents/document_types.h"
#include "foundation/config/app_folders.h"
#include "foundation/config/config_file.h"
#include "foundation/config/config_overlay.h"
#include "foundation/files/file_walker.h"
#include "foundation/markup_lexing/config_markup_reader.h"
#include "foundation/strings/string_tables.h"
#include "platform/fs/file_exception.h"
#include "platform/win/system/message_box.h"

namespace {

constexpr DWORD kWalkFiles = 129;
constexpr DWORD kAnyFileType = 0x2a2a2a2a;  // "****"
constexpr int kUtf8CodePage = 65001;

// Replays the subtree depth first. An element's text goes over in one call, after its attributes
// and before its children.
void Walk(const ConfigElement& element, DocumentTypeParserContext& context) {
  context.StartElement(element.name.View());
  for (const auto& [name, value] : element.attributes) context.Attribute(name.View(), value.View());
  if (!element.text.IsEmpty()) context.Characters(element.text.View());
  for (const auto& child : element.children) Walk(*child, context);
  context.EndElement(element.name.View());
}

// A file that cannot be read is skipped; one that does not parse is skipped
// with its message, and the other files still load.
void LoadDocumentTypeFile(const CString& path, const CString& displayName, DocumentTypeParserContext& context) {
  CString text;
  try {
    ConfigFile file(path, CFile::modeRead | CFile::shareDenyWrite);
    file.SetCodePage(kUtf8CodePage);
    file.ReadText(text, GetConfigurationFileCodePage(file.GetOpenedPath()));
  } catch (CFileException* e) {
    // MFC throws file exceptions by pointer, so the catcher has to delete them.
    e->Delete();
    return;
  }
  ConfigElement root;
  int problemLine = 0;
  if (!ConfigMarkupReader::ReadText(text.View(), root, problemLine)) {
    LocalizedMessageBoxFormat(u"documentTypes/cannotParseFileErrMsg", MB_OK, displayName, problemLine);
    return;
  }
  // Only the children are replayed, so the context never sees the root element or its attributes.
  for (const auto& child : root.children) Walk(*child, context);
}

// Every program must be able to name a default type, even when no file
// declares one.
void EnsureDefaultType(BlankDocumentList& list) {
  if (GetDefaultDocumentType()) return;
  auto* html = new BlankDocumentProfile();
  html->id = u"HTML";
  html->title = u"HTML";
  html->internalType = INTERNAL_TYPE_HTML;
  html->sortFirst = 1;
  // The built-in type takes an extension only when no loaded type has it: if a file already
  // declares "htm", just "html" is added here.
  for (const char16_t* extension : {u"html", u"htm"}) {
    bool taken = false;
    for (const BlankDocumentProfile* type : list) taken = taken || type->HasExtension(extension);
    if (!taken) html->extensions.AddTail(CString(extension));
  }
  html->defaultExtension = u".html";
  list.Add(html);
}

}  // namespace

void LoadDocumentTypes() {
  BlankDocumentList& list = GetDocumentTypes();
  // A second call does nothing; reading the files again needs ClearDocumentTypes first.
  if (!list.IsEmpty()) return;
  const CString folder = GetConfigurationSubfolder(u"DocumentTypes");
  // Names are appended to the folder as they stand, so it has to end in a separator.
  DocumentTypeParserContext context(list, folder + u"NewDocuments\\");
  FileWalker walker(true, u".xml", kWalkFiles);
  for (int found = walker.Walk(folder + u"*", kAnyFileType, kAnyFileType, 0); found; found = walker.WalkNext()) {
    const CString name(walker.Entry().cFileName);
    LoadDocumentTypeFile(folder + name, name, context);
  }
  EnsureDefaultType(list);
  list.Sort();
  DocTypeInfo& defaultRecord = DefaultDocTypeInfo();
  defaultRecord.kind = DOCTYPE_OTHER;
  // Asked after the sort, because without an "HTML" id the default is the first type of internal
  // type 0 in list order.
  defaultRecord.documentType = GetDefaultDocumentType();
}
