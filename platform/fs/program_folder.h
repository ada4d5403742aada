// Where the program lives, found once per run, in native form.
//
// The program folder is $QUILLORY_PROGRAM_DIR when set, else the folder of
// the executable. Its "Configuration" and "resources" folders are looked for
// there first (the installed layout). When the program runs from a build
// tree, where neither exists, they come from the source tree instead
// ($QUILLORY_SOURCE_DIR, else the tree the program was built from): its
// "config" folder is mounted as the program folder's "Configuration", so
// that every caller that appends "Configuration\" to the program folder
// reaches it, and its "resources" folder holds the resource scripts.
#pragma once

#include <string>

namespace pl {

struct ProgramLocation {
  std::string executable;     // the running executable's own path
  std::string folder;         // the program folder, no trailing slash
  std::string configuration;  // native folder of "<program folder>\Configuration"
  bool configurationMounted;  // configuration is not literally <folder>/Configuration
  std::string resources;      // native folder that "Configuration\CZResources.dll" opens
};

const ProgramLocation& GetProgramLocation();

}  // namespace pl
