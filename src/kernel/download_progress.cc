/*
 * Turns the engine's task and torrent records into script objects. BuildProgressObject writes one
 * diagnostic line and builds the base progress object, with a nested channelInfo object.
 * AddPlainProgress or AddFileProgress then add their fields to that same object.
 * BuildTorrentDescription builds the separate description of a parsed torrent. Small setters wrap
 * Nan::Set for integers, numbers and strings. Fixed char fields are read up to their first NUL,
 * hashes are written only when some byte is nonzero, and several fields are filled with constant
 * zeros or empty strings.
 */
#include "download_progress.h"

#include <cstring>

#include "AsyncDownloadInterface/qvdl_translate.h"
#include "AsyncDownloadInterface/torrent_info_buffer.h"
#include "byte_text.h"
#include "kernel_log.h"

namespace {

void SetInt(v8::Local<v8::Object> object, const char* name, int32_t value) {
  Nan::Set(object, Nan::New(name).ToLocalChecked(), Nan::New<v8::Integer>(value));
}

// Uses a script Number (a double) rather than an Integer, so 64-bit byte counts above the int32
// range are kept, exactly up to 2^53.
void SetSize(v8::Local<v8::Object> object, const char* name, double value) {
  Nan::Set(object, Nan::New(name).ToLocalChecked(), Nan::New<v8::Number>(value));
}

void SetText(v8::Local<v8::Object> object, const char* name, const std::string& value) {
  Nan::Set(object, Nan::New(name).ToLocalChecked(), Nan::New(value).ToLocalChecked());
}

// Text of a fixed field, up to its first NUL.
std::string FieldText(const char* field, size_t size) { return std::string(field, strnlen(field, size)); }

// Sets `name` to the 40-digit hash unless its 20 bytes are all zero.
void SetHash(v8::Local<v8::Object> object, const char* name, const unsigned char (&hash)[20]) {
  // Returns at the first nonzero byte. When all 20 bytes are zero the property is not set at all,
  // so the script sees it as absent rather than as an empty string.
  for (unsigned char byte : hash) {
    if (byte != 0) {
      SetText(object, name, ByteToHexString(hash, sizeof(hash)));
      return;
    }
  }
}

}  // namespace

v8::Local<v8::Object> BuildProgressObject(const char* caller, int line, int64_t taskId,
                                          const TAG_QV_TASK_INFO_EX& info) {
  // An engine size of -1 becomes 0, and both the log line and the fileSize property use that
  // mapped value.
  int64_t fileSize = info.fileSize == -1 ? 0 : info.fileSize;
  // The speeds are shifted right by 10 to log them in KB, for example 5120 >> 10 = 5. The
  // downloaded byte count is logged unshifted.
  veltro::WriteDiagnostic(kKernelLogSource, line, caller, "taskId:%lld filesize:%lld %llu====%llu KB qis: %d, status:%d, errorcode:%d origin: %llu  "
             "p2s: %llu p2p:  %llu",
             static_cast<long long>(taskId), static_cast<long long>(fileSize),
             static_cast<unsigned long long>(info.downloadedBytes),
             static_cast<unsigned long long>(info.downloadSpeed >> 10), info.resourceCount,
             static_cast<int>(info.status), info.errorCode,
             static_cast<unsigned long long>(info.originSpeed >> 10),
             static_cast<unsigned long long>(info.p2sSpeed >> 10),
             static_cast<unsigned long long>(info.p2pSpeed >> 10));

  v8::Local<v8::Object> channel = Nan::New<v8::Object>();
  SetSize(channel, "originSize", static_cast<double>(info.originBytes));
  SetSize(channel, "p2pSize", static_cast<double>(info.p2pBytes));
  SetSize(channel, "p2sSize", static_cast<double>(info.p2sBytes));
  // offlineSize and dcdnSize are always 0 here; only the three channel byte counts come from the
  // record.
  SetSize(channel, "offlineSize", 0);
  SetSize(channel, "dcdnSize", 0);
  // enableDcdn is translated from dcdnStatus, while dcdnStatus itself is also passed through
  // unchanged below.
  SetInt(channel, "enableDcdn", QVDLTranslate::GetDcdnEnableValue(info.dcdnStatus));
  SetInt(channel, "dcdnResult", info.dcdnResult);
  SetInt(channel, "dcdnStatus", info.dcdnStatus);

  v8::Local<v8::Object> progress = Nan::New<v8::Object>();
  Nan::Set(progress, Nan::New("channelInfo").ToLocalChecked(), channel);
  // The 64-bit task id is narrowed to int32 for the script.
  SetInt(progress, "virtualId", static_cast<int32_t>(taskId));
  SetInt(progress, "srcTota", 0);
  SetInt(progress, "srcUsing", 0);
  SetSize(progress, "fileSize", static_cast<double>(fileSize));
  SetInt(progress, "totalTime", 0);
  SetSize(progress, "downloadSize", static_cast<double>(info.downloadedBytes));
  // receivedSize is the sum of the three channel byte counts, for example 100 + 20 + 30 = 150. The
  // sum is done in the record's integer type and converted to double afterwards.
  SetSize(progress, "receivedSize", static_cast<double>(info.originBytes + info.p2sBytes + info.p2pBytes));
  // Status and error code go through the translation layer, so the script sees translated codes
  // rather than raw engine values.
  SetInt(progress, "taskStatus", QVDLTranslate::GetQVTaskStatus(info.status));
  SetInt(progress, "taskError", QVDLTranslate::GetQVTaskErrorCode(info.errorCode));
  SetText(progress, "originalName", "");
  SetText(progress, "httpContentType", "");
  SetText(progress, "finalName", "");
  SetInt(progress, "totalAvailablePeer", 0);
  return progress;
}

void AddPlainProgress(v8::Local<v8::Object> progress, const TAG_QV_TASK_INFO_EX& info) {
  SetSize(progress, "validDownloadSize", static_cast<double>(info.validDownloadedBytes));
  SetHash(progress, "cid", info.cid);
  SetHash(progress, "gcid", info.gcid);
}

void AddFileProgress(v8::Local<v8::Object> progress, const std::vector<TAG_BT_SUBTASK_DETAIL*>& files) {
  // With no subtasks, fileLists is left absent instead of being set to an empty array.
  if (files.empty()) return;
  v8::Local<v8::Array> list = Nan::New<v8::Array>(static_cast<int>(files.size()));
  for (size_t i = 0; i < files.size(); ++i) {
    // Each element is read through its pointer, and its position in the vector becomes its index
    // in the script array.
    const TAG_BT_SUBTASK_DETAIL& file = *files[i];
    v8::Local<v8::Object> item = Nan::New<v8::Object>();
    SetInt(item, "realIndex", static_cast<int32_t>(file.realIndex));
    SetInt(item, "fileStatus", QVDLTranslate::GetQVTaskStatus(file.status));
    SetSize(item, "downloadSize", static_cast<double>(file.downloadedBytes));
    // A file's fileSize is the sum of its channel byte counts, not a separate size field.
    SetSize(item, "fileSize", static_cast<double>(file.originBytes + file.p2sBytes + file.p2pBytes));
    SetInt(item, "enableDcdn", QVDLTranslate::GetDcdnEnableValue(file.dcdnStatus));
    SetInt(item, "errorCode", QVDLTranslate::GetQVTaskErrorCode(file.errorCode));
    SetInt(item, "dcdnStatus", file.dcdnStatus);
    SetHash(item, "cid", file.cid);
    SetHash(item, "gcid", file.gcid);
    Nan::Set(list, static_cast<uint32_t>(i), item);
  }
  Nan::Set(progress, Nan::New("fileLists").ToLocalChecked(), list);
}

v8::Local<v8::Object> BuildTorrentDescription(const TAG_TORRENT_INFO& torrent) {
  v8::Local<v8::Object> description = Nan::New<v8::Object>();
  SetText(description, "title", TorrentTitle(torrent));
  SetText(description, "infoId", TorrentInfoId(torrent));
  // isSingleBtTask is true for any nonzero isSingleFile.
  Nan::Set(description, Nan::New("isSingleBtTask").ToLocalChecked(), Nan::New(torrent.isSingleFile != 0));
  // trackerUrls is always an empty array.
  Nan::Set(description, Nan::New("trackerUrls").ToLocalChecked(), Nan::New<v8::Array>(0));
  // Only the first `count` entries are read, and the array is created with exactly that length.
  uint32_t count = FilledEntryCount(torrent);
  v8::Local<v8::Array> list = Nan::New<v8::Array>(static_cast<int>(count));
  for (uint32_t i = 0; i < count; ++i) {
    const TAG_TORRENT_FILE_ENTRY& entry = torrent.entries[i];
    v8::Local<v8::Object> item = Nan::New<v8::Object>();
    SetInt(item, "realIndex", static_cast<int32_t>(entry.realIndex));
    SetInt(item, "fileIndex", static_cast<int32_t>(entry.fileIndex));
    SetSize(item, "fileSize", static_cast<double>(entry.fileSize));
    // fileOffset is always 0.
    SetInt(item, "fileOffset", 0);
    // FieldText stops at the field's size, so a name that fills its whole field without a NUL is
    // still read within bounds.
    SetText(item, "fileName", FieldText(entry.fileName, sizeof(entry.fileName)));
    SetText(item, "filePath", FieldText(entry.filePath, sizeof(entry.filePath)));
    Nan::Set(list, i, item);
  }
  Nan::Set(description, Nan::New("fileLists").ToLocalChecked(), list);
  return description;
}
