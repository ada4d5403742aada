// The printer front's IPP messages: what it relays from the printer's server
// comes out byte for byte as it came in, and a message cut short is no
// message.
#include "printer/ipp/ipp_message.h"

#include <gtest/gtest.h>

namespace skellion_ipp {
namespace {

// A value on the wire: tag, name and value, each length first.
QByteArray Wire(std::uint8_t tag, const QByteArray& name, const QByteArray& value) {
  QByteArray bytes(1, static_cast<char>(tag));
  for (const QByteArray& field : {name, value}) {
    bytes += static_cast<char>(field.size() >> 8);
    bytes += static_cast<char>(field.size() & 0xFF);
    bytes += field;
  }
  return bytes;
}

// A Get-Printer-Attributes answer with a collection (its members follow the
// attribute that opens it, each without a name of its own) and a 1setOf.
QByteArray PrinterAnswer() {
  return QByteArray("\x02\x00\x00\x00\x00\x00\x00\x07\x01", 9) +
         Wire(ipp_tag::kCharset, "attributes-charset", "utf-8") +
         Wire(ipp_tag::kLanguage, "attributes-natural-language", "en") + QByteArray(1, ipp_tag::kPrinter) +
         Wire(0x34, "media-col-default", {}) + Wire(0x4A, {}, "media-size") + Wire(0x34, {}, {}) +
         Wire(0x4A, {}, "x-dimension") + Wire(ipp_tag::kInteger, {}, QByteArray("\x00\x00\x52\x08", 4)) +
         Wire(0x37, {}, {}) + Wire(0x37, {}, {}) +
         Wire(ipp_tag::kUri, "printer-uri-supported", "ipp://localhost:9001/ipp/print") +
         Wire(ipp_tag::kUri, {}, "ipps://localhost:9001/ipp/print") + QByteArray(1, ipp_tag::kEnd);
}

TEST(IppMessageTest, ARelayedAnswerComesOutAsItCameIn) {
  IppMessage message;
  qsizetype dataStart = 0;
  ASSERT_TRUE(DecodeIpp(PrinterAnswer() + "%PDF", message, dataStart));
  EXPECT_EQ(message.requestId, 7u);
  EXPECT_EQ(dataStart, PrinterAnswer().size()) << "the document follows the attributes";
  const IppAttribute* collection = message.Find(ipp_tag::kPrinter, "media-col-default");
  ASSERT_NE(collection, nullptr);
  EXPECT_EQ(collection->values.size(), 7u);
  EXPECT_EQ(EncodeIpp(message), PrinterAnswer());
  message.ReplaceInUris("localhost:9001/", "localhost:631/");
  EXPECT_EQ(message.Find(ipp_tag::kPrinter, "printer-uri-supported")->values[1].bytes,
            "ipps://localhost:631/ipp/print");
}

TEST(IppMessageTest, AMessageCutShortIsNone) {
  const QByteArray whole = PrinterAnswer();
  for (qsizetype length = 0; length < whole.size(); ++length) {
    IppMessage message;
    qsizetype dataStart = 0;
    EXPECT_FALSE(DecodeIpp(whole.left(length), message, dataStart)) << length;
  }
}

}  // namespace
}  // namespace skellion_ipp
