// The properties of the task and BitTorrent-file objects, in the order the
// script sees them, written through any writer that offers
// Integer(name, int32_t), Number(name, int64_t) and String(name, text): the
// object builder of storage_record_objects.cc and the JSON writer of
// storage_json_text.h.  Keeping the one list here keeps both forms of each
// object alike.  Any thread (the writer decides).
#pragma once

#include "Storage/storage_result_records.h"

namespace storage_script {

// Every task property except the nested "channelInfo", which follows them.
template <typename Writer>
void WriteTaskFields(Writer& writer, const LoadTaskBaseCallBackData& task) {
  writer.Integer("forbidden", task.Forbidden)
      .Integer("taskType", task.Type)
      .Integer("taskStatus", task.Status)
      .Integer("fileCreated", task.FileCreated)
      .Integer("downloadSubTask", task.DownloadSubTask)
      .Integer("categoryId", task.CategoryId)
      .Integer("userRead", task.UserRead)
      .Integer("openOnComplete", task.OpenOnComplete)
      .Integer("errorCode", task.FailureErrorCode)
      .Number("groupTaskId", task.GroupTaskId)
      .Number("taskId", task.TaskId)
      .Number("recycleTime", task.RemovingToRecycleTime)
      .Number("fileSize", task.ResourceSize)
      .Number("receiveSize", task.TotalReceiveSize)
      .Number("downloadSize", task.TotalReceiveValidSize)
      .Number("createTime", task.CreationTime)
      .Number("completionTime", task.CompletionTime)
      .Number("downloadingPeriod", task.DownloadingPeriod)
      .String("cid", task.Cid.str())
      .String("gcid", task.Gcid.str())
      .String("taskName", task.Name.str())
      .String("savePath", task.SavePath.str())
      .String("url", task.Url.str())
      .String("refUrl", task.ReferenceUrl.str())
      .String("description", task.Description.str())
      .String("origin", task.Origin.str())
      .String("productInfo", task.ProductInfo.str())
      .String("userData", task.UserData)
      .Integer("playPosition", task.PlayPosition)
      .Integer("duration", task.Duration);
}

// The properties of the task's nested "channelInfo" object.
template <typename Writer>
void WriteTaskChannelFields(Writer& writer, const LoadTaskBaseCallBackData& task) {
  writer.Number("originSize", task.OriginReceiveSize)
      .Number("p2pSize", task.P2pReceiveSize)
      .Number("p2sSize", task.P2sReceiveSize)
      .Number("offlineSize", task.OfflineReceiveSize)
      .Number("dcdnSize", task.FreeDcdnReceiveSize);
}

template <typename Writer>
void WriteBtFileFields(Writer& writer, const BtFileData& file) {
  writer.Number("taskId", file.BtTaskId)
      .Number("fileSize", file.FileSize)
      .Number("fileOffset", file.FileOffset)
      .Number("receivedSize", file.ReceivedSize)
      .Integer("realIndex", file.FileIndex)
      .Integer("status", file.Status)
      .Integer("visible", file.Visible)
      .Integer("download", file.Download)
      .String("filePath", file.FilePath.str())
      .String("fileName", file.FileName.str())
      .String("cid", file.Cid.str())
      .String("gcid", file.Gcid.str())
      .Integer("failureErrorCode", file.FailureErrorCode)
      .Integer("userRead", file.UserRead)
      .Integer("playPosition", file.PlayPosition)
      .Integer("duration", file.Duration);
}

}  // namespace storage_script
