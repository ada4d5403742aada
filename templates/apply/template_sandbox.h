// Template programs run apart from the program's scripts: a global of their
// own, in its own compartment, holding the built-in classes and the
// evaluation natives only, so that a template's expressions (site content)
// reach neither the application object nor the file, shell and registry
// natives. Each run has a time budget; a program over it is stopped.
#pragma once

#include <chrono>
#include <memory>

#include "platform/base/strings/cstring.h"
#include "script/runtime/js_api.h"

// How long one template program may run.
constexpr std::chrono::milliseconds kTemplateProgramBudget{2000};

// A compiled template program, rooted while the engine run that compiled it
// lasts.
class CompiledTemplateScript {
 public:
  CompiledTemplateScript();
  ~CompiledTemplateScript();
  CompiledTemplateScript(const CompiledTemplateScript&) = delete;
  CompiledTemplateScript& operator=(const CompiledTemplateScript&) = delete;

  JS::Heap<JSScript*> script;
  unsigned engineRun = 0;
};

// Null when the text does not compile (sloppy mode: programs use "with").
std::shared_ptr<CompiledTemplateScript> CompileTemplateProgram(const CString& program, const CString& sourceName);

// Runs the program in the sandbox; false when it failed, named something
// the sandbox does not hold, or ran over its budget. Errors are not shown.
bool RunCompiledTemplate(CompiledTemplateScript& script);
