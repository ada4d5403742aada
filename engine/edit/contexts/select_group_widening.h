// A deletion takes a visibility-toggle section marked SELECT "all" whole:
// a range that reaches into one widens to its whole group.
#pragma once

class CorvelDoc;
struct RunRange;

// True when the range reached into such a section of one of the document's
// groups and was widened.
bool ExtendRangeOverSelectGroups(RunRange* range, CorvelDoc* doc);
