#include "services/FBService.h"

#include "diagnostics/StandInLog.h"

namespace ZorviFramework {

// STANDIN: logs once that the social service is not available until the social SDK stand-in
// exists.
void FBService::StartService() {
    StandInLog::NotAvailable("FBService.StartService");
}

}  // namespace ZorviFramework
