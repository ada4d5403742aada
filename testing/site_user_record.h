// A user's record in a site's user list on its server, as the user's
// program writes it when he joins the site: the users a draft can be sent
// to for review.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>

inline void WriteSiteUserRecord(const std::filesystem::path& siteFolder, const std::string& id, const std::string& name,
                                const std::string& email, const std::string& role) {
  constexpr char kUserList[] = "_qv/ql3beta/messaging/users/list";
  const std::filesystem::path folder = siteFolder / kUserList;
  std::filesystem::create_directories(folder);
  std::ofstream(folder / ("UserData." + id + ".qsi"), std::ios::binary)
      << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\r<qv_message_header version=\"1\"\r"
         "\tgenerator=\"Orvanel Quillory\"\r\t mailbox=\""
      << kUserList << "/\"\r\t id=\"UserData." << id << ".qsi\"\r\t sender=\"" << email
      << "\"\r\t recipient=\"\"\r\t date_sent=\"Thu, 01 Jan 1970 00:00:00 GMT\"\r"
         "\t msg_type=\"Orvanel-QL-User Data\"\r\t msg_version=\"1\"\r\t write_count=\"0\">\r\r"
         "\t<user_full_name value=\""
      << name << "\" />\r\t<user_e_mail value=\"" << email << "\" />\r\t<user_role value=\"" << role
      << "\" />\r\r</qv_message_header>\r";
}
