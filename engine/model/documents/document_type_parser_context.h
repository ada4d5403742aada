// Collects the document types of one DocumentTypes file from its element,
// attribute and character events and appends each finished type to a list.
#pragma once

#include <string_view>

#include "engine/model/documents/document_types.h"
#include "platform/base/strings/cstring.h"

class DocumentTypeParserContext {
 public:
  // templateFolder: where the "file" attribute's templates lie (ends with a
  // separator).
  DocumentTypeParserContext(BlankDocumentList& list, const CString& templateFolder);

  void StartElement(std::u16string_view name);
  void Attribute(std::u16string_view name, std::u16string_view value);
  void Characters(std::u16string_view text);
  void EndElement(std::u16string_view name);

  // The extensions of a "winfileextension" value: the first as written,
  // further ones lower-cased; one-character pieces after the first are dropped.
  static void SplitExtensions(const CString& value, CString& first, CStringList& further);

 private:
  struct Values {
    CString id, title, description, previewFile, file, extensions, serverModel, priorServerModel, internalType,
        dynamicId, writeByteOrderMark, newDocumentName;
  };

  void ClearFlags();
  void CompleteType();
  bool ExtensionIsFree(const CString& lowerExtension, bool newTypeIsPlain) const;

  BlankDocumentList& list_;
  CString templateFolder_;
  Values values_;
  bool inRoot_ = false;
  bool inType_ = false;
  bool onTypeElement_ = false;
  bool inDescription_ = false;
  bool inTitle_ = false;
};
