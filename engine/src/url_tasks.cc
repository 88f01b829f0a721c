// EngineCore's URL tasks: starting, stopping and finishing HTTP, HTTPS and
// FTP transfers, and their progress records.  Engine thread.
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "Common/diagnostics.h"
#include "engine_core.h"
#include "http_header_store.h"
#include "transfer_errors.h"

namespace veltro_engine {

namespace {
constexpr char kLogSource[] = "../engine/src/url_tasks";
}

int EngineCore::StartUrlTask(Task& task) {
  // Repeated starts are no-ops while a transfer exists or once the task is complete, so a task
  // never gets a second transfer.
  if (task.transfer || task.status == QV_TASK_STATUS_COMPLETE) return QV_OK;
  HttpRequest request;
  request.url = task.url;
  request.referrer = task.referrer;
  request.cookies = task.cookies;
  request.headerLines = HttpHeaderStore::GetInstance().LinesFor(task.handle);
  request.partPath = task.PartPath();
  request.speedLimit = m_downloadLimit;
  // After a restart from zero the partial file is ignored; the flag stays set until a stop,
  // failure or finish clears it.
  request.ignorePartialFile = task.restartedFromZero;
  int error = 0;
  task.transfer = HttpTransfer::Start(m_multi, request, &error);
  task.errorCode = 0;
  task.speed.Reset();
  // A failed start still returns QV_OK; the failure shows only in the task's status and errorCode.
  if (!task.transfer) {
    task.status = QV_TASK_STATUS_FAILED;
    task.errorCode = error;
    VELTRO_LOG(kLogSource, "task %llu cannot start: %d", static_cast<unsigned long long>(task.handle),
               error);
    return QV_OK;
  }
  task.status = QV_TASK_STATUS_RUNNING;
  // A resumed task reports the bytes already on disk from the start.
  task.downloadedBytes = task.transfer->bytesOnDisk();
  return QV_OK;
}

void EngineCore::StopUrlTask(Task& task) {
  if (task.transfer) {
    // The byte count is read before the transfer is destroyed.
    task.downloadedBytes = task.transfer->bytesOnDisk();
    task.transfer.reset();
  }
  // Clearing the flag lets the next start use the partial file again and allows one more restart
  // from zero.
  task.restartedFromZero = false;
  task.speed.Reset();
  // Failed and complete tasks keep their status.
  if (task.status == QV_TASK_STATUS_RUNNING || task.status == QV_TASK_STATUS_IDLE) {
    task.status = QV_TASK_STATUS_STOPPED;
  }
}

void EngineCore::ProcessCurlMessages() {
  int running = 0;
  curl_multi_perform(m_multi, &running);
  int left = 0;
  while (CURLMsg* message = curl_multi_info_read(m_multi, &left)) {
    if (message->msg != CURLMSG_DONE) continue;
    const CURLcode result = message->data.result;
    CURL* easy = message->easy_handle;
    // A finished handle that no task's transfer owns is ignored.
    for (auto& entry : m_tasks) {
      Task& task = *entry.second;
      if (task.transfer && task.transfer->easy() == easy) {
        FinishTransfer(task, result);
        break;
      }
    }
  }
}

void EngineCore::FinishTransfer(Task& task, CURLcode result) {
  int error = 0;
  const HttpTransfer::Outcome outcome = task.transfer->Finish(result, &error);
  task.downloadedBytes = task.transfer->bytesOnDisk();
  // A negative total means the size is unknown, so the previous fileSize stays.
  if (task.transfer->totalSize() >= 0) task.fileSize = task.transfer->totalSize();
  // The transfer is destroyed before the outcome is handled, because StartUrlTask returns early
  // while task.transfer is set.
  task.transfer.reset();
  task.speed.Reset();
  switch (outcome) {
    case HttpTransfer::Outcome::kComplete:
      FinishUrlTask(task);
      return;
    case HttpTransfer::Outcome::kRestartFromZero:
      if (!task.restartedFromZero) {
        // The server would not continue where the partial file ends: fetch
        // the whole resource again, once per start.
        task.restartedFromZero = true;
        task.downloadedBytes = 0;
        task.fileSize = -1;
        StartUrlTask(task);
        return;
      }
      // A second refusal within the same start fails the task with QV_ERR_CONNECT_FAILED.
      error = QV_ERR_CONNECT_FAILED;
      break;
    case HttpTransfer::Outcome::kFailed:
      break;
  }
  task.restartedFromZero = false;
  task.status = QV_TASK_STATUS_FAILED;
  task.errorCode = error;
  VELTRO_LOG(kLogSource, "task %llu failed: curl %d, error %d",
             static_cast<unsigned long long>(task.handle), static_cast<int>(result), error);
}

void EngineCore::FinishUrlTask(Task& task) {
  task.restartedFromZero = false;
  // The finished file takes its real name only now, so a file of that name
  // is never half-written; an older file of the same name is replaced.
  if (std::rename(task.PartPath().c_str(), task.FinalPath().c_str()) != 0) {
    task.status = QV_TASK_STATUS_FAILED;
    task.errorCode = ErrorForFileErrno(errno);
    return;
  }
  task.status = QV_TASK_STATUS_COMPLETE;
  task.errorCode = 0;
  task.fileSize = static_cast<int64_t>(task.downloadedBytes);
}

void EngineCore::FillUrlInfo(const Task& task, TAG_QV_TASK_INFO_EX* info) const {
  const bool running = task.status == QV_TASK_STATUS_RUNNING;
  info->status = task.status;
  info->errorCode = task.errorCode;
  info->fileSize = task.fileSize;
  info->downloadedBytes = task.downloadedBytes;
  // With one transfer per task, valid and origin bytes equal the downloaded bytes, and speed and
  // resources are shown only while running.
  info->validDownloadedBytes = task.downloadedBytes;
  info->downloadSpeed = running ? task.speed.bytesPerSecond() : 0;
  info->resourceCount = running ? 1 : 0;
  info->originSpeed = info->downloadSpeed;
  info->originBytes = task.downloadedBytes;
}

}  // namespace veltro_engine
