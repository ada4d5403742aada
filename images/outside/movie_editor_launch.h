// Round trips through the outside animation editor. A read-only movie, or a
// read-only source the movie was made from, is asked about first: the user
// may cancel, leave the files as they are, or make them writable.
#pragma once

#include <vector>

#include "platform/base/strings/cstring.h"

// What a movie launch needs of the page and of the program around it.
class MovieRoundTripPage {
 public:
  virtual ~MovieRoundTripPage() = default;
  // The page's local path; empty when it has none.
  virtual CString LocalPath() = 0;
  // Writes the page to the file; false when it could not.
  virtual bool WriteCopy(const CString& path) = 0;
  // The local path of the file the movie was made from, as the movie's
  // design notes name it, with siteFile set when it is a file of the page's
  // site; empty when the notes name none.
  virtual CString MovieSource(const CString& movie, bool& siteFile) = 0;
  // The read-only question naming the files: IDCANCEL, 1 to leave them as
  // they are, anything else to make them writable.
  virtual int AskAboutReadOnly(const CString& fileNames) = 0;
  // A site file about to be made writable is told to the site's file view;
  // -1 when the user gave up.
  virtual int SiteFileToBeWritten(const CString& path) = 0;
  // The store's response object for the movie, the response file and the
  // page copy (empty for none).
  virtual void WatchResponse(const CString& movieAddress, const CString& responseFile, const CString& htmlFile) = 0;
};

std::vector<CString> MovieEditorArguments(const CString& responseFile, const CString& htmlFile, const CString& movie,
                                          bool createPlaceholder);

// Starts the editor on the movie of a page: non-zero when it started;
// cancelled tells a user's cancel from a failure.
int LaunchVyrel(MovieRoundTripPage& page, const CString& movie, const CString& exe, bool& cancelled,
                bool createPlaceholder);
