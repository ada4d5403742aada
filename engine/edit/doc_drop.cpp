/*
 * Inserts dragged markup or a dragged site file at a position, and replaces a range with its own
 * markup. DropDataObject() picks the route: markup in the data comes first, except when a site
 * file is being dragged as a file. Both routes open one edit and close it through EndDrop(), which
 * settles the result and reports it. Dragged markup, unless dropped as text, and library items
 * share InsertCheckedMarkup(), so the role's rules are applied before anything is merged.
 * RepasteRange() works in an edit of its own and goes by way of the clipboard.
 */
#include "engine/edit/doc_drop.h"

#include <cstring>
#include <fstream>
#include <sstream>

#include "engine/document/clipboard_formats.h"
#include "engine/document/corvel_doc.h"
#include "engine/document/doc_copy.h"
#include "engine/document/range_elements.h"
#include "engine/edit/doc_insert_elements.h"
#include "engine/edit/doc_paste.h"
#include "engine/edit/foreign_paste.h"
#include "engine/edit/paste_services.h"
#include "engine/model/history/edit_descriptor.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run_factory.h"
#include "engine/document/doc_command_services.h"
#include "foundation/neighbours/role_limits.h"
#include "platform/base/utf.h"
#include "platform/fs/native_path.h"
#include "platform/win/clipboard.h"
#include "platform/win/data_object.h"
#include "platform/win/message_box.h"

namespace {

constexpr int kOpcodeDrop = 86;
constexpr int kOpcodeRepaste = 52;
constexpr int kSiteFileKind = 8;

// Reads the bytes as UTF-16 up to the first null character. An odd last byte is dropped: 7 bytes
// give 3 characters.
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
  // pFiles is the offset of the name list from the start of the block, so it must lie past the
  // header and inside the bytes. A list that is not in wide characters counts as holding no file.
  if (header.pFiles < sizeof header || header.pFiles >= bytes.size() || !header.fWide) return CString();
  std::u16string list((bytes.size() - header.pFiles) / 2, u'\0');
  std::memcpy(list.data(), bytes.data() + header.pFiles, list.size() * 2);
  // The names follow one another, each ended by a null character, so the first null ends the first
  // name.
  return CString(list.substr(0, list.find(u'\0')));
}

// What a paste would refuse: images the role does not allow, content the
// role forbids.
bool RefusedForRole(CorvelDoc& doc, Run* fragment) {
  // A single image that is not allowed refuses the whole fragment; an image without a source is
  // checked as an empty string.
  for (Run* image : ElementsBelow(fragment, TAG_IMG))
    if (!CheckImageAllowedForRole(image->GetAttribute(ATTR_SRC, u"", false), false)) return true;
  const PasteServices& services = GetPasteServices();
  // With no callback installed, the content is allowed.
  return services.contentAllowedForRole && !services.contentAllowedForRole(&doc, fragment);
}

// Parses the markup, checks it as a paste is checked and merges it at the
// position, inside the open edit.
HRESULT InsertCheckedMarkup(CorvelDoc& doc, RunRange& position, const CString& markup, const CString& style) {
  // The markup is parsed into a container outside the document, so a parse error or a refusal
  // leaves the page as it was. The container belongs to this function and is freed whether or not
  // the merge succeeded.
  RunFactory& factory = doc.GetRunFactory();
  Run* fragment = factory.CreateContainer(RUN_CONTAINER, 0, nullptr, nullptr);
  if (!fragment) return E_OUTOFMEMORY;
  HRESULT result = ParseMarkupIntoRun(doc, fragment, markup, TAG_BODY);
  if (SUCCEEDED(result) && RefusedForRole(doc, fragment)) result = E_FAIL;
  if (SUCCEEDED(result)) result = PasteRunTree(doc, position, fragment, false, 0, 1, style);
  factory.Free(fragment);
  return result;
}

// Decodes the file as UTF-8. On failure the caller's text is left untouched; an empty file is a
// success with empty text.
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

// Looks at what follows the last dot, in any case: "nav.old.LBI" is a library item, "nav.lbi.bak"
// is not.
bool IsLibraryItemPath(const CString& path) {
  const int dot = path.ReverseFind(u'.');
  return dot >= 0 && path.Mid(dot).CompareNoCase(u".lbi") == 0;
}

// Tests for a folder of exactly that name, in any case and with either slash:
// "C:\Site\Templates\a.html" matches, "C:\Site\MyTemplates\a.html" does not.
bool IsTemplatePath(const CString& path) {
  CString upper = path;
  upper.MakeUpper();
  upper.Replace(u'\\', u'/');
  return upper.Find(u"/TEMPLATES/") >= 0;
}

// Ends the drop's edit; a change the document undid (a locked region) is
// no drop.
HRESULT EndDrop(CorvelDoc& doc, HRESULT result, const std::function<void(bool)>& notify) {
  if (FAILED(result)) {
    doc.RollBackEdit();
  } else {
    doc.EndEdit();
    // Can only be asked after EndEdit(), which is where the document may undo the change.
    if (doc.WasRolledBack()) result = E_FAIL;
  }
  // Comes after the edit is closed, so the callback meets the document in its final state.
  if (notify) notify(SUCCEEDED(result));
  return result;
}

// The refusals for another site, a missing path and a template come before BeginEdit() and report
// for themselves, as there is no edit to close yet. Once the edit is open, the outcome goes
// through EndDrop().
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
  // Applying a template belongs to the templates code, which the page
  // reaches through its own command.
  if (IsTemplatePath(path)) {
    if (notify) notify(false);
    return E_NOTIMPL;
  }
  if (FAILED(doc.BeginEdit(selection, EditDescriptor(kOpcodeDrop)))) return E_FAIL;
  // Stays a failure unless an insertion succeeds, so an unreadable library item or an image the
  // role does not allow ends in a rollback.
  HRESULT result = E_FAIL;
  if (IsLibraryItemPath(path)) {
    CString markup;
    if (ReadFileText(path, markup)) result = InsertCheckedMarkup(doc, position, markup, CString());
  } else if (CheckImageAllowedForRole(path, true)) {
    RunFactory& factory = doc.GetRunFactory();
    Run* image = factory.CreateEmptyTag(TAG_IMG, nullptr, nullptr, false);
    if (image) {
      image->SetAttributeString(ATTR_SRC, file.fileURL.IsEmpty() ? path : file.fileURL, nullptr);
      result = InsertRun(doc, position, image);
      // An image that was linked belongs to the tree even if the insertion failed, and freeing it
      // here would leave the tree pointing at freed memory.
      if (FAILED(result) && !image->IsLinked()) factory.Free(image);
    }
  }
  return EndDrop(doc, result, notify);
}

}  // namespace

HRESULT DropDataObject(CorvelDoc& doc, const RunRange& selection, RunRange& position, const DataObject& data,
                       int dropKind, const DraggedSiteFile* siteFile, const std::function<void(bool)>& notify,
                       bool asText) {
  const ClipboardFormats& formats = GetClipboardFormats();
  // When the data holds neither format, the test below fails and the drag is tried as a site file.
  const UINT format = data.HasFormat(formats.markupPage) ? formats.markupPage : formats.markupUnicode;
  const bool draggingSiteFile = siteFile && !siteFile->fileURL.IsEmpty() && siteFile->kind == kSiteFileKind;
  // A site file dragged along with markup is handled as a file only for kDropKindFiles; with
  // another drop kind its markup is inserted.
  if (data.HasFormat(format) && !(dropKind == kDropKindFiles && draggingSiteFile)) {
    // Both names hold UTF-16 markup when the drag is the program's own.
    const CString markup = Wide(data, format);
    const CString style = Wide(data, formats.styleData);
    if (FAILED(doc.BeginEdit(selection, EditDescriptor(kOpcodeDrop)))) return E_FAIL;
    HRESULT result;
    if (asText) {
      DataObject text;
      // The new data object offers the markup as plain text and nothing else. The size counts the
      // closing null: 2 characters take (2 + 1) * 2 = 6 bytes.
      text.SetBytes(CF_UNICODETEXT, markup.GetString(), (static_cast<size_t>(markup.GetLength()) + 1) * 2);
      result = PasteDataObject(doc, text, position, kPasteAsText);
    } else {
      result = InsertCheckedMarkup(doc, position, markup, style);
    }
    result = EndDrop(doc, result, notify);
    // Waits for EndDrop(), because an edit that was rolled back must not leave the table attached.
    if (SUCCEEDED(result) && TranslatorClaimsMarkup(markup)) doc.SetAttachedTable(1);
    return result;
  }
  if (draggingSiteFile) return DropSiteFile(doc, selection, position, data, *siteFile, notify);
  if (notify) notify(false);
  return E_FAIL;
}

// Copying and reading the markup back come before the edit opens, so a failure there returns with
// nothing to roll back. What the clipboard held before is replaced by the range's markup.
HRESULT RepasteRange(CorvelDoc& doc, RunRange& range) {
  const HRESULT copied = CopyToClipboard(doc, range, false, kCopyMarkup);
  if (FAILED(copied)) return copied;
  std::unique_ptr<DataObject> clipboard = ClipboardData();
  if (!clipboard || !clipboard->HasFormat(GetClipboardFormats().markupUnicode)) return E_FAIL;
  const CString markup = Wide(*clipboard, GetClipboardFormats().markupUnicode);
  if (FAILED(doc.BeginEdit(range, EditDescriptor(kOpcodeRepaste)))) return E_FAIL;
  RunRange insertion;
  // The deletion sets the insertion position that the markup then goes to, so the two cannot
  // change places.
  HRESULT result = DeleteRangeForPaste(doc, range, insertion);
  if (SUCCEEDED(result)) result = InsertMarkupAtRange(doc, insertion, markup, 0, CString());
  if (FAILED(result)) {
    doc.RollBackEdit();
    return result;
  }
  doc.EndEdit();
  // The caller is given the insertion range only when the whole replacement has succeeded.
  range = insertion;
  return S_OK;
}
