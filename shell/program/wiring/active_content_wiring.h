// Active content written through generated script, and the site lookup and
// FTP compatibility dialog, as the program's editing, saving and site pages
// reach them.
#pragma once

void WireActiveContent();
void UnwireActiveContent();
