// The new-page dialog behind the workspace's New Page action, and the
// new-page core the link dialog's new-page mode hosts.
#pragma once

void WireNewPageDialog();
void UnwireNewPageDialog();
