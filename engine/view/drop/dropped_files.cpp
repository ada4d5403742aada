// Files dropped on the editing view, from another program's file list or a
// WM_DROPFILES handle: images become IMG elements, movies and videos player
// markup, office and other documents go to the page scripts' commands, and
// files of the always-linked kinds, folders and shortcuts become links.
#include <algorithm>
#include <filesystem>
#include <vector>

#include "engine/document/core/corvel_doc.h"
#include "engine/edit/paste/doc_insert_elements.h"
#include "engine/edit/paste/doc_paste.h"
#include "engine/model/history/edit_descriptor.h"
#include "engine/model/history/edit_descriptor_factories.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/attr_list.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run_factory.h"
#include "engine/view/drop/drop_services.h"
#include "engine/view/drop/dropped_file_kinds.h"
#include "engine/view/drop/media_markup.h"
#include "engine/view/view/corvel_view.h"
#include "foundation/config/app_folders.h"
#include "foundation/drawing/image_data.h"
#include "foundation/files/file_names.h"
#include "foundation/files/file_url_paths.h"
#include "foundation/neighbours/neighbour_services.h"
#include "foundation/neighbours/role_limits.h"
#include "foundation/strings/string_tables.h"
#include "foundation/strings/xml_entities.h"
#include "foundation/urls/relative_uri.h"
#include "foundation/urls/url_escape.h"
#include "foundation/urls/url_links.h"
#include "images/store/store_host.h"
#include "images/store/url_object_store.h"
#include "platform/fs/native_path.h"
#include "platform/win/input/activation.h"
#include "platform/win/windows/window.h"

namespace {

constexpr const char16_t* kDropOfficeGroup = u"General Preferences";
constexpr const char16_t* kDropOfficeKey = u"Drop Office Action";
constexpr const char16_t* kMultipleFilesMessage = u"drag and drop/multipleFilesError";
constexpr const char16_t* kFileNotFoundMessage = u"workspace error handling/file not found";
constexpr const char16_t* kFolderMessage = u"dragdrop/folderError";
constexpr const char16_t* kEmptyAltText = u"accessibilityString/Empty Alt Field";
constexpr int kActiveContentDropMode = 4;
constexpr int kDroppedFileCodePage = 65001;

// Type 0, or a run missing at either end, means there is no place to insert.
bool RangeIsSet(const RunRange& range) { return range.type != 0 && range.start.run && range.end.run; }

// The first call only asks for the length, which leaves out the final null. A path of 5 characters
// needs a buffer of 6 and is cut back to 5 afterwards.
CString DroppedFilePath(HDROP drop, UINT index) {
  const UINT length = DragQueryFileW(drop, index, nullptr, 0);
  std::u16string path(length + 1, u'\0');
  DragQueryFileW(drop, index, path.data(), length + 1);
  path.resize(length);
  return CString(path);
}

CString FileNameOf(const CString& path) {
  // With neither separator both searches give -1, and the whole path is the name.
  const int slash = std::max(path.ReverseFind(u'\\'), path.ReverseFind(u'/'));
  return path.Mid(slash + 1);
}

// The file's place on the page: an image is placed by the role's image
// rules on a managed site, and one from outside the site is linked where
// the site takes its copy; empty when they refuse it.
CString MediaAddressForPage(CorvelDoc* doc, const CString& path, const CString& fileAddress) {
  const int site = DropSiteKindOfPage(doc->GetDocumentURL());
  if (site != 1 || !IsLoadableImageFile(path.GetString(), FALSE)) return fileAddress;
  CString placed;
  // The role's rules may name another file in placed; that one is then linked instead of the
  // dropped one.
  if (!ValidateImageForRole(path, placed)) return CString();
  const CString file = placed.IsEmpty() ? path : placed;
  CString link;
  if (!DropLinkOutsideFile(file, doc->GetDocumentURL(), doc->GetSiteRootURL(), link)) return CString();
  // An empty link after success means that the site made no copy, so the file's own address
  // serves.
  return link.IsEmpty() ? ServiceLocalPathToURI(file) : link;
}

DropCommandArgument Value(const DropScriptValue& value) { return {value, false}; }
DropCommandArgument InArray(const DropScriptValue& value) { return {value, true}; }

// What a dropped document becomes, by the preference and its kind.
CString OfficeActionFor(const CString& path) {
  CString action = ViewProfileString(kDropOfficeGroup, kDropOfficeKey, u"prompt");
  // The order decides: an always-linked kind wins over the preference, and a file that is no
  // office document goes to "skellion" whatever the preference says. Only then does the preference
  // count, with "content" turned into "prompt" where it cannot be had, as for any .ppt file.
  if (IsAlwaysLinkExtension(path)) return u"link";
  if (!IsInsertableOfficeFile(path, false)) return u"skellion";
  if (!IsInsertableOfficeFile(path, true) && action == u"content") return u"prompt";
  return action;
}

// Closes the wait cursor and frees the handle whatever way the drop ends.
class DroppedFilesScope {
 public:
  // Takes over the handle: nobody else may finish it.
  explicit DroppedFilesScope(HDROP drop) : drop_(drop) {}
  ~DroppedFilesScope() {
    DragFinish(drop_);
    if (waiting_) ViewWaitCursor(-1);
  }
  DroppedFilesScope(const DroppedFilesScope&) = delete;
  DroppedFilesScope& operator=(const DroppedFilesScope&) = delete;
  // Kept apart from the constructor so that the early returns in InsertDroppedFiles show no wait
  // cursor; the destructor takes back only one that was shown.
  void Wait() {
    ViewWaitCursor(1);
    waiting_ = true;
  }

 private:
  HDROP drop_;
  bool waiting_ = false;
};

// The active-content converters run in their drop mode while a file goes
// in.
class ActiveContentDropMode {
 public:
  ActiveContentDropMode() : previous_(DropSetActiveContentMode(kActiveContentDropMode)) {}
  ~ActiveContentDropMode() { DropSetActiveContentMode(previous_); }
  ActiveContentDropMode(const ActiveContentDropMode&) = delete;
  ActiveContentDropMode& operator=(const ActiveContentDropMode&) = delete;

 private:
  int previous_;
};

// A failed insertion is rolled back so that no part of it stays in the document. When BeginEdit
// itself fails there is nothing to roll back.
HRESULT InsertDroppedMarkup(CorvelDoc& doc, RunRange range, const CString& markup) {
  if (FAILED(doc.BeginEdit(range, MakeInsertDescriptor(CString(), nullptr, false, true)))) return E_FAIL;
  const HRESULT inserted = InsertMarkupAtRange(doc, range, markup, 0, CString());
  if (FAILED(inserted)) {
    doc.RollBackEdit();
    return inserted;
  }
  doc.EndEdit();
  return S_OK;
}

// The new element belongs to this function until it is linked into the document. It is freed when
// the edit cannot begin, and after a rollback only if it is not linked, since a linked run is the
// document's.
HRESULT InsertDroppedElement(CorvelDoc& doc, RunRange range, int tag, AttrList& attributes) {
  RunFactory& factory = doc.GetRunFactory();
  Run* element = factory.CreateEmptyTag(tag, &attributes, nullptr, false);
  if (!element) return E_OUTOFMEMORY;
  if (FAILED(doc.BeginEdit(range, MakeInsertDescriptor(CString(), nullptr, false, true)))) {
    factory.Free(element);
    return E_FAIL;
  }
  const HRESULT inserted = InsertRun(doc, range, element);
  if (FAILED(inserted)) {
    doc.RollBackEdit();
    if (!element->IsLinked()) factory.Free(element);
    return inserted;
  }
  doc.EndEdit();
  return S_OK;
}

}  // namespace

LRESULT CorvelView::OnDropFilesMessage(WPARAM drop, LPARAM) {
  InsertDroppedFiles(reinterpret_cast<HDROP>(drop), true);
  return 0;
}

// Walks the dropped files in order: images, videos and movies go to InsertMediaFile, a single
// other document to a script command or InsertFileLink. A refusal ends the whole drop, and what
// earlier files put in stays. The result is non-zero only when the document is a script UI
// document.
int CorvelView::InsertDroppedFiles(HDROP drop, bool usePoint) {
  // Declared first so that the handle is freed on each return below.
  DroppedFilesScope scope(drop);
  CorvelDoc* doc = GetCorvelDocument();
  if (!doc) return 0;
  if (const int refused = doc->IsScriptUIDocument()) return refused;
  if (CFrameWnd* frame = GetParentFrame()) {
    ::SetForegroundWindow(frame->m_hWnd);
    frame->SetActiveView(this);
  }
  SetFocus();
  scope.Wait();
  // This index asks for the number of files instead of a name.
  const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
  POINT point{0, 0};
  // InsertMediaFile clears the flag once it has used the point, so only the first media file goes
  // there; the next ones follow the selection.
  bool pointValid = usePoint && DragQueryPoint(drop, &point);
  for (UINT i = 0; i < count; ++i) {
    const CString path = DroppedFilePath(drop, i);
    if (!IsLoadableImageFile(path.GetString(), FALSE) && !IsVideoFile(path) && !IsMovieFile(path)) {
      // Other documents are taken only one at a time. After a.gif, a b.zip in the same drop brings
      // the message and ends the loop, with a.gif already inserted.
      if (count > 1) {
        LocalizedMessageBox(kMultipleFilesMessage, MB_OK | MB_ICONEXCLAMATION);
        return 0;
      }
      if (!FolderExists(path)) {
        LocalizedMessageBox(kFileNotFoundMessage, MB_OK | MB_ICONEXCLAMATION);
        return 0;
      }
      const CString action = OfficeActionFor(path);
      if (action == u"prompt") {
        // Arguments in an array are those the command may change; the plain ones are only handed
        // in.
        std::vector<DropCommandArgument> args{Value(DropScriptValue::Text(path)), InArray(DropScriptValue::Bool(true)),
                                              Value(DropScriptValue::Bool(true)), Value(DropScriptValue::Bool(true))};
        DropRunCommand(u"DropOffice", args);
      } else if (action == u"content") {
        std::vector<DropCommandArgument> args{Value(DropScriptValue::Text(path)), InArray(DropScriptValue::Bool(true))};
        DropRunCommand(u"InsertOfficeDoc", args);
      } else if (action == u"skellion") {
        std::vector<DropCommandArgument> options{Value(DropScriptValue::Text(path)), InArray(DropScriptValue::Null())};
        // The command leaves the chosen options in its array argument. A null there means that
        // nothing was chosen, and no insertion follows.
        if (DropRunCommand(u"SkellionOptions", options) && options[1].value.kind != DropScriptValue::kNull) {
          CString fileAddress;
          PathToFileURL(path.GetString(), fileAddress);
          std::vector<DropCommandArgument> insert{Value(DropScriptValue::Text(fileAddress)),
                                                  InArray(DropScriptValue::Null()), Value(options[1].value)};
          DropRunCommand(u"InsertSkellion", insert);
        }
      } else if (action == u"link") {
        InsertFileLink(path);
      }
      continue;
    }
    const CString fileAddress = ServiceLocalPathToURI(path);
    if (!DropValidateNewFileName(path)) return 0;
    // A role that forbids media stops the drop, unless the document has a template run.
    if (DropRoleRestrictsInsertion() && !doc->GetTemplateRun()) return 0;
    const CString address = MediaAddressForPage(doc, path, fileAddress);
    if (address.IsEmpty()) return 0;
    InsertMediaFile(address, point, &pointValid);
  }
  return 0;
}

// Puts a link to the file at the selection and returns its address, or an empty string when
// nothing was inserted.
CString CorvelView::InsertFileLink(const CString& path) {
  CorvelDoc* doc = GetCorvelDocument();
  if (!doc) return CString();
  CString target = path;
  CString lower = path;
  lower.MakeLower();
  if (lower.Find(u".lnk") >= 0) {
    const CString resolved = ResolveShortcutPath(path);
    // A shortcut that cannot be resolved is linked as the file it is.
    if (!resolved.IsEmpty()) target = resolved;
  }
  std::string native;
  const bool folder = pl::ToNative(target.View(), pl::PathLookup::kExisting, native) == 0 &&
                      std::filesystem::is_directory(std::filesystem::path(native));
  // Folders are refused with a message, except one whose own name ends in .zip, which is linked
  // like an archive.
  if (folder && GetExtensionIfShort(target, false).CompareNoCase(u"zip") != 0) {
    LocalizedMessageBox(kFolderMessage, MB_OK | MB_ICONEXCLAMATION);
    return CString();
  }
  const CString address = ServiceLocalPathToURI(target);
  if (!DropValidateNewFileName(target)) return CString();
  CString text = FileNameOf(target);
  // Cut at the first dot, not the last: "notes.old.txt" gives "notes".
  if (const int dot = text.Find(u'.'); dot >= 0) text = text.Left(dot);
  CString escapedText;
  // The text goes in as markup, so the ampersand of a name such as R&D has to be escaped.
  EscapeXMLEntities(text, escapedText);
  AttrList attributes;
  attributes.Init();
  attributes.SetStringValue(ATTR_HREF, address.GetString());
  RunRange range = selection_->range;
  // Stays a failure when there is no usable selection or the edit cannot begin; both then end in
  // the empty result.
  HRESULT inserted = E_FAIL;
  if (RangeIsSet(range) && SUCCEEDED(doc->BeginEdit(range, MakeInsertDescriptor(CString(), nullptr, false, true)))) {
    inserted = InsertElementWithContent(*doc, range, TAG_A, escapedText, &attributes);
    if (FAILED(inserted)) {
      doc->RollBackEdit();
    } else {
      doc->EndEdit();
    }
  }
  attributes.Free();
  if (FAILED(inserted)) return CString();
  RunRange after;
  doc->GetSelection(&after);
  if (RangeIsSet(after)) {
    // Collapses the selection to its end, so that a later insertion follows the link instead of
    // replacing it.
    after.start = after.end;
    after.type = 2;
    selection_->range = after;
  }
  return address;
}

// Prepares either markup, for movies and videos, or a tag with attributes, for images, and inserts
// whichever is set. The point, if still valid, is used up to place the caret.
void CorvelView::InsertMediaFile(const CString& address, POINT point, bool* pointValid) {
  CorvelDoc* doc = GetCorvelDocument();
  if (!doc) return;
  // Lives to the end of the method, so the drop mode covers the preparation as well as the
  // insertion and is undone on each return.
  ActiveContentDropMode mode;
  CString markup;
  AttrList attributes;
  attributes.Init();
  int tag = 0;
  if (IsMovieFile(address) || IsVideoFile(address)) {
    int width = kUnknownMovieSide, height = kUnknownMovieSide;
    // Only this movie kind is asked for its size; a path that matches both kinds is treated as
    // Zandor and keeps the unknown sides.
    if (!IsZandorMovieFile(address) && IsVyrelMovieFile(address)) {
      CString resolved, unescaped;
      // The size is read from a local file, so the address is made absolute, turned into a local
      // path and unescaped. One that cannot be resolved is tried as it stands.
      if (MakeAbsoluteURL(doc->GetBaseURL(), doc->GetSiteRootURL(), address, resolved) != kResolved) resolved = address;
      UnescapeURL(ServiceURIToLocalPath(resolved), unescaped, nullptr, kDroppedFileCodePage);
      // Both sides are reset, since a failed call may have written one of them.
      if (!DropVyrelMovieSize(unescaped, width, height)) width = height = kUnknownMovieSide;
    }
    markup = MediaFileMarkup(address, width, height);
  } else if (!BuildImageAttributes(address, &tag, &attributes)) {
    // No image goes in, for instance when alternate text the role requires was not given; the
    // caret has not been moved yet.
    attributes.Free();
    return;
  }
  bool pointUsed = false;
  if (pointValid && *pointValid) {
    DropPlaceCaretAtPoint(this, ClientToPage(point));
    *pointValid = false;
    pointUsed = true;
  }
  RunRange target;
  // The drop selection counts only if this call has just used the point; otherwise one left from
  // an earlier drag could decide the place. With neither range set nothing is inserted.
  if (pointUsed && RangeIsSet(dropSelection_->range)) {
    target = dropSelection_->range;
  } else if (RangeIsSet(selection_->range)) {
    target = selection_->range;
  }
  if (RangeIsSet(target)) {
    if (tag) {
      InsertDroppedElement(*doc, target, tag, attributes);
    } else if (!markup.IsEmpty()) {
      InsertDroppedMarkup(*doc, target, markup);
    }
  }
  attributes.Free();
}

// Fills in the tag and attributes of an image. Returns 1 when it may be inserted and 0 when it
// must not be, and then the caller still has to free the attributes.
int CorvelView::BuildImageAttributes(const CString& address, int* tag, AttrList* attributes) {
  CorvelDoc* doc = GetCorvelDocument();
  if (!doc) return 0;
  *tag = TAG_IMG;
  CString escaped;
  EscapeURL(address, escaped, false, kDroppedFileCodePage);
  CString source = escaped;
  // On a site edited directly the source is written relative to the page. Both addresses are
  // escaped the same way first, so that their common part compares equal.
  if (DropSiteKindOfPage(doc->GetDocumentURL()) == 2) {
    CString page = doc->GetDocumentURL(), normalized, escapedPage;
    if (GetURLObjectStoreHost().NormalizeSiteURL(page, normalized)) page = normalized;
    EscapeURL(page, escapedPage, false, kDroppedFileCodePage);
    source = MakeRelativeURI(escaped, escapedPage);
  }
  attributes->SetStringValue(ATTR_SRC, source.GetString());
  // A side that stays at -1 or comes back as 0 gets no attribute, so an unknown size is left to
  // the browser.
  SIZE size{-1, -1};
  if (CorvelURLObjectStore* store = GetURLObjectStore())
    store->GetImageDimensions(&size, doc->GetDocumentURL(), doc->GetSiteRootURL(), address, false, false);
  CString number;
  if (size.cx > 0) {
    number.Format(u"%d", static_cast<int>(size.cx));
    attributes->SetStringValue(ATTR_WIDTH, number.GetString());
  }
  if (size.cy > 0) {
    number.Format(u"%d", static_cast<int>(size.cy));
    attributes->SetStringValue(ATTR_HEIGHT, number.GetString());
  }
  CString alt, longDescription;
  if (DropAskImageAccessibility(alt, longDescription) == 1) {
    CString emptyMarker;
    GetLocalizedString(emptyMarker, kEmptyAltText);
    // The localized marker stands for a deliberately empty text and writes an empty ALT, whereas
    // an empty answer writes no ALT at all.
    if (!alt.IsEmpty()) attributes->SetStringValue(ATTR_ALT, alt == emptyMarker ? u"" : alt.GetString());
    // A bare scheme with nothing behind it counts as no description.
    if (!longDescription.IsEmpty() && longDescription != u"http://")
      attributes->SetStringValue(ATTR_LONGDESC, longDescription.GetString());
  }
  CString roleAlt;
  // Asked last, so the role's text replaces the one from the dialog above. Below zero nothing is
  // required; a required text that is missing or empty refuses the image.
  const int required = DropPromptAltTextForRole(roleAlt);
  if (required < 0) return 1;
  if (required == 0 || roleAlt.IsEmpty()) return 0;
  attributes->SetStringValue(ATTR_ALT, roleAlt.GetString());
  return 1;
}
