#include "printer/ipp/ipp_message.h"

#include <QDataStream>
#include <QtEndian>

namespace skellion_ipp {

QString IppAttribute::Text() const { return values.empty() ? QString() : QString::fromUtf8(values[0].bytes); }

std::optional<int> IppAttribute::Integer() const {
  if (values.empty() || values[0].bytes.size() != 4) return std::nullopt;
  return qFromBigEndian<qint32>(values[0].bytes.constData());
}

const IppAttribute* IppGroup::Find(const QByteArray& name) const {
  for (const IppAttribute& attribute : attributes)
    if (attribute.name == name) return &attribute;
  return nullptr;
}

void IppGroup::Add(std::uint8_t valueTag, const QByteArray& name, const QByteArray& value) {
  attributes.push_back({name, {{valueTag, value}}});
}

void IppGroup::AddText(std::uint8_t valueTag, const QByteArray& name, const QString& value) {
  Add(valueTag, name, value.toUtf8());
}

void IppGroup::AddInteger(std::uint8_t valueTag, const QByteArray& name, int value) {
  QByteArray bytes(4, '\0');
  qToBigEndian<qint32>(value, bytes.data());
  Add(valueTag, name, bytes);
}

void IppGroup::Remove(const QByteArray& name) {
  std::erase_if(attributes, [&](const IppAttribute& attribute) { return attribute.name == name; });
}

void IppGroup::SetInteger(std::uint8_t valueTag, const QByteArray& name, int value) {
  Remove(name);
  AddInteger(valueTag, name, value);
}

void IppGroup::SetKeyword(const QByteArray& name, const QByteArray& value) {
  Remove(name);
  Add(ipp_tag::kKeyword, name, value);
}

const IppAttribute* IppMessage::Find(std::uint8_t group, const QByteArray& name) const {
  for (const IppGroup& g : groups)
    if (g.tag == group)
      if (const IppAttribute* attribute = g.Find(name)) return attribute;
  return nullptr;
}

IppGroup* IppMessage::FirstGroup(std::uint8_t tag) {
  for (IppGroup& group : groups)
    if (group.tag == tag) return &group;
  return nullptr;
}

IppGroup& IppMessage::AddGroup(std::uint8_t tag) { return groups.emplace_back(IppGroup{tag, {}}); }

void IppMessage::ReplaceInUris(const QByteArray& from, const QByteArray& to) {
  for (IppGroup& group : groups)
    for (IppAttribute& attribute : group.attributes)
      for (IppValue& value : attribute.values)
        if (value.tag == ipp_tag::kUri) value.bytes.replace(from, to);
}

bool DecodeIpp(const QByteArray& bytes, IppMessage& message, qsizetype& dataStart) {
  QDataStream in(bytes);
  in >> message.major >> message.minor >> message.code >> message.requestId;
  message.groups.clear();
  IppAttribute* current = nullptr;
  while (in.status() == QDataStream::Ok) {
    std::uint8_t tag = 0;
    in >> tag;
    if (in.status() != QDataStream::Ok) return false;
    if (tag == ipp_tag::kEnd) {
      dataStart = in.device()->pos();
      return true;
    }
    if (tag < 0x10) {
      message.AddGroup(tag);
      current = nullptr;
      continue;
    }
    quint16 nameLength = 0, valueLength = 0;
    in >> nameLength;
    QByteArray name(nameLength, '\0');
    if (in.readRawData(name.data(), nameLength) != nameLength) return false;
    in >> valueLength;
    QByteArray value(valueLength, '\0');
    if (in.readRawData(value.data(), valueLength) != valueLength) return false;
    if (message.groups.empty()) return false;
    if (nameLength > 0) {
      current = &message.groups.back().attributes.emplace_back(IppAttribute{name, {}});
    } else if (!current) {
      return false;
    }
    current->values.push_back({tag, value});
  }
  return false;
}

QByteArray EncodeIpp(const IppMessage& message) {
  QByteArray bytes;
  QDataStream out(&bytes, QIODevice::WriteOnly);
  out << message.major << message.minor << message.code << message.requestId;
  const auto field = [&](const QByteArray& text) {
    out << static_cast<quint16>(text.size());
    out.writeRawData(text.constData(), static_cast<int>(text.size()));
  };
  for (const IppGroup& group : message.groups) {
    out << group.tag;
    for (const IppAttribute& attribute : group.attributes)
      for (std::size_t i = 0; i < attribute.values.size(); ++i) {
        out << attribute.values[i].tag;
        field(i == 0 ? attribute.name : QByteArray());
        field(attribute.values[i].bytes);
      }
  }
  out << ipp_tag::kEnd;
  return bytes;
}

}  // namespace skellion_ipp
