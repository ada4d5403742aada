// The application natives with which scripts let the user choose a file
// or a folder, and the folders of the program's configuration, the user's
// data and temporary files. Addresses go to and from scripts as file URLs.
#pragma once

#include <span>

#include "platform/base/collections/afxcoll.h"
#include "platform/base/strings/cstring.h"
#include "script/runtime/js_api.h"

class CWnd;

std::span<const JSFunctionSpec> ApplicationChooserFunctions();
// The window's browseForFileURL is the application's.
void BindChooserWindowNatives();

// The open (open true) or save dialog in the folder (a file URL; the
// user's documents folder when empty) with the filters and the path;
// true when a file was chosen and, for saving an existing file, the
// overwrite was confirmed. The chosen file's folder becomes the folder and
// the editing preferences' last folder; a cancel empties the path.
bool RunFileDialog(CString& path, const CString& title, DWORD flags, bool open, CWnd* parent,
                   const CStringArray& filters, CString& folder);

// Set by the insert bar while it runs an insert object: whether its
// dialogs show; the choosers of a page without a view consult it.
bool ObjectDialogsEnabled();
void SetObjectDialogsEnabled(bool enabled);

// The document address up to its folder: cut before the last "/" that is
// not its last character, or after the last ":" or "|"; whole without any.
CString DocumentFolderOfAddress(const CString& address);

// The program file's folder followed by the configuration folder's name,
// as a file URL; made once a run.
const CString& GetConfigurationFolderURL();
