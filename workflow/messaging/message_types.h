// The kinds of message the reader knows: a type text and a body version
// each, with the maker of an empty message of the kind. Kinds register
// themselves at start-up; the reader picks the first entry that matches a
// file's type (any case) and version.
#pragma once

#include <memory>

#include "platform/base/strings/cstring.h"
#include "workflow/messaging/message.h"

using MessageCreator = std::unique_ptr<QVMessage> (*)();

// Appends the kind unless an entry of that type (any case) and version
// exists; always true.
bool RegisterMessageType(const CString& type, int version, MessageCreator creator);

enum class MessageTypeMatch { kFound, kUnknownType, kUnknownVersion };

// The creator of the first entry of that type and version.
MessageTypeMatch FindMessageType(const CString& type, int version, MessageCreator& creator);
