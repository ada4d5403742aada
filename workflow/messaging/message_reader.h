// Turns the bytes of a message file back into a message of its kind. The
// files come from other users of the site, so the parser reads nothing but
// the bytes: no DOCTYPE, no outside entity, DTD or schema.
#pragma once

#include <memory>
#include <string_view>

#include "platform/base/strings/cstring.h"
#include "workflow/messaging/message.h"

// Why a file was refused while it was read.
class QVMessageParserException {
 public:
  // The codes the reader itself raises.
  enum : int {
    kBadHeaderVersion = 2,
    kBadHeader = 3,
    kUnknownType = 4,
    kUnknownVersion = 5,
    kBadXml = 10,
  };
  explicit QVMessageParserException(int code) : code_(code) {}
  int code() const { return code_; }

 private:
  int code_;
};

// Null for empty bytes and for any file the reader refuses; refusal gets
// the refusal's code (0 when read).
std::unique_ptr<QVMessage> ParseMessage(std::string_view bytes, int* refusal = nullptr);

// Everything up to the last "/" (with it) and the rest; no "/" gives an
// empty folder.
void SplitMessagePath(const CString& path, CString& folder, CString& id);

// Names become mirror paths that are written and deleted: only a plain
// file name of a message counts.
bool IsMessageFileName(const CString& name);

// The five XML entity references decoded in one pass, so "&amp;apos;"
// stays "&apos;".
CString DecodeXMLEntities(const CString& text);
