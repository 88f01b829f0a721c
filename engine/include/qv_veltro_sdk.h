/* The download engine's C interface (libqv_veltro_sdk.so).
 *
 * The kernel calls these functions on its download worker thread, one call
 * at a time, except the few immediate calls its script functions make on the
 * loop thread (URL decoding, file-name guessing, version, torrent parsing for
 * the single-file check, HTTP header fields).  Every function returns an int
 * status: QV_OK on success, QV_ERR_BUFFER_TOO_SMALL when a torrent has more
 * files than the caller's entry buffer holds, QV_ERR_FATAL when the engine can
 * no longer work (the kernel then stops its download worker and tells the
 * script side).  Tasks are named by 64-bit engine handles; strings go in as
 * UTF-8 pointer plus byte length (no NUL needed) and are copied by the engine
 * before the call returns.
 *
 * Records are plain structures in the 64-bit layout the kernel fills; every
 * offset is checked at compile time below.  Callers zero a record before
 * filling it.
 */
#ifndef QV_VELTRO_SDK_H
#define QV_VELTRO_SDK_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#define QV_STATIC_ASSERT(cond, msg) static_assert(cond, msg)
#else
#define QV_STATIC_ASSERT(cond, msg) _Static_assert(cond, msg)
#endif

#if defined(QV_BUILDING_ENGINE)
#define QV_API __attribute__((visibility("default")))
#else
#define QV_API
#endif

/* ---- Statuses ---------------------------------------------------------- */

#define QV_OK 9000

/* Error codes a task reports in its information record, or a call returns.
 * The kernel translates the task errors for the script side (in brackets). */
#define QV_ERR_DISK_FULL 9103            /* no room left on the disk [601] */
#define QV_ERR_FILE_NOT_FOUND 9104       /* the task's file vanished [2] */
#define QV_ERR_FILE_EXISTS 9105          /* a file of the final name exists that the
                                            engine did not write; it is kept, and so
                                            is the partial file [0] */
#define QV_ERR_FILE_IN_USE 9106          /* another task (of this engine or another
                                            process) writes the same partial file;
                                            releasing the refused task leaves it
                                            alone [0] */
#define QV_ERR_RESOURCE_NOT_FOUND 9110   /* the server has no such resource [205] */
#define QV_ERR_PATH_NOT_FOUND 9112       /* the save directory is missing [2] */
#define QV_ERR_FILE_TOO_LARGE 9124       /* the file system cannot hold the file [211] */
#define QV_ERR_CONNECT_FAILED 9125       /* network failures, all [201] */
#define QV_ERR_CONNECT_TIMEOUT 9126
#define QV_ERR_HOST_NOT_FOUND 9127
#define QV_ERR_TLS_FAILED 9128
#define QV_ERR_CONNECTION_RESET 9129
#define QV_ERR_UNSUPPORTED_PROTOCOL 9140 /* no transfer for this link kind (ed2k) [0] */
#define QV_ERR_BUFFER_TOO_SMALL 9301     /* QVGetTorrentInfo: entries do not fit */
#define QV_ERR_TORRENT_INVALID 9302      /* not a torrent file [3] */
#define QV_ERR_INVALID_HANDLE 9303       /* no task with this handle */
#define QV_ERR_INVALID_PARAM 9304        /* a record or argument is malformed */
#define QV_ERR_TORRENT_UNREADABLE 9305   /* the torrent file cannot be read [3] */
#define QV_ERR_NOT_INITIALISED 9306      /* QVInit has not succeeded yet */
#define QV_ERR_INDEX_OUT_OF_RANGE 9307   /* no file with this index */
#define QV_ERR_FATAL 26001               /* the engine is dead; stop using it */

/* Task and file statuses in the information records.  The kernel reports
 * running as 3, failed as 7, complete as 8, stopped as 5 and anything else
 * (waiting, not yet started) as 0. */
#define QV_TASK_STATUS_IDLE 0
#define QV_TASK_STATUS_RUNNING 1
#define QV_TASK_STATUS_FAILED 2
#define QV_TASK_STATUS_COMPLETE 3
#define QV_TASK_STATUS_STOPPED 4

/* Kinds of acceleration token (QVSetAccelerateToken). */
#define QV_TOKEN_VIP_CERTIFICATE 1
#define QV_TOKEN_PLAIN 3

/* Buffer sizes the caller provides. */
#define QV_URL_BUFFER_SIZE 2048     /* QVParserVeltroUrl output */
#define QV_FILE_NAME_SIZE 256       /* QVGetFileNameFromUrl output */
#define QV_VERSION_BUFFER_SIZE 64   /* QVGetVersion output */

/* ---- Records ----------------------------------------------------------- */

/* A UTF-8 string handed to the engine: pointer, byte length, 4 zero bytes. */
typedef struct QV_STRING {
  const char* text;
  uint32_t length;
  uint32_t reserved;
} QV_STRING;

/* QVInit.  The kernel passes the script's service-start arguments.
 *
 * `settings` is a list of key=value entries separated by ';' or line breaks
 * (white space around keys and values is ignored; an unknown key or a bad
 * value is logged and ignored).  Keys and their desktop defaults:
 *   listen_interfaces  libtorrent's listen list, e.g. "127.0.0.1:0"
 *                      (default "0.0.0.0:0,[::]:0": every address, a port
 *                      the system picks)
 *   dht, lsd, upnp, natpmp   1 or 0: DHT, local peer discovery, UPnP and
 *                      NAT-PMP of the torrent session (default 1 each)
 *   ca_bundle          a PEM file of certificate authorities for HTTPS and
 *                      FTPS (default: $SSL_CERT_FILE, else $CURL_CA_BUNDLE,
 *                      else the system's store)
 *   connections        connections per URL task, 1 to 16 (default 8) */
typedef struct TAG_QV_DOWNLOAD_LIB_INIT_PARAM {
  QV_STRING appKey;          /* 0: script argument 1 */
  QV_STRING appName;         /* 16: script argument 0 */
  QV_STRING appVersion;      /* 32: script argument 2 */
  QV_STRING settings;        /* 48: engine settings, see below; empty for defaults */
  QV_STRING peerId;          /* 64: script argument 3, at most 63 bytes */
  QV_STRING unused2;         /* 80: empty */
  QV_STRING configDirectory; /* 96: working directory */
  const char* dataDirectory; /* 112: the same working directory */
  uint32_t dataDirectoryLength; /* 120 */
  int32_t maxRunningTasks;   /* 124: the kernel passes 9 */
  int32_t logLevel;          /* 128: the kernel passes 3 */
  uint32_t reserved;         /* 132 */
} TAG_QV_DOWNLOAD_LIB_INIT_PARAM;

/* QVCreateP2spTask: a URL task (HTTP, FTP and similar). */
typedef struct TAG_QV_P2SP_TASK_PARAM {
  int32_t fileExists;        /* 0: 1 when directory/name already exists */
  int32_t reserved;          /* 4 */
  QV_STRING url;             /* 8 */
  QV_STRING referrer;        /* 24 */
  QV_STRING cookies;         /* 40 */
  QV_STRING unused1;         /* 56: empty */
  QV_STRING unused2;         /* 72: empty */
  QV_STRING directory;       /* 88 */
  QV_STRING fileName;        /* 104 */
} TAG_QV_P2SP_TASK_PARAM;

/* QVCreateEmuleTask: an ed2k link. */
typedef struct TAG_QV_EMULE_TASK_PARAM {
  int32_t fileExists;        /* 0 */
  int32_t reserved;          /* 4 */
  QV_STRING ed2kLink;        /* 8 */
  QV_STRING directory;       /* 24 */
  QV_STRING fileName;        /* 40 */
} TAG_QV_EMULE_TASK_PARAM;

/* QVCreateBtTask: a torrent file.  The kernel passes 1 and 5. */
typedef struct TAG_QV_BT_TASK_PARAM {
  int32_t createMode;        /* 0: 1 */
  int32_t reserved;          /* 4 */
  int32_t seedingMode;       /* 8: 5 */
  int32_t reserved2;         /* 12 */
  QV_STRING torrentPath;     /* 16 */
  QV_STRING directory;       /* 32 */
} TAG_QV_BT_TASK_PARAM;

/* QVCreateBtMagnetTask: the torrent fetched through the link is saved as
 * torrentDirectory/torrentName. */
typedef struct TAG_QV_MAGNET_TASK_PARAM {
  QV_STRING magnetLink;       /* 0 */
  QV_STRING torrentDirectory; /* 16 */
  QV_STRING torrentName;      /* 32 */
} TAG_QV_MAGNET_TASK_PARAM;

/* One file of a torrent (QVGetTorrentInfo). */
typedef struct TAG_TORRENT_FILE_ENTRY {
  uint32_t fileIndex;        /* 0: index the engine's select calls take */
  uint32_t realIndex;        /* 4: the file's position in the torrent */
  char fileName[256];        /* 8: UTF-8, NUL-terminated */
  char filePath[512];        /* 264: path inside the torrent */
  uint64_t fileSize;         /* 776 */
} TAG_TORRENT_FILE_ENTRY;

/* A torrent's description.  The caller sets entryCapacity and entries (room
 * for that many entries, or none); the engine fills fileCount and, when the
 * files fit, the entries; otherwise it answers QV_ERR_BUFFER_TOO_SMALL with
 * fileCount set so the caller can retry with a bigger buffer. */
typedef struct TAG_TORRENT_INFO {
  uint32_t entryCapacity;        /* 0 */
  uint32_t reserved;             /* 4 */
  TAG_TORRENT_FILE_ENTRY* entries; /* 8 */
  uint32_t fileCount;            /* 16 */
  uint32_t isSingleFile;         /* 20: non-zero for a single-file torrent */
  char title[512];               /* 24: the torrent's name, UTF-8 */
  unsigned char infoHash[20];    /* 536: SHA-1 info hash, all zero if unknown */
  uint32_t reserved2;            /* 556 */
} TAG_TORRENT_INFO;

/* QVGetTaskInfo.  The caller zeroes it and sets size. */
typedef struct TAG_QV_TASK_INFO_EX {
  uint32_t size;                 /* 0: sizeof, 200 */
  uint32_t status;               /* 4: QV_TASK_STATUS_* */
  int32_t errorCode;             /* 8: QV_ERR_* or 0 */
  uint32_t reserved0;            /* 12 */
  int64_t fileSize;              /* 16: -1 while unknown */
  uint64_t downloadedBytes;      /* 24 */
  uint64_t downloadSpeed;        /* 32: bytes per second */
  uint64_t validDownloadedBytes; /* 40 */
  int32_t resourceCount;         /* 48: sources in use, for diagnostics */
  unsigned char cid[20];         /* 52: content hash, all zero if absent */
  unsigned char gcid[20];        /* 72: group content hash, all zero if absent */
  uint32_t reserved1;            /* 92 */
  uint64_t originSpeed;          /* 96 */
  uint64_t originBytes;          /* 104 */
  uint64_t p2sSpeed;             /* 112 */
  uint64_t p2sBytes;             /* 120 */
  uint64_t p2pSpeed;             /* 128 */
  uint64_t p2pBytes;             /* 136 */
  unsigned char reserved2[28];   /* 144 */
  int32_t dcdnStatus;            /* 172 */
  unsigned char reserved3[12];   /* 176 */
  int32_t dcdnResult;            /* 188 */
  unsigned char reserved4[8];    /* 192 */
} TAG_QV_TASK_INFO_EX;

/* QVGetBtSubTaskInfo: one file of a torrent task.  The caller allocates
 * 208 bytes, zeroes them and sets size to 200. */
typedef struct TAG_BT_SUBTASK_DETAIL {
  uint32_t realIndex;            /* 0 */
  uint32_t reserved0;            /* 4 */
  uint32_t size;                 /* 8: 200 */
  uint32_t status;               /* 12: QV_TASK_STATUS_* */
  int32_t errorCode;             /* 16 */
  unsigned char reserved1[12];   /* 20 */
  uint64_t downloadedBytes;      /* 32 */
  unsigned char reserved2[20];   /* 40 */
  unsigned char cid[20];         /* 60 */
  unsigned char gcid[20];        /* 80 */
  unsigned char reserved3[12];   /* 100 */
  uint64_t originBytes;          /* 112: the three counts add up to */
  uint64_t reserved4;            /* 120      the file's size */
  uint64_t p2sBytes;             /* 128 */
  uint64_t reserved5;            /* 136 */
  uint64_t p2pBytes;             /* 144 */
  unsigned char reserved6[28];   /* 152 */
  int32_t dcdnStatus;            /* 180 */
  unsigned char reserved7[24];   /* 184 */
} TAG_BT_SUBTASK_DETAIL;

/* QVSetAccelerateToken. */
typedef struct TAG_QV_ACCELERATE_TOKEN {
  uint32_t kind;                 /* 0: QV_TOKEN_* */
  uint32_t reserved;             /* 4 */
  const char* token;             /* 8: opaque to the kernel */
  uint32_t tokenLength;          /* 16 */
  uint32_t reserved2;            /* 20 */
  uint64_t taskHandle;           /* 24 */
} TAG_QV_ACCELERATE_TOKEN;

/* ---- Functions --------------------------------------------------------- */

/* Every engine function, listed once as X(name, parameters, arguments).  The
 * declarations below, the loader's forwarders (loader/engine_loader.cc), and
 * the completeness checks of the engine and of the kernel tests' engine
 * double are all expanded from this list, so a function added here must be
 * defined everywhere or the build fails.
 *
 *  QVInit                  starts the engine (see the init record).
 *  QVUnInit                stops it: transfers end, torrent resume data is
 *                          saved, the engine thread is joined.
 *  QVSetSpeedLimit         bytes per second, -1 for none: one limit for the
 *                          sum of every URL transfer and the torrent session.
 *  QVCreate*Task           each sets *handle on QV_OK.
 *  QVSetTaskKernelId       names the kernel task id an engine task carries;
 *                          headers added with AQVDL_AddHttpHeaderField for
 *                          that id go with that task's requests only.
 *  QVSetTaskConnectionCount  connections a URL task may open, 1 to 16
 *                          (QV_ERR_INVALID_PARAM otherwise); a running task
 *                          adopts it at once.  Default 8.
 *  QVReleaseTask           frees a stopped task; the handle is invalid after.
 *                          An unfinished URL task's partial file and state
 *                          record go with it when they are its own (it held
 *                          them, or never started in this process and the
 *                          record names its URL); a task refused with
 *                          QV_ERR_FILE_IN_USE removes nothing.  QVStopTask
 *                          and QVUnInit keep both for a later resume.
 *  QVClearTaskFile         removes the files a task left at `path`
 *                          (NUL-terminated): the file, its partial file and
 *                          the partial file's state record.
 *  QVGetBtSubTaskInfo      QV_OK while `index` names a file of the task.
 *  QVGetTorrentInfo        describes the torrent at `path`; see
 *                          TAG_TORRENT_INFO for the retry protocol.
 *                          `entryCapacity` repeats info->entryCapacity.
 *  QVParserVeltroUrl       decodes a private veltro:// link into `output`
 *                          (QV_URL_BUFFER_SIZE bytes, NUL-terminated on QV_OK).
 *  QVGetFileNameFromUrl    guesses a file name for `url` into `output`.
 *  QVGetVersion            writes the version text into a zeroed
 *                          QV_VERSION_BUFFER_SIZE-byte buffer.
 *  AQVDL_AddHttpHeaderField  adds an HTTP header to the requests of the
 *                          kernel task `taskId` (before or after the task's
 *                          creation); callable from any thread. */
#define QV_ENGINE_FUNCTIONS(X)                                                         \
  X(QVInit, (TAG_QV_DOWNLOAD_LIB_INIT_PARAM * param), (param))                         \
  X(QVUnInit, (void), ())                                                              \
  X(QVSetMiUiVersion, (const char* version, uint32_t length), (version, length))       \
  X(QVSetSpeedLimit, (int64_t downloadLimit, int64_t uploadLimit),                     \
    (downloadLimit, uploadLimit))                                                      \
  X(QVSetUserId, (const char* userId, uint32_t length), (userId, length))              \
  X(QVCreateP2spTask, (TAG_QV_P2SP_TASK_PARAM * param, uint64_t * handle),             \
    (param, handle))                                                                   \
  X(QVCreateBtTask, (TAG_QV_BT_TASK_PARAM * param, uint64_t * handle), (param, handle)) \
  X(QVCreateBtMagnetTask, (TAG_QV_MAGNET_TASK_PARAM * param, uint64_t * handle),       \
    (param, handle))                                                                   \
  X(QVCreateEmuleTask, (TAG_QV_EMULE_TASK_PARAM * param, uint64_t * handle),           \
    (param, handle))                                                                   \
  X(QVSetTaskKernelId, (uint64_t handle, int64_t kernelTaskId), (handle, kernelTaskId)) \
  X(QVSetTaskConnectionCount, (uint64_t handle, uint32_t count), (handle, count))      \
  X(QVStartTask, (uint64_t handle), (handle))                                          \
  X(QVStopTask, (uint64_t handle), (handle))                                           \
  X(QVReleaseTask, (uint64_t handle), (handle))                                        \
  X(QVSetFileName, (uint64_t handle, const char* name, uint32_t length),               \
    (handle, name, length))                                                            \
  X(QVClearTaskFile, (const char* path), (path))                                       \
  X(QVGetTaskInfo, (uint64_t handle, TAG_QV_TASK_INFO_EX * info), (handle, info))      \
  X(QVGetBtSubTaskInfo, (uint64_t handle, uint32_t index, TAG_BT_SUBTASK_DETAIL * detail), \
    (handle, index, detail))                                                           \
  X(QVBtSelectSubTask, (uint64_t handle, const uint32_t* fileIndexes, uint32_t count), \
    (handle, fileIndexes, count))                                                      \
  X(QVBtDeselectSubTask, (uint64_t handle, const uint32_t* fileIndexes, uint32_t count), \
    (handle, fileIndexes, count))                                                      \
  X(QVGetTorrentInfo,                                                                  \
    (const char* path, uint32_t length, TAG_TORRENT_INFO* info, uint32_t entryCapacity), \
    (path, length, info, entryCapacity))                                               \
  X(QVSetAccelerateToken,                                                              \
    (uint64_t handle, uint32_t fileIndex, TAG_QV_ACCELERATE_TOKEN * token),            \
    (handle, fileIndex, token))                                                        \
  X(QVRemoveAccelerateToken, (uint64_t handle, uint32_t fileIndex), (handle, fileIndex)) \
  X(QVParserVeltroUrl, (const char* link, uint32_t length, char* output),              \
    (link, length, output))                                                            \
  X(QVGetFileNameFromUrl,                                                              \
    (const char* url, uint32_t length, char* output, uint32_t outputSize),             \
    (url, length, output, outputSize))                                                 \
  X(QVGetVersion, (char* buffer), (buffer))                                            \
  X(AQVDL_AddHttpHeaderField, (long taskId, const char* name, const char* value),      \
    (taskId, name, value))

#define QV_DECLARE_ENGINE_FUNCTION(name, params, args) QV_API int name params;
QV_ENGINE_FUNCTIONS(QV_DECLARE_ENGINE_FUNCTION)
#undef QV_DECLARE_ENGINE_FUNCTION

/* ---- Layout checks ----------------------------------------------------- */

QV_STATIC_ASSERT(sizeof(void*) == 8, "the engine records use the 64-bit layout");
QV_STATIC_ASSERT(sizeof(QV_STRING) == 16, "QV_STRING");

QV_STATIC_ASSERT(offsetof(TAG_QV_DOWNLOAD_LIB_INIT_PARAM, appKey) == 0, "init");
QV_STATIC_ASSERT(offsetof(TAG_QV_DOWNLOAD_LIB_INIT_PARAM, appName) == 16, "init");
QV_STATIC_ASSERT(offsetof(TAG_QV_DOWNLOAD_LIB_INIT_PARAM, appVersion) == 32, "init");
QV_STATIC_ASSERT(offsetof(TAG_QV_DOWNLOAD_LIB_INIT_PARAM, settings) == 48, "init");
QV_STATIC_ASSERT(offsetof(TAG_QV_DOWNLOAD_LIB_INIT_PARAM, peerId) == 64, "init");
QV_STATIC_ASSERT(offsetof(TAG_QV_DOWNLOAD_LIB_INIT_PARAM, unused2) == 80, "init");
QV_STATIC_ASSERT(offsetof(TAG_QV_DOWNLOAD_LIB_INIT_PARAM, configDirectory) == 96, "init");
QV_STATIC_ASSERT(offsetof(TAG_QV_DOWNLOAD_LIB_INIT_PARAM, dataDirectory) == 112, "init");
QV_STATIC_ASSERT(offsetof(TAG_QV_DOWNLOAD_LIB_INIT_PARAM, dataDirectoryLength) == 120, "init");
QV_STATIC_ASSERT(offsetof(TAG_QV_DOWNLOAD_LIB_INIT_PARAM, maxRunningTasks) == 124, "init");
QV_STATIC_ASSERT(offsetof(TAG_QV_DOWNLOAD_LIB_INIT_PARAM, logLevel) == 128, "init");
QV_STATIC_ASSERT(sizeof(TAG_QV_DOWNLOAD_LIB_INIT_PARAM) == 136, "init");

QV_STATIC_ASSERT(offsetof(TAG_QV_P2SP_TASK_PARAM, url) == 8, "p2sp");
QV_STATIC_ASSERT(offsetof(TAG_QV_P2SP_TASK_PARAM, referrer) == 24, "p2sp");
QV_STATIC_ASSERT(offsetof(TAG_QV_P2SP_TASK_PARAM, cookies) == 40, "p2sp");
QV_STATIC_ASSERT(offsetof(TAG_QV_P2SP_TASK_PARAM, unused1) == 56, "p2sp");
QV_STATIC_ASSERT(offsetof(TAG_QV_P2SP_TASK_PARAM, unused2) == 72, "p2sp");
QV_STATIC_ASSERT(offsetof(TAG_QV_P2SP_TASK_PARAM, directory) == 88, "p2sp");
QV_STATIC_ASSERT(offsetof(TAG_QV_P2SP_TASK_PARAM, fileName) == 104, "p2sp");
QV_STATIC_ASSERT(sizeof(TAG_QV_P2SP_TASK_PARAM) == 120, "p2sp");

QV_STATIC_ASSERT(offsetof(TAG_QV_EMULE_TASK_PARAM, ed2kLink) == 8, "emule");
QV_STATIC_ASSERT(offsetof(TAG_QV_EMULE_TASK_PARAM, directory) == 24, "emule");
QV_STATIC_ASSERT(offsetof(TAG_QV_EMULE_TASK_PARAM, fileName) == 40, "emule");
QV_STATIC_ASSERT(sizeof(TAG_QV_EMULE_TASK_PARAM) == 56, "emule");

QV_STATIC_ASSERT(offsetof(TAG_QV_BT_TASK_PARAM, seedingMode) == 8, "bt");
QV_STATIC_ASSERT(offsetof(TAG_QV_BT_TASK_PARAM, torrentPath) == 16, "bt");
QV_STATIC_ASSERT(offsetof(TAG_QV_BT_TASK_PARAM, directory) == 32, "bt");
QV_STATIC_ASSERT(sizeof(TAG_QV_BT_TASK_PARAM) == 48, "bt");

QV_STATIC_ASSERT(offsetof(TAG_QV_MAGNET_TASK_PARAM, torrentDirectory) == 16, "magnet");
QV_STATIC_ASSERT(offsetof(TAG_QV_MAGNET_TASK_PARAM, torrentName) == 32, "magnet");
QV_STATIC_ASSERT(sizeof(TAG_QV_MAGNET_TASK_PARAM) == 48, "magnet");

QV_STATIC_ASSERT(offsetof(TAG_TORRENT_FILE_ENTRY, realIndex) == 4, "entry");
QV_STATIC_ASSERT(offsetof(TAG_TORRENT_FILE_ENTRY, fileName) == 8, "entry");
QV_STATIC_ASSERT(offsetof(TAG_TORRENT_FILE_ENTRY, filePath) == 264, "entry");
QV_STATIC_ASSERT(offsetof(TAG_TORRENT_FILE_ENTRY, fileSize) == 776, "entry");
QV_STATIC_ASSERT(sizeof(TAG_TORRENT_FILE_ENTRY) == 784, "entry");

QV_STATIC_ASSERT(offsetof(TAG_TORRENT_INFO, entries) == 8, "torrent");
QV_STATIC_ASSERT(offsetof(TAG_TORRENT_INFO, fileCount) == 16, "torrent");
QV_STATIC_ASSERT(offsetof(TAG_TORRENT_INFO, isSingleFile) == 20, "torrent");
QV_STATIC_ASSERT(offsetof(TAG_TORRENT_INFO, title) == 24, "torrent");
QV_STATIC_ASSERT(offsetof(TAG_TORRENT_INFO, infoHash) == 536, "torrent");
QV_STATIC_ASSERT(sizeof(TAG_TORRENT_INFO) == 560, "torrent");

QV_STATIC_ASSERT(offsetof(TAG_QV_TASK_INFO_EX, status) == 4, "task info");
QV_STATIC_ASSERT(offsetof(TAG_QV_TASK_INFO_EX, errorCode) == 8, "task info");
QV_STATIC_ASSERT(offsetof(TAG_QV_TASK_INFO_EX, fileSize) == 16, "task info");
QV_STATIC_ASSERT(offsetof(TAG_QV_TASK_INFO_EX, downloadedBytes) == 24, "task info");
QV_STATIC_ASSERT(offsetof(TAG_QV_TASK_INFO_EX, downloadSpeed) == 32, "task info");
QV_STATIC_ASSERT(offsetof(TAG_QV_TASK_INFO_EX, validDownloadedBytes) == 40, "task info");
QV_STATIC_ASSERT(offsetof(TAG_QV_TASK_INFO_EX, resourceCount) == 48, "task info");
QV_STATIC_ASSERT(offsetof(TAG_QV_TASK_INFO_EX, cid) == 52, "task info");
QV_STATIC_ASSERT(offsetof(TAG_QV_TASK_INFO_EX, gcid) == 72, "task info");
QV_STATIC_ASSERT(offsetof(TAG_QV_TASK_INFO_EX, originSpeed) == 96, "task info");
QV_STATIC_ASSERT(offsetof(TAG_QV_TASK_INFO_EX, originBytes) == 104, "task info");
QV_STATIC_ASSERT(offsetof(TAG_QV_TASK_INFO_EX, p2sSpeed) == 112, "task info");
QV_STATIC_ASSERT(offsetof(TAG_QV_TASK_INFO_EX, p2sBytes) == 120, "task info");
QV_STATIC_ASSERT(offsetof(TAG_QV_TASK_INFO_EX, p2pSpeed) == 128, "task info");
QV_STATIC_ASSERT(offsetof(TAG_QV_TASK_INFO_EX, p2pBytes) == 136, "task info");
QV_STATIC_ASSERT(offsetof(TAG_QV_TASK_INFO_EX, dcdnStatus) == 172, "task info");
QV_STATIC_ASSERT(offsetof(TAG_QV_TASK_INFO_EX, dcdnResult) == 188, "task info");
QV_STATIC_ASSERT(sizeof(TAG_QV_TASK_INFO_EX) == 200, "task info");

QV_STATIC_ASSERT(offsetof(TAG_BT_SUBTASK_DETAIL, size) == 8, "detail");
QV_STATIC_ASSERT(offsetof(TAG_BT_SUBTASK_DETAIL, status) == 12, "detail");
QV_STATIC_ASSERT(offsetof(TAG_BT_SUBTASK_DETAIL, errorCode) == 16, "detail");
QV_STATIC_ASSERT(offsetof(TAG_BT_SUBTASK_DETAIL, downloadedBytes) == 32, "detail");
QV_STATIC_ASSERT(offsetof(TAG_BT_SUBTASK_DETAIL, cid) == 60, "detail");
QV_STATIC_ASSERT(offsetof(TAG_BT_SUBTASK_DETAIL, gcid) == 80, "detail");
QV_STATIC_ASSERT(offsetof(TAG_BT_SUBTASK_DETAIL, originBytes) == 112, "detail");
QV_STATIC_ASSERT(offsetof(TAG_BT_SUBTASK_DETAIL, p2sBytes) == 128, "detail");
QV_STATIC_ASSERT(offsetof(TAG_BT_SUBTASK_DETAIL, p2pBytes) == 144, "detail");
QV_STATIC_ASSERT(offsetof(TAG_BT_SUBTASK_DETAIL, dcdnStatus) == 180, "detail");
QV_STATIC_ASSERT(sizeof(TAG_BT_SUBTASK_DETAIL) == 208, "detail");

QV_STATIC_ASSERT(offsetof(TAG_QV_ACCELERATE_TOKEN, token) == 8, "token");
QV_STATIC_ASSERT(offsetof(TAG_QV_ACCELERATE_TOKEN, tokenLength) == 16, "token");
QV_STATIC_ASSERT(offsetof(TAG_QV_ACCELERATE_TOKEN, taskHandle) == 24, "token");
QV_STATIC_ASSERT(sizeof(TAG_QV_ACCELERATE_TOKEN) == 32, "token");

#undef QV_STATIC_ASSERT

#ifdef __cplusplus
}
#endif

#endif /* QV_VELTRO_SDK_H */
