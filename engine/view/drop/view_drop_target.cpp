// The editing view as a drop target: the drop selection shows where a drag
// would land; a drop ends a tracked item's move, inserts an insert-bar
// layer, pastes HTML or text, inserts files (from a file list or as file
// contents saved beside the page) or hands the program's own formats to the
// document's drop.
#include "engine/document/commands/clipboard_formats.h"
#include "engine/document/core/corvel_doc.h"
#include "engine/edit/paste/doc_drop.h"
#include "engine/edit/paste/selection_clipboard.h"
#include "engine/layout/items/view_item.h"
#include "engine/model/documents/blank_document_profile.h"
#include "engine/model/documents/doc_type_info.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run.h"
#include "engine/view/drop/drop_services.h"
#include "engine/view/drop/view_drop_support.h"
#include "engine/view/drop/virtual_file_drop.h"
#include "engine/view/frame/frame_ruler.h"
#include "engine/view/layers/layer_manager.h"
#include "engine/view/view/corvel_view.h"
#include "platform/afx/ole_data_object.h"
#include "platform/afx/ole_drop_target.h"
#include "platform/win/clipboard/clipboard.h"
#include "platform/win/input/caret.h"
#include "platform/win/input/cursor.h"

namespace {

// Where a tracked item was last dragged to, between drag-overs.
POINT g_lastDragPoint{0, 0};

constexpr int kPasteAsTextMode = 1;
constexpr int kPasteDataObjectMode = 2;
constexpr int kGridSnapDistance = 5;

bool OffersDroppableContent(const COleDataObject& data) {
  const ClipboardFormats& formats = GetClipboardFormats();
  for (UINT format : {formats.markupUnicode, formats.markupPage, formats.html, static_cast<UINT>(CF_TEXT),
                      static_cast<UINT>(CF_HDROP)})
    if (data.IsDataAvailable(static_cast<CLIPFORMAT>(format))) return true;
  return false;
}

// Text beside a file list (as desktop file managers offer it) is the
// files' names: the drag is one of files.
bool OffersOnlyFiles(const COleDataObject& data) {
  const ClipboardFormats& formats = GetClipboardFormats();
  for (UINT format : {formats.markupUnicode, formats.markupPage, formats.html})
    if (data.IsDataAvailable(static_cast<CLIPFORMAT>(format))) return false;
  return data.IsDataAvailable(CF_HDROP) != FALSE;
}

// A coordinate within the snap distance of a grid line moves onto it.
int NearGridLine(int value, int snapped) {
  return snapped - value <= kGridSnapDistance && value - snapped <= kGridSnapDistance ? snapped : value;
}

// The server model the page's document type names; empty for none.
CString PageServerModel(CorvelDoc* doc) {
  const BlankDocumentProfile* type = doc ? doc->GetDocTypeInfo().documentType : nullptr;
  return type ? type->serverModelName : CString();
}

bool IsEmptyUnmarkedCell(ViewItem* item) {
  Run* run = item->GetSourceRun();
  return run && run->IsTagged() && run->tag == TAG_TD && !run->FirstChildRaw() &&
         !run->GetAttribute(ATTR_LAYOUT_CELL, nullptr, false);
}

}  // namespace

POINT CorvelView::ClientToPage(POINT client) {
  const POINT scroll = GetScrollPosition();
  return POINT{client.x + scroll.x, client.y + scroll.y};
}

bool CorvelView::RefusesLayoutGridDrop(POINT client) {
  if (!InLayoutMode() || DropTrackedItem(this)) return false;
  ViewItem* item = DropItemAtPoint(this, ClientToPage(client));
  if (!item || !(item->type == kItemTable || IsEmptyUnmarkedCell(item))) return false;
  dropSelection_->Hide(this, true);
  dropSelection_->Reset();
  return true;
}

DWORD CorvelView::OnDragEnter(COleDataObject* data, DWORD keyState, CPoint point) {
  dragEffect_ = DROPEFFECT_NONE;
  if (!dragDropEnabled_) return DROPEFFECT_NONE;
  if (RefusesLayoutGridDrop(point)) return DROPEFFECT_NONE;
  if (CFrameWnd* frame = GetParentFrame()) frame->SetActiveView(this, TRUE);
  SetFocus();
  if (ViewItem* tracked = DropTrackedItem(this)) {
    ViewDropEditHost host(*this);
    CClientDC32 dc(this);
    PrepareDC32(&dc, nullptr);
    POINT at = g_lastDragPoint;
    tracked->Track(&dc, &at, &host);
  } else {
    dropSelection_->CopyFrom(*selection_);
    if (dropSelection_->IsCaret()) {
      dropSelection_->Hide(this, true);
    } else {
      dropSelection_->Show(this, true);
    }
  }
  return OnDragOver(data, keyState, point);
}

DWORD CorvelView::OnDragOver(COleDataObject* data, DWORD keyState, CPoint point) {
  if (!dragDropEnabled_) return DROPEFFECT_NONE;
  DropDragSourceFacts source;
  const bool ownSource = DropCurrentDragSource(source);
  if (ownSource && (source.insertBar || source.layerObject) && source.itemRestricted) return DROPEFFECT_NONE;
  if (ownSource && !source.serverModel.IsEmpty()) {
    const CString pageModel = PageServerModel(GetCorvelDocument());
    if (!pageModel.IsEmpty() && pageModel.CompareNoCase(source.serverModel) != 0) return DROPEFFECT_NONE;
  }
  if (RefusesLayoutGridDrop(point)) return DROPEFFECT_NONE;
  if (auto* frame = dynamic_cast<CorvelFrame*>(GetParentFrame()))
    if (FrameRuler* ruler = frame->GetRuler()) ruler->TrackCursor();
  if (DropTrackedItem(this)) {
    dragEffect_ = DragOverTrackedItem(point);
  } else if (data && OffersDroppableContent(*data)) {
    ShowDropCaretAt(point, ownSource && source.selectionDrag);
    // The page refers to dropped files where they are: a move would have
    // the source delete them.
    dragEffect_ = (keyState & MK_CONTROL) || OffersOnlyFiles(*data) ? DROPEFFECT_COPY : DROPEFFECT_MOVE;
  }
  return dragEffect_ ? dragEffect_ : DROPEFFECT_COPY;
}

DWORD CorvelView::DragOverTrackedItem(POINT client) {
  const POINT page = ClientToPage(client);
  if (page.x != g_lastDragPoint.x || page.y != g_lastDragPoint.y) {
    ScrollPageIntoView(*this, page);
    if (ViewItem* still = DropTrackedItem(this)) {
      ViewDropEditHost host(*this);
      CClientDC32 dc(this);
      PrepareDC32(&dc, nullptr);
      POINT at = page;
      still->Track(&dc, &at, &host);
      g_lastDragPoint = page;
    } else {
      g_lastDragPoint = POINT{NearGridLine(page.x, grid_.SnapX(page.x)), NearGridLine(page.y, grid_.SnapY(page.y))};
    }
  }
  return DROPEFFECT_COPY;
}

void CorvelView::ShowDropCaretAt(POINT client, bool selectionDrag) {
  const POINT page = ClientToPage(client);
  if (!selectionDrag) {
    dropSelection_->Reset();
    DropPlaceDropCaret(this, page, true);
    dropSelection_->Show(this, true);
    return;
  }
  // The caret at the point is worked out in the drop selection, which then
  // goes back to what it showed until the two are compared.
  ViewSelectionController shown;
  shown.CopyFrom(*dropSelection_);
  dropSelection_->Reset();
  DropPlaceDropCaret(this, page, true);
  ViewSelectionController candidate;
  candidate.CopyFrom(*dropSelection_);
  dropSelection_->CopyFrom(shown);
  ViewItem* object = selection_->GetSelectedObjectItem();
  const bool keepsWhole = object && (object->type == kItemLayer || object->type == kItemTable);
  if (selection_->Contains(candidate) && !keepsWhole) candidate.CopyFrom(*selection_);
  if (candidate.Equals(*dropSelection_)) return;
  ::DestroyCaret();
  const bool showsSelectedObject = dropSelection_->isRange && dropSelection_->Equals(*selection_) && object;
  if (!showsSelectedObject) {
    dropSelection_->Hide(this, true);
    UpdateWindow();
  }
  dropSelection_->Reset();
  dropSelection_->CopyFrom(candidate);
  dropSelection_->Show(this, true);
}

void CorvelView::DragEnd() {
  if (!dragDropEnabled_ || dragEffect_ == DROPEFFECT_NONE) return;
  if (ViewItem* tracked = DropTrackedItem(this)) {
    ViewDropEditHost host(*this);
    CClientDC32 dc(this);
    PrepareDC32(&dc, nullptr);
    tracked->CancelTrack(&dc, &host);
    return;
  }
  ::DestroyCaret();
  if (hasFocus_ && selection_->IsCaret()) {
    selection_->Show(this, true);
  } else if (!hasFocus_ && selection_->isRange) {
    selection_->Hide(this, true);
  }
}

BOOL CorvelView::DropTrackedItemAt(ViewItem* tracked, POINT client) {
  POINT page = ClientToPage(client);
  ::SetCursor(::LoadCursor(nullptr, IDC_ARROW));
  selection_->settled = 1;
  if (tracked->IsType(kItemLayer)) selection_->noAutoScroll = 1;
  {
    ViewDropEditHost host(*this);
    CClientDC32 dc(this);
    PrepareDC32(&dc, nullptr);
    tracked->EndTrack(&dc, &page, &host, 0);
  }
  DropEndTracking(this);
  selection_->noAutoScroll = 0;
  selection_->Show(this, true);
  return TRUE;
}

BOOL CorvelView::OnDrop(COleDataObject* data, DWORD dropEffect, CPoint point) {
  if (DropWorkspaceBrowsing(this)) return FALSE;
  SetFocus();
  DropInProgress inProgress(inDrop_);
  if (ViewItem* tracked = DropTrackedItem(this)) return DropTrackedItemAt(tracked, point);
  dropSelection_->Hide(this, true);
  // Over its own selection a drag shows that selection: the same counts as
  // inside.
  const bool ontoItself = ownDrag_ && dropSelection_->GetBlockList() == selection_->GetBlockList() &&
                          (selection_->Equals(*dropSelection_) || selection_->Contains(*dropSelection_));
  if (ontoItself) {
    SelectRunRange(dropSelection_->range);
    return FALSE;
  }
  selection_->Show(this, true);
  bool translatable = false;
  const BOOL taken = data ? DropData(data, dropEffect, translatable) : TRUE;
  CorvelDoc* doc = GetCorvelDocument();
  // An edit that left markup for the translators set the document's
  // attached table.
  if (doc && (doc->GetAttachedTable() || translatable)) doc->RunTranslators(TRUE, FALSE, false);
  return taken;
}

BOOL CorvelView::DropData(COleDataObject* data, DWORD dropEffect, bool& translatable) {
  CorvelDoc* doc = GetCorvelDocument();
  if (!doc) return TRUE;
  DropDragSourceFacts source;
  const bool ownSource = DropCurrentDragSource(source);
  const bool dropPlaceSet = dropSelection_->IsValid() && dropSelection_->range.type != 0;
  if (ownSource && source.layerObject) {
    translatable = DropIsTranslatableMarkup(source.text);
    layers_->InsertLayerAt(dropSelection_->range.start, source.text);
    if (Run* run = selection_->range.start.run) layers_->SelectLayer(run, 1, true);
    return TRUE;
  }
  // A file dragged from the site's file views is the site's: the document
  // applies a template, inserts a library item and places anything else,
  // rather than linking to the dropped file.
  if (ownSource && source.siteFile.kind == kDraggedSiteFileKind && !source.siteFile.fileURL.IsEmpty()) {
    if (dropPlaceSet) SelectRunRange(dropSelection_->range);
    DataObject copy;
    CopyDropData(*data, copy);
    RunRange position = selection_->range;
    DropDataObject(*doc, selection_->range, position, copy, static_cast<int>(dropEffect), &source.siteFile, {}, false);
    return TRUE;
  }
  const ClipboardFormats& formats = GetClipboardFormats();
  const auto offers = [&](UINT format) { return data->IsDataAvailable(static_cast<CLIPFORMAT>(format)) != FALSE; };
  if (offers(formats.html) || (offers(CF_TEXT) && !OffersOnlyFiles(*data))) {
    if (dropPlaceSet) SelectRunRange(dropSelection_->range);
    DataObject copy;
    CopyDropData(*data, copy);
    const int mode = offers(formats.html) ? kPasteDataObjectMode : kPasteAsTextMode;
    SelectionClipboard(*doc).Paste(selection_->range, selection_->IsMarginSelection(), mode, false, &copy, this, false);
    return TRUE;
  }
  if (offers(CF_HDROP)) {
    if (dropPlaceSet) SelectRunRange(dropSelection_->range);
    if (HGLOBAL files = data->GetGlobalData(CF_HDROP)) InsertDroppedFiles(reinterpret_cast<HDROP>(files), false);
    return TRUE;
  }
  if (offers(formats.fileGroupDescriptor) && offers(formats.fileContents)) {
    if (dropPlaceSet) SelectRunRange(dropSelection_->range);
    return DropVirtualFile(*this, *data);
  }
  if (dropPlaceSet && ownSource && source.insertBar) SelectRunRange(dropSelection_->range);
  DataObject copy;
  CopyDropData(*data, copy);
  RunRange position = dropSelection_->range;
  DropDataObject(*doc, selection_->range, position, copy, static_cast<int>(dropEffect), nullptr, {}, false);
  // A drop into a table lays that table out now rather than in idle time;
  // a position inside the TABLE element itself counts.
  if (Run* start = selection_->range.type ? selection_->range.start.run : nullptr) {
    Run* table = start->IsContainer() && start->tag == TAG_TABLE ? start : start->FindAncestorWithTag(TAG_TABLE);
    if (table) FlushTableUpdateFor(table);
  }
  return TRUE;
}
