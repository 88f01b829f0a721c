/*
 * Maps engine task statuses, error codes and acceleration states to the script side's values, each
 * through a switch whose unmatched cases fall to a default.
 */
#include "qvdl_translate.h"

#include "Common/diagnostics.h"
#include "qv_veltro_sdk.h"

namespace QVDLTranslate {

namespace {
constexpr const char* kSource = "../../inc/QVDLInc/QVDLTranslate";
}

int GetQVTaskStatus(uint32_t engineStatus) {
  // Starts as unknown (0), so any engine status outside the four cases below keeps 0 and is still
  // logged.
  int status = kScriptStatusUnknown;
  switch (engineStatus) {
    case QV_TASK_STATUS_RUNNING: status = kScriptStatusRunning; break;
    case QV_TASK_STATUS_FAILED: status = kScriptStatusFailed; break;
    case QV_TASK_STATUS_COMPLETE: status = kScriptStatusComplete; break;
    case QV_TASK_STATUS_STOPPED: status = kScriptStatusStopped; break;
    default: break;
  }
  veltro::WriteDiagnostic(kSource, 105, "GetQVTaskStatus", "%d %d",
                          static_cast<int>(engineStatus), status);
  return status;
}

int GetQVTaskErrorCode(int engineError) {
  int error = 0;
  // Several engine errors share one script code: missing file and missing path both give 2, the
  // five connection failures give 201, and both torrent errors give 3; any other value stays 0.
  switch (engineError) {
    case QV_ERR_DISK_FULL: error = 601; break;
    case QV_ERR_FILE_NOT_FOUND: error = 2; break;
    case QV_ERR_RESOURCE_NOT_FOUND: error = 205; break;
    case QV_ERR_PATH_NOT_FOUND: error = 2; break;
    case QV_ERR_FILE_TOO_LARGE: error = 211; break;
    case QV_ERR_CONNECT_FAILED:
    case QV_ERR_CONNECT_TIMEOUT:
    case QV_ERR_HOST_NOT_FOUND:
    case QV_ERR_TLS_FAILED:
    case QV_ERR_CONNECTION_RESET: error = 201; break;
    case QV_ERR_TORRENT_INVALID:
    case QV_ERR_TORRENT_UNREADABLE: error = 3; break;
    default: break;
  }
  veltro::WriteDiagnostic(kSource, 240, "GetQVTaskErrorCode", "%d %d", engineError, error);
  return error;
}

int GetDcdnEnableValue(int dcdnStatus) {
  // Unlike the two translations above, this writes no diagnostic; for example -1 gives 0 and 7
  // gives 2.
  switch (dcdnStatus) {
    case 0: return 1;
    case -1:
    case -2: return 0;
    default: return 2;
  }
}

}  // namespace QVDLTranslate
