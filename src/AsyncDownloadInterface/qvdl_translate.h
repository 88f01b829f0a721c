// QVDLTranslate: engine task statuses, error codes and acceleration states
// as the script side knows them.  Pure functions, callable from any thread;
// the status and error translations each write one diagnostic line with
// their input and output.
#pragma once

#include <cstdint>

#include "qv_veltro_sdk.h"

namespace QVDLTranslate {

// Script task statuses.
constexpr int kScriptStatusUnknown = 0;
constexpr int kScriptStatusRunning = 3;
constexpr int kScriptStatusStopped = 5;
constexpr int kScriptStatusFailed = 7;
constexpr int kScriptStatusComplete = 8;

// Engine status (QV_TASK_STATUS_*) to script status; unknown values give 0.
int GetQVTaskStatus(uint32_t engineStatus);

// Engine error (QV_ERR_*) to script error; unknown values give 0.
int GetQVTaskErrorCode(int engineError);

// The script's "enableDcdn" value for an engine acceleration status:
// 1 enabled (0), 0 not enabled (-2, -1), 2 unavailable (everything else).
int GetDcdnEnableValue(int dcdnStatus);

}  // namespace QVDLTranslate

// The kernel reports the engine's success as 0 and passes other statuses on.
constexpr int kEngineOk = QV_OK;
constexpr int kResultNoTask = 2;          // the task id has no engine handle
constexpr int kResultNotSupported = 12;   // the engine offers no such operation
inline int TranslateEngineStatus(int status) { return status == kEngineOk ? 0 : status; }
