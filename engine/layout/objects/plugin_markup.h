// Reading the markup of plug-in media (the runs themselves are found by
// media_markup.h): the PARAM runs inside an element, a named parameter, and
// the media class of a file name or class identifier.
#pragma once

#include <vector>

#include "engine/layout/objects/media_markup.h"
#include "platform/base/strings/cstring.h"

struct Run;

// Every PARAM element inside the run, in document order.
std::vector<Run*> CollectParams(Run* object);
// The VALUE of the last PARAM whose NAME matches (any case), else the
// element's attribute of that name; empty when neither.
CString GetObjectParam(Run* element, const char16_t* name);

// Media classes: 3 and 4 for the two known kinds of media, 2 any other file,
// 1 a class identifier of no known kind.
int ClassifyMediaFile(const char16_t* fileName);
int ClassifyClassId(const char16_t* classId);
// The file extensions (lower case, without the dot, separated by spaces) of
// the two kinds, and their class identifiers; set from the program's
// file-type lists and texts at start-up.
struct MediaClassTable {
  CString extensions3;
  CString extensions4;
  CString classId3;
  CString classId4;
  // The SCALE values under which a movie preview is stretched to the item,
  // and under which it fills the item and is cut.
  CString stretchScale = u"exactfit";
  CString cropScale = u"noborder";
};
MediaClassTable& MediaClasses();

// The alignments an SALIGN value gives: its upper-case letters anywhere, L or
// R (else centred) and T or B (else middle).
void ParseSalign(const CString& salign, int* hAlign, int* vAlign);
