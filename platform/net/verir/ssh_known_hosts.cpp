/*
 * Hashes host keys into printable text and keeps one hash per server in a text file. The object
 * holds only the file's path, so find and remember read the file afresh on each call. An update is
 * written to a scratch file and renamed over the old one, so a failed write leaves the earlier
 * records in place.
 */
#include "platform/net/verir/ssh_known_hosts.h"

#include <openssl/evp.h>
#include <openssl/sha.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "platform/base/system/user_folders.h"
#include "platform/net/verir/verir_exception.h"

namespace QVVerIR {

std::string SshKnownHosts::KeyHash(const unsigned char* key, size_t size) {
  unsigned char digest[SHA256_DIGEST_LENGTH];
  SHA256(key, size, digest);
  // Base64 turns each 3 bytes, or part of 3, into 4 characters: 32 bytes give 4 x 11 = 44, plus
  // the closing NUL that EVP_EncodeBlock writes. One of the 44 is padding, so 43 remain.
  unsigned char text[4 * ((SHA256_DIGEST_LENGTH + 2) / 3) + 1];
  const int length = EVP_EncodeBlock(text, digest, SHA256_DIGEST_LENGTH);
  std::string hash(reinterpret_cast<char*>(text), static_cast<size_t>(length));
  while (!hash.empty() && hash.back() == '=') hash.pop_back();
  return "SHA256:" + hash;
}

std::string SshKnownHosts::DefaultFile() { return pl::UserSettingsFolder() + "/ssh_known_hosts"; }

// The first matching line wins; a file that cannot be opened reads as having no record.
std::optional<std::string> SshKnownHosts::find(const std::string& hostPort) const {
  std::ifstream in(file_);
  for (std::string line; std::getline(in, line);) {
    std::istringstream fields(line);
    std::string host, hash;
    if (fields >> host >> hash && host == hostPort) return hash;
  }
  return std::nullopt;
}

void SshKnownHosts::remember(const std::string& hostPort, const std::string& hash) const {
  std::vector<std::string> lines;
  {
    std::ifstream in(file_);
    for (std::string line; std::getline(in, line);) {
      std::istringstream fields(line);
      std::string host;
      if (fields >> host && host != hostPort) lines.push_back(line);
    }
  }
  lines.push_back(hostPort + " " + hash);
  namespace fs = std::filesystem;
  std::error_code ignored;
  fs::create_directories(fs::path(file_).parent_path(), ignored);
  // A half-written file would lose every other server's key.
  const std::string scratch = file_ + ".new" + std::to_string(::getpid());
  {
    std::ofstream out(scratch, std::ios::trunc);
    for (const std::string& line : lines) out << line << '\n';
    out.flush();
    if (!out) throw VerIRException(kNetLocalIoError, "cannot write the known host keys", file_);
  }
  std::error_code renamed;
  // The scratch file lies in the same folder, so the rename replaces the old file in one step.
  fs::rename(scratch, file_, renamed);
  if (renamed) {
    fs::remove(scratch, ignored);
    throw VerIRException(kNetLocalIoError, "cannot write the known host keys", file_);
  }
}

}  // namespace QVVerIR
