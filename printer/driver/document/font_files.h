// The font files of a job that ended normally: one per font of the object
// store, holding the outlines of the characters the job's texts used.
#pragma once

#include <cstdint>

#include "printer/driver/base/shared_string.h"
#include "printer/driver/document/font_xml_writer.h"
#include "printer/driver/fonts/embedded_font.h"

class ObjectStore;

// "f", the object id, ".oskf".
GrendakBase::SharedString FontFileName(std::uint32_t id);
bool WriteFontFile(const EmbeddedFont& font, FontXmlWriter& writer);
// Replaces existing files. A failure propagates, leaving the file being
// written in part and the fonts after it without a file.
void WriteFontFiles(const ObjectStore& store, const GrendakBase::SharedString& jobFolder);
