/*
 * Turns long lists of task or BitTorrent-file records into script arrays. Each element's JSON text
 * is written with the shared field lists, in chunks of about 32 MiB, and each chunk is handed to
 * the engine as an external one-byte string for its JSON parser to turn into objects.
 * ArrayThroughJson copies the parsed elements into the result array, falls back to the per-object
 * builders when parsing does not yield an array, and deletes each record once its chunk is placed.
 */
#include "storage_record_json.h"

#include <algorithm>

#include "storage_json_text.h"
#include "storage_record_fields.h"
#include "storage_record_objects.h"

namespace storage_script {

namespace {

// Chunks stay far below the engine's string length limit (2^28 on the
// oldest host).
constexpr size_t kChunkBytes = 32u << 20;

// Owns a chunk's JSON text while the engine reads it as a string.
class OwnedOneByteText : public Nan::ExternalOneByteStringResource {
 public:
  // The JSON text is moved in, and the engine reads these bytes in place for as long as the string
  // lives.
  explicit OwnedOneByteText(std::string text) : text_(std::move(text)) {}
  const char* data() const override { return text_.data(); }
  size_t length() const override { return text_.size(); }

 private:
  std::string text_;
};

template <typename Element, typename AppendJson, typename BuildObject>
v8::Local<v8::Array> ArrayThroughJson(const std::vector<Element*>& elements, AppendJson appendJson,
                                      BuildObject buildObject) {
  v8::Local<v8::Array> array = Nan::New<v8::Array>(static_cast<int>(elements.size()));
  size_t next = 0;
  std::string json;
  while (next < elements.size()) {
    Nan::EscapableHandleScope scope;
    const size_t first = next;
    // For example, 100 remaining elements reserve min(32 MiB, 102400) + 65536 = 167936 bytes; the
    // extra 64 KiB covers the element that crosses the limit.
    json.reserve(std::min(kChunkBytes, (elements.size() - first) * 1024) + (64u << 10));
    json.assign(1, '[');
    // A chunk takes at least one element and closes only after the element that pushes it past
    // kChunkBytes, so one element larger than the limit still gets written.
    while (next < elements.size() && (next == first || json.size() < kChunkBytes)) {
      if (next != first) json.push_back(',');
      appendJson(json, *elements[next]);
      ++next;
    }
    json.push_back(']');

    v8::Local<v8::Value> parsed;
    v8::Local<v8::String> text;
    auto* resource = new OwnedOneByteText(std::move(json));
    // After the move, the string is reset to a known empty state before the next chunk reserves
    // and assigns to it.
    json = std::string();
    // The engine owns the resource once the string exists.
    if (!Nan::New<v8::String>(resource).ToLocal(&text)) {
      delete resource;
    } else {
      Nan::JSON parser;
      if (!parser.Parse(text).ToLocal(&parsed)) parsed.Clear();
    }
    if (!parsed.IsEmpty() && parsed->IsArray()) {
      v8::Local<v8::Array> chunk = parsed.As<v8::Array>();
      // When the whole list fits in a single chunk, the parsed array is returned directly, and the
      // array made at the start and the copy loop are skipped.
      if (first == 0 && next == elements.size()) {
        // One chunk holds the whole list: the parsed array is the answer.
        for (Element* element : elements) delete element;
        return scope.Escape(chunk);
      }
      for (size_t i = first; i < next; ++i) {
        // Element i of the result is element i - first of this chunk.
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
  WriteTaskFields(object, task);
  // The channel writer is declared after the outer writer, so it is destroyed first and its "}"
  // comes before the one that closes the task object.
  JsonObjectWriter channel(object.Nested("channelInfo"));
  WriteTaskChannelFields(channel, task);
}

void AppendBtFileJson(std::string& out, const BtFileData& file) {
  JsonObjectWriter object(out);
  WriteBtFileFields(object, file);
}

v8::Local<v8::Array> TaskArray(const std::vector<LoadTaskBaseCallBackData*>& tasks) {
  return ArrayThroughJson(tasks, AppendTaskJson, TaskObject);
}

v8::Local<v8::Array> BtFileArray(const std::vector<BtFileData*>& files) {
  return ArrayThroughJson(files, AppendBtFileJson, BtFileObject);
}

}  // namespace storage_script
