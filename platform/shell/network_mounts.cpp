/*
 * Picks the network file systems out of the process's mount table. Listing only reads the text;
 * parsing does the work and leaves the verdict on each type to DriveTypeOfMount, so mounts and
 * drives agree on what is remote.
 */
#include "platform/shell/network_mounts.h"

#include <fstream>
#include <iterator>
#include <sstream>

#include "platform/shell/shell_drives.h"

namespace pl {

std::vector<NetworkMount> ParseNetworkMounts(std::string_view mountinfo) {
  std::vector<NetworkMount> mounts;
  std::istringstream lines{std::string(mountinfo)};
  std::string line;
  while (std::getline(lines, line)) {
    // id parent device root mount-point options [optional...] - type source super-options
    std::istringstream fields(line);
    std::vector<std::string> words{std::istream_iterator<std::string>(fields), std::istream_iterator<std::string>()};
    // The number of optional fields varies, so the lone dash marks where the type follows. With
    // one optional field the dash is word 7, the type word 8 and the source word 9.
    size_t separator = 6;
    while (separator < words.size() && words[separator] != "-") ++separator;
    if (words.size() < 5 || separator + 2 >= words.size()) continue;
    NetworkMount mount{UnescapeMountField(words[separator + 2]), UnescapeMountField(words[4]), words[separator + 1]};
    if (DriveTypeOfMount(mount.type, false) == DRIVE_REMOTE) mounts.push_back(std::move(mount));
  }
  return mounts;
}

std::vector<NetworkMount> ListNetworkMounts() {
  std::ifstream table("/proc/self/mountinfo");
  const std::string text{std::istreambuf_iterator<char>(table), std::istreambuf_iterator<char>()};
  return ParseNetworkMounts(text);
}

}  // namespace pl
