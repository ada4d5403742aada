/*
 * Seals and opens byte strings with AES-256-GCM under a key kept in the user's settings folder. A
 * sealed value is one format byte, 12 nonce bytes, the ciphertext, as long as the plain text, and
 * a 16-byte tag. ProtectData and UnprotectData both get the key from UserKey, which reads the file
 * on each call and makes it first when nothing is at its path. A failure comes back as nullopt,
 * with no reason given.
 */
#include "platform/sys/data_protection.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <filesystem>
#include <memory>

#include "platform/base/system/user_folders.h"

namespace pl {
namespace {

constexpr size_t kKeyBytes = 32;
constexpr size_t kNonceBytes = 12;
constexpr size_t kTagBytes = 16;
// Leads every sealed value, so a later format can tell this one apart.
constexpr char kFormat = '\x01';

using Key = std::array<unsigned char, kKeyBytes>;

// Closes the descriptor on each way out of ReadKey. Copying is deleted because two owners would
// close it twice.
struct OpenFile {
  explicit OpenFile(int handle) : fd(handle) {}
  ~OpenFile() {
    if (fd >= 0) ::close(fd);
  }
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;
  int fd;
};

// Reads the key when the file is a regular file of the user's own that no
// one else may read or write, holding exactly one key.
std::optional<Key> ReadKey(const std::string& path) {
  // O_NOFOLLOW makes the open fail when the key's name is a symbolic link. The checks below ask
  // the open descriptor, not the path, so they describe the very file that is read.
  const OpenFile file(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
  const int fd = file.fd;
  if (fd < 0) return std::nullopt;
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid() ||
      (info.st_mode & (S_IRWXG | S_IRWXO)) != 0 || info.st_size != static_cast<off_t>(kKeyBytes)) {
    return std::nullopt;
  }
  Key key{};
  size_t got = 0;
  while (got < key.size()) {
    const ssize_t n = ::read(fd, key.data() + got, key.size() - got);
    if (n < 0 && errno == EINTR) continue;
    // Zero means the file ended before 32 bytes came; part of a key is refused.
    if (n <= 0) return std::nullopt;
    got += static_cast<size_t>(n);
  }
  return key;
}

// Writes a new key whole under a temporary name, then gives it its name
// only if no other process did first, so no one ever reads half a key.
void MakeKey(const std::string& folder, const std::string& path) {
  std::error_code ignored;
  std::filesystem::create_directories(folder, ignored);
  // In the same folder as the key, because link cannot cross file systems. mkostemp replaces the X
  // characters in place.
  std::string temporary = folder + "/.data-protection-XXXXXX";
  const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) return;
  Key key{};
  bool written = ::fchmod(fd, S_IRUSR | S_IWUSR) == 0 && RAND_bytes(key.data(), static_cast<int>(key.size())) == 1;
  size_t done = 0;
  while (written && done < key.size()) {
    const ssize_t n = ::write(fd, key.data() + done, key.size() - done);
    if (n < 0 && errno == EINTR) continue;
    written = n > 0;
    if (written) done += static_cast<size_t>(n);
  }
  // Flushed before the link, so that the final name does not appear ahead of the bytes.
  written = written && ::fsync(fd) == 0;
  ::close(fd);
  // link fails when the path exists, which keeps the key that came first. The result can be
  // ignored because UserKey reads the path again and takes whichever key is there.
  if (written) (void)::link(temporary.c_str(), path.c_str());
  ::unlink(temporary.c_str());
}

std::optional<Key> UserKey() {
  const std::string folder = UserSettingsFolder();
  const std::string path = folder + "/data-protection.key";
  if (std::optional<Key> key = ReadKey(path)) return key;
  // A file that is there but unusable is left alone: replacing it would
  // lose every value sealed under it.
  struct stat info {};
  // lstat also finds a link whose target is gone, so that counts as a file that is there.
  if (::lstat(path.c_str(), &info) == 0) return std::nullopt;
  MakeKey(folder, path);
  return ReadKey(path);
}

struct CipherFree {
  void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};
using Cipher = std::unique_ptr<EVP_CIPHER_CTX, CipherFree>;

const unsigned char* Bytes(std::string_view text) { return reinterpret_cast<const unsigned char*>(text.data()); }
int Length(std::string_view text) { return static_cast<int>(text.size()); }

}  // namespace

std::optional<std::string> ProtectData(std::string_view plain, std::string_view purpose) {
  const std::optional<Key> key = UserKey();
  Cipher cipher(EVP_CIPHER_CTX_new());
  if (!key || !cipher) return std::nullopt;
  // Nine plain bytes give 1 + 12 + 9 + 16 = 38: nonce at 1, body at 13, tag at 22.
  std::string sealed(1 + kNonceBytes + plain.size() + kTagBytes, '\0');
  sealed[0] = kFormat;
  auto* nonce = reinterpret_cast<unsigned char*>(sealed.data() + 1);
  auto* body = nonce + kNonceBytes;
  int length = 0;
  int last = 0;
  // The nonce is drawn anew for each seal, since GCM breaks down when one repeats under the same
  // key. The null output feeds purpose in as additional data: the tag covers it, but it is not
  // stored. The tag can be fetched only after the final step.
  if (RAND_bytes(nonce, static_cast<int>(kNonceBytes)) != 1 ||
      EVP_EncryptInit_ex(cipher.get(), EVP_aes_256_gcm(), nullptr, key->data(), nonce) != 1 ||
      EVP_EncryptUpdate(cipher.get(), nullptr, &length, Bytes(purpose), Length(purpose)) != 1 ||
      EVP_EncryptUpdate(cipher.get(), body, &length, Bytes(plain), Length(plain)) != 1 ||
      EVP_EncryptFinal_ex(cipher.get(), body + length, &last) != 1 ||
      EVP_CIPHER_CTX_ctrl(cipher.get(), EVP_CTRL_GCM_GET_TAG, static_cast<int>(kTagBytes), body + plain.size()) != 1) {
    return std::nullopt;
  }
  return sealed;
}

std::optional<std::string> UnprotectData(std::string_view sealed, std::string_view purpose) {
  // The minimum of 29 bytes is a sealed empty text; it also keeps the subtraction for body from
  // wrapping.
  if (sealed.size() < 1 + kNonceBytes + kTagBytes || sealed[0] != kFormat) return std::nullopt;
  const std::optional<Key> key = UserKey();
  Cipher cipher(EVP_CIPHER_CTX_new());
  if (!key || !cipher) return std::nullopt;
  const std::string_view nonce = sealed.substr(1, kNonceBytes);
  const std::string_view body = sealed.substr(1 + kNonceBytes, sealed.size() - 1 - kNonceBytes - kTagBytes);
  std::string tag(sealed.substr(sealed.size() - kTagBytes));
  std::string plain(body.size(), '\0');
  auto* out = reinterpret_cast<unsigned char*>(plain.data());
  int length = 0;
  int last = 0;
  // The purpose goes in before the body, as it did when sealing. Plain bytes reach the buffer
  // before they are verified; the final step compares the tag, and the buffer is returned only if
  // that succeeds.
  if (EVP_DecryptInit_ex(cipher.get(), EVP_aes_256_gcm(), nullptr, key->data(), Bytes(nonce)) != 1 ||
      EVP_DecryptUpdate(cipher.get(), nullptr, &length, Bytes(purpose), Length(purpose)) != 1 ||
      EVP_DecryptUpdate(cipher.get(), out, &length, Bytes(body), Length(body)) != 1 ||
      EVP_CIPHER_CTX_ctrl(cipher.get(), EVP_CTRL_GCM_SET_TAG, static_cast<int>(kTagBytes), tag.data()) != 1 ||
      EVP_DecryptFinal_ex(cipher.get(), out + length, &last) != 1) {
    return std::nullopt;
  }
  return plain;
}

}  // namespace pl
