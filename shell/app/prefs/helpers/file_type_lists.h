// The file-type lists: which files are the program's documents, which it
// edits, and which are viewed in place. Each comes from a small text file of
// the configuration folder, one type per line: comma-separated extensions,
// the last optionally followed by a colon and the type's description
// ("HTM,HTML:Web Pages"); two have built-in defaults.
#pragma once

#include "platform/base/collections/afxcoll.h"
#include "platform/base/strings/cstring.h"

// One list: extensions (without their dot, as written) with the type each
// belongs to, and one filter ("*.htm;*.html|TEXT") and description per type.
// A blank line is no type.
struct FileTypeList {
  CStringArray extensions;
  CWordArray typeOfExtension;
  CStringArray filters;
  CStringArray descriptions;
  void RemoveAll();
};

// Appends the types of the lines. With uniqueExtensions an extension already
// listed (compared as stored) is not listed again; its type still names it
// in its filter.
void ParseFileTypeLines(const CStringList& lines, bool uniqueExtensions, FileTypeList& list);
// Each comma-separated entry trimmed, with a leading dot added when missing.
void ParseViewableExtensionLines(const CStringList& lines, CStringArray& extensions);

// The defaults when "Extensions.Txt" names no type: fourteen document types,
// each with a filter and a description of its own.
void FillBuiltInDocumentTypes(FileTypeList& list);
// The defaults when "czExtensions.Txt" names no type: the eight editable types.
void FillBuiltInEditableTypes(FileTypeList& list);

// The extension without one leading dot.
CString WithoutLeadingDot(const CString& extension);
// Index of the first entry equal to the extension (any case, leading dot
// ignored), or -1; -1 for an empty text.
int FindExtension(const CStringArray& extensions, const CString& extension);
