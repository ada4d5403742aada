#include "engine/markup/parser/parse_flags.h"

namespace {

DocumentTypeOfFile gDocumentTypeOf = nullptr;

constexpr int kInternalTypeXml = 1;
constexpr int kInternalTypeNotMarkup = -1;

// The text after the last "." of the file name, path separators ignored.
CString ExtensionOf(const CString& fileName) {
  int nameStart = 0;
  for (int i = 0; i < fileName.GetLength(); ++i) {
    if (fileName[i] == u'/' || fileName[i] == u'\\') nameStart = i + 1;
  }
  const CString name = fileName.Mid(nameStart);
  const int dot = name.ReverseFind(u'.');
  return dot < 0 ? CString() : name.Mid(dot + 1);
}

}  // namespace

void SetDocumentTypeOfFile(DocumentTypeOfFile lookup) { gDocumentTypeOf = lookup; }

void GetParseFlagsForFile(DWORD& flags, const CString& fileName) {
  const CString extension = ExtensionOf(fileName);
  if (extension.IsEmpty()) {
    flags |= kParsePlainText;
    return;
  }
  if (extension.CompareNoCase(u"xml") == 0) {
    flags |= kParseXml;
    return;
  }
  if (extension.CompareNoCase(u"css") == 0) {
    flags |= kParseStyleSheet;
    return;
  }
  const int type = gDocumentTypeOf ? gDocumentTypeOf(fileName) : kNoDocumentType;
  if (type == kInternalTypeXml) {
    flags |= kParseXml;
  } else if (type == kInternalTypeNotMarkup) {
    flags |= kParsePlainText;
  } else {
    flags |= kParseMarkup;
  }
}
