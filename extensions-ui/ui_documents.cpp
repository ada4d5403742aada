/*
 * Keeps track of the live UI documents, in a list and in a map from path to document, and uses
 * them to reload documents and find titles. Neither owns the documents, so each must be taken out
 * through RemoveUIDocument before it is destroyed. Refreshes go to the installed service, or
 * reload the document directly when there is none. Title lookups go through the file cache and
 * write back what they had to work out.
 */
#include "extensions-ui/ui_documents.h"

#include <algorithm>
#include <unordered_map>

#include "engine/markup/titles/title_parse_context.h"
#include "extensions-ui/js_mfc_doc.h"
#include "extensions-ui/ui_document_record.h"
#include "foundation/config/config_file_ops.h"
#include "foundation/config/config_text_readers.h"
#include "foundation/config/file_cache.h"
#include "foundation/markup_lexing/entity_encoder.h"

namespace {

UIDocumentServices& UIDocumentServiceSlots() {
  static UIDocumentServices services;
  return services;
}

std::vector<JSMfcDoc*>& LiveUIDocuments() {
  static std::vector<JSMfcDoc*> documents;
  return documents;
}

std::unordered_map<std::u16string, JSMfcDoc*>& UIDocumentsByPath() {
  static std::unordered_map<std::u16string, JSMfcDoc*> map(17);
  return map;
}

// The path is used exactly as spelled, so a lookup in different letter case finds nothing.
std::u16string UIDocumentKey(const CString& path) { return std::u16string(path.View()); }

// The TITLE text of markup as the page title reader gives it: tags inside
// it dropped, references decoded, read with the default encoding's entities.
CString TitleOfMarkup(const CString& markup) {
  EntityEncoder encoder(nullptr, -1);
  return TitleParseContext(&encoder).GetTitleFromText(markup);
}

CString UIFileBaseName(const CString& path) {
  // ReverseFind gives -1 when there is no separator, and adding 1 then keeps the whole name.
  // "C:\x\Foo.Bar.HTML" gives "Foo", cut at the first dot.
  const int slash = std::max(path.ReverseFind(u'\\'), path.ReverseFind(u'/'));
  const CString name = path.Mid(slash + 1);
  const int dot = name.Find(u'.');
  return dot < 0 ? name : name.Left(dot);
}

}  // namespace

void SetUIDocumentServices(const UIDocumentServices& services) { UIDocumentServiceSlots() = services; }
const UIDocumentServices& GetUIDocumentServices() { return UIDocumentServiceSlots(); }

const std::vector<JSMfcDoc*>& UIDocumentList() { return LiveUIDocuments(); }

JSMfcDoc* FindUIDocument(const CString& path) {
  const auto found = UIDocumentsByPath().find(UIDocumentKey(path));
  return found == UIDocumentsByPath().end() ? nullptr : found->second;
}

void AddUIDocument(JSMfcDoc* document) {
  LiveUIDocuments().push_back(document);
  const UIDocumentServices& services = GetUIDocumentServices();
  // Watching starts with the first document only, and RemoveUIDocument stops it when the list is
  // empty again. The services must therefore be set before the first document is added.
  if (LiveUIDocuments().size() == 1 && services.watchSavedDocuments) services.watchSavedDocuments(true);
}

void RemoveUIDocument(JSMfcDoc* document) {
  std::erase(LiveUIDocuments(), document);
  // Entries are matched by document rather than by path, so none is left pointing to it under any
  // spelling.
  std::erase_if(UIDocumentsByPath(), [document](const auto& entry) { return entry.second == document; });
  const UIDocumentServices& services = GetUIDocumentServices();
  if (LiveUIDocuments().empty() && services.watchSavedDocuments) services.watchSavedDocuments(false);
}

void MapUIDocumentPath(JSMfcDoc* document, const CString& oldPath, const CString& newPath) {
  if (oldPath == newPath) return;
  auto& map = UIDocumentsByPath();
  if (!oldPath.IsEmpty()) {
    const auto found = map.find(UIDocumentKey(oldPath));
    // Another document may have taken over the old path since, and its entry must stay.
    if (found != map.end() && found->second == document) map.erase(found);
  }
  if (!newPath.IsEmpty()) map[UIDocumentKey(newPath)] = document;
}

void RequestUIDocumentRefresh(JSMfcDoc* document) {
  const UIDocumentServices& services = GetUIDocumentServices();
  if (services.requestRefresh) {
    services.requestRefresh(document);
  } else {
    document->ReloadIfChanged();
  }
}

void RefreshAllUIDocuments() {
  // A reload may make or close documents: walk a copy, skipping the gone.
  const std::vector<JSMfcDoc*> documents = LiveUIDocuments();
  // All flags are set before the first request, while every pointer in the copy is still valid.
  for (JSMfcDoc* document : documents) document->SetReloadRequested(true);
  for (JSMfcDoc* document : documents) {
    // The pointer is only compared until it is found in the live list, so a document closed by an
    // earlier reload is never touched.
    if (std::ranges::find(LiveUIDocuments(), document) != LiveUIDocuments().end()) RequestUIDocumentRefresh(document);
  }
}

void NoteDocumentSaved(CorvelDoc* saved, const CString& path) {
  CString lowered = path;
  lowered.MakeLower();
  // Saves outside a path containing "configuration", in any letter case, are dismissed before the
  // list is walked.
  if (lowered.Find(u"configuration") < 0) return;
  for (JSMfcDoc* document : LiveUIDocuments()) {
    if (static_cast<CorvelDoc*>(document) == saved || document->GetPathName().CompareNoCase(path) != 0) continue;
    // A shown document reads its file when its dialog or panel opens again.
    if (!document->GetViews().empty()) continue;
    RequestUIDocumentRefresh(document);
    // Leaving at once also ends the walk over the live list, which a reload may have changed.
    return;
  }
}

CString GetUIDocumentTitle(const CString& path) {
  CString title;
  ULONGLONG time = 0;
  JSMfcDoc* loaded = FindUIDocument(path);
  // A loaded document whose summary is not known yet is treated like one that is not loaded.
  const bool fromDocument = loaded && loaded->IsSummaryKnown();
  if (fromDocument) {
    title = loaded->GetTitleText();
    time = loaded->GetFileTime();
  } else if (!GetFileTimeValues(path, nullptr, nullptr, &time)) {
    // A file whose time cannot be read is cached under time 0.
    time = 0;
  }
  CString cached;
  // The cache is asked first even when a loaded document has already supplied a title, and its
  // entry wins.
  if (ReadFileCacheEntry(path, time, kUIDocumentTitleKind, cached)) return cached;
  if (!fromDocument) {
    CString markup;
    if (ReadConfigurationFileText(path, markup)) title = TitleOfMarkup(markup);
    // A file that cannot be read or has no title goes by its name, so Foo.Bar.HTML is shown as
    // Foo.
    if (title.IsEmpty()) title = UIFileBaseName(path);
  }
  // The entry is stored with the same time it was looked up by, so the next call can use it while
  // that time stays the same.
  WriteFileCacheEntry(path, time, kUIDocumentTitleKind, title);
  return title;
}
