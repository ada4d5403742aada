/*
 * Registers the named formats once and lists those a paste looks at.
 */
#include "engine/document/commands/clipboard_formats.h"

#include "platform/win/clipboard/clipboard.h"

const ClipboardFormats& GetClipboardFormats() {
  // Values are matched to fields by position, so this order must stay that of the struct. Windows
  // gives the same name the same number in every process of the session.
  static const ClipboardFormats formats{
      RegisterClipboardFormatW(u"TlUH"),
      RegisterClipboardFormatW(u"TlHt"),
      RegisterClipboardFormatW(u"HTML Format"),
      RegisterClipboardFormatW(u"Quillory Source Url"),
      RegisterClipboardFormatW(u"Quillory Doc Encoding"),
      RegisterClipboardFormatW(u"Tessaline Style Data"),
      RegisterClipboardFormatW(u"FileGroupDescriptor"),
      RegisterClipboardFormatW(u"FileContents"),
  };
  return formats;
}

std::vector<UINT> PasteFormats() {
  const ClipboardFormats& f = GetClipboardFormats();
  return {f.markupUnicode, f.markupPage, f.html,         f.sourceUrl, f.docEncoding,
          f.styleData,     CF_TEXT,      CF_UNICODETEXT, CF_HDROP};
}
