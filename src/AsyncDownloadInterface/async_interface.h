// The asynchronous download API.  Each AQVDL_ function copies its arguments
// into a download command, pushes it to AQVDLCommandProcessor and returns at
// once; the command talks to the engine on the download worker.  Call them
// on the loop thread only (the processor binds to the loop at first use, and
// task ids are allocated here).  A null string argument counts as empty.
//
// Results reach the caller only where a callback is taken; it runs on the
// loop thread exactly once, with kind 0 after execution or kind 1 when the
// command was refused or discarded.
#pragma once

#include <cstdint>
#include <vector>

#include "download_command_process.h"
#include "download_query_commands.h"
#include "download_service_commands.h"
#include "download_torrent_command.h"
#include "qv_veltro_sdk.h"

// Service.  AQVDL_Init first answers every waiting command through the
// removed path, so a restart never runs stale commands.  `param` must not
// be null.
int AQVDL_Init(const TAG_QV_DOWNLOAD_LIB_INIT_PARAM* param, const char* version,
               AQVDLInitCallback callback, void* userData);
int AQVDL_Uninit();
int AQVDL_Null(AQVDLNullCallback callback, void* userData);
int AQVDL_SetSpeedLimit(long first, long second);  // KB/s, -1 for none
int AQVDL_SetUserAgent(const wchar_t* userAgent);
int AQVDL_SetUserInfo(const char* userId, const char* second);
int AQVDL_SetCacheSize(unsigned size);
int AQVDL_QueryGlobalInfo(void* callback, void* userData);              // no effect
int AQVDL_SetAccelerateCertification(long kind, const char* certificate);  // no effect

// Task creation: allocates the next task id, stores it in *taskId, queues
// the creation and returns 0.
int AQVDL_CreateP2spTask(const char* url, const char* refUrl, const char* cookies,
                         const char* path, const char* name, int64_t* taskId);
int AQVDL_CreateEmuleTask(const char* ed2kLink, const char* path, const char* name, int64_t* taskId);
int AQVDL_CreateBTTask(const char* torrentPath, const char* path, const std::vector<uint32_t>& indexes,
                       int64_t* taskId);
int AQVDL_CreateMagnetTask(const char* magnetLink, const char* torrentPath, int64_t* taskId);

// Task control.
int AQVDL_BTStartUpload(const wchar_t* first, const wchar_t* second);
int AQVDL_BTStopUpload(const char* text);
int AQVDL_SetOriginConnectCount(long taskId, unsigned count);
int AQVDL_RenameP2spTaskFile(long taskId, const char* name);
int AQVDL_SetTaskStrategy(long taskId, int resourceType);
int AQVDL_StartTask(long taskId);
int AQVDL_StopTask(long taskId);
int AQVDL_DeleteTask(long taskId);
int AQVDL_ClearTaskFile(const char* path);
int AQVDL_EnableDCDN(long taskId, int fileIndex, const char* text);
int AQVDL_EnableDcdnWithToken(long taskId, int fileIndex, const char* text, const char* token);
int AQVDL_EnableDcdnWithSession(long taskId, int fileIndex, const char* first, const char* second,
                                const char* third);
int AQVDL_DisableDCDN(long taskId, int fileIndex);
int AQVDL_EnableDcdnWithVipCert(long taskId, int fileIndex, const char* certificate);
int AQVDL_UpdateDcdnWithVipCert(long taskId, int fileIndex, const char* certificate);
int AQVDL_DisableDcdnWithVipCert(long taskId, int fileIndex);
int AQVDL_SetDownloadStrategy(long taskId, unsigned strategy);
int AQVDL_SetGlobalExtInfo(const char* info, bool append);
int AQVDL_SetTaskExtInfo(long taskId, const char* info, bool append);
int AQVDL_EnableFreeDcdn(long taskId, int fileIndex);
int AQVDL_DisableFreeDcdn(long taskId, int fileIndex);
int AQVDL_QueryFreeDcdnAccelerate(long taskId, int fileIndex);
int AQVDL_SetFreeDcdnDownloadSpeedLimit(long taskId, unsigned limit);
int AQVDL_SetTaskExtStat(long taskId, int number, const char* key, const char* value);

// Progress.
int AQVDL_QueryTaskInfo(int64_t taskId, AQVDLQueryTaskInfoCallback callback, void* userData);
int AQVDL_QueryBTTaskInfo(int64_t taskId, AQVDLQueryBTTaskInfoCallback callback, void* userData);
int AQVDL_QueryTaskIndex(int64_t taskId, void* callback, void* userData);  // no effect

// Torrent description.
int AQVDL_ParserBtFileInfo(const char* torrentPath, AQVDLParserBtFileInfoCallback callback,
                           void* userData);
