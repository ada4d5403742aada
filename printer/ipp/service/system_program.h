// A program of the system the document printer hands work to: found on the
// search path, else in the administrators' folders Debian puts it in, which
// a user's search path leaves out.
#pragma once

#include <string>

namespace skellion_ipp {

// The program's path; empty when it is not installed.
std::string FindSystemProgram(const std::string& name);

}  // namespace skellion_ipp
