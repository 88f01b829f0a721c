#include "storage_record_json.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include "storage_record_objects.h"

namespace storage_script {

namespace {

// Chunks stay far below the engine's string length limit (2^28 on the
// oldest host).
constexpr size_t kChunkBytes = 32u << 20;

class JsonObjectWriter {
 public:
  explicit JsonObjectWriter(std::string& out) : out_(out) { out_.push_back('{'); }
  ~JsonObjectWriter() { out_.push_back('}'); }

  JsonObjectWriter& Integer(const char* name, int32_t value) { return Raw(name, std::to_string(value)); }
  JsonObjectWriter& Number(const char* name, int64_t value) { return Raw(name, std::to_string(value)); }
  JsonObjectWriter& String(const char* name, const std::string& text) {
    Key(name);
    AppendString(text);
    return *this;
  }
  // Starts a nested object value; close it by destroying the returned writer.
  std::string& Nested(const char* name) {
    Key(name);
    return out_;
  }

 private:
  JsonObjectWriter& Raw(const char* name, const std::string& literal) {
    Key(name);
    out_ += literal;
    return *this;
  }
  void Key(const char* name) {
    if (!first_) out_.push_back(',');
    first_ = false;
    out_.push_back('"');
    out_ += name;
    out_ += "\":";
  }
  // The text up to its first NUL; quote, backslash and control characters
  // escaped, everything else (UTF-8 included) as it is.
  void AppendString(const std::string& text) {
    out_.push_back('"');
    for (char c : text) {
      unsigned char byte = static_cast<unsigned char>(c);
      if (byte == 0) break;
      if (c == '"' || c == '\\') {
        out_.push_back('\\');
        out_.push_back(c);
      } else if (byte < 0x20) {
        char escaped[8];
        std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
        out_ += escaped;
      } else {
        out_.push_back(c);
      }
    }
    out_.push_back('"');
  }

  std::string& out_;
  bool first_ = true;
};

template <typename Element, typename AppendJson, typename BuildObject>
v8::Local<v8::Array> ArrayThroughJson(const std::vector<Element*>& elements, AppendJson appendJson,
                                      BuildObject buildObject) {
  v8::Local<v8::Array> array = Nan::New<v8::Array>(static_cast<int>(elements.size()));
  size_t next = 0;
  std::string json;
  while (next < elements.size()) {
    Nan::HandleScope scope;
    const size_t first = next;
    json.assign(1, '[');
    while (next < elements.size() && (next == first || json.size() < kChunkBytes)) {
      if (next != first) json.push_back(',');
      appendJson(json, *elements[next]);
      ++next;
    }
    json.push_back(']');

    v8::Local<v8::Value> parsed;
    v8::Local<v8::String> text;
    if (Nan::New<v8::String>(json.data(), static_cast<int>(json.size())).ToLocal(&text)) {
      Nan::JSON parser;
      if (!parser.Parse(text).ToLocal(&parsed)) parsed.Clear();
    }
    if (!parsed.IsEmpty() && parsed->IsArray()) {
      v8::Local<v8::Array> chunk = parsed.As<v8::Array>();
      for (size_t i = first; i < next; ++i) {
        Nan::Set(array, static_cast<uint32_t>(i), Nan::Get(chunk, static_cast<uint32_t>(i - first)).ToLocalChecked());
      }
    } else {
      // Not expected; build the objects one by one instead.
      for (size_t i = first; i < next; ++i) Nan::Set(array, static_cast<uint32_t>(i), buildObject(*elements[i]));
    }
    for (size_t i = first; i < next; ++i) delete elements[i];
  }
  return array;
}

}  // namespace

void AppendTaskJson(std::string& out, const LoadTaskBaseCallBackData& task) {
  JsonObjectWriter object(out);
  object.Integer("forbidden", task.Forbidden)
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
  JsonObjectWriter channel(object.Nested("channelInfo"));
  channel.Number("originSize", task.OriginReceiveSize)
      .Number("p2pSize", task.P2pReceiveSize)
      .Number("p2sSize", task.P2sReceiveSize)
      .Number("offlineSize", task.OfflineReceiveSize)
      .Number("dcdnSize", task.FreeDcdnReceiveSize);
}

void AppendBtFileJson(std::string& out, const BtFileData& file) {
  JsonObjectWriter(out)
      .Number("taskId", file.BtTaskId)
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

v8::Local<v8::Array> TaskArray(const std::vector<LoadTaskBaseCallBackData*>& tasks) {
  return ArrayThroughJson(tasks, AppendTaskJson, TaskObject);
}

v8::Local<v8::Array> BtFileArray(const std::vector<BtFileData*>& files) {
  return ArrayThroughJson(files, AppendBtFileJson, BtFileObject);
}

}  // namespace storage_script
