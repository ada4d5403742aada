/*
 * Checks how library error numbers become the code and text of a site manager exception. Map sends
 * a number through FromVerIR with fixed context values, and the tests compare the result with
 * texts that the fixture looks up under the expected keys. One table covers the errors whose text
 * needs nothing from the site; cancellation, the host and login texts, a caller's message and the
 * plain constructors have tests of their own.
 */
#include "SiteManager/site_manager_exception.h"

#include <gtest/gtest.h>

#include "SiteFTP/definitions/site_info.h"
#include "SiteManager/site_texts_test_fixture.h"

namespace {

using SiteManagerErrors = SiteTextsTest;

// Sets only the two fields that the host and login texts are built from.
CSiteInfo Site(int accessKind, const char16_t* host) {
  CSiteInfo site;
  site.m_RemoteAccess.m_AccessType = accessKind;
  site.m_RemoteAccess.m_Host = host;
  return site;
}

// The operation, location, address, module and line are fixed here, and the table test expects
// these same values back. Without a site and message it shows the fallbacks.
CZSiteManagerException Map(int error, const CSiteInfo* site = nullptr, const CString& message = CString()) {
  return CZSiteManagerException::FromVerIR(NetOperationStatus(error), message, kSMOpQuery, kLocationLive,
                                           u"ftp://example.test/a.htm", site, u"LocationLive", 42);
}

TEST_F(SiteManagerErrors, EveryLibraryErrorMapsToItsCodeAndText) {
  const CSiteInfo ftp = Site(kAccessFTP, u"example.test");
  struct Case {
    int error;
    int code;
    const char16_t* key;  // null: the generic text
  };
  // Plain numbers instead of the enum names, so a renumbered library error or manager code fails
  // here. Errors 2, 3, 4 and 6 are left out because their texts follow other rules, tested below.
  const Case cases[] = {
      {0, 1, nullptr},
      {1, 7, u"sitemanager/errors/out of memory"},
      {5, 14, u"sitemanager/errors/service unavailable"},
      {7, 16, u"sitemanager/errors/server error"},
      {8, 16, u"sitemanager/errors/server error"},
      {9, 17, u"sitemanager/errors/connect error"},
      {10, 17, u"sitemanager/errors/connect error"},
      {11, 17, u"sitemanager/errors/connect error"},
      {12, 6, u"sitemanager/errorcode/550"},
      {13, 6, u"sitemanager/errorcode/550"},
      {14, 3, u"sitemanager/errorcode/550"},
      {15, 1, nullptr},
      {16, 4, u"sitemanager/errorcode/550"},
      {17, 5, u"sitemanager/errorcode/452"},
      {18, 8, u"sitemanager/errors/stream error"},
      {19, 8, u"sitemanager/errors/stream error"},
      {20, 4, u"sitemanager/errors/not empty"},
      {21, 4, u"sitemanager/errors/not directory"},
      {22, 4, u"sitemanager/errors/not file"},
      {23, 6, u"sitemanager/errors/bad filename"},
      {24, 1, nullptr},
      {25, 1, nullptr},
      {26, 1, nullptr},
      {27, 1, nullptr},
      {28, 1, nullptr},
      {31, 1, nullptr},
      {-1, 1, nullptr},
  };
  for (const Case& c : cases) {
    // Adds the error number to a failure's output, since the rows share the same checks.
    SCOPED_TRACE(c.error);
    const CZSiteManagerException e = Map(c.error, &ftp);
    EXPECT_EQ(e.code, c.code);
    const CString expected = Text(c.key ? c.key : u"sitemanager/errors/generic error");
    // Without this, a text missing on both sides would compare equal and the row would pass.
    EXPECT_FALSE(expected.IsEmpty());
    EXPECT_EQ(e.message, expected);
    EXPECT_EQ(e.operation, kSMOpQuery);
    EXPECT_EQ(e.locationKind, kLocationLive);
    EXPECT_EQ(e.address, CString(u"ftp://example.test/a.htm"));
    // Compares addresses: the exception points to the caller's site and holds no copy of it.
    EXPECT_EQ(e.site, &ftp);
    EXPECT_EQ(e.sourceModule, CString(u"LocationLive"));
    EXPECT_EQ(e.line, 42);
  }
}

TEST_F(SiteManagerErrors, CancellationHasNoMessageUnlessOneIsGiven) {
  const CZSiteManagerException cancelled = Map(2);
  EXPECT_EQ(cancelled.code, kSMCancelled);
  EXPECT_TRUE(cancelled.message.IsEmpty());
  // The given text fills the message, but the code stays 2, so callers still see a cancel.
  const CZSiteManagerException explained = Map(2, nullptr, u"Stopped by you.");
  EXPECT_EQ(explained.code, kSMCancelled);
  EXPECT_EQ(explained.message, CString(u"Stopped by you."));
}

TEST_F(SiteManagerErrors, HostAndLoginTextsNameTheSite) {
  const CSiteInfo sftp = Site(kAccessSFTP, u"files.example.test");
  const CSiteInfo noHost = Site(kAccessFTP, u"");
  // An access type without a protocol text: the login message is expected with an empty name in
  // its place.
  const CSiteInfo noProtocol = Site(kAccessNone, u"x");
  CString expected;

  FormatLocalizedString(expected, u"sitemanager/errors/authentication error", Text(u"sitesetup/protocol/sftp"));
  EXPECT_EQ(Map(6, &sftp).message, expected);
  // The comparison above would also hold if the localized text had no place for the protocol; this
  // proves that the name reaches the user.
  EXPECT_NE(Map(6, &sftp).message.Find(u"SFTP"), -1);
  EXPECT_EQ(Map(6, &sftp).code, kSMLoginFailed);
  FormatLocalizedString(expected, u"sitemanager/errors/authentication error", CString());
  EXPECT_EQ(Map(6, &noProtocol).message, expected);
  // No site at all gives the same login text as a site without a known protocol.
  EXPECT_EQ(Map(6).message, expected);

  FormatLocalizedString(expected, u"sitemanager/errors/unknown host error", CString(u"files.example.test"));
  EXPECT_EQ(Map(3, &sftp).message, expected);
  EXPECT_EQ(Map(3, &sftp).code, kSMUnknownHost);
  // Two fallbacks that are easily confused: a site with an empty host gives the connect text, no
  // site gives the generic one.
  EXPECT_EQ(Map(3, &noHost).message, Text(u"sitemanager/errors/connect error"));
  EXPECT_EQ(Map(3).message, Text(u"sitemanager/errors/generic error"));

  // Error 4 takes the same path as error 3 but with its own key and code, 12 instead of 10.
  FormatLocalizedString(expected, u"sitemanager/errors/bad host error", CString(u"files.example.test"));
  EXPECT_EQ(Map(4, &sftp).message, expected);
  EXPECT_EQ(Map(4, &sftp).code, kSMConnectionFailed);
  EXPECT_EQ(Map(4, &noHost).message, Text(u"sitemanager/errors/connect error"));
}

TEST_F(SiteManagerErrors, AGivenMessageIsShownAsItStands) {
  // A lock owner's name from a server may hold "%s"; it is never a format.
  const CZSiteManagerException e = Map(16, nullptr, u"Locked by 100% %s %n");
  // The code still comes from error 16, whose own text the message replaced.
  EXPECT_EQ(e.code, kSMRefused);
  EXPECT_EQ(e.message, CString(u"Locked by 100% %s %n"));
}

TEST_F(SiteManagerErrors, DefaultAndCopy) {
  const CZSiteManagerException unknown;
  EXPECT_EQ(unknown.message, Text(u"sitemanager/exception/unknown error"));
  EXPECT_EQ(unknown.operation, kSMOpUnspecified);
  EXPECT_EQ(unknown.code, kSMGenericFailure);
  EXPECT_EQ(unknown.locationKind, kLocationNone);
  EXPECT_EQ(unknown.line, -1);
  // This constructor takes the code as given, with no mapping from a library error. Each value
  // differs from its default, so a field lost in construction or copying would show.
  const CZSiteManagerException made(u"gone", kSMOpDelete, kSMNotFound, kLocationLocal, u"C:\\a", u"LocationLocal", 7);
  const CZSiteManagerException copy(made);
  EXPECT_EQ(copy.message, CString(u"gone"));
  EXPECT_EQ(copy.operation, kSMOpDelete);
  EXPECT_EQ(copy.code, kSMNotFound);
  EXPECT_EQ(copy.locationKind, kLocationLocal);
  EXPECT_EQ(copy.address, CString(u"C:\\a"));
  EXPECT_EQ(copy.sourceModule, CString(u"LocationLocal"));
  EXPECT_EQ(copy.line, 7);
}

}  // namespace
