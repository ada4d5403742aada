// The program's own resource library as the resource handle while a test
// runs, the previous handle back afterwards.
#pragma once

#include <string>

#include "platform/fs/test_files.h"
#include "platform/gdi/gui_runtime.h"
#include "platform/res/resource_library.h"

namespace controls_test {

class ProgramResources {
 public:
  ProgramResources() : previous_(AfxGetResourceHandle()) {
    gdi::EnsureGuiApplication();
    const std::string folder = pl::SourceDir() + "/resources";
    library_ = pl::LoadResourceLibrary(std::u16string(folder.begin(), folder.end()).c_str());
    if (library_) AfxSetResourceHandle(library_);
  }
  ~ProgramResources() { AfxSetResourceHandle(previous_); }
  ProgramResources(const ProgramResources&) = delete;
  ProgramResources& operator=(const ProgramResources&) = delete;

  HINSTANCE Library() const { return library_; }

 private:
  HINSTANCE previous_;
  HINSTANCE library_ = nullptr;
};

}  // namespace controls_test
