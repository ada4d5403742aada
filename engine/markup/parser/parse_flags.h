// The flag word of the markup parse entries: how a text is read and what the
// parser builds from it.
#pragma once

#include "platform/base/strings/cstring.h"
#include "platform/base/system/windef.h"

constexpr DWORD kParseMarkup = 0x1;
// XML rules: references need ";", names keep their case, no implied end tags,
// no raw-text elements.
constexpr DWORD kParseXml = 0x2;
// Names keep their case.
constexpr DWORD kParseCaseSensitive = 0x4;
// The whole text is one text run.
constexpr DWORD kParsePlainText = 0x8;
// Runs the events through the localising filter.
constexpr DWORD kParseLocalize = 0x10;
// A style sheet: one text run written as it stands.
constexpr DWORD kParseStyleSheet = 0x20;
// No implied structure: elements close only at their end tags (comes with
// kParseCaseSensitive).
constexpr DWORD kParseNoImpliedStructure = 0x40;
// Configuration-folder documents.
constexpr DWORD kParseConfiguration = kParseCaseSensitive | kParseNoImpliedStructure;

// Adds the flags a file's name calls for: XML, a style sheet, plain text for
// a name without extension, otherwise those of its document type.
void GetParseFlagsForFile(DWORD& flags, const CString& fileName);

// The document types' answer for a file name: their internal type (1 XML, -1
// a type that is not markup, such as "Text", any other value markup), or
// kNoDocumentType when no type claims the name. Installed by the document
// types at start-up.
constexpr int kNoDocumentType = -1000;
using DocumentTypeOfFile = int (*)(const CString& fileName);
void SetDocumentTypeOfFile(DocumentTypeOfFile lookup);
