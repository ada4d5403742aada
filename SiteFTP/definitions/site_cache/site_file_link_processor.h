// SiteFileLinkProcessor: reads the links of one site file into its node and
// changes them in the file. A page is read from its open document or its
// file; the user's open page is changed in place, as undoable edits, and
// any other page and a style sheet as text, only where their addresses
// stand; a movie through the media subsystem's link
// reader, its replacements noted in its design notes. Made for one
// operation of its node and destroyed after it.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "SiteFTP/definitions/site_cache/site_doc_parser.h"
#include "SiteFTP/definitions/site_cache/site_page_scan.h"
#include "engine/document/commands/link_finder.h"
#include "engine/edit/styles/color_finder.h"

class CorvelDoc;
class SiteFile;
class SiteLink;
class SiteMgr;

class SiteFileLinkProcessor final : public SiteDocParser::Examiner,
                                    public LinkFinderObserver,
                                    public ColorFinderObserver,
                                    public SitePageSink {
 public:
  // What FoundLink does with each address the scanners report.
  enum Mode {
    kIdle = 0,
    kScanStyleSheet = 1,
    kReplaceInStyleSheet = 2,
    kScanMovie = 3,
    kReplaceInMovie = 4,
    kRetarget = 5,
    kReplaceEvery = 6,
    kReplaceInPage = 7,
  };

  explicit SiteFileLinkProcessor(SiteFile& file);
  ~SiteFileLinkProcessor() override;
  SiteFileLinkProcessor(const SiteFileLinkProcessor&) = delete;
  SiteFileLinkProcessor& operator=(const SiteFileLinkProcessor&) = delete;

  // Fill the node; false when the file cannot be read.
  bool ScanPage(bool fromDisk);
  bool ScanStyleSheet();
  bool ScanMovie();

  // The link's occurrence in this file (its source) takes the new text.
  bool ChangeLink(const SiteLink& link, const CString& newText, bool keepLinkForm);
  // Every link written as oldUrl takes newUrl.
  bool ReplaceLinks(const CString& oldUrl, const CString& newUrl);
  // Every link of this file that leads to the link's target leads to
  // newText instead ("/" + site path, an outside address, or a link
  // relative to the link's source). keepLinkForm writes each in the form of
  // the old link; matchFragment changes only links carrying the link's
  // fragment. movedPath: the target's site path as the move spelt it (the
  // cache keeps one node for every case of a name); the node's own when
  // empty.
  bool RetargetLinks(const SiteLink& link, const CString& newText, bool keepLinkForm, bool matchFragment,
                     const CString& movedPath = CString());
  // False for a page without HEAD.
  bool SetPageTitle(const CString& title);
  // The element of the link's occurrence goes; its contents stay in its
  // place unless removeContents.
  bool RemoveLink(const SiteLink& link, bool removeContents);
  // A link to url with the text (none when empty) at the end of the body.
  bool AppendLink(const CString& url, const CString& text);

  int GetMode() const { return mode_; }

  // SiteDocParser::Examiner
  void FoundLink(const CString& url, bool isLink, int reserved) override;
  void FoundName(const CString& name) override;
  void FoundTitle(const CString& text, int length) override;
  void FoundColor(const CString& value) override;
  void SetEncoding(int encoding) override;
  // LinkFinderObserver
  int FoundLink(const CString& url, const CString& extra, bool isLink, bool isDependent, CString& newUrl) override;
  // ColorFinderObserver
  bool OnColor(const CString& color) override;
  // SitePageSink
  void PageLink(const CString& link, const CString& attributeName, LONG parserKind) override;
  void PageColor(const CString& color) override;

 private:
  bool IsAvailable();
  bool OpenDocument();
  // False when a save asked for failed.
  bool CloseDocument(bool save);
  // The page the user has open: the finder runs over it as one edit. Any
  // other page: RewritePageText. False when it cannot be opened or saved.
  bool RewritePage(const CString& label);
  // The page's file gets the new addresses in place, every other byte kept;
  // false when it cannot be read, placed or written.
  bool RewritePageText();
  // The pass of the file's kind in the mode set; false for other kinds.
  bool RewriteByKind(const CString& label);
  void SetNewTarget(const CString& newText, const SiteFile& base);
  bool ProcessStyleSheet();
  // The sheet's text with the new addresses in place of the old ones, the
  // rest as read; answers how many changed.
  int RewriteSheetAddresses(const CString& read, CString& out);
  bool ProcessMovie();
  void NoteMovieReplacements(const std::vector<CString>& oldUrls, const std::vector<CString>& newUrls);
  // A modified open copy of the sheet is saved first, when the user agrees.
  bool SaveOpenStyleSheet();
  void ReloadOpenStyleSheet();
  int AnswerLink(const CString& url, const CString& extra, bool isLink, bool isDependent, CString& newUrl);
  int Retarget(const CString& url, CString& newUrl);
  int ReplaceOccurrence(const CString& url, CString& newUrl);
  CString LinkInFormOf(const CString& url) const;
  // Whether a link to the moved target's node names the moved file as the
  // site's file system compares names.
  bool NamesMovedTarget(const CString& sitePath) const;
  bool ReplaceLinkInPage(const SiteLink& link, const CString& newText);
  bool AppendElement(const CString& url, const CString& text, int tagId, int attrId);

  SiteFile& file_;
  SiteMgr* manager_;
  std::unordered_map<std::u16string, LONG> occurrences_;
  CorvelDoc* document_ = nullptr;
  bool userDocument_ = false;
  int openCount_ = 0;
  CorvelLinkValidator finder_;
  int mode_ = kIdle;
  CString targetUrl_;
  int targetIndex_ = 0;
  const SiteFile* movedTarget_ = nullptr;
  CString movedLocalPath_;
  bool matchFragment_ = false;
  CString fragment_;
  CString newUrl_;
  // The new target as a site path ("/" first) or an outside address.
  CString newTarget_;
  int counter_ = 0;
  // Links replaced in the current pass.
  int replacements_ = 0;
  bool keepLinkForm_ = false;
  bool sheetWritten_ = false;
};
