/*
 * Builds the small XML text that names a publishing server, reads the address back from such a
 * text, and opens a key file by asking the user before connecting. The connection itself is made
 * through an installed callback.
 */
#include "server/connect/keys/server_keys.h"

#include "SiteFTP/definitions/files/site_markup_scanner.h"
#include "SiteFTP/definitions/files/whole_file.h"
#include "foundation/strings/string_tables.h"
#include "foundation/strings/xml_entities.h"
#include "server/connect/wizard/site_wizard_dialog.h"

namespace {

ServerKeyNeighbours serverKeyNeighbours;

class STCURLXMLScanner final : public SiteMarkupScanner {
 public:
  CString address;

 private:
  bool VisitEmptyTag(const SiteMarkupTag& tag) override {
    if (tag.NameIs(u"adminserver")) {
      // A tag without a url leaves the address alone; with several such tags the last url wins.
      if (const CString* url = tag.Attribute(u"url")) address = *url;
    }
    return true;
  }
  // Called on entering and on leaving an element: the attributes are read on entering, and leaving
  // just lets the scan go on.
  bool VisitElement(const SiteMarkupTag& tag, bool leaving) override { return leaving || VisitEmptyTag(tag); }
};

// Upper case matches too. For an https address the first seven characters are "https:/", which
// differ, so no warning is added.
bool IsUnencryptedAddress(const CString& address) { return address.Left(7).CompareNoCase(u"http://") == 0; }

// The user sees where the key leads before anything connects there.
bool AgreeToServer(const CString& address) {
  CString question;
  FormatLocalizedString(question, u"sitesetup/serverkey/confirm", address);
  if (IsUnencryptedAddress(address)) {
    CString warning;
    question += u"\n\n" + GetLocalizedString(warning, u"sitesetup/serverkey/unencrypted");
  }
  // No is the default button, so a stray Enter does not connect.
  return AfxMessageBox(question, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2, 0) == IDYES;
}

}  // namespace

ServerKeyNeighbours& GetServerKeyNeighbours() { return serverKeyNeighbours; }

CString BuildServerKeyText(const CString& serverAddress) {
  CString url;
  // An ampersand or quote in the address would otherwise break the url attribute it is placed in.
  EscapeXMLEntities(serverAddress, url);
  CString text(u"<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<stcurl>\r\n");
  text += u"<version creator=\"Quillory\" major=\"1\" minor=\"0\" />\r\n";
  text += u"<adminserver url=\"" + url + u"\" />\r\n";
  text += u"</stcurl>\r\n";
  return text;
}

bool ReadServerKeyAddress(const CString& text, CString& serverAddress) {
  serverAddress.Empty();
  // Tells the two kinds of ".stc" file apart: false lets the caller go on and try the file as a
  // site key.
  if (text.Find(u"<stcurl>") < 0) return false;
  STCURLXMLScanner scanner;
  scanner.Scan(text.View());
  serverAddress = scanner.address;
  return true;
}

bool OpenServerKey(const CString& path) {
  CString text;
  if (!ReadUtf8TextFile(path, text)) return true;
  CString address;
  if (!ReadServerKeyAddress(text, address)) return false;
  // Refusing still counts as handled; false would make the caller import the file as a site key.
  if (address.IsEmpty() || !AgreeToServer(address)) return true;
  if (CZSiteWizDialog* wizard = CZSiteWizDialog::Current()) {
    if (wizard->Mode() == WizardMode::NewConnection) wizard->CloseCancelled();
  }
  if (serverKeyNeighbours.connectToServer) serverKeyNeighbours.connectToServer(address);
  return true;
}
