// The one run factory of the program: every document's runs, their clones in
// the edit histories and the runs moved between documents come from it.
#pragma once

class RunFactory;

RunFactory& ProgramRunFactory();
