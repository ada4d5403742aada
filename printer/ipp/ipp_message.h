// One IPP request or response as the printer's front reads and writes it:
// the header, then its attribute groups in order. Values keep their wire
// bytes, so a message relayed from the printer's server comes out as it went
// in, collections and all (a collection's members are further values of the
// attribute that opens it).
#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

namespace skellion_ipp {

namespace ipp_tag {
constexpr std::uint8_t kOperation = 0x01, kJob = 0x02, kEnd = 0x03, kPrinter = 0x04, kUnsupported = 0x05;
constexpr std::uint8_t kNoValue = 0x13;
constexpr std::uint8_t kInteger = 0x21, kBoolean = 0x22, kEnum = 0x23, kDateTime = 0x31, kText = 0x41, kName = 0x42,
                       kKeyword = 0x44, kUri = 0x45, kCharset = 0x47, kLanguage = 0x48, kMimeType = 0x49;
}  // namespace ipp_tag

struct IppValue {
  std::uint8_t tag;
  QByteArray bytes;
};

struct IppAttribute {
  QByteArray name;
  std::vector<IppValue> values;

  QString Text() const;
  std::optional<int> Integer() const;
};

struct IppGroup {
  std::uint8_t tag;
  std::vector<IppAttribute> attributes;

  const IppAttribute* Find(const QByteArray& name) const;
  void Add(std::uint8_t valueTag, const QByteArray& name, const QByteArray& value);
  void AddText(std::uint8_t valueTag, const QByteArray& name, const QString& value);
  void AddInteger(std::uint8_t valueTag, const QByteArray& name, int value);
  void Remove(const QByteArray& name);
  // Replace the attribute's values, or add it.
  void SetInteger(std::uint8_t valueTag, const QByteArray& name, int value);
  void SetKeyword(const QByteArray& name, const QByteArray& value);
};

struct IppMessage {
  std::uint8_t major = 2;
  std::uint8_t minor = 0;
  // The operation of a request, the status of a response.
  std::uint16_t code = 0;
  std::uint32_t requestId = 0;
  std::vector<IppGroup> groups;

  const IppAttribute* Find(std::uint8_t group, const QByteArray& name) const;
  IppGroup* FirstGroup(std::uint8_t tag);
  IppGroup& AddGroup(std::uint8_t tag);
  // Every uri value holding from holds to instead.
  void ReplaceInUris(const QByteArray& from, const QByteArray& to);
};

// False for bytes that are no whole message; the document data, which
// follows the attributes in a request, starts at dataStart.
bool DecodeIpp(const QByteArray& bytes, IppMessage& message, qsizetype& dataStart);
QByteArray EncodeIpp(const IppMessage& message);

}  // namespace skellion_ipp
