// Round trips through the outside bitmap editor. The editor gets a response
// file to write one line into when the user saves, cancels or gives up, and,
// from version 4 on, a copy of the page it may rewrite; the URL object store
// watches the response file and brings the result back into the page.
#pragma once

#include <vector>

#include "platform/base/strings/cstring.h"

class CorvelDoc;

// What a launch needs of the page being edited.
class RoundTripPage {
 public:
  virtual ~RoundTripPage() = default;
  // The page's local path; empty when it has none.
  virtual CString LocalPath() = 0;
  // Writes the page to the file; false when it could not.
  virtual bool WriteCopy(const CString& path) = 0;
  // With on, the picture being edited is marked as a placeholder to create
  // (a recorded edit of the page); off takes the mark away again.
  virtual void MarkPlaceholder(bool on) = 0;
  // The store's response object for the picture, the response file and the
  // page copy (empty for none).
  virtual void WatchResponse(const CString& imageAddress, const CString& responseFile, const CString& htmlFile) = 0;
};

// The arguments for a picture outside any page, or of an old editor.
std::vector<CString> BitmapEditorFileArguments(const CString& responseFile, const CString& image);
// The arguments with a page copy (version 4 on).
std::vector<CString> BitmapEditorPageArguments(const CString& responseFile, const CString& htmlFile,
                                               const CString& image, bool createPlaceholder);

// Starts the editor on the picture of a page: non-zero when it started.
int LaunchTindral(RoundTripPage& page, const CString& image, const CString& exe, bool createPlaceholder);
// Starts the editor (the one the desktop associates with the file when exe is
// empty) on a file outside any page: non-zero when it started.
int LaunchTindralForFile(const CString& file, const CString& exe);
