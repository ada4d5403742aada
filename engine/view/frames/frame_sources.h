// What a FRAME's SRC names and what is written into it: the source as a
// local path, the link to a saved frame document, and the text a frame
// shows when its source cannot be shown.
#pragma once

#include "platform/base/strings/cstring.h"

class CorvelDoc;
struct Run;

// Texts of the frames that show no page of their own.
inline constexpr int kFrameRecursionText = 9013;
inline constexpr int kFrameElsewhereText = 9014;

// The SRC of a FRAME, URL-decoded when asked, cut at its first "?" and
// trimmed at the end; empty for any other element.
CString GetFrameSourceURL(Run* element, bool decode);
// The decoded SRC resolved against the frameset document's folder and site
// root as a local path; false when it names no local file. An empty SRC
// gives an empty path.
bool ResolveFrameSource(CorvelDoc* framesetDoc, const CString& decodedSource, CString& path);
// The link SRC takes to the file: relative to the frameset document when
// that can be made, else the file's URL.
CString MakeFrameDocumentLink(CorvelDoc* framesetDoc, const CString& path);
// For a frame document not saved yet: its title in the frameset document's
// folder, else in the site's root folder, else in the folder for new
// documents.
CString MakeNewFrameDocumentLink(CorvelDoc* framesetDoc, CorvelDoc* frameDoc);
// The document becomes a new page holding only the text, never to be
// saved.
void SetPlaceholderText(const CString& text, CorvelDoc* doc);
bool IsFramePlaceholder(const CorvelDoc* doc);
// The document goes: it is no placeholder any more.
void ForgetFramePlaceholder(const CorvelDoc* doc);
