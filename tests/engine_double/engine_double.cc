// The engine double's engine functions (see engine_double.h).
#include "engine_double.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <thread>

#include "double_script.h"
#include "qv_veltro_sdk.h"

namespace {

// Per-handle bookkeeping: the state that QVStartTask and QVStopTask set and QVGetTaskInfo falls
// back on, and the file count a torrent task took from the torrent directive when it was created.
struct DoubleTask {
  bool torrent = false;
  uint32_t state = QV_TASK_STATUS_IDLE;
  uint32_t torrentFiles = 0;
};

// All shared state of the double; each access to these fields below happens with mutex held.
struct DoubleState {
  std::mutex mutex;
  bool loaded = false;
  DoubleScript script;
  std::map<uint64_t, DoubleTask> tasks;
  // Handles are issued by pre-increment, so the first task after a reset gets 0x1001. Released
  // handles are not reused until a Reset.
  uint64_t lastHandle = 0x1000;
  // One line per engine call, in the order the calls took the lock; drained by TakeCalls.
  std::vector<std::string> calls;
  FILE* log = nullptr;
};

DoubleState& State() {
  static auto* state = new DoubleState();  // never destroyed: workers may call at exit
  return *state;
}

// Reads the environment once.  Called with the mutex held.
void LoadEnvironment(DoubleState& state) {
  // The flag is set before the script is applied, so a bad script is reported once and not retried
  // on later calls.
  if (state.loaded) return;
  state.loaded = true;
  if (const char* script = std::getenv("VELTRO_ENGINE_DOUBLE_SCRIPT")) {
    if (!state.script.Apply(script)) std::fprintf(stderr, "engine double: bad script\n");
  }
  // The log is opened for appending, so successive runs add to one file.
  if (const char* path = std::getenv("VELTRO_ENGINE_DOUBLE_LOG")) state.log = std::fopen(path, "a");
}

// Logs the call, waits the scripted delay and reports a scripted status.
bool BeginCall(const char* function, const std::string& arguments, int* scripted) {
  DoubleState& state = State();
  long delayMs = 0;
  bool hasStatus = false;
  {
    std::lock_guard<std::mutex> lock(state.mutex);
    LoadEnvironment(state);
    // A call with no arguments logs just the function name, e.g. 'QVUnInit'.
    std::string line = arguments.empty() ? std::string(function) : std::string(function) + " " + arguments;
    state.calls.push_back(line);
    if (state.log != nullptr) {
      std::fprintf(state.log, "%s\n", line.c_str());
      std::fflush(state.log);
    }
    auto delay = state.script.delaysMs.find(function);
    if (delay != state.script.delaysMs.end()) delayMs = delay->second;
    // Taking the status here consumes one use of it even though the delay still runs first.
    hasStatus = state.script.TakeStatus(function, scripted);
  }
  // The sleep happens after the lock is released, so a delayed call does not hold up other
  // threads' calls.
  if (delayMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
  return hasStatus;
}

// A null text gives an empty string whatever the length, so null pointers can be logged.
std::string Str(const char* text, uint32_t length) { return text == nullptr ? "" : std::string(text, length); }
std::string Str(const QV_STRING& s) { return Str(s.text, s.length); }
std::string Num(uint64_t value) { return std::to_string(value); }

bool EmptyPair(const QV_STRING& s) { return s.text == nullptr && s.length == 0 && s.reserved == 0; }

int CreateTask(bool torrent, uint64_t* handle) {
  DoubleState& state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  DoubleTask task;
  task.torrent = torrent;
  // The torrent directive's files= count is captured at creation, e.g. files=3 gives a BT task
  // three sub-files. Changing the script later does not change existing tasks.
  task.torrentFiles = torrent ? static_cast<uint32_t>(state.script.torrent.Number("files", 1)) : 0;
  *handle = ++state.lastHandle;
  state.tasks[*handle] = task;
  return QV_OK;
}

// Runs `action` on the task under the lock; QV_ERR_INVALID_HANDLE if unknown.
template <typename Action>
int WithTask(uint64_t handle, Action action) {
  DoubleState& state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  auto it = state.tasks.find(handle);
  if (it == state.tasks.end()) return QV_ERR_INVALID_HANDLE;
  // The action runs with the mutex held, so it may read the script and change the task but must
  // not call anything that takes the same mutex.
  return action(state, it->second);
}

int TaskOnly(uint64_t handle) {
  return WithTask(handle, [](DoubleState&, DoubleTask&) { return QV_OK; });
}

std::string IndexList(const uint32_t* indexes, uint32_t count) {
  // Null or empty index lists log as '-'; otherwise {0, 2} logs as '0,2'.
  if (indexes == nullptr || count == 0) return "-";
  std::string list;
  for (uint32_t i = 0; i < count; ++i) list += (i ? "," : "") + Num(indexes[i]);
  return list;
}

void CopyText(char* out, size_t size, const std::string& text) {
  // snprintf truncates to size-1 bytes and terminates the output when size is positive.
  std::snprintf(out, size, "%s", text.c_str());
}

}  // namespace

namespace engine_double {

void Reset() {
  DoubleState& state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  // Marking the environment as loaded keeps a later first engine call from applying
  // VELTRO_ENGINE_DOUBLE_SCRIPT over the reset state. The log file stays open.
  state.loaded = true;  // an explicit reset overrides the environment
  state.script = DoubleScript();
  state.tasks.clear();
  state.lastHandle = 0x1000;
  state.calls.clear();
}

bool Configure(const std::string& script) {
  DoubleState& state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  // Unlike Reset this leaves loaded alone, so an environment script not yet loaded is still
  // applied on top at the first engine call.
  return state.script.Apply(script);
}

std::vector<std::string> TakeCalls() {
  DoubleState& state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  std::vector<std::string> calls;
  // Swapping hands back the log and leaves the in-memory list empty.
  calls.swap(state.calls);
  return calls;
}

}  // namespace engine_double

// Every engine function starts with this: the call is logged and delayed first, and a scripted
// status returns at once, skipping argument checks and task changes. The argument string is built
// before BeginCall runs.
#define SCRIPTED(function, arguments)                       \
  do {                                                      \
    int scriptedStatus = 0;                                 \
    if (BeginCall(function, arguments, &scriptedStatus)) {  \
      return scriptedStatus;                                \
    }                                                       \
  } while (0)

extern "C" {

int QVInit(TAG_QV_DOWNLOAD_LIB_INIT_PARAM* p) {
  SCRIPTED("QVInit", p == nullptr ? std::string("null")
                                  : "name=" + Str(p->appName) + " key=" + Str(p->appKey) +
                                        " version=" + Str(p->appVersion) + " peer=" + Str(p->peerId) +
                                        " config=" + Str(p->configDirectory) +
                                        " data=" + Str(p->dataDirectory, p->dataDirectoryLength) +
                                        " options=" + Num(p->maxRunningTasks) + "," + Num(p->logLevel) +
                                        " settings=" + Str(p->settings) +
                                        " empty=" + (EmptyPair(p->unused2) ? "1" : "0"));
  // A null parameter block is logged as 'null' and refused unless a status is scripted.
  return p == nullptr ? QV_ERR_INVALID_PARAM : QV_OK;
}

int QVUnInit(void) {
  SCRIPTED("QVUnInit", "");
  return QV_OK;
}

int QVSetMiUiVersion(const char* version, uint32_t length) {
  SCRIPTED("QVSetMiUiVersion", Str(version, length));
  return QV_OK;
}

int QVSetSpeedLimit(int64_t downloadLimit, int64_t uploadLimit) {
  SCRIPTED("QVSetSpeedLimit", std::to_string(downloadLimit) + " " + std::to_string(uploadLimit));
  return QV_OK;
}

int QVSetUserId(const char* userId, uint32_t length) {
  SCRIPTED("QVSetUserId", Str(userId, length));
  return QV_OK;
}

int QVCreateP2spTask(TAG_QV_P2SP_TASK_PARAM* p, uint64_t* handle) {
  SCRIPTED("QVCreateP2spTask", "exists=" + Num(p->fileExists) + " url=" + Str(p->url) + " ref=" +
                                   Str(p->referrer) + " cookies=" + Str(p->cookies) + " dir=" +
                                   Str(p->directory) + " name=" + Str(p->fileName));
  return CreateTask(false, handle);
}

int QVCreateBtTask(TAG_QV_BT_TASK_PARAM* p, uint64_t* handle) {
  SCRIPTED("QVCreateBtTask", "path=" + Str(p->torrentPath) + " dir=" + Str(p->directory) +
                                 " modes=" + Num(p->createMode) + "," + Num(p->seedingMode));
  return CreateTask(true, handle);
}

int QVCreateBtMagnetTask(TAG_QV_MAGNET_TASK_PARAM* p, uint64_t* handle) {
  SCRIPTED("QVCreateBtMagnetTask", "link=" + Str(p->magnetLink) + " dir=" + Str(p->torrentDirectory) +
                                       " name=" + Str(p->torrentName));
  // A magnet task is created as non-torrent, so without a files directive it has no sub-files.
  return CreateTask(false, handle);
}

int QVCreateEmuleTask(TAG_QV_EMULE_TASK_PARAM* p, uint64_t* handle) {
  SCRIPTED("QVCreateEmuleTask", "exists=" + Num(p->fileExists) + " link=" + Str(p->ed2kLink) +
                                    " dir=" + Str(p->directory) + " name=" + Str(p->fileName));
  return CreateTask(false, handle);
}

int QVSetTaskKernelId(uint64_t handle, int64_t kernelTaskId) {
  SCRIPTED("QVSetTaskKernelId", Num(handle) + " " + std::to_string(kernelTaskId));
  return TaskOnly(handle);
}

int QVSetTaskConnectionCount(uint64_t handle, uint32_t count) {
  SCRIPTED("QVSetTaskConnectionCount", Num(handle) + " " + Num(count));
  // The count is checked before the handle, so count 0 on an unknown handle reports
  // QV_ERR_INVALID_PARAM.
  if (count < 1 || count > 16) return QV_ERR_INVALID_PARAM;
  return TaskOnly(handle);
}

int QVStartTask(uint64_t handle) {
  SCRIPTED("QVStartTask", Num(handle));
  return WithTask(handle, [](DoubleState&, DoubleTask& task) {
    task.state = QV_TASK_STATUS_RUNNING;
    return QV_OK;
  });
}

int QVStopTask(uint64_t handle) {
  SCRIPTED("QVStopTask", Num(handle));
  return WithTask(handle, [](DoubleState&, DoubleTask& task) {
    task.state = QV_TASK_STATUS_STOPPED;
    return QV_OK;
  });
}

int QVReleaseTask(uint64_t handle) {
  SCRIPTED("QVReleaseTask", Num(handle));
  DoubleState& state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  // erase returns the number of entries removed, so a second release of the same handle reports
  // QV_ERR_INVALID_HANDLE.
  return state.tasks.erase(handle) != 0 ? QV_OK : QV_ERR_INVALID_HANDLE;
}

int QVSetFileName(uint64_t handle, const char* name, uint32_t length) {
  SCRIPTED("QVSetFileName", Num(handle) + " " + Str(name, length));
  return TaskOnly(handle);
}

int QVClearTaskFile(const char* path) {
  SCRIPTED("QVClearTaskFile", path == nullptr ? "" : path);
  return QV_OK;
}

int QVGetTaskInfo(uint64_t handle, TAG_QV_TASK_INFO_EX* info) {
  SCRIPTED("QVGetTaskInfo", Num(handle));
  // The caller must set info->size to the struct's size. A mismatch is refused before the handle
  // is looked up.
  if (info == nullptr || info->size != sizeof(TAG_QV_TASK_INFO_EX)) return QV_ERR_INVALID_PARAM;
  return WithTask(handle, [info](DoubleState& state, DoubleTask& task) {
    const DirectiveOptions& o = state.script.taskInfo;
    // Each field takes its taskinfo option or a default. Status falls back to this task's own
    // state, so without status= a started task reports running.
    info->status = static_cast<uint32_t>(o.Number("status", task.state));
    info->errorCode = static_cast<int32_t>(o.Number("error", 0));
    info->fileSize = o.Number("size", -1);
    info->downloadedBytes = static_cast<uint64_t>(o.Number("downloaded", 0));
    info->downloadSpeed = static_cast<uint64_t>(o.Number("speed", 0));
    info->validDownloadedBytes = static_cast<uint64_t>(o.Number("valid", 0));
    info->resourceCount = static_cast<int32_t>(o.Number("resources", 0));
    // cid and gcid are written only when the option holds exactly 40 characters; otherwise the
    // caller's bytes stay as they were.
    o.Hash("cid", info->cid);
    o.Hash("gcid", info->gcid);
    info->originBytes = static_cast<uint64_t>(o.Number("origin", 0));
    info->originSpeed = static_cast<uint64_t>(o.Number("originspeed", 0));
    info->p2sBytes = static_cast<uint64_t>(o.Number("p2s", 0));
    info->p2sSpeed = static_cast<uint64_t>(o.Number("p2sspeed", 0));
    info->p2pBytes = static_cast<uint64_t>(o.Number("p2p", 0));
    info->p2pSpeed = static_cast<uint64_t>(o.Number("p2pspeed", 0));
    info->dcdnStatus = static_cast<int32_t>(o.Number("dcdnstatus", 0));
    info->dcdnResult = static_cast<int32_t>(o.Number("dcdnresult", 0));
    return QV_OK;
  });
}

int QVGetBtSubTaskInfo(uint64_t handle, uint32_t index, TAG_BT_SUBTASK_DETAIL* detail) {
  SCRIPTED("QVGetBtSubTaskInfo", Num(handle) + " " + Num(index));
  if (detail == nullptr || detail->size != 200) return QV_ERR_INVALID_PARAM;
  return WithTask(handle, [index, detail](DoubleState& state, DoubleTask& task) {
    const DirectiveOptions& o = state.script.files;
    // Once any files directive was applied, its count= wins for every task and defaults to 0. So
    // 'files status=1' alone leaves all tasks with no sub-files.
    uint32_t count = state.script.filesGiven ? static_cast<uint32_t>(o.Number("count", 0)) : task.torrentFiles;
    if (index >= count) return QV_ERR_INDEX_OUT_OF_RANGE;
    detail->realIndex = index;
    detail->status = static_cast<uint32_t>(o.Number("status", task.state));
    detail->errorCode = static_cast<int32_t>(o.Number("error", 0));
    detail->downloadedBytes = static_cast<uint64_t>(o.Number("downloaded", 0));
    o.Hash("cid", detail->cid);
    o.Hash("gcid", detail->gcid);
    // Fixed byte counts, e.g. index 2 reports 300 origin bytes.
    detail->originBytes = (index + 1) * 100ull;
    detail->p2sBytes = 10;
    detail->p2pBytes = 1;
    detail->dcdnStatus = static_cast<int32_t>(o.Number("dcdnstatus", 0));
    return QV_OK;
  });
}

int QVBtSelectSubTask(uint64_t handle, const uint32_t* indexes, uint32_t count) {
  SCRIPTED("QVBtSelectSubTask", Num(handle) + " " + IndexList(indexes, count));
  return TaskOnly(handle);
}

int QVBtDeselectSubTask(uint64_t handle, const uint32_t* indexes, uint32_t count) {
  SCRIPTED("QVBtDeselectSubTask", Num(handle) + " " + IndexList(indexes, count));
  return TaskOnly(handle);
}

int QVGetTorrentInfo(const char* path, uint32_t length, TAG_TORRENT_INFO* info, uint32_t capacity) {
  SCRIPTED("QVGetTorrentInfo", Str(path, length) + " " + Num(capacity));
  if (info == nullptr) return QV_ERR_INVALID_PARAM;
  DoubleState& state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  const DirectiveOptions& o = state.script.torrent;
  uint32_t files = static_cast<uint32_t>(o.Number("files", 1));
  info->fileCount = files;
  // The default follows the count: files=1 gives 1, while files=0 or files=3 gives 0.
  info->isSingleFile = static_cast<uint32_t>(o.Number("single", files == 1 ? 1 : 0));
  CopyText(info->title, sizeof(info->title), o.Text("title", ""));
  o.Hash("infohash", info->infoHash);
  // Count, single, title and hash are filled before this check. A caller told the buffer is too
  // small can read fileCount to size the next call.
  if (files > capacity || (files > 0 && info->entries == nullptr)) return QV_ERR_BUFFER_TOO_SMALL;
  // With indexbase=5, entries get file indexes 5, 6, and so on, while real indexes still start at
  // 0.
  uint32_t base = static_cast<uint32_t>(o.Number("indexbase", 0));
  for (uint32_t i = 0; i < files; ++i) {
    TAG_TORRENT_FILE_ENTRY& entry = info->entries[i];
    entry.fileIndex = base + i;
    entry.realIndex = i;
    std::string name = "file" + Num(i) + ".bin";
    // Only entry 0 takes firstname=. Three files are named NAME, file1.bin and file2.bin, each
    // with the path 'dir/' plus its name.
    if (i == 0) name = o.Text("firstname", name);
    CopyText(entry.fileName, sizeof(entry.fileName), name);
    CopyText(entry.filePath, sizeof(entry.filePath), "dir/" + name);
    entry.fileSize = 1024ull * (i + 1);
  }
  return QV_OK;
}

int QVSetAccelerateToken(uint64_t handle, uint32_t fileIndex, TAG_QV_ACCELERATE_TOKEN* token) {
  SCRIPTED("QVSetAccelerateToken", Num(handle) + " " + Num(fileIndex) + " kind=" + Num(token->kind) +
                                       " token=" + Str(token->token, token->tokenLength) +
                                       " task=" + Num(token->taskHandle));
  return TaskOnly(handle);
}

int QVRemoveAccelerateToken(uint64_t handle, uint32_t fileIndex) {
  SCRIPTED("QVRemoveAccelerateToken", Num(handle) + " " + Num(fileIndex));
  return TaskOnly(handle);
}

int QVParserVeltroUrl(const char* link, uint32_t length, char* output) {
  std::string text = Str(link, length);
  SCRIPTED("QVParserVeltroUrl", text);
  const std::string prefix = "veltro://ok/";
  if (text.compare(0, prefix.size(), prefix) != 0) return QV_ERR_INVALID_PARAM;
  CopyText(output, QV_URL_BUFFER_SIZE, text.substr(prefix.size()));
  return QV_OK;
}

int QVGetFileNameFromUrl(const char* url, uint32_t length, char* output, uint32_t outputSize) {
  std::string text = Str(url, length);
  SCRIPTED("QVGetFileNameFromUrl", text);
  text = text.substr(0, text.find('?'));
  size_t slash = text.rfind('/');
  std::string name = slash == std::string::npos ? std::string() : text.substr(slash + 1);
  if (name.empty()) return QV_ERR_INVALID_PARAM;
  CopyText(output, outputSize, name);
  return QV_OK;
}

int QVGetVersion(char* buffer) {
  SCRIPTED("QVGetVersion", "");
  CopyText(buffer, QV_VERSION_BUFFER_SIZE, "engine-double 1.0");
  return QV_OK;
}

int AQVDL_AddHttpHeaderField(long taskId, const char* name, const char* value) {
  SCRIPTED("AQVDL_AddHttpHeaderField", std::to_string(taskId) + " " + (name ? name : "") + " " +
                                           (value ? value : ""));
  return QV_OK;
}

}  // extern "C"

// The double defines every function of the engine interface: taking each
// one's address fails to link when one is missing.
#define QV_ENGINE_FUNCTION_ADDRESS(name, params, args) reinterpret_cast<const void*>(&name),
// The extern declaration gives the const table external linkage, which a namespace-scope const
// object would otherwise lack.
extern const void* const kEngineDoubleFunctionTable[];
// QV_ENGINE_FUNCTIONS applies the macro to each engine function, yielding one address per function
// in its list.
const void* const kEngineDoubleFunctionTable[] = {QV_ENGINE_FUNCTIONS(QV_ENGINE_FUNCTION_ADDRESS)};
#undef QV_ENGINE_FUNCTION_ADDRESS
