// What the frameset view takes from the layers above it: the workspace of
// a document frame, asked before frames leave the window, the folder for
// new documents and the application's news of saved documents. The
// application installs it; until then the neutral answer beside each slot
// applies.
#pragma once

#include "platform/base/strings/cstring.h"

class CorvelDoc;
class CWnd;

struct FramesetServices {
  // The workspace of the frame window checks the page (its current page
  // text and the check flag): true when it wants the window's frameset
  // saved (false).
  bool (*workspaceChecksPage)(CWnd* frameWindow, const CString& pageText, bool check) = nullptr;
  // The workspace saves the window's frameset (nothing).
  void (*workspaceSavesFrameset)(CWnd* frameWindow) = nullptr;
  // The application's folder for new documents, ending with "\" (empty).
  CString (*newDocumentsFolder)() = nullptr;
  // The application's document-saved callbacks: the callback is called with
  // the cookie for every document saved, with its old and new path, until
  // it is removed (nothing).
  using DocumentSavedCallback = void (*)(void* cookie, CorvelDoc* doc, const CString& oldPath, const CString& newPath);
  void (*addDocumentSavedCallback)(DocumentSavedCallback callback, void* cookie) = nullptr;
  void (*removeDocumentSavedCallback)(void* cookie) = nullptr;
  // Releases the script objects bound to a document (nothing).
  void (*releaseDocumentScript)(CorvelDoc* doc) = nullptr;
};

FramesetServices& GetFramesetServices();
