// QVDLInterface: the kernel's calls into the download engine, each with the
// diagnostic lines that trace it.
//
// Called on the download worker only (one call at a time), by the download
// commands.  Strings are passed by reference and only read during the call.
// Results follow the engine: functions that say "translated" report the
// engine's success as 0; the others return its raw status where noted.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "qv_veltro_sdk.h"

namespace QVDLInterface {

// The source path the log format gives the lines of these engine calls.
constexpr const char kInterfaceLogSource[] = "../../inc/QVDLInc/QVDLInterface";

// QVInit, then QVSetMiUiVersion with `version` whatever QVInit answered.
// Returns QVInit's translated status.
int QV_Init(TAG_QV_DOWNLOAD_LIB_INIT_PARAM* param, const std::string& version);

// A URL task.  A "veltro://" link is first decoded by the engine; when that
// fails the link goes to the engine unchanged.  Translated status.
int QV_CreateP2spTask(const std::string& url, const std::string& referrer,
                      const std::string& cookies, const std::string& directory,
                      const std::string& name, uint64_t* handle);

// An ed2k task.  Translated status.
int QV_CreateEmuleTask(const std::string& link, const std::string& directory,
                       const std::string& name, uint64_t* handle);

// A torrent task with a file selection: every file is deselected, then the
// requested files (real indexes, translated to the engine's file indexes)
// are selected.  With no index array the engine's own selection stays.
// Returns 0, or the raw status of the failed creation or selection; a task
// whose selection failed is released again, so the engine keeps no task
// that the kernel has forgotten.
int QV_CreateBTTask(const std::string& torrentPath, const std::string& directory,
                    uint32_t* indexes, uint32_t indexCount, uint64_t* handle);

// A magnet task whose torrent is saved at `torrentPath` (directory and name
// split at the last "/").  2 without any "/"; otherwise the raw status.
int QV_CreateMagnetTask(const std::string& link, const std::string& torrentPath,
                        uint64_t* handle);

// Tells the engine which kernel task id the new task `handle` carries (the
// id its added HTTP headers are keyed by).  Raw status; a failure is logged.
int QV_SetTaskKernelId(uint64_t handle, int64_t taskId);

int QV_SetTaskConnectionCount(uint64_t handle, uint32_t count);  // raw status
int QV_StartTask(uint64_t handle);                 // raw status
int QV_StopTask(uint64_t handle);                  // raw status
int QV_DeleteTask(uint64_t handle);                // stop and release; raw release status
int QV_ClearTaskFile(const std::string& path);     // raw status
int QV_QueryTaskInfo(uint64_t handle, TAG_QV_TASK_INFO_EX* info);  // raw status

// Collects one detail record per file, from index 0 until the engine
// refuses an index.  The records are appended to `details` and belong to
// the caller.  Returns the status of the last engine call.
int QV_QueryBTSubFileInfo(uint64_t handle, std::vector<TAG_BT_SUBTASK_DETAIL*>* details);

// Acceleration tokens; a negative file index is sent as 0.  Raw status.
int QV_SetAccelerateToken(uint64_t handle, int fileIndex, uint32_t kind, const std::string& token);
int QV_RemoveAccelerateToken(uint64_t handle, int fileIndex);

}  // namespace QVDLInterface
