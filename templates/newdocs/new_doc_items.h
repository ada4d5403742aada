// The entries of the New Document dialog: a blank page of a document type,
// a template of one of the user's sites, a sample of the configuration
// folder, or a placeholder that makes nothing.
#pragma once

#include <memory>
#include <vector>

#include "platform/base/strings/cstring.h"

class BlankDocumentProfile;
class NDDExternalElement;

// Pictures shown beside the entries.
inline constexpr int kBlankOrTemplatePicture = 6193;
inline constexpr int kSamplePicture = 6182;

class NDDItem {
 public:
  NDDItem(const CString& name, int picture) : name_(name), picture_(picture) {}
  virtual ~NDDItem() = default;
  NDDItem(const NDDItem&) = delete;
  NDDItem& operator=(const NDDItem&) = delete;

  const CString& Name() const { return name_; }
  virtual int GetImageIndex() const { return picture_; }
  virtual void GetPreviewImage(CString& path) const { path.Empty(); }
  virtual void GetPreviewDocument(CString& path) const { path.Empty(); }
  virtual void GetDescription(CString& text) const { text.Empty(); }
  virtual bool GetFlag() const { return flag_; }
  virtual bool IsSiteTemplate() const { return false; }
  virtual bool IsSample() const { return false; }
  virtual bool IsTemplateSample() const { return false; }
  // What the two flags mean is the kind's own (see each kind).
  virtual bool Create(bool first, bool second) = 0;
  virtual bool CanCreate() const { return true; }

 private:
  CString name_;
  int picture_;
  bool flag_ = false;
};

// A blank page of a document type; second flag: made XHTML.
class NDDBlankDocItem : public NDDItem {
 public:
  explicit NDDBlankDocItem(BlankDocumentProfile* type);
  void GetDescription(CString& text) const override;
  bool Create(bool first, bool second) override;
  BlankDocumentProfile* Type() const { return type_; }

 private:
  BlankDocumentProfile* type_;
};

// A template of a site; first flag: the page follows later template changes.
class NDDSiteTemplateItem : public NDDItem {
 public:
  explicit NDDSiteTemplateItem(const CString& path);
  void GetPreviewDocument(CString& path) const override { path = path_; }
  bool IsSiteTemplate() const override { return true; }
  bool Create(bool first, bool second) override;
  const CString& Path() const { return path_; }

 private:
  CString path_;
};

// A sample; first flag: a copy of the sample file itself.
class NDDExternalItem : public NDDItem {
 public:
  NDDExternalItem(const CString& name, const NDDExternalElement* element, bool templateFile)
      : NDDItem(name, kSamplePicture), element_(element), templateFile_(templateFile) {}
  void GetPreviewImage(CString& path) const override;
  void GetPreviewDocument(CString& path) const override;
  void GetDescription(CString& text) const override;
  bool IsSample() const override { return true; }
  bool IsTemplateSample() const override { return templateFile_; }
  bool Create(bool first, bool second) override;
  // The sample's command (its own file when useTheFile and it names none)
  // run by name; false without one.
  bool RunSampleCommand(bool useTheFile) const;
  const NDDExternalElement* Element() const { return element_; }

 private:
  const NDDExternalElement* element_;
  bool templateFile_;
};

// The "nothing here" entry with its explanation.
class NDDEmptyItem : public NDDItem {
 public:
  NDDEmptyItem(const CString& name, const CString& text) : NDDItem(name, -1), text_(text) {}
  void GetDescription(CString& text) const override { text = text_; }
  bool Create(bool, bool) override { return false; }
  bool CanCreate() const override { return false; }

 private:
  CString text_;
};

using NDDItemList = std::vector<std::unique_ptr<NDDItem>>;

// The entry of a sample of the kinds offered; null for a sample without
// type or name or of another kind.
std::unique_ptr<NDDItem> MakeSampleItem(const NDDExternalElement* element);
// A site template's name: the file name lower-cased and cut before the
// template extension (the whole lower-cased name when nothing is left).
CString SiteTemplateItemName(const CString& fileName);
