// Replies of the connection-key manager as the client reads them: results
// in place or by reference, whatever their names, complex values field by
// field, arrays by their announced count and positions, typed booleans,
// and faults.
#include <gtest/gtest.h>

#include <string>

#include "server/ckm/ckm_messages.h"

namespace {

// Bound to the prefix t by Envelope and passed as the entity namespace by ReadAs, so "t:Site" in a
// test names an expected item type.
constexpr char kTypes[] = "urn:test:entities";

// Declares the prefixes the test bodies use, so that a prefix missing here, such as "other", is
// truly undeclared.
std::string Envelope(const std::string& body) {
  return std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>") +
         "<soapenv:Envelope xmlns:soapenv=\"http://schemas.xmlsoap.org/soap/envelope/\" "
         "xmlns:soapenc=\"http://schemas.xmlsoap.org/soap/encoding/\" "
         "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
         "xmlns:t=\"" +
         kTypes + "\"><soapenv:Body>" + body + "</soapenv:Body></soapenv:Envelope>";
}

// What is given as after lands behind the response element but still inside the body, where
// ReplyReader looks for the targets of references.
std::string Response(const std::string& operation, const std::string& inner, const std::string& after = "") {
  return Envelope("<ns1:" + operation + "Response xmlns:ns1=\"urn:quillory\">" + inner + "</ns1:" + operation +
                  "Response>" + after);
}

// Keeps the return code together with both output objects, so that a test can check a fault and
// its code from one call.
struct Read {
  int code;
  CkmResult result;
  CkmFault fault;
};

Read ReadAs(const std::string& body, const std::string& operation, CkmResultKind kind) {
  Read read;
  read.code = ReadCkmReply(body, operation, kind, kTypes, read.result, read.fault);
  return read;
}

// Used both in place and in a referred element, so the two forms are bound to give equal sessions.
constexpr char kSessionFields[] =
    "<sessionId xsi:type=\"xsd:string\">S1</sessionId><email xsi:type=\"xsd:string\">ann@example.test</email>"
    "<name xsi:type=\"xsd:string\">Ann</name><isAdmin xsi:type=\"xsd:boolean\">true</isAdmin>"
    "<needKeyDigest xsi:type=\"xsd:boolean\">false</needKeyDigest>";

TEST(CkmReplyTest, AResultIsReadWhateverItsNameInPlaceOrByReference) {
  // The extra element stands behind the value and must not disturb it, because the first child is
  // the one read.
  const Read inPlace = ReadAs(Response("login", std::string("<loginReturn xsi:type=\"t:LoginSession\">") +
                                                    kSessionFields + "</loginReturn><extra>skipped</extra>"),
                              "login", CkmResultKind::kLoginSession);
  // The unknown element has no id and so is no target; the reference has to find the multiRef
  // behind it.
  const Read referred = ReadAs(Response("login", "<loginReturn href=\"#id0\"/>",
                                        "<unknown xsi:type=\"t:Nothing\"><a/></unknown>"
                                        "<multiRef id=\"id0\" xsi:type=\"t:LoginSession\">" +
                                            std::string(kSessionFields) + "</multiRef>"),
                               "login", CkmResultKind::kLoginSession);
  for (const Read& read : {inPlace, referred}) {
    ASSERT_EQ(read.code, kCkmOk);
    ASSERT_TRUE(read.result.session);
    EXPECT_EQ(read.result.session->sessionId, "S1");
    EXPECT_EQ(read.result.session->email, "ann@example.test");
    EXPECT_EQ(read.result.session->name, "Ann");
    EXPECT_EQ(read.result.session->isAdmin, true);
    EXPECT_EQ(read.result.session->needKeyDigest, false);
  }
  // No element carries this id, so following the reference fails instead of giving an empty
  // session.
  EXPECT_EQ(ReadAs(Response("login", "<r href=\"#gone\"/>"), "login", CkmResultKind::kLoginSession).code,
            kCkmMissingId);
}

TEST(CkmReplyTest, SitesFillTheirFieldsInAnyOrderAndArraysFollowTheirCount) {
  // The fields come in another order than the reader lists them, and the second url must not
  // replace the first.
  const std::string site =
      "<item><url xsi:type=\"xsd:string\">http://a.test/</url><siteId xsi:type=\"xsd:string\">7</siteId>"
      "<connectionKeyXml xsi:type=\"xsd:string\">&lt;key/&gt;</connectionKeyXml><url>second</url></item>";
  // Three sites are announced and two sent: the second is empty as sent, the third is created from
  // the count and stays empty.
  const Read counted =
      ReadAs(Response("getAllConnectionKeys",
                      "<r xsi:type=\"soapenc:Array\" soapenc:arrayType=\"t:Site[3]\">" + site + "<item/></r>"),
             "getAllConnectionKeys", CkmResultKind::kSites);
  ASSERT_EQ(counted.code, kCkmOk);
  ASSERT_EQ(counted.result.sites->items.size(), 3u);
  EXPECT_EQ(counted.result.sites->items[0].url, "http://a.test/");
  EXPECT_EQ(counted.result.sites->items[0].siteId, "7");
  EXPECT_EQ(counted.result.sites->items[0].connectionKeyXml, "<key/>");
  EXPECT_FALSE(counted.result.sites->items[2].url);

  // Without an arrayType there is no count, so the length is simply the number of children.
  const Read uncounted = ReadAs(Response("getAllConnectionKeys", "<r>" + site + site + "</r>"), "getAllConnectionKeys",
                                CkmResultKind::kSites);
  ASSERT_EQ(uncounted.code, kCkmOk);
  EXPECT_EQ(uncounted.result.sites->items.size(), 2u);

  // Announced are 3 sites from offset 1, which leaves two places. The full site takes index 0; the
  // empty item at position 1 then lands on 1 - 1 = 0 as well and replaces it.
  const Read offset =
      ReadAs(Response("getAllConnectionKeys", "<r soapenc:arrayType=\"t:Site[3]\" soapenc:offset=\"[1]\">" + site +
                                                  "<item soapenc:position=\"[1]\"/></r>"),
             "getAllConnectionKeys", CkmResultKind::kSites);
  ASSERT_EQ(offset.code, kCkmOk);
  EXPECT_EQ(offset.result.sites->offset, 1);
  ASSERT_EQ(offset.result.sites->items.size(), 2u);
  EXPECT_FALSE(offset.result.sites->items[0].url) << "the positioned item came in place of the first";

  // Position 7 lies outside the three announced places, which is an error, whereas surplus items
  // without a position are merely passed over.
  const Read outside = ReadAs(
      Response("getAllConnectionKeys", "<r soapenc:arrayType=\"t:Site[3]\"><item soapenc:position=\"[7]\"/></r>"),
      "getAllConnectionKeys", CkmResultKind::kSites);
  EXPECT_EQ(outside.code, kCkmArrayBounds);

  // The list is reached by reference, which is what makes its item type count: User is named where
  // Site is expected.
  const Read wrongItems = ReadAs(Response("getAllConnectionKeys", "<r href=\"#a\"/>",
                                          "<list id=\"a\" soapenc:arrayType=\"t:User[1]\"><item/></list>"),
                                 "getAllConnectionKeys", CkmResultKind::kSites);
  EXPECT_EQ(wrongItems.code, kCkmTypeMismatch);
}

TEST(CkmReplyTest, BooleansTakeWordsAndNumbersButNoOtherType) {
  struct Case {
    const char* result;
    int code;
    std::optional<bool> value;
  };
  // Untyped words pass, but a declared string does not, even when its text reads true. The last
  // case has no value element at all, which is success with an unset flag.
  const Case cases[] = {
      {"<r xsi:type=\"xsd:boolean\">1</r>", kCkmOk, true},
      {"<r xsi:type=\"xsd:boolean\">0</r>", kCkmOk, false},
      {"<r>true</r>", kCkmOk, true},
      {"<r xsi:type=\"xsd:boolean\">yes</r>", kCkmTypeMismatch, std::nullopt},
      {"<r xsi:type=\"xsd:string\">true</r>", kCkmTypeMismatch, std::nullopt},
      {"", kCkmOk, std::nullopt},
  };
  for (const Case& c : cases) {
    const Read read = ReadAs(Response("canLogin", c.result), "canLogin", CkmResultKind::kBoolean);
    EXPECT_EQ(read.code, c.code) << c.result;
    // After an error the code alone is compared, as no flag was read.
    if (c.code == kCkmOk) {
      EXPECT_EQ(read.result.flag, c.value) << c.result;
    }
  }
}

TEST(CkmReplyTest, FaultsGiveTheirCodesAndTexts) {
  struct Case {
    const char* code;
    int result;
  };
  // The dotted code keeps its whole local part and so matches no known name. The prefix "other" is
  // not declared, so that code is not in the envelope namespace.
  const Case cases[] = {
      {"soapenv:Server", kCkmServerFault},
      {"soapenv:Client", kCkmClientFault},
      {"soapenv:Server.userException", kCkmOtherFault},
      {"other:Server", kCkmOtherFault},
  };
  for (const Case& c : cases) {
    // The detail text sits one level deeper, in d, and must still come out as plain "why".
    const Read read = ReadAs(Envelope(std::string("<soapenv:Fault><faultcode>") + c.code +
                                      "</faultcode><faultstring>No Session Validation here</faultstring>"
                                      "<detail><d>why</d></detail></soapenv:Fault>"),
                             "getSiteUsers", CkmResultKind::kSiteUsers);
    EXPECT_EQ(read.code, c.result) << c.code;
    EXPECT_EQ(read.fault.string, "No Session Validation here");
    EXPECT_EQ(read.fault.detail, "why");
  }
  // The SOAP 1.2 form nests its code and reason one level deeper and says Receiver where 1.1 says
  // Server. The operation and kind do not matter, as a fault is recognised first.
  const Read soap12 = ReadAs(
      "<e:Envelope xmlns:e=\"http://www.w3.org/2003/05/soap-envelope\"><e:Body><e:Fault><e:Code><e:Value>e:Receiver"
      "</e:Value></e:Code><e:Reason><e:Text>down</e:Text></e:Reason></e:Fault></e:Body></e:Envelope>",
      "getVersion", CkmResultKind::kText);
  EXPECT_EQ(soap12.code, kCkmServerFault);
  EXPECT_EQ(soap12.fault.string, "down");
}

TEST(CkmReplyTest, ADocumentThatIsNoAnswerIsAnError) {
  struct Case {
    std::string body;
    int code;
  };
  // The cases fail one step later each time: no text, unclosed XML, a root that is no envelope,
  // the answer to another operation, and the right name in a foreign namespace. The last stops at
  // its header before the empty body is looked at.
  const Case cases[] = {
      {"", kCkmConnectionEnded},
      {"<html>", kCkmSyntaxError},
      {"<html/>", kCkmVersionMismatch},
      {Response("login", ""), kCkmTagMismatch},
      {Envelope("<ns1:getVersionResponse xmlns:ns1=\"urn:other\"/>"), kCkmTagMismatch},
      {"<e:Envelope xmlns:e=\"http://schemas.xmlsoap.org/soap/envelope/\"><e:Header><h e:mustUnderstand=\"1\"/>"
       "</e:Header><e:Body/></e:Envelope>",
       kCkmMustUnderstand},
  };
  for (const Case& c : cases) EXPECT_EQ(ReadAs(c.body, "getVersion", CkmResultKind::kText).code, c.code) << c.body;
  // An answer without a value is a success with no text, unlike the empty body above.
  const Read empty = ReadAs(Response("getVersion", ""), "getVersion", CkmResultKind::kText);
  EXPECT_EQ(empty.code, kCkmOk);
  EXPECT_FALSE(empty.result.text);
}

}  // namespace
