// Template markup in an open page: template tags put into their comment
// forms, the older editable regions of an instance turned into instance
// regions, and the title and "head" regions a page gets when it is saved as
// a template.
#pragma once

#include <functional>

class CorvelDoc;
struct Run;
struct RunRange;

// Every template and instance element of the page in comment form, as one
// undoable edit.
void ConvertTemplateTagsToComments(CorvelDoc* doc);
// The older editable regions become instance editable regions in comment
// form.
void ConvertEditablesToInstanceComments(CorvelDoc& doc);
// Whether an editable region named "head" lies below the run (an instance
// region with instance, else a template region); inside holds the caret at
// its end.
bool FindNamedEditableRegion(Run* start, CorvelDoc& doc, bool instance, RunRange& inside);
// The page's step when it is saved as a template: its title in an editable
// region and a "head" region at the end of its HEAD. A given passthrough
// refresh brings an instance's passthrough markup up to date.
void EnsureTemplateHeadRegions(CorvelDoc& doc, const std::function<void()>& refreshPassthrough);
