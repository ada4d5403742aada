// The notification service's wire: requests as the loopback service reads
// them (names resolved, not bytes), and the results of the replies it is
// scripted to give, plain and over TLS.
#include "server/notification/notification_call.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "server/notification/soap_test_service.h"

namespace {

using notification_testing::LoopbackSoapService;
using notification_testing::ScriptedReply;

const std::string kNs = NotificationServiceNamespace("notify.example.test");
// Names are compared in the form "{namespace}name", so the tests hold whatever prefixes the
// request uses.
const std::string kCn = "{" + kNs + "}";
// Leaves the envelope and the body open. A reply built on it has to end with kEnvelopeEnd to be
// well-formed.
constexpr char kEnvelopeTag[] =
    "<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\"><SOAP-ENV:Body>";
constexpr char kEnvelopeEnd[] = "</SOAP-ENV:Body></SOAP-ENV:Envelope>";

// All addresses of a location come from the one item, so "images/a.png" gives a web address and an
// FTP path ending in it.
NotificationLocation Place(const std::string& item) {
  return {"http://www.example.test/", "http://www.example.test/" + item, "ftp://ftp.example.test/www/" + item};
}

// Only the operation varies. The tests add or replace the parts they are about.
NotificationMessage Message(const std::string& operation) {
  NotificationMessage message;
  message.operation = operation;
  message.location = Place("news/page.htm");
  message.user = {"Ann Lee", "ann@example.test", "ALee"};
  return message;
}

// The tree lines of a location or user element under a parent path.
std::vector<std::string> Fields(const std::string& path, const NotificationLocation& at) {
  // The order matters, since the trees are compared line by line as vectors: site, item address,
  // then path.
  return {path + "/" + kCn + "siteURI=" + at.siteURI, path + "/" + kCn + "itemURI=" + at.itemURI,
          path + "/" + kCn + "itemPath=" + at.itemPath};
}
std::vector<std::string> Fields(const std::string& path, const NotificationUser& user) {
  return {path + "/" + kCn + "username=" + user.username, path + "/" + kCn + "email=" + user.email,
          path + "/" + kCn + "clientID=" + user.clientID};
}
void Append(std::vector<std::string>& lines, const std::vector<std::string>& more) {
  lines.insert(lines.end(), more.begin(), more.end());
}

class NotificationCallTest : public ::testing::Test {
 protected:
  // The default login is what the expected Authorization value further down encodes, so the two
  // change together.
  int Call(const NotificationMessage& message, const std::string& user = "ann", const std::string& password = "pw") {
    NotificationEndpoint endpoint;
    endpoint.address = service_.address();
    endpoint.user = user;
    endpoint.password = password;
    return CallNotificationService(endpoint, message, kNs);
  }
  // The head of a request's tree: its operation element with location and
  // user.
  std::vector<std::string> Head(const NotificationMessage& message) {
    const std::string op = "/" + kCn + message.operation;
    // The id on the body comes first in every request, and takes number 0 of the ids.
    std::vector<std::string> lines = {"body@id=_0"};
    Append(lines, Fields(op + "/" + kCn + "location", message.location));
    Append(lines, Fields(op + "/" + kCn + "user", message.user));
    return lines;
  }

  // Each test gets a new fixture and so its own service, which means that the recorded requests
  // are those of that test alone.
  LoopbackSoapService service_{kNs};
};

// Four calls cover the shapes of a request: the plain one, one with a list of dependents, one with
// the optional parts of "sendForReview", and one whose item address and path share a value. They
// are recorded in the order of the calls and checked by index.
TEST_F(NotificationCallTest, RequestsCarryTheirPartsActionAndLogin) {
  NotificationMessage bare = Message("publish");
  NotificationMessage withDependents = Message("publish");
  // The second name holds spaces and an ampersand, which must come back unchanged after being
  // written as XML.
  withDependents.dependents = {Place("images/a.png"), Place("images/b & c.gif")};
  NotificationMessage review = Message("sendForReview");
  review.draftLocation = Place("news/page.htm");
  review.recipients = {{"Bob", "bob@example.test", "Bob"}};
  // Set to an empty text and not left alone. The element is expected here, while the "publish"
  // requests must have none.
  review.comments = "";
  NotificationMessage test = Message("test");
  // The item address and the path are both empty, and the flag below makes the path a reference to
  // the address.
  test.location = {"http://www.example.test/", "", ""};
  test.itemPathIsItemURI = true;

  ASSERT_EQ(Call(bare), kNotifyOk);
  ASSERT_EQ(Call(withDependents), kNotifyOk);
  // The only call with an empty login, which the loop at the end tells apart by its index 2.
  ASSERT_EQ(Call(review, "", ""), kNotifyOk);
  ASSERT_EQ(Call(test), kNotifyOk);
  const auto requests = service_.Requests();
  // Stops the test here if a request is absent, as the indexing below relies on all four.
  ASSERT_EQ(requests.size(), 4u);

  EXPECT_EQ(requests[0].tree, Head(bare)) << "no dependents element without dependents";

  std::vector<std::string> expected = Head(withDependents);
  const std::string list = "/" + kCn + "publish/" + kCn + "dependents";
  // The array type carries the number of elements, so the 2 has to match the two dependents set
  // above.
  expected.push_back(list + "@{http://schemas.xmlsoap.org/soap/encoding/}arrayType=" + kCn + "Location[2]");
  expected.push_back(list +
                     "@{http://www.w3.org/2001/XMLSchema-instance}type="
                     "{http://schemas.xmlsoap.org/soap/encoding/}Array");
  for (const NotificationLocation& dependent : withDependents.dependents) {
    // Each element of the array names its type before its fields.
    expected.push_back(list + "/" + kCn + "Location@{http://www.w3.org/2001/XMLSchema-instance}type=" + kCn +
                       "Location");
    Append(expected, Fields(list + "/" + kCn + "Location", dependent));
  }
  EXPECT_EQ(requests[1].tree, expected);

  expected = Head(review);
  const std::string op = "/" + kCn + "sendForReview";
  Append(expected, Fields(op + "/" + kCn + "draftLocation", *review.draftLocation));
  expected.push_back(op + "/" + kCn + "recipients@{http://schemas.xmlsoap.org/soap/encoding/}arrayType=" + kCn +
                     "User[1]");
  expected.push_back(op + "/" + kCn +
                     "recipients@{http://www.w3.org/2001/XMLSchema-instance}type="
                     "{http://schemas.xmlsoap.org/soap/encoding/}Array");
  expected.push_back(op + "/" + kCn + "recipients/" + kCn +
                     "User@{http://www.w3.org/2001/XMLSchema-instance}type=" + kCn + "User");
  Append(expected, Fields(op + "/" + kCn + "recipients/" + kCn + "User", review.recipients[0]));
  // The line ends after the equals sign because the element is there with no text.
  expected.push_back(op + "/" + kCn + "comments=");
  EXPECT_EQ(requests[2].tree, expected) << "an empty comment is still sent";

  const std::string location = "/" + kCn + "test/" + kCn + "location";
  // The address carries the id "_1" and the path refers to it with "#_1", so the value is written
  // once. Number 0 already belongs to the body.
  expected = {"body@id=_0",
              location + "/" + kCn + "siteURI=http://www.example.test/",
              location + "/" + kCn + "itemURI@id=_1",
              location + "/" + kCn + "itemURI=",
              location + "/" + kCn + "itemPath@href=#_1",
              location + "/" + kCn + "itemPath="};
  Append(expected, Fields("/" + kCn + "test/" + kCn + "user", test.user));
  EXPECT_EQ(requests[3].tree, expected) << "the empty item address is one value, referred to";

  // Listed in the order of the calls above, so that index i names the operation of request i.
  const char* operations[] = {"publish", "publish", "sendForReview", "test"};
  for (size_t i = 0; i < requests.size(); ++i) {
    EXPECT_EQ(requests[i].path, "/notify");
    EXPECT_EQ(requests[i].action, "\"" + kNs + "/" + operations[i] + "\"");
    EXPECT_EQ(requests[i].contentType, "text/xml; charset=utf-8");
    // "Og==" is the Base64 form of a lone colon, which is what remains of an empty user and
    // password. "YW5uOnB3" is "ann:pw".
    EXPECT_EQ(requests[i].authorization, i == 2 ? "Basic Og==" : "Basic YW5uOnB3") << "empty logins go as well";
  }
}

TEST_F(NotificationCallTest, RepliesGiveTheResultsOfTheServicesRuntime) {
  const std::string fault = std::string(kEnvelopeTag) +
                            "<SOAP-ENV:Fault><faultcode>%s</faultcode>"
                            "<faultstring>no</faultstring></SOAP-ENV:Fault>" +
                            kEnvelopeEnd;
  // Works on a copy, so the template keeps its "%s" for the next fault code.
  const auto withCode = [&](const std::string& code) {
    std::string body = fault;
    return body.replace(body.find("%s"), 2, code);
  };
  struct Case {
    ScriptedReply reply;
    int result;
  };
  // {op} stands for the operation of the call, here "edit". The two good replies differ in their
  // prefixes and both pass, while the right name in the namespace "urn:other" does not. Faults go
  // by the name after the colon: "Client" and "Sender" give the same result, and an unknown
  // "own:Busy" gives the general one. The SOAP 1.2 envelope counts as another version. 404 comes
  // back as the number itself, and 401 as kNotifyUnauthorized.
  const Case cases[] = {
      {{200, std::string(kEnvelopeTag) + "<x:{op}Response xmlns:x=\"" + kNs + "\"><ignored/></x:{op}Response>" +
                 kEnvelopeEnd},
       kNotifyOk},
      {{200, "<e:Envelope xmlns:e=\"http://schemas.xmlsoap.org/soap/envelope/\"><e:Body><{op}Response xmlns=\"" + kNs +
                 "\"/></e:Body></e:Envelope>"},
       kNotifyOk},
      {{200, std::string(kEnvelopeTag) + "<{op}Response xmlns=\"urn:other\"/>" + kEnvelopeEnd}, kNotifyTagMismatch},
      {{500, withCode("SOAP-ENV:Server")}, kNotifyServerFault},
      {{500, withCode("SOAP-ENV:Client")}, kNotifyClientFault},
      {{500, withCode("SOAP-ENV:Sender")}, kNotifyClientFault},
      {{500, withCode("own:Busy")}, kNotifyOtherFault},
      {{200, "<env:Envelope xmlns:env=\"http://www.w3.org/2003/05/soap-envelope\"><env:Body><{op}Response xmlns=\"" +
                 kNs + "\"/></env:Body></env:Envelope>"},
       kNotifyVersionMismatch},
      {{200,
        "<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\"><SOAP-ENV:Header>"
        "<h xmlns=\"urn:h\" SOAP-ENV:mustUnderstand=\"1\"/></SOAP-ENV:Header><SOAP-ENV:Body><{op}Response "
        "xmlns=\"" +
            kNs + "\"/>" + kEnvelopeEnd},
       kNotifyMustUnderstand},
      {{401, ""}, kNotifyUnauthorized},
      {{404, "<html/>"}, 404},
      {{200, "not xml"}, kNotifySyntaxError},
  };
  std::vector<ScriptedReply> replies;
  for (const Case& c : cases) replies.push_back(c.reply);
  // The whole script is handed over before the first call, one reply for each, so the loop below
  // has to call in the same order.
  service_.Script(replies);
  for (const Case& c : cases) EXPECT_EQ(Call(Message("edit")), c.result) << c.reply.body;
}

// The entity points back at the service that gives the reply, so a fetch of it would be recorded
// as a second request.
TEST_F(NotificationCallTest, AReplyNamingAnOutsideEntityFetchesNothing) {
  service_.Script(
      {{200, "<?xml version=\"1.0\"?><!DOCTYPE e [<!ENTITY x SYSTEM \"" + service_.address("/entity") + "\">]>" +
                 kEnvelopeTag + "<{op}Response xmlns=\"" + kNs + "\">&x;</{op}Response>" + kEnvelopeEnd}});
  // The result is left open on purpose: what counts is the number of requests.
  Call(Message("edit"));
  const auto requests = service_.Requests();
  ASSERT_EQ(requests.size(), 1u) << "the service heard the entity's fetch";
}

TEST_F(NotificationCallTest, AServerThatCannotBeFoundOrReachedGivesTheSocketResults) {
  NotificationEndpoint endpoint;
  // The top-level name "invalid" is reserved and does not resolve, so the lookup fails without
  // depending on a real host.
  endpoint.address = "http://no-such-host.invalid/notify";
  EXPECT_EQ(CallNotificationService(endpoint, Message("edit"), kNs), kNotifyHostNotFound);
  // Taken while the service still runs. Once it has stopped, the address is valid but nothing
  // listens there, which separates a refused connection from a failed lookup.
  endpoint.address = service_.address();
  service_.Stop();
  EXPECT_EQ(CallNotificationService(endpoint, Message("edit"), kNs), kNotifyConnectFailed);
}

TEST(NotificationTlsTest, ASelfSignedServiceIsTakenOnlyWithItsApprovedDigest) {
  LoopbackSoapService service(kNs, true);
  NotificationEndpoint endpoint;
  endpoint.address = service.address();
  // Has the length of a SHA-256 digest but is not the service's, so a filled list alone must not
  // be enough.
  endpoint.approvedCertificates = {std::string(64, '0')};
  EXPECT_EQ(CallNotificationService(endpoint, Message("edit"), kNs), kNotifyConnectFailed);
  EXPECT_TRUE(service.Requests().empty()) << "nothing went over the unverified connection";
  // A SHA-256 digest has 32 bytes, which makes 64 hexadecimal digits.
  ASSERT_EQ(service.fingerprint().size(), 64u);
  // Added behind the wrong digest, so the match must be found beyond the first entry.
  endpoint.approvedCertificates.push_back(service.fingerprint());
  EXPECT_EQ(CallNotificationService(endpoint, Message("edit"), kNs), kNotifyOk);
  // One request in all: the second call got through, and the refused one left no trace.
  EXPECT_EQ(service.Requests().size(), 1u);
}

}  // namespace
