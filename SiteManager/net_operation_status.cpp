#include "SiteManager/net_operation_status.h"

NetOperationStatus StatusOf(const QVVerIR::VerIRException& failure) {
  if (const auto* carried = dynamic_cast<const NetStatusError*>(&failure)) return carried->status();
  NetOperationStatus status(failure.code());
  status.message = failure.message();
  return status;
}
