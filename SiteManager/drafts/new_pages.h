// New pages of a site: a free file name on the server and the draft area,
// a new page written into the draft area and marked new (blank, from a
// starter page, a copy of another page, or from a template), a local file
// placed into the site, a page's title, and a document that does not
// redraw while it is written. User-interface thread only.
#pragma once

#include "foundation/clients/scoped_client.h"
#include "platform/base/strings/cstring.h"

class CorvelDoc;
class CSiteInfo;

// Where a role puts files of one kind (images, style sheets...).
struct DependentFileRule {
  CString folder;
  int kind = 0;             // 0 and 2: inside the target folder; others: at the server root
  bool serverCase = false;  // kind 0: spell the folder as the server does
  int second = 0;
};

// A caller's veto over candidate addresses.
class URLPredicate {
 public:
  virtual ~URLPredicate() = default;
  virtual bool Accepts(const CString&) { return true; }
};

// What new pages need of the workspace, the user's role, the templates and
// the image editor, which install their own; until then no role forbids
// replacing, no file is replaced, templates build nothing and new
// documents are taken as they are.
class NewPageServices {
 public:
  virtual ~NewPageServices() = default;
  virtual bool RoleMayReplaceFiles(const CSiteInfo& /*site*/) { return true; }
  // The replace-file dialog: true when the user chose to replace.
  virtual bool AskReplace(const CString& /*fileName*/) { return false; }
  virtual bool RuleForExtension(const CSiteInfo& /*site*/, const CString& /*extension*/, DependentFileRule& /*rule*/) {
    return false;
  }
  // The extension, dot included, of a document kind (the given one wins;
  // without one, a page's).
  virtual CString ExtensionForKind(int documentKind, const CString& given);
  // The instance of a template for a folder; 3 when text holds it.
  virtual int BuildTemplateInstance(const CString& /*folder*/, const CString& /*serverRoot*/,
                                    const CString& /*templatePath*/, CString& /*text*/) {
    return 0;
  }
  virtual void AdaptNewDocument(CorvelDoc& /*document*/, bool /*starterPage*/) {}
  // The blank page of the default document type; empty when none is known.
  virtual CString BlankPagePath() { return CString(); }
  virtual bool ImageEditorHandles(const CString& /*extension*/) { return false; }
  // Whether the active window has a workspace, and whether it is editing.
  virtual bool HasWorkspace() { return false; }
  virtual bool WorkspaceAccepts(const CString& /*address*/) { return false; }
  virtual bool WorkspaceEditing() { return false; }
};
// The installed services (ScopedClient<NewPageServices>), or else the
// base answers.
NewPageServices& GetNewPageServices();
template <>
ClientSlot<NewPageServices>& InstalledSlot<NewPageServices>();

// The services installed before, asked for everything a layer installing
// its own does not answer itself.
class ForwardingNewPageServices : public NewPageServices {
 public:
  explicit ForwardingNewPageServices(NewPageServices& former) : former_(former) {}
  bool RoleMayReplaceFiles(const CSiteInfo& site) override { return former_.RoleMayReplaceFiles(site); }
  bool AskReplace(const CString& fileName) override { return former_.AskReplace(fileName); }
  bool RuleForExtension(const CSiteInfo& site, const CString& extension, DependentFileRule& rule) override {
    return former_.RuleForExtension(site, extension, rule);
  }
  CString ExtensionForKind(int kind, const CString& given) override { return former_.ExtensionForKind(kind, given); }
  int BuildTemplateInstance(const CString& folder, const CString& serverRoot, const CString& templatePath,
                            CString& text) override {
    return former_.BuildTemplateInstance(folder, serverRoot, templatePath, text);
  }
  void AdaptNewDocument(CorvelDoc& document, bool starterPage) override {
    former_.AdaptNewDocument(document, starterPage);
  }
  CString BlankPagePath() override { return former_.BlankPagePath(); }
  bool ImageEditorHandles(const CString& extension) override { return former_.ImageEditorHandles(extension); }
  bool HasWorkspace() override { return former_.HasWorkspace(); }
  bool WorkspaceAccepts(const CString& address) override { return former_.WorkspaceAccepts(address); }
  bool WorkspaceEditing() override { return former_.WorkspaceEditing(); }

 private:
  NewPageServices& former_;
};

// Throws FSMException code 1 (no site for the reference address), 5 (a
// role without editable folders) or 4 (no free name among 1001).
void CreateFileName(CString& out, const CString& base, const CString& wanted, int documentKind,
                    const CString& reference, const CString& extension, bool reserveOnServer, bool nameGiven,
                    URLPredicate* predicate, const DependentFileRule* rule, bool askReplace, int* replaced);
// Empty when no site gives edit rights on the new address.
void NewFile(CString& out, const CString& address, const CString& templateAddress, const CString& sourceAddress,
             int unused, const CString& starterPage, bool unplaced, bool updateLinks, int* templateResult);
void NewFileFromSource(CString& out, const CString& address, const CString& templateAddress,
                       const CString& sourceAddress, int unused, bool unplaced, int* templateResult);
// The address in the site of the page at siteAddress that a local file gets;
// the page's links to the file follow it. A file of the site's local folder
// keeps its own address; takenFromServer is set when the server already has
// the file (nothing to send).
void PlaceLocalFileInSite(CString& out, const CString& localFile, const CString& siteAddress, int* takenFromServer);
void ReadPageTitle(CString& title, const CString& address, bool noWorkspaceCheck);
// The draft's title set and saved; false for no file address or no file.
bool SetDraftPageTitle(const CString& fileAddress, const CString& title);
// name_001... or name_000.
bool HasNumberSuffix(const CString& name);

class DocumentUpdateGuard {
 public:
  explicit DocumentUpdateGuard(CorvelDoc* document);
  ~DocumentUpdateGuard();
  DocumentUpdateGuard(const DocumentUpdateGuard&) = delete;
  DocumentUpdateGuard& operator=(const DocumentUpdateGuard&) = delete;

 private:
  CorvelDoc* document_;
};
