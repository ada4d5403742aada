/*
 * Derives an asset's location by parsing its address as a URI and keeping the path.
 */
#include "server/admin/records/shared_asset.h"

#include "platform/base/strings/utf.h"
#include "platform/net/verir/uri.h"

CString SharedAsset::GetLocation() const {
  const QVVerIR::URI uri(pl::ToUtf8(address.View()));
  return CString(pl::FromUtf8(uri.GetPath()));
}
