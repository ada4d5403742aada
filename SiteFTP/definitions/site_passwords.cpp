#include "SiteFTP/definitions/site_passwords.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <cctype>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "SiteFTP/definitions/startup_password.h"
#include "foundation/strings/number_text.h"
#include "foundation/strings/string_tables.h"
#include "platform/base/strings/utf.h"
#include "platform/sys/data_protection.h"
#include "platform/win/system/message_box.h"

namespace {

// Inside the hexadecimal digits: salt, nonce, the AES-256-GCM ciphertext
// and its tag. The salt makes every stored value need its own key search.
constexpr int kSaltBytes = 16;
constexpr int kNonceBytes = 12;
constexpr int kTagBytes = 16;
constexpr int kKeyBytes = 32;
constexpr int kKeyRounds = 20000;
constexpr int kEnvelopeBytes = kSaltBytes + kNonceBytes + kTagBytes;

struct CipherFree {
  void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};
using Cipher = std::unique_ptr<EVP_CIPHER_CTX, CipherFree>;

bool DeriveKey(const CString& password, const BYTE* salt, BYTE key[kKeyBytes]) {
  const std::string utf8 = pl::ToUtf8(password.View());
  return PKCS5_PBKDF2_HMAC(utf8.data(), static_cast<int>(utf8.size()), salt, kSaltBytes, kKeyRounds, EVP_sha256(),
                           kKeyBytes, key) == 1;
}

// The version is bound to the value, so a "1.0" form cannot be passed off
// as "1.1" or the other way round.
bool Seal(const std::vector<BYTE>& plain, const CString& password, const std::string& version,
          std::vector<BYTE>& sealed) {
  sealed.assign(kEnvelopeBytes + plain.size(), 0);
  BYTE* salt = sealed.data();
  BYTE* nonce = salt + kSaltBytes;
  BYTE* body = nonce + kNonceBytes;
  BYTE key[kKeyBytes];
  Cipher cipher(EVP_CIPHER_CTX_new());
  int length = 0;
  int last = 0;
  return cipher && RAND_bytes(salt, kSaltBytes + kNonceBytes) == 1 && DeriveKey(password, salt, key) &&
         EVP_EncryptInit_ex(cipher.get(), EVP_aes_256_gcm(), nullptr, key, nonce) == 1 &&
         EVP_EncryptUpdate(cipher.get(), nullptr, &length, reinterpret_cast<const BYTE*>(version.data()),
                           static_cast<int>(version.size())) == 1 &&
         EVP_EncryptUpdate(cipher.get(), body, &length, plain.data(), static_cast<int>(plain.size())) == 1 &&
         EVP_EncryptFinal_ex(cipher.get(), body + length, &last) == 1 &&
         EVP_CIPHER_CTX_ctrl(cipher.get(), EVP_CTRL_GCM_GET_TAG, kTagBytes, body + plain.size()) == 1;
}

bool Open(const std::vector<BYTE>& sealed, const CString& password, const std::string& version,
          std::vector<BYTE>& plain) {
  if (sealed.size() < static_cast<size_t>(kEnvelopeBytes)) return false;
  const BYTE* salt = sealed.data();
  const BYTE* nonce = salt + kSaltBytes;
  const BYTE* body = nonce + kNonceBytes;
  const int bodyLength = static_cast<int>(sealed.size()) - kEnvelopeBytes;
  std::vector<BYTE> tag(body + bodyLength, body + bodyLength + kTagBytes);
  plain.assign(bodyLength, 0);
  BYTE key[kKeyBytes];
  Cipher cipher(EVP_CIPHER_CTX_new());
  int length = 0;
  int last = 0;
  return cipher && DeriveKey(password, salt, key) &&
         EVP_DecryptInit_ex(cipher.get(), EVP_aes_256_gcm(), nullptr, key, nonce) == 1 &&
         EVP_DecryptUpdate(cipher.get(), nullptr, &length, reinterpret_cast<const BYTE*>(version.data()),
                           static_cast<int>(version.size())) == 1 &&
         EVP_DecryptUpdate(cipher.get(), plain.data(), &length, body, bodyLength) == 1 &&
         EVP_CIPHER_CTX_ctrl(cipher.get(), EVP_CTRL_GCM_SET_TAG, kTagBytes, tag.data()) == 1 &&
         EVP_DecryptFinal_ex(cipher.get(), plain.data() + length, &last) == 1;
}

void ReportOnce(bool& shown, const char16_t* key) {
  if (shown) return;
  shown = true;
  LocalizedMessageBox(key, MB_OK | MB_ICONWARNING);
}

// The version number before "$" as tenths ("1.1" is 11); -1 when unreadable.
int VersionTenths(const CString& version) {
  const std::string text = pl::ToUtf8(version.View());
  const size_t dot = text.find('.');
  if (dot == std::string::npos || dot == 0 || dot + 2 != text.size() ||
      text.find_first_not_of("0123456789", 0) != dot || !std::isdigit(static_cast<unsigned char>(text.back())) ||
      dot > 4) {
    return -1;
  }
  return std::atoi(text.substr(0, dot).c_str()) * 10 + (text.back() - '0');
}

}  // namespace

int EncryptWithPassword(CString& text, const CString& password) {
  if (password.IsEmpty()) return 0;
  std::vector<BYTE> plain;
  plain.reserve(text.GetLength() * 2);
  for (int i = 0; i < text.GetLength(); ++i) {
    const char16_t unit = text[i];
    plain.push_back(static_cast<BYTE>(unit & 0xFF));
    plain.push_back(static_cast<BYTE>(unit >> 8));
  }
  std::vector<BYTE> sealed;
  if (!Seal(plain, password, "1.1", sealed)) return 0;
  CString hex;
  BytesToHex(static_cast<int>(sealed.size()), sealed.data(), hex);
  text = CString(u"1.1$") + hex;
  return 1;
}

bool DecryptWithPassword(CString& text, const CString& password) {
  static bool newerShown = false;
  static bool unknownShown = false;
  if (text.IsEmpty() || password.IsEmpty()) return false;
  const int dollar = text.Find(u'$');
  const int version = dollar < 0 ? -1 : VersionTenths(text.Left(dollar));
  if (version > 11) {
    ReportOnce(newerShown, u"czSecurity/importConnection/newerEncryptionMethod");
    return false;
  }
  if (version != 10 && version != 11) {
    ReportOnce(unknownShown, u"czSecurity/importConnection/unknownEncryptionMethod");
    return false;
  }
  const CString hex = text.Mid(dollar + 1);
  if (hex.GetLength() % 2 != 0) return false;
  std::vector<BYTE> sealed(hex.GetLength() / 2 + 1);
  if (HexToBytes(hex.GetLength(), hex.GetString(), sealed.data()) != hex.GetLength() / 2) return false;
  sealed.pop_back();
  std::vector<BYTE> plain;
  if (!Open(sealed, password, version == 11 ? "1.1" : "1.0", plain)) return false;
  CString result;
  if (version == 11) {
    if (plain.size() % 2 != 0) return false;
    for (size_t i = 0; i < plain.size(); i += 2) result += static_cast<char16_t>(plain[i] | (plain[i + 1] << 8));
  } else {
    for (BYTE byte : plain) result += static_cast<char16_t>(byte);
  }
  text = result;
  return true;
}

int ScramblePassword(CString& text) {
  CString scrambled;
  for (int i = 0; i < text.GetLength(); ++i)
    scrambled.AppendFormat(u"%02X", static_cast<int>(static_cast<signed char>(text[i] & 0xFF)) + i);
  text = scrambled;
  return 1;
}

bool UnscramblePassword(CString& text) {
  const std::string digits = pl::ToUtf8(text.View());
  CString plain;
  size_t at = 0;
  for (int i = 0; at < digits.size(); ++i) {
    // A character with its high bit set and a small position went out as a
    // negative number in eight digits; past position 128 the width is no
    // longer known.
    const size_t width = digits.compare(at, 6, "FFFFFF") == 0 ? 8 : 2;
    if (i > 128 || at + width > digits.size()) return false;
    const std::string piece = digits.substr(at, width);
    if (piece.find_first_not_of("0123456789ABCDEF") != std::string::npos) return false;
    const long value = static_cast<long>(static_cast<int>(std::strtoul(piece.c_str(), nullptr, 16))) - i;
    plain += static_cast<char16_t>(static_cast<BYTE>(value & 0xFF));
    at += width;
  }
  text = plain;
  return true;
}

namespace {

constexpr char16_t kSealedPrefix[] = u"dp1$";
constexpr size_t kMostRememberedSeals = 1024;

// Seals are made with a fresh nonce each time; remembering the last seal of
// each value (by a digest of its name and text, never the text itself)
// lets an unchanged value be saved again byte for byte.
std::map<std::string, CString>& RememberedSeals() {
  static std::map<std::string, CString> seals;
  return seals;
}

std::string SealKey(const CString& plain, const char16_t* name) {
  const std::string text = pl::ToUtf8(CString(name)) + '\0' + pl::ToUtf8(plain);
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  EVP_Digest(text.data(), text.size(), digest, &length, EVP_sha256(), nullptr);
  return std::string(reinterpret_cast<const char*>(digest), length);
}

void RememberSeal(const CString& plain, const char16_t* name, const CString& sealed) {
  auto& seals = RememberedSeals();
  if (seals.size() >= kMostRememberedSeals) seals.clear();
  seals[SealKey(plain, name)] = sealed;
}

}  // namespace

CString SealForUser(const CString& plain, const char16_t* name) {
  if (plain.IsEmpty()) return plain;
  // Only a seal that still opens to the value is used again (the user's
  // key may have changed meanwhile).
  const auto remembered = RememberedSeals().find(SealKey(plain, name));
  if (remembered != RememberedSeals().end()) {
    const CString candidate = remembered->second;
    if (OpenSealed(candidate, name) == plain) return candidate;
  }
  const std::optional<std::string> sealed = pl::ProtectData(pl::ToUtf8(plain), pl::ToUtf8(CString(name)));
  if (!sealed) return CString();
  CString hex;
  BytesToHex(static_cast<int>(sealed->size()), reinterpret_cast<const BYTE*>(sealed->data()), hex);
  const CString stored = CString(kSealedPrefix) + hex;
  RememberSeal(plain, name, stored);
  return stored;
}

bool IsSealedForUser(const CString& text) { return text.Left(4) == kSealedPrefix; }

CString OpenSealed(const CString& stored, const char16_t* name) {
  const CString hex = stored.Mid(4);
  if (hex.GetLength() % 2 != 0) return CString();
  std::vector<BYTE> bytes(hex.GetLength() / 2 + 1);
  if (HexToBytes(hex.GetLength(), hex.GetString(), bytes.data()) != hex.GetLength() / 2) return CString();
  const std::optional<std::string> plain =
      pl::UnprotectData(std::string(bytes.begin(), bytes.end() - 1), pl::ToUtf8(CString(name)));
  if (!plain) return CString();
  const CString opened(pl::FromUtf8(*plain));
  RememberSeal(opened, name, stored);
  return opened;
}

bool IsStartUpPasswordForm(const CString& text) { return text.Left(4) == u"1.1$" || text.Left(4) == u"1.0$"; }

CString ProtectedCredential(const CString& value, const char16_t* name, bool underStartUpPassword, bool unlocked) {
  if (value.IsEmpty()) return value;
  if (underStartUpPassword) {
    const CString* password = AcceptedStartUpPassword();
    if (password && unlocked) {
      CString encrypted = value;
      return EncryptWithPassword(encrypted, *password) ? encrypted : CString();
    }
    if (IsStartUpPasswordForm(value)) return value;
  }
  return SealForUser(value, name);
}
