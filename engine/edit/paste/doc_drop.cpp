#include "engine/edit/paste/doc_drop.h"

#include <cstring>
#include <fstream>
#include <sstream>

#include "engine/document/commands/clipboard_formats.h"
#include "engine/document/commands/doc_command_services.h"
#include "engine/document/commands/doc_copy.h"
#include "engine/document/commands/range_elements.h"
#include "engine/document/core/corvel_doc.h"
#include "engine/edit/paste/doc_insert_elements.h"
#include "engine/edit/paste/doc_paste.h"
#include "engine/edit/paste/foreign_paste.h"
#include "engine/edit/paste/paste_services.h"
#include "engine/model/history/edit_descriptor.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/positions/run_cursor.h"
#include "engine/model/runs/run_factory.h"
#include "foundation/files/file_url_paths.h"
#include "foundation/neighbours/role_limits.h"
#include "foundation/urls/url_links.h"
#include "platform/base/strings/utf.h"
#include "platform/fs/native_path.h"
#include "platform/win/clipboard/clipboard.h"
#include "platform/win/clipboard/data_object.h"
#include "platform/win/system/message_box.h"

namespace {

constexpr int kOpcodeDrop = 86;
constexpr int kOpcodeRepaste = 52;

CString Wide(const DataObject& data, UINT format) {
  const std::string bytes = data.GetBytes(format);
  std::u16string text(bytes.size() / 2, u'\0');
  if (!text.empty()) std::memcpy(text.data(), bytes.data(), text.size() * 2);
  return CString(text.substr(0, text.find(u'\0')));
}

// The first file of a CF_HDROP block; empty when it holds none.
CString FirstDroppedFile(const DataObject& data) {
  const std::string bytes = data.GetBytes(CF_HDROP);
  DROPFILES header{};
  if (bytes.size() < sizeof header) return CString();
  std::memcpy(&header, bytes.data(), sizeof header);
  if (header.pFiles < sizeof header || header.pFiles >= bytes.size() || !header.fWide) return CString();
  std::u16string list((bytes.size() - header.pFiles) / 2, u'\0');
  std::memcpy(list.data(), bytes.data() + header.pFiles, list.size() * 2);
  return CString(list.substr(0, list.find(u'\0')));
}

// What a paste would refuse: images the role does not allow, content the
// role forbids.
bool RefusedForRole(CorvelDoc& doc, Run* fragment) {
  for (Run* image : ElementsBelow(fragment, TAG_IMG))
    if (!CheckImageAllowedForRole(image->GetAttribute(ATTR_SRC, u"", false), false)) return true;
  const PasteServices& services = GetPasteServices();
  return services.contentAllowedForRole && !services.contentAllowedForRole(&doc, fragment);
}

// Parses the markup, checks it as a paste is checked and merges it at the
// position, inside the open edit; position becomes the inserted content.
// Markup dragged from another page keeps its links reaching what they
// reached there.
HRESULT InsertCheckedMarkup(CorvelDoc& doc, RunRange& position, const CString& markup, const CString& style,
                            const CorvelDoc* source = nullptr) {
  RunFactory& factory = doc.GetRunFactory();
  Run* fragment = factory.CreateContainer(RUN_CONTAINER, 0, nullptr, nullptr);
  if (!fragment) return E_OUTOFMEMORY;
  HRESULT result = ParseMarkupIntoRun(doc, fragment, markup, TAG_BODY);
  if (SUCCEEDED(result) && source && source != &doc) {
    const CString& from = source->GetDocumentURL();
    if (!from.IsEmpty() && from != doc.GetDocumentURL() && !MakeLinksAbsoluteFrom(fragment, from)) result = E_FAIL;
  }
  if (SUCCEEDED(result) && RefusedForRole(doc, fragment)) result = E_FAIL;
  if (SUCCEEDED(result)) result = PasteRunTree(doc, position, fragment, false, kInsertSelectsContent, 1, style);
  factory.Free(fragment);
  return result;
}

bool Precedes(const RunPos& a, const RunPos& b) {
  ScopedRunCursor cursor;
  int order = 0;
  return cursor->SetPos(a) && cursor->ComparePos(b, &order) && order < 0;
}

// The dragged content leaves its place, inside the drop's edit. Of the two
// places the later one changes first, so that the earlier one still names
// its runs: the dragged content goes first when it lies after the drop
// place, else after the insertion, and the inserted content that shares the
// source's last text run then stands that much nearer the run's start.
HRESULT InsertMovingDraggedContent(CorvelDoc& doc, RunRange& position, const RunRange& dragged,
                                   const std::function<HRESULT()>& insert) {
  RunRange left;
  if (!Precedes(dragged.end, position.start)) {
    const HRESULT taken = DeleteRangeForPaste(doc, dragged, left);
    return FAILED(taken) ? taken : insert();
  }
  const HRESULT result = insert();
  if (FAILED(result)) return result;
  Run* const shared = dragged.end.run->kind == RUN_TEXT ? dragged.end.run : nullptr;
  const int removed = dragged.end.offset - (dragged.start.run == shared ? dragged.start.offset : 0);
  const HRESULT taken = DeleteRangeForPaste(doc, dragged, left);
  for (RunPos* end : {&position.start, &position.end})
    if (shared && end->run == shared && end->offset >= removed) end->offset -= removed;
  return taken;
}

// A table that took dropped content is laid out again as a whole: its
// columns may change with what went into one cell.
void RelayoutEnclosingTable(CorvelDoc& doc, const RunRange& position) {
  Run* table = position.start.FindEnclosingTag(TAG_TABLE, false);
  if (!table) return;
  RunRange span;
  span.SetRunSpan(table, table);
  doc.BeginRangeEdit(span);
  doc.CommitRangeEdit(span, 1, 0);
}

// Dropped markup may bring plug-in content that the converter rewrites;
// the converter's own document is left to it.
void ConvertDroppedActiveContent(CorvelDoc& doc, const RunRange& inserted) {
  const PasteServices& services = GetPasteServices();
  if (!services.convertActiveContentInRange) return;
  if (services.isActiveContentConverterDocument && services.isActiveContentConverterDocument(&doc)) return;
  services.convertActiveContentInRange(&doc, inserted, 0);
}

bool ReadFileText(const CString& path, CString& text) {
  std::string native;
  if (pl::ToNative(path.View(), pl::PathLookup::kLexical, native) != 0) return false;
  std::ifstream in(native, std::ios::binary);
  if (!in) return false;
  std::stringstream bytes;
  bytes << in.rdbuf();
  text = CString(pl::FromUtf8(bytes.str()));
  return true;
}

// The local path of the dropped file's link, resolved against the page's
// folder and address.
CString ResolvedLocalPath(CorvelDoc& doc, const CString& path) {
  CString link, resolved, local;
  PathToFileURL(path, link);
  if (MakeAbsoluteURL(doc.GetBaseURL(), doc.GetDocumentURL(), link, resolved) != kResolved) resolved = link;
  FileURLToPath(resolved, local);
  return local.IsEmpty() ? path : local;
}

// Ends the drop's edit; a change the document undid (a locked region) is
// no drop.
HRESULT EndDrop(CorvelDoc& doc, HRESULT result, const std::function<void(bool)>& notify) {
  if (FAILED(result)) {
    doc.RollBackEdit();
  } else {
    doc.EndEdit();
    if (doc.WasRolledBack()) result = E_FAIL;
  }
  if (notify) notify(SUCCEEDED(result));
  return result;
}

HRESULT DropSiteFile(CorvelDoc& doc, const RunRange& selection, RunRange& position, const DataObject& data,
                     const DraggedSiteFile& file, const std::function<void(bool)>& notify) {
  if (doc.GetSiteRootURL() != file.siteRootURL) {
    AfxMessageBox(doc.GetBaseURL().IsEmpty() ? kDropFromOtherSiteNoBaseMessage : kDropFromOtherSiteMessage,
                  MB_OK | MB_ICONERROR);
    if (notify) notify(false);
    return E_FAIL;
  }
  const CString path = FirstDroppedFile(data);
  if (path.IsEmpty()) {
    if (notify) notify(false);
    return E_FAIL;
  }
  if (file.isTemplate) {
    const bool applied = ApplyTemplate(doc, ResolvedLocalPath(doc, path)) < kApplyTemplateFailed;
    if (notify) notify(applied);
    return applied ? S_OK : E_FAIL;
  }
  if (FAILED(doc.BeginEdit(selection, EditDescriptor(kOpcodeDrop)))) return E_FAIL;
  HRESULT result = E_FAIL;
  CString markup;
  if (file.isLibraryItem) {
    if (ReadFileText(path, markup)) result = InsertCheckedMarkup(doc, position, markup, CString());
  } else if (CheckImageAllowedForRole(path, true)) {
    RunFactory& factory = doc.GetRunFactory();
    Run* image = factory.CreateEmptyTag(TAG_IMG, nullptr, nullptr, false);
    if (image) {
      image->SetAttributeString(ATTR_SRC, file.fileURL.IsEmpty() ? path : file.fileURL, nullptr);
      result = InsertRun(doc, position, image);
      if (FAILED(result) && !image->IsLinked()) factory.Free(image);
    }
  }
  result = EndDrop(doc, result, notify);
  if (SUCCEEDED(result) && !markup.IsEmpty() && TranslatorClaimsMarkup(markup)) doc.SetAttachedTable(1);
  return result;
}

}  // namespace

HRESULT DropDataObject(CorvelDoc& doc, const RunRange& selection, RunRange& position, const DataObject& data,
                       int dropKind, const DraggedSiteFile* siteFile, const std::function<void(bool)>& notify,
                       bool asText) {
  const ClipboardFormats& formats = GetClipboardFormats();
  const UINT format = data.HasFormat(formats.markupPage) ? formats.markupPage : formats.markupUnicode;
  const bool draggingSiteFile = siteFile && !siteFile->fileURL.IsEmpty() && siteFile->kind == kDraggedSiteFileKind;
  // Translators and converters that run on the dropped content find this
  // page as the script layer's current one.
  ScriptCurrentDocumentHold current(doc);
  if (data.HasFormat(format) && !(dropKind == kDropKindFiles && draggingSiteFile)) {
    // Both names hold UTF-16 markup when the drag is the program's own.
    const CString markup = Wide(data, format);
    const CString style = Wide(data, formats.styleData);
    if (FAILED(doc.BeginEdit(selection, EditDescriptor(kOpcodeDrop)))) return E_FAIL;
    HRESULT result;
    if (asText) {
      DataObject text;
      text.SetBytes(CF_UNICODETEXT, markup.GetString(), (static_cast<size_t>(markup.GetLength()) + 1) * 2);
      result = PasteDataObject(doc, text, position, kPasteAsText);
    } else {
      // A move within the page; a drop inside the dragged content the view
      // took as a drop onto itself.
      const auto insert = [&] { return InsertCheckedMarkup(doc, position, markup, style, GetDragSourceDocument()); };
      const RunRange* dragged = dropKind == static_cast<int>(DROPEFFECT_MOVE) ? GetDragRange(doc) : nullptr;
      result = dragged ? InsertMovingDraggedContent(doc, position, *dragged, insert) : insert();
    }
    if (SUCCEEDED(result)) {
      RelayoutEnclosingTable(doc, position);
      if (!asText) ConvertDroppedActiveContent(doc, position);
    }
    result = EndDrop(doc, result, notify);
    if (SUCCEEDED(result) && TranslatorClaimsMarkup(markup)) doc.SetAttachedTable(1);
    return result;
  }
  if (draggingSiteFile) return DropSiteFile(doc, selection, position, data, *siteFile, notify);
  if (notify) notify(false);
  return E_FAIL;
}

int ApplyTemplate(CorvelDoc& doc, const CString& templatePath) {
  const PasteServices& services = GetPasteServices();
  if (!services.applyTemplateToDocument || templatePath.IsEmpty()) return kApplyTemplateFailed;
  return services.applyTemplateToDocument(&doc, templatePath, 0);
}

HRESULT RepasteRange(CorvelDoc& doc, RunRange& range) {
  const HRESULT copied = CopyToClipboard(doc, range, false, kCopyMarkup);
  if (FAILED(copied)) return copied;
  std::unique_ptr<DataObject> clipboard = ClipboardData();
  if (!clipboard || !clipboard->HasFormat(GetClipboardFormats().markupUnicode)) return E_FAIL;
  const CString markup = Wide(*clipboard, GetClipboardFormats().markupUnicode);
  if (FAILED(doc.BeginEdit(range, EditDescriptor(kOpcodeRepaste)))) return E_FAIL;
  RunRange insertion;
  HRESULT result = DeleteRangeForPaste(doc, range, insertion);
  if (SUCCEEDED(result)) result = InsertMarkupAtRange(doc, insertion, markup, 0, CString());
  if (FAILED(result)) {
    doc.RollBackEdit();
    return result;
  }
  doc.EndEdit();
  range = insertion;
  return S_OK;
}
