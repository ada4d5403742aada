// The editing view's way to the page scripts' commands.
#pragma once

void InstallViewPageCommands();
