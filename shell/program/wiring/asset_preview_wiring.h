// The preview of the role settings' shared assets: the program's page
// browser, kept on the asset it was sent to.
#pragma once

void WireAssetPreview();
void UnwireAssetPreview();
