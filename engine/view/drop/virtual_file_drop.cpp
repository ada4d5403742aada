/*
 * Takes a single file that another program drags in as data, saves it in the page's folder and
 * puts it into the page. DropVirtualFile drives the work: it reads the name from the descriptor
 * block, checks it, finds a free path, writes the contents and then inserts a link, or hands an
 * image or movie to the view. The checks on name, folder and path come before the contents are
 * fetched, so a drop turned down there writes nothing. The helpers share no state; each passes its
 * result on by value.
 */
#include "engine/view/drop/virtual_file_drop.h"

#include <cstring>
#include <filesystem>
#include <fstream>

#include "engine/document/commands/clipboard_formats.h"
#include "engine/document/core/corvel_doc.h"
#include "engine/edit/paste/doc_insert_elements.h"
#include "engine/model/history/edit_descriptor.h"
#include "engine/model/history/edit_descriptor_factories.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/attr_list.h"
#include "engine/model/names/tag_ids.h"
#include "engine/view/drop/drop_services.h"
#include "engine/view/drop/dropped_file_kinds.h"
#include "engine/view/view/corvel_view.h"
#include "foundation/drawing/image_data.h"
#include "foundation/files/file_names.h"
#include "foundation/files/file_url_paths.h"
#include "foundation/neighbours/neighbour_services.h"
#include "foundation/neighbours/role_limits.h"
#include "foundation/urls/relative_uri.h"
#include "platform/afx/ole_data_object.h"
#include "platform/base/system/global_memory.h"
#include "platform/fs/native_path.h"

namespace {

// Upper bound of one write: 10000 bytes go out as 4096, 4096 and 1808.
constexpr size_t kCopyBlockSize = 4096;

// Copies the whole global block into a string, zero bytes included, so callers need not handle its
// lock or lifetime. A missing block and one that cannot be locked both come back as an empty
// string.
std::string BlockBytes(const COleDataObject& data, UINT format) {
  HGLOBAL block = data.GetGlobalData(static_cast<CLIPFORMAT>(format));
  if (!block) return {};
  std::string bytes;
  if (const auto* start = static_cast<const char*>(GlobalLock(block))) {
    bytes.assign(start, GlobalSize(block));
    GlobalUnlock(block);
  }
  // GetGlobalData hands its block over to the caller, so it is freed here even when the lock
  // failed.
  GlobalFree(block);
  return bytes;
}

// A path that cannot be turned into a native one counts as not existing. The error code overload
// keeps exists from throwing, and an error reads as false too.
bool EntryExists(const CString& path) {
  std::string native;
  std::error_code error;
  return pl::ToNative(path.View(), pl::PathLookup::kExisting, native) == 0 &&
         std::filesystem::exists(std::filesystem::path(native), error);
}

// The stream goes to the file a block at a time; a file left half-written
// is removed.
bool WriteVirtualFile(const CString& path, const std::string& contents) {
  std::string native;
  if (pl::ToNative(path.View(), pl::PathLookup::kCreate, native) != 0) return false;
  {
    // The inner scope closes the stream before the removal below, since Windows does not delete a
    // file that is still open for writing. Binary mode keeps line ends in the contents as they
    // are.
    std::ofstream out(native, std::ios::binary | std::ios::trunc);
    // Testing the stream in the condition ends the loop at the first failed write. Empty contents
    // skip the loop and leave an empty file.
    for (size_t at = 0; out && at < contents.size(); at += kCopyBlockSize)
      out.write(contents.data() + at, static_cast<std::streamsize>(std::min(kCopyBlockSize, contents.size() - at)));
    if (out.good()) return true;
  }
  std::error_code error;
  std::filesystem::remove(native, error);
  return false;
}

// The result ends with a separator of either kind or is empty; FreeFilePathIn and the cutting of
// the name from the path in DropVirtualFile both rely on that.
CString PageFolderOf(CorvelView& view, CorvelDoc& doc) {
  CString folder = DropPageFolder(&view);
  if (folder.IsEmpty()) folder = GetPathFolder(doc.GetPathName());
  if (!folder.IsEmpty() && folder[folder.GetLength() - 1] != u'\\' && folder[folder.GetLength() - 1] != u'/')
    folder += u'\\';
  return folder;
}

// An A element whose text is the file's name, at the selection, which
// then collapses after it.
bool InsertVirtualFileLink(CorvelView& view, CorvelDoc& doc, const CString& name, const CString& relative) {
  // A copy, so the edit below works on the range as it was at the start.
  RunRange range = *view.GetSelectionRange();
  if (range.type == 0 || !range.start.run) return false;
  CString text;
  // The name goes in as markup, so its special characters are escaped: "Q&A.pdf" becomes
  // "Q&amp;A.pdf".
  for (int i = 0; i < name.GetLength(); ++i) {
    switch (const char16_t c = name[i]) {
      case u'&': text += u"&amp;"; break;
      case u'<': text += u"&lt;"; break;
      case u'>': text += u"&gt;"; break;
      default: text += c;
    }
  }
  AttrList attributes;
  attributes.Init();
  attributes.SetStringValue(ATTR_HREF, relative.GetString());
  bool inserted = false;
  // An edit that began is closed by exactly one of EndEdit and RollBackEdit; one that failed to
  // begin needs neither.
  if (SUCCEEDED(doc.BeginEdit(range, MakeInsertDescriptor(CString(), nullptr, false, true)))) {
    inserted = SUCCEEDED(InsertElementWithContent(doc, range, TAG_A, text, &attributes));
    if (inserted) {
      doc.EndEdit();
    } else {
      doc.RollBackEdit();
    }
  }
  attributes.Free();
  if (inserted) {
    // The selection is read again because the insertion changed the document; both ends are then
    // set to its end.
    RunRange after;
    doc.GetSelection(&after);
    if (after.type != 0 && after.end.run) view.SelectRunRange(RunRange(after.end, after.end, 2));
  }
  return inserted;
}

}  // namespace

// The block must hold at least 4 + 592 = 596 bytes. The name starts at byte 4 + 72 = 76 and takes
// 520 bytes, which ends exactly at 596. A name that fills all 260 units needs no terminator, as
// find then gives npos and substr keeps everything. An empty name is returned as such and turned
// down by IsSafeVirtualFileName.
std::optional<CString> SingleVirtualFileName(const std::string& block) {
  UINT count = 0;
  if (block.size() < sizeof count) return std::nullopt;
  std::memcpy(&count, block.data(), sizeof count);
  if (count != 1 || block.size() < sizeof count + kFileDescriptorSize) return std::nullopt;
  std::u16string name(kFileDescriptorNameUnits, u'\0');
  std::memcpy(name.data(), block.data() + sizeof count + kFileDescriptorNameOffset, name.size() * 2);
  return CString(name.substr(0, name.find(u'\0')));
}

bool IsSafeVirtualFileName(const CString& name) {
  if (name.IsEmpty() || name == u"." || name == u"..") return false;
  for (int i = 0; i < name.GetLength(); ++i) {
    const char16_t c = name[i];
    if (c < 0x20 || c == 0x7F || c == u'/' || c == u'\\' || c == u':') return false;
  }
  // Two dots in a row are refused anywhere in the name, so "a..b.txt" fails while "a.b.txt"
  // passes.
  return name.Find(u"..") < 0;
}

CString FreeFilePathIn(const CString& folder, const CString& name) {
  if (!EntryExists(folder + name)) return folder + name;
  // Only the last dot counts: "a.tar.gz" becomes "a.tar_001.gz". A leading dot starts no
  // extension, so ".profile" becomes ".profile_001".
  const int dot = name.ReverseFind(u'.');
  const CString stem = dot > 0 ? name.Left(dot) : name;
  const CString extension = dot > 0 ? name.Mid(dot) : CString();
  for (int n = 1; n <= 999; ++n) {
    CString candidate;
    candidate.Format(u"%s_%03d%s", stem.GetString(), n, extension.GetString());
    if (!EntryExists(folder + candidate)) return folder + candidate;
  }
  return CString();
}

BOOL DropVirtualFile(CorvelView& view, const COleDataObject& data) {
  CorvelDoc* doc = view.GetCorvelDocument();
  if (!doc) return FALSE;
  const ClipboardFormats& formats = GetClipboardFormats();
  const std::optional<CString> name = SingleVirtualFileName(BlockBytes(data, formats.fileGroupDescriptor));
  if (!name || !IsSafeVirtualFileName(*name)) return FALSE;
  const CString folder = PageFolderOf(view, *doc);
  if (folder.IsEmpty()) return FALSE;
  const CString path = FreeFilePathIn(folder, *name);
  if (path.IsEmpty()) return FALSE;
  if (!data.IsDataAvailable(static_cast<CLIPFORMAT>(formats.fileContents))) return FALSE;
  if (!WriteVirtualFile(path, BlockBytes(data, formats.fileContents))) return FALSE;
  // The address is made as the page's own is.
  CString address;
  PathToFileURL(path.GetString(), address);
  const bool image = IsLoadableImageFile(path.GetString(), FALSE) != FALSE;
  // An image larger than the role allows is made smaller where it lies.
  int width = 0, height = 0;
  // Source and target are the same address, so the saved copy itself is resampled and keeps its
  // name.
  if (image && FitImageSizeToRole(address, &view, width, height))
    ServiceResampleImage(address, address, width, height, GetRoleJpegQuality());
  const CString relative = MakeRelativeURI(address, doc->GetDocumentURL());
  // Cutting the folder off the path gives the name the file was really saved under, such as
  // "report_001.pdf", and not the one that was offered.
  if (!image && !IsMovieFile(path)) return InsertVirtualFileLink(view, *doc, path.Mid(folder.GetLength()), relative);
  // The role's limit to text holds in pages not made from a template, as
  // for dropped files.
  if ((DropRoleRestrictsInsertion() && !doc->GetTemplateRun()) || !EntryExists(path)) return TRUE;
  bool pointValid = false;
  view.InsertMediaFile(relative, POINT{0, 0}, &pointValid);
  return TRUE;
}
