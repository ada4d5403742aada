// The texts a behavior leaves in a page: the statements of an event
// attribute, the objects block between its two marker comments and the
// unique name that ties a call to its block. These work on texts; the
// controller finds and changes the runs that hold them.
#pragma once

#include <vector>

#include "platform/base/strings/cstring.h"

class JSStatementList;

// The statement that keeps an action's answer as the handler's result.
inline constexpr const char16_t* kReturnValueStatement = u"return document.QV_returnValue";

enum BehaviorMarkerKind { kNotBehaviorMarker = 0, kBehaviorBlockBegin = 1, kBehaviorBlockEnd = 2 };

// A comment's text (without "<!--" and "-->") read as a block marker: the
// words split at "-" and white space, "#BeginBehavior" or "#EndBehavior"
// (case counts) followed by the name.
BehaviorMarkerKind ParseBehaviorMarker(const CString& commentText, CString& name);

// The objects block as written at the start of the BODY.
CString FormatBehaviorObjectsBlock(const CString& uniqueName, const CString& objectsMarkup);

// The objects block of the name among a BODY's comments in document order:
// the last begin marker before the first end marker that follows one.
bool FindBehaviorBlockMarkers(const std::vector<CString>& comments, const CString& uniqueName, int& begin, int& end);

// The base name with the smallest number from 1 up that no begin marker
// among the comments uses.
CString MakeUniqueBehaviorName(const std::vector<CString>& comments, const CString& baseName);

// The unique name written in a call: the called function's name where a
// number follows it (white space and a sign before the digits allowed),
// up to the number's end.
bool FindNumberedBehaviorName(const CString& call, CString& uniqueName);

// A line break inside a call is kept in the attribute as backslash-n, and
// turned back when the call is edited again.
CString EncodeCallLineBreaks(const CString& call);
CString DecodeCallLineBreaks(const CString& call);

// Appends the call; when the statement before it is the return statement the
// two change places so that the return stays last. Answers the call's index.
int AppendBehaviorStatement(JSStatementList& statements, const CString& call);
// Adds the return statement unless it already ends the list.
void EnsureReturnStatementLast(JSStatementList& statements);

// An event name of an image's link ("<A> onMouseOver"): the real event name
// after the tag, or the name unchanged.
bool IsLinkEventName(const CString& eventName);
CString RealEventName(const CString& eventName);

// A DOCTYPE naming both XHTML and strict (any case): images there get no
// BORDER attribute.
bool IsXhtmlStrictDoctype(const CString& doctype);

// The script's markup mentions the name as a whole word outside the name's
// own definition.
bool ScriptReferencesName(const CString& scriptMarkup, const CString& name);
