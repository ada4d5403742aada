// The files the program loads or starts beside itself: the extension
// libraries, the document printer's job command, and the printer's drivers,
// settings library and verb tool. A build or an installation that lacks one
// leaves a command failing; the program names those it cannot find.
#pragma once

#include <string>
#include <vector>

#include "platform/fs/program_folder.h"

struct Deliverable {
  std::string name;
  std::string path;  // native, where the program looks for it
  bool present = false;
};

std::vector<Deliverable> FindDeliverables(const pl::ProgramLocation& program);
