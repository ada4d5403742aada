// Where a script download is saved, and making its file. A download without
// a destination goes below the temporary folder, into folders named after
// the URL's server and path; every name taken from the URL is made safe
// first ("." and ".." segments dropped, separators, controls and the
// characters a file name may not hold replaced), and the path must stay
// inside the folder. Files are made exclusively, so that two downloads of
// the same name never write into one file.
#pragma once

#include "platform/base/strings/cstring.h"

// The text after the URL's last "/" (else its last "\") when it holds a "."
// after that separator; a leading "http://" is not part of the URL here.
bool HttpURLNamesFile(const CString& url);

// The temporary folder followed by the URL's server and folders (the
// "http://" prefix ignored) and its file name, or "index.htm" when the URL
// names no file. Empty when the result would leave the folder.
CString HttpDownloadPath(const CString& tempFolder, const CString& url);

// Makes the file at path if it does not exist yet, else the first free
// "name-N.ext" beside it, and puts the path made into path. False when no
// file could be made; cause receives the framework's file-error cause.
bool CreateUniqueFile(CString& path, int& cause);
