/*
 * Wraps one CUPS ipp_t so that a message can be decoded from bytes, looked into, edited and
 * encoded again. Decode fills a fresh message through ReadFrom, and Encode writes it out through
 * AppendTo. The readers and setters locate their attribute with Find, which narrows the library's
 * search by name to one group. Searches and walks keep their place inside the ipp_t itself, so one
 * must not be started in the middle of another on the same message.
 */
#include "printer/ipp/ipp_message.h"

#include <QBuffer>

namespace skellion_ipp {
namespace {

ssize_t ReadFrom(void* context, ipp_uchar_t* buffer, size_t length) {
  return static_cast<QBuffer*>(context)->read(reinterpret_cast<char*>(buffer), static_cast<qint64>(length));
}

ssize_t AppendTo(void* context, ipp_uchar_t* buffer, size_t length) {
  static_cast<QByteArray*>(context)->append(reinterpret_cast<const char*>(buffer), static_cast<qsizetype>(length));
  return static_cast<ssize_t>(length);
}

// Operation and status share one field in the library, so this carries a response's status too.
// The answering constructor then overwrites it with its own.
void CopyHead(ipp_t* to, ipp_t* from) {
  int minor = 0;
  const int major = ippGetVersion(from, &minor);
  ippSetVersion(to, major, minor);
  ippSetOperation(to, ippGetOperation(from));
  ippSetRequestId(to, ippGetRequestId(from));
}

void ReplaceIn(ipp_t* ipp, const QByteArray& from, const QByteArray& to) {
  for (ipp_attribute_t* attribute = ippFirstAttribute(ipp); attribute; attribute = ippNextAttribute(ipp))
    for (int i = 0; i < ippGetCount(attribute); ++i) {
      if (ippGetValueTag(attribute) == IPP_TAG_BEGIN_COLLECTION) {
        // The walk over a collection's members keeps a place of its own.
        ReplaceIn(ippGetCollection(attribute, i), from, to);
      } else if (ippGetValueTag(attribute) == IPP_TAG_URI) {
        // A copy of the value, since replace works in place and the library's string is const.
        QByteArray uri(ippGetString(attribute, i, nullptr));
        if (uri.contains(from)) ippSetString(ipp, &attribute, i, uri.replace(from, to).constData());
      }
    }
}

}  // namespace

IppMessage::IppMessage(const IppMessage& request, ipp_status_t status) : ipp_(ippNew()) {
  CopyHead(get(), request.get());
  ippSetStatusCode(get(), status);
}

// The 0 asks the library for a deep copy, so either message can be edited or destroyed without
// touching the other.
IppMessage::IppMessage(const IppMessage& other) : ipp_(ippNew()) {
  CopyHead(get(), other.get());
  ippCopyAttributes(get(), other.get(), 0, nullptr, nullptr);
}

std::optional<IppMessage> IppMessage::Decode(const QByteArray& bytes, qsizetype& dataStart) {
  IppMessage message(ippNew());
  QBuffer source;
  source.setData(bytes);
  source.open(QIODevice::ReadOnly);
  // Read blocking, the callback's end of bytes is the message's end; the
  // library reads no further than the attributes' end.
  if (ippReadIO(&source, ReadFrom, 1, nullptr, message.get()) != IPP_STATE_DATA) return std::nullopt;
  // Set on success alone. The buffer then stands just past the attributes' end, so with "%PDF"
  // after them four bytes remain.
  dataStart = source.pos();
  return message;
}

std::optional<QByteArray> IppMessage::Encode() const {
  QByteArray bytes;
  // A decoded message is left in the data state, from which the library would write nothing. Going
  // back to idle makes it write from the header on, and lets Encode be called again.
  ippSetState(get(), IPP_STATE_IDLE);
  if (ippWriteIO(&bytes, AppendTo, 1, nullptr, get()) == IPP_STATE_ERROR) return std::nullopt;
  return bytes;
}

bool IppMessage::HasGroup(ipp_tag_t group) const {
  for (ipp_attribute_t* attribute = ippFirstAttribute(get()); attribute; attribute = ippNextAttribute(get()))
    if (ippGetGroupTag(attribute) == group) return true;
  return false;
}

ipp_attribute_t* IppMessage::Find(ipp_tag_t group, const char* name) const {
  // Tag zero matches a value of whatever type. The same name may stand in several groups, so the
  // search goes on until the group fits.
  ipp_attribute_t* attribute = ippFindAttribute(get(), name, IPP_TAG_ZERO);
  while (attribute && ippGetGroupTag(attribute) != group) attribute = ippFindNextAttribute(get(), name, IPP_TAG_ZERO);
  return attribute;
}

QString IppMessage::Text(ipp_tag_t group, const char* name) const {
  ipp_attribute_t* attribute = Find(group, name);
  return QString::fromUtf8(attribute ? ippGetString(attribute, 0, nullptr) : nullptr);
}

std::optional<int> IppMessage::Integer(ipp_tag_t group, const char* name) const {
  ipp_attribute_t* attribute = Find(group, name);
  if (!attribute || (ippGetValueTag(attribute) != IPP_TAG_INTEGER && ippGetValueTag(attribute) != IPP_TAG_ENUM))
    return std::nullopt;
  return ippGetInteger(attribute, 0);
}

void IppMessage::SetInteger(ipp_tag_t group, ipp_tag_t valueTag, const char* name, int value) {
  // Deleting first drops a whole list of old values and lets the new one have another type.
  if (ipp_attribute_t* attribute = Find(group, name)) ippDeleteAttribute(get(), attribute);
  ippAddInteger(get(), group, valueTag, name, value);
}

void IppMessage::SetKeyword(ipp_tag_t group, const char* name, const char* value) {
  if (ipp_attribute_t* attribute = Find(group, name)) ippDeleteAttribute(get(), attribute);
  ippAddString(get(), group, IPP_TAG_KEYWORD, name, nullptr, value);
}

void IppMessage::KeepValues(ipp_attribute_t* attribute, const std::function<bool(int)>& keep) {
  // The library deletes no values that end an attribute (the installed one
  // holds element + count short of the count), so the kept values are moved
  // to the end, last first, and those before them deleted.
  const int count = ippGetCount(attribute);
  const bool text = ippGetString(attribute, 0, nullptr) != nullptr;
  int to = count;
  // Keeping the first and third of a, b, c: c stays at 2, a is copied to 1, giving a, a, c, and
  // deleting the value before index 1 leaves a, c. Since to never falls below from, no value is
  // overwritten before it has been read.
  for (int from = count - 1; from >= 0; --from) {
    if (!keep(from) || --to == from) continue;
    if (text)
      ippSetString(get(), &attribute, to, QByteArray(ippGetString(attribute, from, nullptr)).constData());
    else
      ippSetInteger(get(), &attribute, to, ippGetInteger(attribute, from));
  }
  if (to == count)
    ippDeleteAttribute(get(), attribute);
  else if (to > 0)
    ippDeleteValues(get(), &attribute, 0, to);
}

void IppMessage::ReplaceInUris(const QByteArray& from, const QByteArray& to) { ReplaceIn(get(), from, to); }

}  // namespace skellion_ipp
