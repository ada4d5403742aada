// A site's shared settings file, as the administration writes it: what a
// program test's site needs once the window checks the site against the
// file on its server.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

// A role of the file, with more elements of its own, each a line such as
// "<group_full_edit_access value='true' />".
struct SharedSettingsRole {
  std::string name;
  std::vector<std::string> settings;
};

// settings: more elements of the file, each a line such as
// "<revision_history_levels value='3' />".
inline void WriteSharedSettingsFile(const std::filesystem::path& folder, const char* name,
                                    const std::vector<std::string>& settings,
                                    const std::vector<SharedSettingsRole>& roles) {
  std::filesystem::create_directories(folder);
  std::ofstream file(folder / name, std::ios::binary);
  file << "<?xml version='1.0' encoding='utf-8'?>\r\n\r\n"
          "<orvanel_tessaline_hub write_vers_major='3' read_vers_major='5' read_vers_minor='1'>\r\n";
  for (const std::string& line : settings) file << "\t" << line << "\r\n";
  file << "\t<group_list>\r\n";
  for (const SharedSettingsRole& role : roles) {
    file << "\t\t<group_list_item>\r\n\t\t\t<group_name value='" << role.name << "' />\r\n";
    for (const std::string& line : role.settings) file << "\t\t\t" << line << "\r\n";
    file << "\t\t</group_list_item>\r\n";
  }
  file << "\t</group_list>\r\n</orvanel_tessaline_hub>\r\n";
}

// The file of a named site with one role.
inline void WriteSharedSettingsFile(const std::filesystem::path& folder, const char* name, const std::string& siteName,
                                    const std::string& role, const std::vector<std::string>& settings = {}) {
  std::vector<std::string> lines{"<site_name value='" + siteName + "' />"};
  lines.insert(lines.end(), settings.begin(), settings.end());
  WriteSharedSettingsFile(folder, name, lines, {{role, {}}});
}

// The file of a named site with one role, on the site's server folder and
// in its local copy: the program reads the local one until it has checked
// the site against the server.
inline void WriteSiteSharedSettings(const std::filesystem::path& serverFolder, const std::filesystem::path& localFolder,
                                    const char* name, const std::string& siteName, const std::string& role) {
  for (const std::filesystem::path& folder : {serverFolder / "_qv", localFolder / "_qv"})
    WriteSharedSettingsFile(folder, name, siteName, role);
}
