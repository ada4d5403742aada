// Finding the IMG, EMBED, NOEMBED, OBJECT and PARAM runs of media markup and
// reading its parameters, for the plug-in items, the insert bar and the
// plug-in host.
#pragma once

#include "engine/model/positions/run_stack.h"
#include "platform/base/strings/cstring.h"

struct AttrList;
struct Run;

// The first IMG, EMBED and NOEMBED entered inside the run (each may be
// null).
void FindImgEmbedNoEmbed(Run* run, Run** img, Run** embed, Run** noembed);
// The NOEMBED (the run itself when it is one, else the first inside it) and
// the first IMG after it.
void FindNoEmbedImg(Run* run, Run** img, Run** noembed);
void FindImgAndObject(Run* run, Run** img, Run** object);
// Every PARAM inside the run in document order (out is emptied first).
void CollectParams(Run* object, RunStack* out);
// Sets out's attribute of each PARAM's NAME to its VALUE, the first PARAM
// of a name winning; names that are empty or hold white space are skipped.
// Answers the first PARAM, or null.
Run* ParamsToAttributes(RunStack* params, AttrList* out);
// EMBED: its attribute; OBJECT: the PARAM of that name, else the attribute
// of the EMBED inside; other tags: empty.
void GetObjectParam(Run* run, int attrId, CString* out);
// EMBED: SRC; OBJECT: the PARAM SRC, else MOVIE, else the inner EMBED's SRC.
void GetMovieSource(Run* run, CString* out);
// A first word and "key[=value]" items that set ALIGN, BORDER, sizes
// (absolute or percent), PLAY, LOOP, QUALITY and BGCOLOR in attrs.
void ApplyParameterString(const char16_t* text, CString* firstWord, AttrList* attrs);
