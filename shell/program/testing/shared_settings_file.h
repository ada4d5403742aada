// A site's shared settings file, as the administration writes it, with one
// role: what a program test's site needs once the window checks the site
// against the file on its server.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

// settings: more elements of the file, each a line such as
// "<revision_history_levels value='3' />".
inline void WriteSharedSettingsFile(const std::filesystem::path& folder, const char* name, const std::string& siteName,
                                    const std::string& role, const std::vector<std::string>& settings = {}) {
  std::filesystem::create_directories(folder);
  std::ofstream file(folder / name, std::ios::binary);
  file << "<?xml version='1.0' encoding='utf-8'?>\r\n\r\n"
          "<orvanel_tessaline_hub write_vers_major='3' read_vers_major='5' read_vers_minor='1'>\r\n"
          "\t<site_name value='"
       << siteName << "' />\r\n";
  for (const std::string& line : settings) file << "\t" << line << "\r\n";
  file << "\t<group_list>\r\n\t\t<group_list_item>\r\n\t\t\t<group_name value='" << role
       << "' />\r\n\t\t</group_list_item>\r\n\t</group_list>\r\n</orvanel_tessaline_hub>\r\n";
}
