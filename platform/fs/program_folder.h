// Where the program lives, found once per run, in native form.
//
// The program folder is $QUILLORY_PROGRAM_DIR when set, else the folder of
// the executable (links resolved, so a link in a bin folder leads to the
// installed program). Its "Configuration" and "resources" folders, its
// fontconfig file "fonts.conf" and its sample site "samples/site" are looked
// for there first: the installed layout. When the program runs from a build
// tree, where they do not exist, they come from the source tree instead
// ($QUILLORY_SOURCE_DIR, else the tree the build tree around the executable
// was configured from, as its CMakeCache.txt names it): its "config" folder
// is mounted as the program folder's "Configuration", so that every caller
// that appends "Configuration\" to the program folder reaches it. No path is
// compiled in: an installed program moved elsewhere still finds its files.
// The extension libraries are in "Configuration/Extensions"; a build tree
// keeps them in its own "Extensions", mounted there in its place.
#pragma once

#include <string>

namespace pl {

struct ProgramLocation {
  std::string executable;     // the running executable's own path
  std::string folder;         // the program folder, no trailing slash
  std::string configuration;  // native folder of "<program folder>\Configuration"
  bool configurationMounted;  // configuration is not literally <folder>/Configuration
  std::string resources;      // native folder that "Configuration\CZResources.dll" opens
  std::string fontConfig;     // the fontconfig file binding the faces pages name to installed fonts
  std::string sampleSite;     // the small site the program opens when given none
  std::string extensions;     // native folder of "<program folder>\Configuration\Extensions"
};

const ProgramLocation& GetProgramLocation();

}  // namespace pl
