// The program's data formats as the toolkit's MIME data, for the clipboard
// and for drag and drop alike: text is text/plain, file lists (CF_HDROP)
// text/uri-list, the "HTML Format" text/html, and other registered formats
// application/x-quillory-<name>. Internal to the window layer.
#pragma once

#include <QByteArray>
#include <QMimeData>
#include <string>
#include <vector>

#include "platform/base/system/windef.h"

namespace pl {

// Empty for a format that has no MIME type.
std::string MimeOfFormat(UINT format);
// Sets the format's block into the data; false when the bytes are not valid
// in that format (a file list without local files, an "HTML Format" block
// whose header is wrong).
bool PutFormatBytes(QMimeData& data, UINT format, const QByteArray& bytes);
// The format's block as the program expects it; empty when the data has
// none.
QByteArray FormatBytes(const QMimeData& data, UINT format);
bool HasFormat(const QMimeData& data, UINT format);
// The program's formats the data holds: the standard ones and those
// registered in this run.
std::vector<UINT> FormatsOf(const QMimeData& data);

}  // namespace pl
