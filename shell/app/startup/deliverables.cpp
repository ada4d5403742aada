/*
 * Lists a fixed set of libraries and programs with the path of each and whether it is there,
 * without loading or starting one. The lookups go to the extensions folder, the program's own
 * folder and the drivers folder below it.
 */
#include "shell/app/startup/deliverables.h"

#include <unistd.h>

#include <filesystem>

namespace {

Deliverable Look(const std::string& name, const std::filesystem::path& path, bool program) {
  std::error_code error;
  const bool file = std::filesystem::is_regular_file(path, error);
  // A program counts as present only if this process may execute it; a library need only be a
  // regular file. A lookup that fails gives false and does not throw.
  return {name, path.string(), file && (!program || ::access(path.c_str(), X_OK) == 0)};
}

}  // namespace

std::vector<Deliverable> FindDeliverables(const pl::ProgramLocation& program) {
  const std::filesystem::path folder(program.folder);
  const std::filesystem::path extensions(program.extensions);
  std::vector<Deliverable> found;
  for (const char* library : {"Collatrix", "QV", "TLfile", "Inclusor", "SkellionConnect"})
    found.push_back(Look(library, extensions / (std::string(library) + ".so"), false));
  found.push_back(Look("skellion-ipp-job", folder / "skellion-ipp-job", true));
  for (const char* driver : {"skellionprinterdrv2", "skellionprinterui2", "skprintmon"})
    found.push_back(Look(driver, folder / "drivers" / (std::string(driver) + ".so"), false));
  found.push_back(Look("skellionprinterutil", folder / "drivers/skellionprinterutil", true));
  return found;
}
