// The page documents the user has open: those the application's document
// templates hold. Saving a file reloads the other copies of it among these.
#pragma once

#include <vector>

#include "platform/base/strings/cstring.h"

class CDocument;
class CFrameWnd;
class CorvelDoc;

std::vector<CorvelDoc*> OpenPageDocuments();
// False when no open document has the path (in any case); else the
// document and the frame that shows it (null when none does).
bool FindOpenDocumentAndFrame(const CString& path, CDocument*& document, CFrameWnd*& frame);
