// A run tree as text, one run a line, indented by depth: tags as their
// markup would be written (written names, attribute forms and raw values,
// trailers, end tags or their omission), text, entity references,
// directives and verbatim runs, and the other internal attributes. Tests
// compare parses against expected dumps with it.
#pragma once

#include <string>

struct Run;

// The run and everything beneath it (nested trees are not entered).
std::string DumpRunTree(const Run* run);
