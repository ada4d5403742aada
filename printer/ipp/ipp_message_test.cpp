// The printer front's IPP messages: what it relays from the printer's server
// comes out byte for byte as it came in, and a message cut short is no
// message.
#include "printer/ipp/ipp_message.h"

#include <gtest/gtest.h>

namespace skellion_ipp {
namespace {

// A value on the wire: tag, name and value, each length first.
QByteArray Wire(ipp_tag_t tag, const QByteArray& name, const QByteArray& value) {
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
  return QByteArray("\x02\x00\x00\x00\x00\x00\x00\x07\x01", 9) + Wire(IPP_TAG_CHARSET, "attributes-charset", "utf-8") +
         Wire(IPP_TAG_LANGUAGE, "attributes-natural-language", "en") + QByteArray(1, IPP_TAG_PRINTER) +
         Wire(IPP_TAG_BEGIN_COLLECTION, "media-col-default", {}) + Wire(IPP_TAG_MEMBERNAME, {}, "media-size") +
         Wire(IPP_TAG_BEGIN_COLLECTION, {}, {}) + Wire(IPP_TAG_MEMBERNAME, {}, "x-dimension") +
         Wire(IPP_TAG_INTEGER, {}, QByteArray("\x00\x00\x52\x08", 4)) + Wire(IPP_TAG_END_COLLECTION, {}, {}) +
         Wire(IPP_TAG_END_COLLECTION, {}, {}) +
         Wire(IPP_TAG_URI, "printer-uri-supported", "ipp://localhost:9001/ipp/print") +
         Wire(IPP_TAG_URI, {}, "ipps://localhost:9001/ipp/print") + QByteArray(1, IPP_TAG_END);
}

TEST(IppMessageTest, ARelayedAnswerComesOutAsItCameIn) {
  qsizetype dataStart = 0;
  std::optional<IppMessage> message = IppMessage::Decode(PrinterAnswer() + "%PDF", dataStart);
  ASSERT_TRUE(message);
  EXPECT_EQ(ippGetRequestId(message->get()), 7);
  EXPECT_EQ(dataStart, PrinterAnswer().size()) << "the document follows the attributes";
  ipp_attribute_t* collection = message->Find(IPP_TAG_PRINTER, "media-col-default");
  ASSERT_NE(collection, nullptr);
  ipp_attribute_t* size = ippFindAttribute(ippGetCollection(collection, 0), "media-size", IPP_TAG_BEGIN_COLLECTION);
  ASSERT_NE(size, nullptr);
  EXPECT_EQ(ippGetInteger(ippFindAttribute(ippGetCollection(size, 0), "x-dimension", IPP_TAG_INTEGER), 0), 21000);
  EXPECT_EQ(message->Encode(), std::optional<QByteArray>(PrinterAnswer()));
  message->ReplaceInUris("localhost:9001/", "localhost:631/");
  EXPECT_STREQ(ippGetString(message->Find(IPP_TAG_PRINTER, "printer-uri-supported"), 1, nullptr),
               "ipps://localhost:631/ipp/print");
}

TEST(IppMessageTest, AMessageCutShortIsNone) {
  const QByteArray whole = PrinterAnswer();
  for (qsizetype length = 0; length < whole.size(); ++length) {
    qsizetype dataStart = 0;
    EXPECT_FALSE(IppMessage::Decode(whole.left(length), dataStart)) << length;
  }
}

// Kept values stay in order, the last one among them.
TEST(IppMessageTest, ValuesAreKeptInOrderOrTheAttributeGoes) {
  const struct {
    std::vector<bool> kept;
    const char* values;
  } cases[] = {
      {{true, false, true}, "ipp://a,ipp://c"}, {{false, false, true}, "ipp://c"},
      {{true, true, false}, "ipp://a,ipp://b"}, {{true, true, true}, "ipp://a,ipp://b,ipp://c"},
      {{false, false, false}, nullptr},
  };
  for (const auto& row : cases) {
    qsizetype dataStart = 0;
    std::optional<IppMessage> message = IppMessage::Decode(
        QByteArray("\x02\x00\x00\x00\x00\x00\x00\x01", 8) + QByteArray(1, IPP_TAG_PRINTER) +
            Wire(IPP_TAG_URI, "printer-uri-supported", "ipp://a") + Wire(IPP_TAG_URI, {}, "ipp://b") +
            Wire(IPP_TAG_URI, {}, "ipp://c") + QByteArray(1, IPP_TAG_END),
        dataStart);
    ASSERT_TRUE(message);
    message->KeepValues(message->Find(IPP_TAG_PRINTER, "printer-uri-supported"),
                        [&](int i) { return row.kept[static_cast<std::size_t>(i)]; });
    ipp_attribute_t* uris = message->Find(IPP_TAG_PRINTER, "printer-uri-supported");
    if (!row.values) {
      EXPECT_EQ(uris, nullptr);
      continue;
    }
    ASSERT_NE(uris, nullptr) << row.values;
    char text[128];
    ippAttributeString(uris, text, sizeof text);
    EXPECT_STREQ(text, row.values);
  }
}

}  // namespace
}  // namespace skellion_ipp
