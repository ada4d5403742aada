// The process-wide scratch document: a page document made once at start-up
// that the document code builds content in outside any window, with the
// private clipboard format "TLHd" registered beside it.
#pragma once

#include "platform/base/system/windef.h"

class CZCorvelDoc;

struct ScratchDocumentHolder {
  CZCorvelDoc* document = nullptr;  // owned; null when it could not be made
  bool pasteReady = false;          // nothing sets it
};

// Once per process (from the application's main initialisation); a second
// call does nothing.
void CreateScratchDocument();
// Closes and frees the document and the holder (from the application's
// exit); nothing before creation or a second time.
void DestroyScratchDocument();
ScratchDocumentHolder* GetScratchDocument();
bool IsScratchPasteReady();
// The registered id of "TLHd"; 0 before CreateScratchDocument.
UINT ScratchClipboardFormat();
// Whether the clipboard offers "TLHd"; false while another program holds
// it open.
bool ClipboardHasScratchFormat();
