// The spacing that HTML tags carry without any CSS: paragraph and heading
// gaps, the BODY's page margins from its attributes and list indents.
#pragma once

#include "platform/base/system/windef.h"

class Run;

// The tag's default margins (left, top, right, bottom) in pixels.
RECT TagDefaultMargins(const Run* run);
// The extra left indent of lists and definitions.
int TagDefaultIndent(const Run* run);
