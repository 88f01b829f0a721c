'use strict';
// The numbers the script functions of VeltroKernel take and give, as named
// constants.  Plain frozen objects, usable in both hosts (Node.js 8.17 and
// the machine's Node.js); index.js re-exports them next to the two modules,
// and index.d.ts describes each one.

// taskStatus of a progress object (queryTaskInfo, queryBtTaskInfo) and
// fileStatus of its fileLists entries.
const TaskStatus = Object.freeze({
  /** Waiting, not started yet, or no task under this id (creation failed). */
  Unknown: 0,
  Running: 3,
  Stopped: 5,
  Failed: 7,
  Complete: 8,
});

// taskError of a progress object and errorCode of its fileLists entries.
const TaskError = Object.freeze({
  /** No error, or an error this table has no number for (see docs/API.md). */
  None: 0,
  /** The task's file vanished, or the save folder is missing. */
  FileNotFound: 2,
  /** The torrent file is not a torrent or cannot be read. */
  TorrentInvalid: 3,
  /** Connection refused, timed out or reset; unknown host; TLS failure; HTTP 5xx. */
  ConnectFailed: 201,
  /** The server has no such resource (HTTP 4xx). */
  ResourceNotFound: 205,
  /** The file system cannot hold a file this large. */
  FileTooLarge: 211,
  /** No room left on the disk. */
  DiskFull: 601,
});

// Result codes of the download side: the initDownloadSdk callback, and the
// first argument of the parserBtFileInfo callback.
const DownloadResult = Object.freeze({
  Ok: 0,
  /** The kernel task id has no engine task (never created, failed, deleted). */
  UnknownTask: 2,
  NotSupported: 12,
  /** parserBtFileInfo: the file is not a torrent. */
  TorrentInvalid: 9302,
  /** parserBtFileInfo: the file cannot be read. */
  TorrentUnreadable: 9305,
  /** The engine stopped working; the crash callback has been called. */
  Fatal: 26001,
});

// The kind passed to the callbacks of initDataBase and uninitDataBase.
const CallbackKind = Object.freeze({
  Executed: 0,
  /** The command was discarded before it ran. */
  NotExecuted: 1,
});

// Results of execSqlite and setCategoryPassword: SQLite result codes.
const StorageResult = Object.freeze({
  /** SQLITE_OK: a statement without rows ran (execSqlite). */
  Ok: 0,
  /** SQLITE_ERROR: the SQL could not run. */
  Error: 1,
  /** SQLITE_CONSTRAINT: for example a second row with the same id. */
  Constraint: 19,
  /** SQLITE_DONE: an update ran through (setCategoryPassword). */
  Done: 101,
  /** No database is open, or the command never ran. */
  Refused: -1,
});

// The second argument of loadStorageTask.
const LoadKind = Object.freeze({
  P2spTask: 15,
  BtTask: 16,
  BtFiles: 17,
  EmuleTask: 18,
  GroupTask: 19,
});

// The second argument of deleteStorageTask: the table a call deletes from.
const DeleteStatement = Object.freeze({
  TaskBase: 7,
  P2spTask: 8,
  BtTask: 9,
  /** Every BitTorrent file row of the task. */
  BtFile: 10,
  EmuleTask: 11,
  GroupTask: 12,
});

// The second argument of saveTaskBaseInfo: the TaskBase column it writes.
// The comment says which ValueKind fits.
const UpdateStatement = Object.freeze({
  SavePath: 20, // Text
  Name: 21, // Text
  NamingType: 22, // Int32
  Description: 23, // Text
  Cid: 24, // Hex
  Gcid: 25, // Hex
  Status: 26, // Int32
  FileCreated: 27, // Int32
  FileSize: 28, // Int64
  ReceiveSize: 29, // Int64
  DownloadSize: 30, // Int64
  CompletionTime: 31, // Int64
  DownloadingPeriod: 32, // Int64
  RecycleTime: 33, // Int64 (-1 hides the task from search, filter and duplicate lookups)
  ErrorCode: 34, // Int32
  UserRead: 35, // Int32
  OpenOnComplete: 36, // Int32
  Forbidden: 37, // Int32
  DownloadSubTask: 39, // Int32
  Origin: 40, // Text
  PlayPosition: 61, // Int32
  Duration: 62, // Int32
});

// The third argument of saveTaskBaseInfo: how the value is written.
const ValueKind = Object.freeze({
  /** Writes nothing. */
  None: 0,
  Int32: 1,
  Int64: 2,
  Double: 3,
  Text: 4,
  /** A string of hexadecimal digits, written as bytes. */
  Hex: 5,
});

// The first argument of searchTask: a bit set.
const SearchKey = Object.freeze({
  TaskName: 1,
  BtDisplayName: 2,
  Both: 3,
});

// The first argument of filterTask.
const FilterKey = Object.freeze({
  /** text2 holds extensions separated by "|" (text1 is not used). */
  Extensions: 1,
  /** text1 holds keywords and text2 extensions, each separated by "|". */
  KeywordsAndExtensions: 2,
  /** The task type given as filterTask's seventh argument (flag). */
  TaskType: 4,
});

// The sixth argument of filterTask: view 2 lists only finished tasks
// (stored status 8 or 10); any other view lists every status.
const CategoryView = Object.freeze({
  All: 1,
  Finished: 2,
});

// The "taskType" the examples, the guide and veltro-dl store.  The database
// keeps whatever number the script gives; only the filter treats 2 as the
// kind whose files are in BtFile and 1 and 3 as kinds matched by name.
const StoredTaskType = Object.freeze({
  P2sp: 1,
  Bt: 2,
  Group: 3,
  Emule: 4,
});

// A category id meaning "in no category".
const NO_CATEGORY = -1;

module.exports = {
  TaskStatus, TaskError, DownloadResult, CallbackKind, StorageResult, LoadKind, DeleteStatement,
  UpdateStatement, ValueKind, SearchKey, FilterKey, CategoryView, StoredTaskType, NO_CATEGORY,
};
