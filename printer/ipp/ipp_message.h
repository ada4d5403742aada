// One IPP request or response as the printer's front reads and writes it,
// owning the library's message. Encoding and decoding are the library's, so
// a message relayed from the printer's server comes out as it went in,
// collections and all.
#pragma once

#include <cups/ipp.h>

#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace skellion_ipp {

class IppMessage {
 public:
  // An answer to request with that status: its version and request id, and
  // no attributes yet.
  IppMessage(const IppMessage& request, ipp_status_t status);
  IppMessage(const IppMessage& other);
  IppMessage(IppMessage&&) noexcept = default;
  IppMessage& operator=(IppMessage&&) noexcept = default;

  // None for bytes that are no whole message; the document data, which
  // follows the attributes in a request, starts at dataStart.
  static std::optional<IppMessage> Decode(const QByteArray& bytes, qsizetype& dataStart);
  // None when the message cannot be written whole (a value too long).
  std::optional<QByteArray> Encode() const;

  ipp_t* get() const { return ipp_.get(); }
  // The operation of a request, the status of a response.
  int Code() const { return ippGetOperation(get()); }
  bool HasGroup(ipp_tag_t group) const;
  // The first attribute of that name in a group of that tag (null for none).
  ipp_attribute_t* Find(ipp_tag_t group, const char* name) const;
  // The attribute's first value as text (empty for none or no text).
  QString Text(ipp_tag_t group, const char* name) const;
  // The attribute's first value as an integer or enum (none for another).
  std::optional<int> Integer(ipp_tag_t group, const char* name) const;
  // The attribute's values become the one given, or the attribute is added
  // (at the message's end, where a printer's answer has its printer group).
  void SetInteger(ipp_tag_t group, ipp_tag_t valueTag, const char* name, int value);
  void SetKeyword(ipp_tag_t group, const char* name, const char* value);
  // Keeps the attribute's values, of text or integers, that keep holds for
  // by their index, in order; none kept leaves no attribute.
  void KeepValues(ipp_attribute_t* attribute, const std::function<bool(int)>& keep);
  // Every uri value holding from holds to instead, in collections too.
  void ReplaceInUris(const QByteArray& from, const QByteArray& to);

 private:
  struct Delete {
    void operator()(ipp_t* ipp) const { ippDelete(ipp); }
  };
  explicit IppMessage(ipp_t* ipp) : ipp_(ipp) {}

  std::unique_ptr<ipp_t, Delete> ipp_;
};

}  // namespace skellion_ipp
