// The script objects built from engine records: the progress object of
// queryTaskInfo / queryBtTaskInfo and the torrent description of
// parserBtFileInfo.  Loop thread only; the caller holds a handle scope.
// The records are only read.
#pragma once

#include <nan.h>

#include <cstdint>
#include <vector>

#include "qv_veltro_sdk.h"

// The progress object of a task (without the per-kind tail).  Writes the
// progress diagnostic line first, in the name of `caller` at `line`.
v8::Local<v8::Object> BuildProgressObject(const char* caller, int line, int64_t taskId,
                                          const TAG_QV_TASK_INFO_EX& info);

// The plain query's tail: validDownloadSize, cid and gcid.
void AddPlainProgress(v8::Local<v8::Object> progress, const TAG_QV_TASK_INFO_EX& info);

// The torrent query's tail: fileLists, when there is at least one file.
void AddFileProgress(v8::Local<v8::Object> progress, const std::vector<TAG_BT_SUBTASK_DETAIL*>& files);

// The description of a parsed torrent.
v8::Local<v8::Object> BuildTorrentDescription(const TAG_TORRENT_INFO& torrent);
