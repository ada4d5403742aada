/*
 * Turns site credentials into their stored forms and back. Three families live here: forms under a
 * start-up password, a keyless positional scramble, and a seal made by the platform's data
 * protection. OpenWithPassword recognises a password form by its prefix and tries the readers in a
 * fixed order, while ProtectedCredential picks the form to write. Two pieces of state last for the
 * whole run: the flag that limits method messages to one, and the map of remembered seals that
 * lets unchanged values be stored identically.
 */
#include "SiteFTP/definitions/site_passwords.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "SiteFTP/definitions/startup_password.h"
#include "foundation/crypto/digest_cipher.h"
#include "foundation/strings/number_text.h"
#include "foundation/strings/string_tables.h"
#include "foundation/strings/text_utils.h"
#include "platform/base/strings/utf.h"
#include "platform/sys/data_protection.h"
#include "platform/text/multibyte.h"
#include "platform/win/system/message_box.h"

namespace {

// Inside the hexadecimal digits: salt, nonce, the AES-256-GCM ciphertext
// and its tag. The salt makes every stored value need its own key search.
constexpr int kSaltBytes = 16;
constexpr int kNonceBytes = 12;
constexpr int kTagBytes = 16;
constexpr int kKeyBytes = 32;
// No stored value records the sizes or the round count, so changing one of these constants leaves
// every existing seal unopenable. Sealing adds 16 + 12 + 16 = 44 bytes to the plain bytes.
constexpr int kKeyRounds = 20000;
constexpr int kEnvelopeBytes = kSaltBytes + kNonceBytes + kTagBytes;

// Lets unique_ptr free the OpenSSL context on every way out, including the early ends of the &&
// chains below.
struct CipherFree {
  void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};
using Cipher = std::unique_ptr<EVP_CIPHER_CTX, CipherFree>;

// Stretches the UTF-8 password with the value's own salt into a 32-byte key. The rounds are run
// again for each value sealed or opened, so the cost grows with the number of credentials.
bool DeriveKey(const CString& password, const BYTE* salt, BYTE key[kKeyBytes]) {
  const std::string utf8 = pl::ToUtf8(password.View());
  return PKCS5_PBKDF2_HMAC(utf8.data(), static_cast<int>(utf8.size()), salt, kSaltBytes, kKeyRounds, EVP_sha256(),
                           kKeyBytes, key) == 1;
}

// The version is bound to the value, so a "1.0" form cannot be passed off
// as "1.1" or the other way round.
bool Seal(const std::vector<BYTE>& plain, const CString& password, const std::string& version,
          std::vector<BYTE>& sealed) {
  // The layout is salt at 0, nonce at 16, ciphertext at 28, then the tag. Ten plain bytes give 54:
  // ciphertext in 28 to 37 and the tag in 38 to 53.
  sealed.assign(kEnvelopeBytes + plain.size(), 0);
  BYTE* salt = sealed.data();
  BYTE* nonce = salt + kSaltBytes;
  BYTE* body = nonce + kNonceBytes;
  BYTE key[kKeyBytes];
  Cipher cipher(EVP_CIPHER_CTX_new());
  int length = 0;
  int last = 0;
  // The order is fixed: one random fill covers the adjacent salt and nonce, the key needs the
  // salt, and the version goes in with a null output, so it is authenticated but not stored. The
  // tag exists only after the final step. On false the buffer may be half filled and must be
  // dropped.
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
  // Without this check a shorter value would make bodyLength negative and the pointers run past
  // the buffer. Exactly 44 bytes is valid and means an empty text.
  if (sealed.size() < static_cast<size_t>(kEnvelopeBytes)) return false;
  const BYTE* salt = sealed.data();
  const BYTE* nonce = salt + kSaltBytes;
  const BYTE* body = nonce + kNonceBytes;
  const int bodyLength = static_cast<int>(sealed.size()) - kEnvelopeBytes;
  // Copied because the OpenSSL control call takes a pointer to non-const data.
  std::vector<BYTE> tag(body + bodyLength, body + bodyLength + kTagBytes);
  plain.assign(bodyLength, 0);
  BYTE key[kKeyBytes];
  Cipher cipher(EVP_CIPHER_CTX_new());
  int length = 0;
  int last = 0;
  // The decrypted bytes reach plain before the tag is checked; only the final step compares it, so
  // plain may be used only when this returns true. The version must be the one given to Seal, or
  // the tag does not match.
  return cipher && DeriveKey(password, salt, key) &&
         EVP_DecryptInit_ex(cipher.get(), EVP_aes_256_gcm(), nullptr, key, nonce) == 1 &&
         EVP_DecryptUpdate(cipher.get(), nullptr, &length, reinterpret_cast<const BYTE*>(version.data()),
                           static_cast<int>(version.size())) == 1 &&
         EVP_DecryptUpdate(cipher.get(), plain.data(), &length, body, bodyLength) == 1 &&
         EVP_CIPHER_CTX_ctrl(cipher.get(), EVP_CTRL_GCM_SET_TAG, kTagBytes, tag.data()) == 1 &&
         EVP_DecryptFinal_ex(cipher.get(), plain.data() + length, &last) == 1;
}

// One flag for both messages: a run shows at most one of them.
bool methodReported = false;

void ReportMethodOnce(const char16_t* key) {
  if (methodReported) return;
  // Set before the box is shown, so a call made while it is open stays silent too.
  methodReported = true;
  LocalizedMessageBox(key, MB_OK);
}

// OpenWithPassword cuts the prefix off by a length of 4, so both must change together. The label
// without the dollar sign is what gets bound into the tag.
constexpr char16_t kSealPrefix[] = u"qs1$";
constexpr char kSealLabel[] = "qs1";

// Strict reading: an odd count of digits or a short conversion fails. The spare byte gives data()
// real storage even for no digits, and is removed before returning.
bool HexBytes(const CString& hex, std::vector<BYTE>& bytes) {
  if (hex.GetLength() % 2 != 0) return false;
  bytes.assign(hex.GetLength() / 2 + 1, 0);
  if (HexToBytes(hex.GetLength(), hex.GetString(), bytes.data()) != hex.GetLength() / 2) return false;
  bytes.pop_back();
  return true;
}

// Writes the low byte first whatever the machine's own order, so U+00E9 becomes E9 00.
std::vector<BYTE> Utf16Bytes(const CString& text) {
  std::vector<BYTE> bytes;
  bytes.reserve(text.GetLength() * 2);
  for (int i = 0; i < text.GetLength(); ++i) {
    bytes.push_back(static_cast<BYTE>(text[i] & 0xFF));
    bytes.push_back(static_cast<BYTE>(text[i] >> 8));
  }
  return bytes;
}

// Stops before an unpaired last byte: a length of 5 yields two characters. Callers that must
// refuse an odd length check it themselves.
CString FromUtf16Bytes(const std::vector<BYTE>& bytes, size_t length) {
  CString text;
  for (size_t i = 0; i + 1 < length; i += 2) text += static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8));
  return text;
}

CString FromSystemCodePage(const std::vector<BYTE>& bytes, size_t length) {
  // MultiByteToWideChar treats a zero length as an error, so empty text is settled here. Otherwise
  // the first call only counts the characters and the second fills the buffer; the result depends
  // on the system's code page.
  if (length == 0) return CString();
  const char* data = reinterpret_cast<const char*>(bytes.data());
  const int count = MultiByteToWideChar(CP_ACP, 0, data, static_cast<int>(length), nullptr, 0);
  CString text;
  if (count <= 0) return text;
  MultiByteToWideChar(CP_ACP, 0, data, static_cast<int>(length), text.GetBuffer(count), count);
  text.ReleaseBuffer(count);
  return text;
}

// Earlier builds of this program sealed their own form under the labels
// "1.1" and "1.0"; such a value is told apart by its tag.
bool OpenEarlierSeal(const CString& text, const CString& password, CString& plainText) {
  // The caller has already matched "1.1$" or "1.0$", so the dollar sign is present. The label is
  // both the authenticated version and the choice of text encoding. plainText is written only on
  // success.
  const int dollar = text.Find(u'$');
  const std::string label = pl::ToUtf8(text.Left(dollar).View());
  std::vector<BYTE> sealed, plain;
  if (!HexBytes(text.Mid(dollar + 1), sealed) || !Open(sealed, password, label, plain)) return false;
  if (label == "1.0") {
    plainText = FromSystemCodePage(plain, plain.size());
    return true;
  }
  if (plain.size() % 2 != 0) return false;
  plainText = FromUtf16Bytes(plain, plain.size());
  return true;
}

// Takes upper case only, which is what the %02X in ScrambleCredential writes; a lower-case digit
// counts as damage.
int HexDigit(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}

}  // namespace

// The key is the bare MD5 of the password, with no salt. The text is replaced only once the cipher
// has succeeded.
bool EncryptCredential(CString& text, const CString& password) {
  BYTE key[16];
  MD5OfStringUTF8(password, key);
  const std::vector<BYTE> plain = Utf16Bytes(text);
  std::vector<BYTE> cipher;
  const int length = AESEncryptBuffer(key, 16, plain.data(), static_cast<int>(plain.size()), cipher);
  if (length < 0) return false;
  CString hex;
  BytesToHex(length, cipher.data(), hex);
  text = pl::Format(u"%s%s%s", u"1.1", u"$", hex.GetString());
  return true;
}

bool DecryptCredential(CString& text, const CString& password) {
  if (password.IsEmpty() || text.IsEmpty()) return false;
  const int dollar = text.Find(u'$');
  // No dollar sign and a version of -1 are handled alike, as an unknown method. Both this and the
  // newer-method refusal leave the text as it was.
  const double version = dollar < 0 ? -1 : WideToDouble(text.Left(dollar).GetString());
  if (dollar < 0 || version == -1) {
    ReportMethodOnce(u"czSecurity/importConnection/unknownEncryptionMethod");
    return false;
  }
  if (version > 1.1) {
    ReportMethodOnce(u"czSecurity/importConnection/newerEncryptionMethod");
    return false;
  }
  // From here on the caller's text is changed even when false is returned; OpenWithPassword hands
  // in a copy for that reason.
  text = text.Mid(dollar + 1);
  std::vector<BYTE> cipher(text.GetLength() / 2 + 1, 0);
  // Rounds down to whole pairs, so of five digits four are read.
  HexToBytes(text.GetLength() / 2 * 2, text.GetString(), cipher.data());
  cipher.pop_back();
  BYTE key[16];
  MD5OfStringUTF8(password, key);
  std::vector<BYTE> plain;
  const int length = AESDecryptBuffer(key, 16, cipher.data(), static_cast<int>(cipher.size()), plain);
  if (length < 0) return false;
  // Anything above 1.1 was refused earlier, so this means 1.1 itself. Another number, such as 0.9,
  // passes both checks and ends in false without a message.
  if (version >= 1.1) {
    text = FromUtf16Bytes(plain, static_cast<size_t>(length));
    return true;
  }
  if (version == 1.0) {
    text = FromSystemCodePage(plain, static_cast<size_t>(length));
    return true;
  }
  return false;
}

// "abc" becomes 61+0, 62+1, 63+2, that is "616365". The result is built aside, so a code above 255
// found late still leaves the text whole.
bool ScrambleCredential(CString& text) {
  CString scrambled;
  for (int i = 0; i < text.GetLength(); ++i) {
    if (text[i] > 0xFF) return false;
    scrambled.AppendFormat(u"%02X", (text[i] + i) % 256);
  }
  text = scrambled;
  return true;
}

bool UnscrambleCredential(CString& text) {
  if (text.GetLength() % 2 != 0) return false;
  CString plain;
  for (int i = 0; i < text.GetLength() / 2; ++i) {
    const int high = HexDigit(text[2 * i]);
    const int low = HexDigit(text[2 * i + 1]);
    if (high < 0 || low < 0) return false;
    // Adding 256 keeps the difference from going negative: code 251 at position 10 was stored as
    // 261 mod 256 = 5, and 5 - 10 + 256 gives 251 back.
    plain += static_cast<char16_t>((high * 16 + low - i % 256 + 256) % 256);
  }
  text = plain;
  return true;
}

// An empty text is sealed like any other, giving the prefix and 88 digits. One character takes 2 +
// 44 = 46 bytes, so 96 characters in all.
bool SealWithPassword(CString& text, const CString& password) {
  if (password.IsEmpty()) return false;
  std::vector<BYTE> sealed;
  if (!Seal(Utf16Bytes(text), password, kSealLabel, sealed)) return false;
  CString hex;
  BytesToHex(static_cast<int>(sealed.size()), sealed.data(), hex);
  text = CString(kSealPrefix) + hex;
  return true;
}

bool OpenWithPassword(CString& text, const CString& password) {
  if (text.IsEmpty() || password.IsEmpty()) return false;
  // This prefix is decisive: a seal that fails its tag is not tried as another form.
  if (text.Left(4) == kSealPrefix) {
    std::vector<BYTE> sealed, plain;
    if (!HexBytes(text.Mid(4), sealed) || !Open(sealed, password, kSealLabel, plain) || plain.size() % 2 != 0)
      return false;
    text = FromUtf16Bytes(plain, plain.size());
    return true;
  }
  CString plain;
  // The earlier seal and the AES-CBC form share their labels, so only the tag can tell them apart.
  // It has to be tried first; a failure here just means the value goes on to DecryptCredential,
  // which may show a message for an unknown method.
  if (IsStartUpPasswordForm(text) && OpenEarlierSeal(text, password, plain)) {
    text = plain;
    return true;
  }
  plain = text;
  if (!DecryptCredential(plain, password)) return false;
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
  // The zero character keeps name and text apart: "a" with "bc" and "ab" with "c" would otherwise
  // give the same digest. The name comes from a terminated string and so cannot contain one.
  const std::string text = pl::ToUtf8(CString(name)) + '\0' + pl::ToUtf8(plain);
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  EVP_Digest(text.data(), text.size(), digest, &length, EVP_sha256(), nullptr);
  return std::string(reinterpret_cast<const char*>(digest), length);
}

void RememberSeal(const CString& plain, const char16_t* name, const CString& sealed) {
  auto& seals = RememberedSeals();
  // A full map is emptied rather than trimmed. The only loss is that forgotten values get a fresh
  // seal at their next save.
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
    // A copy is needed: OpenSealed calls RememberSeal, which may clear the map and leave the
    // iterator dangling.
    const CString candidate = remembered->second;
    if (OpenSealed(candidate, name) == plain) return candidate;
  }
  // The name goes into the protection, so OpenSealed must be given the same one; a value moved to
  // another name has to be opened and sealed again.
  const std::optional<std::string> sealed = pl::ProtectData(pl::ToUtf8(plain), pl::ToUtf8(CString(name)));
  if (!sealed) return CString();
  CString hex;
  BytesToHex(static_cast<int>(sealed->size()), reinterpret_cast<const BYTE*>(sealed->data()), hex);
  const CString stored = CString(kSealedPrefix) + hex;
  RememberSeal(plain, name, stored);
  return stored;
}

bool IsSealedForUser(const CString& text) { return text.Left(4) == kSealedPrefix; }

// Drops four characters without looking at them, so callers check IsSealedForUser first. Bad
// digits and failed protection both come back as an empty text.
CString OpenSealed(const CString& stored, const char16_t* name) {
  const CString hex = stored.Mid(4);
  if (hex.GetLength() % 2 != 0) return CString();
  std::vector<BYTE> bytes(hex.GetLength() / 2 + 1);
  if (HexToBytes(hex.GetLength(), hex.GetString(), bytes.data()) != hex.GetLength() / 2) return CString();
  const std::optional<std::string> plain =
      pl::UnprotectData(std::string(bytes.begin(), bytes.end() - 1), pl::ToUtf8(CString(name)));
  if (!plain) return CString();
  const CString opened(pl::FromUtf8(*plain));
  // Remembering on reading as well means a value that is loaded and saved unchanged keeps its
  // exact stored text.
  RememberSeal(opened, name, stored);
  return opened;
}

// Looks at the first four characters only; whether the rest is valid shows when it is opened.
bool IsStartUpPasswordForm(const CString& text) {
  const CString label = text.Left(4);
  return label == kSealPrefix || label == u"1.1$" || label == u"1.0$";
}

// With underStartUpPassword false, even a text starting "1.1$" is sealed for the user as ordinary
// text.
CString ProtectedCredential(const CString& value, const char16_t* name, bool underStartUpPassword, bool unlocked) {
  if (value.IsEmpty()) return value;
  if (underStartUpPassword) {
    const CString* password = AcceptedStartUpPassword();
    if (password && unlocked) {
      CString sealed = value;
      // A failed seal gives an empty text and does not fall back to the user's seal.
      return SealWithPassword(sealed, *password) ? sealed : CString();
    }
    // Not unlocked, or no password accepted yet: the value is still ciphertext, and sealing it
    // again would wrap one form in another. A value in none of these forms goes on to the user's
    // seal.
    if (IsStartUpPasswordForm(value)) return value;
  }
  return SealForUser(value, name);
}
