/*
 * Keeps one process-wide holder with a document and answers clipboard queries for its private
 * format. Destruction clears the holder but leaves the registered format id in place.
 */
#include "shell/controls/shared/scratch_document.h"

#include <new>

#include "engine/document/core/cz_corvel_doc.h"
#include "platform/afx/ole_data_object.h"
#include "platform/win/clipboard/clipboard.h"

namespace {

ScratchDocumentHolder* holder = nullptr;
UINT scratchFormat = 0;

}  // namespace

void CreateScratchDocument() {
  if (holder) return;
  // The holder is published even when the document could not be allocated, so callers must check
  // both pointers.
  auto* made = new ScratchDocumentHolder;
  made->document = new (std::nothrow) CZCorvelDoc;
  if (made->document) made->document->OnNewDocument();
  holder = made;
  scratchFormat = RegisterClipboardFormatW(u"TLHd");
}

void DestroyScratchDocument() {
  if (!holder) return;
  if (CZCorvelDoc* document = holder->document) {
    // Asked before closing, because OnCloseDocument may free a document that has a template.
    const bool inTemplate = document->GetDocTemplate() != nullptr;
    document->DeleteContents();
    document->OnCloseDocument();
    // Closing frees a document only through its template; this one has none.
    if (!inTemplate) delete document;
  }
  delete holder;
  holder = nullptr;
}

ScratchDocumentHolder* GetScratchDocument() { return holder; }

bool IsScratchPasteReady() { return holder && holder->pasteReady; }

UINT ScratchClipboardFormat() { return scratchFormat; }

bool ClipboardHasScratchFormat() {
  // Opening is only a probe for another holder, so the clipboard is closed again before the data
  // object attaches.
  if (!scratchFormat || !OpenClipboard(nullptr)) return false;
  CloseClipboard();
  COleDataObject data;
  return data.AttachClipboard() && data.IsDataAvailable(static_cast<CLIPFORMAT>(scratchFormat));
}
