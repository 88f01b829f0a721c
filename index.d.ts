// Type declarations for the "veltro" package: the VeltroKernel and
// VeltroHelper add-ons (92 and 163 script functions, declared in their
// registration order), the objects they deliver, and the named constants of
// constants.js.  docs/API.md shows them in use.
//
// Conventions of every kernel function:
// - It never throws.  Bad arguments write a diagnostic line and return the
//   neutral value (0, -1 or undefined, as noted); no callback comes then.
// - "Queued": the function returns at once and the work runs later on a
//   worker thread, in the order the calls were made (one queue for the
//   download side, one for the task database).  A callback is called exactly
//   once, later, on the main thread.
// - Sizes are in bytes, speeds in bytes per second, limits in KB/s (1024
//   bytes), times are whatever the caller stores (veltro-dl uses ms since
//   1970).  Texts are UTF-8; fixed fields cut longer texts at their size.
// - Kernel task ids (from the create* functions) number the engine tasks of
//   this process: they restart at 1 in every process and must never be
//   stored.  Stored task ids (TaskBase.TaskId) are chosen by the caller.

// ---------------------------------------------------------------------------
// Constants (runtime values exported by index.js)

export declare const TaskStatus: {
  /** Waiting, not started, or no task under this id (its creation failed). */
  readonly Unknown: 0;
  readonly Running: 3;
  readonly Stopped: 5;
  readonly Failed: 7;
  readonly Complete: 8;
};
export type TaskStatus = (typeof TaskStatus)[keyof typeof TaskStatus];

export declare const TaskError: {
  /** No error, or one without a number of its own: a file of the final name
   *  already exists (kept; the task fails), another task writes the same
   *  file, or the link kind has no transfer (ed2k). */
  readonly None: 0;
  /** The task's file vanished, or the save folder is missing. */
  readonly FileNotFound: 2;
  /** Not a torrent, or the torrent file cannot be read. */
  readonly TorrentInvalid: 3;
  /** Refused, timed out or reset connection; unknown host; TLS; HTTP 5xx. */
  readonly ConnectFailed: 201;
  /** HTTP 4xx: the server has no such resource. */
  readonly ResourceNotFound: 205;
  /** The file system cannot hold a file this large. */
  readonly FileTooLarge: 211;
  readonly DiskFull: 601;
};
export type TaskError = (typeof TaskError)[keyof typeof TaskError];

export declare const DownloadResult: {
  readonly Ok: 0;
  /** The kernel task id has no engine task (never created, failed, deleted). */
  readonly UnknownTask: 2;
  readonly NotSupported: 12;
  readonly TorrentInvalid: 9302;
  readonly TorrentUnreadable: 9305;
  /** The engine died; the crash callback has been called. */
  readonly Fatal: 26001;
};

export declare const CallbackKind: {
  readonly Executed: 0;
  /** Discarded before it ran (for example by a later initDataBase). */
  readonly NotExecuted: 1;
};

export declare const StorageResult: {
  readonly Ok: 0;
  readonly Error: 1;
  readonly Constraint: 19;
  readonly Done: 101;
  readonly Refused: -1;
};

export declare const LoadKind: {
  readonly P2spTask: 15;
  readonly BtTask: 16;
  readonly BtFiles: 17;
  readonly EmuleTask: 18;
  readonly GroupTask: 19;
};
export type LoadKind = (typeof LoadKind)[keyof typeof LoadKind];

export declare const DeleteStatement: {
  readonly TaskBase: 7;
  readonly P2spTask: 8;
  readonly BtTask: 9;
  /** Every BitTorrent file row of the task. */
  readonly BtFile: 10;
  readonly EmuleTask: 11;
  readonly GroupTask: 12;
};
export type DeleteStatement = (typeof DeleteStatement)[keyof typeof DeleteStatement];

/** Columns saveTaskBaseInfo writes, with the ValueKind that fits each. */
export declare const UpdateStatement: {
  readonly SavePath: 20; // Text
  readonly Name: 21; // Text
  readonly NamingType: 22; // Int32
  readonly Description: 23; // Text
  readonly Cid: 24; // Hex
  readonly Gcid: 25; // Hex
  readonly Status: 26; // Int32
  readonly FileCreated: 27; // Int32
  readonly FileSize: 28; // Int64
  readonly ReceiveSize: 29; // Int64
  readonly DownloadSize: 30; // Int64
  readonly CompletionTime: 31; // Int64
  readonly DownloadingPeriod: 32; // Int64
  /** -1 hides the task from searches, filters and duplicate lookups. */
  readonly RecycleTime: 33; // Int64
  readonly ErrorCode: 34; // Int32
  readonly UserRead: 35; // Int32
  readonly OpenOnComplete: 36; // Int32
  readonly Forbidden: 37; // Int32
  readonly DownloadSubTask: 39; // Int32
  readonly Origin: 40; // Text
  readonly PlayPosition: 61; // Int32
  readonly Duration: 62; // Int32
};
export type UpdateStatement = (typeof UpdateStatement)[keyof typeof UpdateStatement];

export declare const ValueKind: {
  /** Writes nothing. */
  readonly None: 0;
  readonly Int32: 1;
  readonly Int64: 2;
  readonly Double: 3;
  readonly Text: 4;
  /** Hexadecimal digits, written as bytes. */
  readonly Hex: 5;
};
export type ValueKind = (typeof ValueKind)[keyof typeof ValueKind];

export declare const SearchKey: {
  readonly TaskName: 1;
  readonly BtDisplayName: 2;
  readonly Both: 3;
};

export declare const FilterKey: {
  /** text2: extensions separated by "|" ("mp4|avi"). */
  readonly Extensions: 1;
  /** text1: keywords, text2: extensions, each separated by "|". */
  readonly KeywordsAndExtensions: 2;
  /** The stored task type given as filterTask's `flag`. */
  readonly TaskType: 4;
};

export declare const CategoryView: {
  readonly All: 1;
  /** Only finished tasks (stored status 8 or 10). */
  readonly Finished: 2;
};

/** The taskType numbers veltro-dl, the examples and the guide store. */
export declare const StoredTaskType: {
  readonly P2sp: 1;
  readonly Bt: 2;
  readonly Group: 3;
  readonly Emule: 4;
};

/** categoryId of a task in no category. */
export declare const NO_CATEGORY: -1;

// ---------------------------------------------------------------------------
// Objects delivered by the download side

/** Bytes by source; all 0 except originSize on this platform. */
export interface ChannelInfo {
  originSize: number;
  p2pSize: number;
  p2sSize: number;
  offlineSize: 0;
  dcdnSize: 0;
  /** 0, 1 or 2 (acceleration is not available on this platform). */
  enableDcdn: number;
  dcdnResult: number;
  dcdnStatus: number;
}

/** One file of a torrent task, in queryBtTaskInfo's progress object. */
export interface BtFileProgress {
  realIndex: number;
  fileStatus: TaskStatus;
  downloadSize: number;
  fileSize: number;
  enableDcdn: number;
  errorCode: TaskError;
  dcdnStatus: number;
  cid?: string;
  gcid?: string;
}

/** The progress object of queryTaskInfo and queryBtTaskInfo.  It carries no
 *  speed: compute it from downloadSize between two queries.  A query for an
 *  id without an engine task gives an object of zeros (status 0). */
export interface ProgressObject {
  channelInfo: ChannelInfo;
  /** The kernel task id. */
  virtualId: number;
  srcTota: 0;
  srcUsing: 0;
  /** Total size in bytes; 0 while unknown. */
  fileSize: number;
  totalTime: 0;
  /** Bytes on disk so far. */
  downloadSize: number;
  /** Bytes received from every source. */
  receivedSize: number;
  taskStatus: TaskStatus;
  taskError: TaskError;
  originalName: '';
  httpContentType: '';
  finalName: '';
  totalAvailablePeer: 0;
  /** queryTaskInfo only. */
  validDownloadSize?: number;
  /** 40 upper-case hex digits; absent when the engine has none. */
  cid?: string;
  gcid?: string;
  /** queryBtTaskInfo only, when the engine listed the task's files. */
  fileLists?: BtFileProgress[];
}

/** One file of a torrent description (parserBtFileInfo). */
export interface TorrentFileEntry {
  /** The file's position in the torrent; createBtTask selects by it. */
  realIndex: number;
  fileIndex: number;
  fileSize: number;
  fileOffset: 0;
  fileName: string;
  /** Path inside the torrent, folders included. */
  filePath: string;
}

/** parserBtFileInfo's description; an empty object when result is not 0. */
export interface TorrentDescription {
  title: string;
  /** The info hash: 40 upper-case hex digits. */
  infoId: string;
  isSingleBtTask: boolean;
  trackerUrls: string[];
  fileLists: TorrentFileEntry[];
}

// ---------------------------------------------------------------------------
// Objects of the task database

/** insertTaskBase's argument; absent properties store 0 or "". */
export interface NewTask {
  taskId?: number;
  taskType?: number;
  taskStatus?: number;
  nameType?: number;
  ownerProduct?: number;
  downloadSubTask?: number;
  groupTaskId?: number;
  openOnComplete?: number;
  /** -1 (NO_CATEGORY) for none. */
  categoryId?: number;
  createTime?: number;
  fileSize?: number;
  /** 40 hex digits; anything else stores zeros. */
  cid?: string;
  gcid?: string;
  /** At most 255 bytes. */
  savePath?: string;
  /** At most 4095 bytes. */
  url?: string;
  refUrl?: string;
  /** At most 255 bytes. */
  taskName?: string;
  desc?: string;
  productInfo?: string;
  origin?: string;
  /** At most 8191 bytes; any text (JSON, for example). */
  userData?: string;
}

/** A task as loadTaskBase delivers it. */
export interface TaskRecord {
  forbidden: number;
  taskType: number;
  taskStatus: number;
  fileCreated: number;
  downloadSubTask: number;
  categoryId: number;
  userRead: number;
  openOnComplete: number;
  errorCode: number;
  groupTaskId: number;
  taskId: number;
  recycleTime: number;
  fileSize: number;
  receiveSize: number;
  downloadSize: number;
  createTime: number;
  completionTime: number;
  downloadingPeriod: number;
  /** 40 upper-case hex digits (zeros when none was stored). */
  cid: string;
  gcid: string;
  taskName: string;
  savePath: string;
  url: string;
  refUrl: string;
  /** Stored from NewTask.desc. */
  description: string;
  origin: string;
  productInfo: string;
  userData: string;
  playPosition: number;
  duration: number;
  channelInfo: { originSize: number; p2pSize: number; p2sSize: number; offlineSize: number; dcdnSize: number };
}

/** insertBtFile's second argument. */
export interface NewBtFile {
  status?: number;
  realIndex?: number;
  visible?: number;
  /** 1 for a file chosen for download. */
  download?: number;
  fileSize?: number;
  fileOffset?: number;
  filePath?: string;
  fileName?: string;
}

/** A BitTorrent file row (loadBtFile, loadStorageTask kind 17). */
export interface BtFileRecord {
  taskId: number;
  fileSize: number;
  fileOffset: number;
  receivedSize: number;
  realIndex: number;
  status: number;
  visible: number;
  download: number;
  filePath: string;
  fileName: string;
  /** Upper-case hex, "" when none was stored. */
  cid: string;
  gcid: string;
  failureErrorCode: number;
  userRead: number;
  playPosition: number;
  duration: number;
}

/** loadStorageTask kind 15.  A task without a row gives taskId 0 and empty
 *  texts; a load that never ran gives an empty object. */
export interface P2spDetail {
  taskId: number;
  originOnly: number;
  threadCount: number;
  speedLimit: number;
  displayUrl: string;
  nameFixed: number;
  cookie: string;
}

/** loadStorageTask kind 16. */
export interface BtDetail {
  taskId: number;
  seedFile: string;
  /** Upper-case hex. */
  infoId: string;
  tracker: string;
  displayName: string;
}

/** loadStorageTask kind 18. */
export interface EmuleDetail {
  taskId: number;
  /** 32 upper-case hex digits. */
  fileHash: string;
  configPath: string;
}

/** loadStorageTask kind 19. */
export interface GroupDetail {
  taskId: number;
  moveTimeout: number;
  downloadingSubCount: number;
}

/** A category as loadCategory delivers it. */
export interface Category {
  categoryId: number;
  parentId: number;
  nextId: number;
  status: number;
  name: string;
  description: string;
  defaultPath: string;
  iconIndex: number;
  iconPath: string;
  userName: string;
  password: string;
  /** The stored bytes as upper-case hex; "" when none. */
  accountPassword: string;
  passwordV2: string;
}

/** A duplicate-lookup hit: the stored task and the position of its key in
 *  the array that was passed. */
export interface P2spHit { taskId: number; index: number; url: string }
export interface EmuleHit { taskId: number; index: number; fileHash: string }
export interface BtHit { taskId: number; index: number; infoId: string }
export interface GroupHit { taskId: number; index: number; taskName: string }

/** One row of querySqlite: its non-NULL columns in byte order of their names. */
export type QueryRow = Array<{ key: string; value: string }>;

// ---------------------------------------------------------------------------
// VeltroKernel: 92 functions in registration order

export interface VeltroKernel {
  /** Keeps `callback` for the rest of the process; it is called with 0 when
   *  the engine dies (status 26001) after the service has been shut down.
   *  A new initDownloadSdk starts it again.  Returns 0. */
  registerDownloadSDKCrashCallback(callback: (flag: 0) => void): 0;
  /** Starts the download service (queued; every download command still
   *  waiting is discarded first).  `workDirectory` is created (mkdir -p); the
   *  engine keeps torrent resume data there.  `settings`: "key=value" entries
   *  separated by ";" or line breaks: listen_interfaces (e.g. "127.0.0.1:0"),
   *  dht, lsd, upnp, natpmp (1 or 0, default 1), ca_bundle (a PEM file),
   *  connections (1 to 16 per URL task, default 8).  The callback gets the
   *  engine's status: 0 when started.  Returns 0. */
  initDownloadSdk(appName: string, appKey: string, appVersion: string, peerId: string, workDirectory: string,
    version: string, callback: (result: number) => void, settings?: string): 0;
  /** Starts (or resumes) a task; queued, no callback.  Returns 0. */
  startTask(taskId: number): 0;
  /** Stops a task; its partial file stays for a later start.  Queued. */
  stopTask(taskId: number): 0;
  /** Stops the task and forgets its id.  An unfinished URL task's partial
   *  file goes with it (its progress is lost; use stopTask to keep it); a
   *  finished file stays.  Queued. */
  deleteTask(taskId: number): 0;
  /** Checks its arguments only; nothing is renamed.  Returns 0. */
  renameP2spTaskFile(taskId: number, name: string): 0;
  /** Queued progress query; the callback gets the progress object (zeros
   *  when the id has no engine task).  A query for a task that still has
   *  one waiting is answered with zeros at once.  Returns 0, -1 on bad
   *  arguments. */
  queryTaskInfo(taskId: number, callback: (progress: ProgressObject) => void): 0 | -1;
  /** As queryTaskInfo, with `fileLists` for a torrent task. */
  queryBtTaskInfo(taskId: number, callback: (progress: ProgressObject) => void): 0 | -1;
  /** Not available: does nothing, returns undefined. */
  queryPlayInfo(...args: unknown[]): undefined;
  /** Not available: does nothing, returns undefined. */
  queryGlobalInfo(...args: unknown[]): undefined;
  /** Creates a URL task (http, https, ftp, ftps, or a veltro:// link) and
   *  returns its kernel task id at once; the engine creates it later (use
   *  startTask).  Each text keeps at most 255 bytes.  An empty `fileName`
   *  lets the engine derive one.  The download goes to `saveDirectory/
   *  fileName` through a partial file `fileName.vdpart`; it never replaces
   *  an existing file (the task then fails with taskError 0). */
  createP2spTask(url: string, referrer: string, cookies: string, saveDirectory: string, fileName: string): number;
  /** Creates a torrent task for the files whose realIndex is listed, in
   *  ascending order ([] for every file).  Paths keep at most 255 bytes.
   *  Returns the kernel task id. */
  createBtTask(torrentPath: string, saveDirectory: string, realIndexes: number[]): number;
  /** Creates an ed2k task (this engine has no ed2k transfer: it fails when
   *  started).  Returns the kernel task id. */
  createEmuleTask(ed2kLink: string, saveDirectory: string, fileName: string): number;
  /** Creates a magnet task: it fetches the torrent and saves it as
   *  `torrentPath` (which must contain a "/"), then completes; create a
   *  torrent task from that file to download the content. */
  createMagnetTask(magnetLink: string, torrentPath: string): number;
  /** A new stored-task id: a sequence number times 2^26 plus 26 random bits. */
  createTaskId(): number;
  /** Writes a diagnostic line only. */
  importTask(...args: unknown[]): undefined;
  /** Describes a torrent file (queued).  The callback gets 0 and the
   *  description, or the engine's status (9302 not a torrent, 9305
   *  unreadable) and an empty object.  Returns 0. */
  parserBtFileInfo(torrentPath: string,
    callback: (result: number, description: TorrentDescription) => void): 0;
  /** Not available: does nothing, returns undefined. */
  getFileHashByUrl(...args: unknown[]): undefined;
  /** Not available: does nothing, returns undefined. */
  getInfoHashByUrl(...args: unknown[]): undefined;
  /** Acceleration is not available: accepted and without effect. */
  enableDcdnWithVipCert(taskId: number, fileIndex: number, certificate: string): 0;
  updateDcdnWithVipCert(taskId: number, fileIndex: number, certificate: string): 0;
  disableDcdnWithVipCert(taskId: number, fileIndex: number): 0;
  /** One limit for all tasks together, in KB/s; -1 for none.  Queued. */
  setSpeedLimit(downloadKBps: number, uploadKBps: number): 0;
  /** Not available: does nothing, returns undefined. */
  getSubNetUploader(...args: unknown[]): undefined;
  /** Accepted; changes nothing. */
  setTaskStrategy(taskId: number, strategy: number): 0;
  /** Accepted; changes nothing. */
  setDownloadStrategy(taskId: number, strategy: number): 0;
  /** Connections a URL task may use, 1 to 16 (a running task adopts it at
   *  once).  Queued.  Returns 0. */
  setTaskThreadCount(taskId: number, count: number): 0;
  /** Accepted; changes nothing. */
  setCacheSize(size: number): 0;
  /** Writes a diagnostic line only. */
  setGlobalConnectionLimit(...args: unknown[]): undefined;
  /** Passes the user id to the engine (the second text is not used). */
  setUserInfo(userId: string, second: string): 0;
  /** Writes a diagnostic line only. */
  setBTExtraTrackers(...args: unknown[]): undefined;
  /** Accepted; changes nothing. */
  setTaskExtInfo(taskId: number, info: string): 0;
  /** Accepted; changes nothing. */
  setGlobalExtInfo(info: string, append: boolean): 0;
  /** Accepted; changes nothing. */
  setTaskExtStat(taskId: number, value: number, key: string, text: string): 0;

  /** Opens (and creates or upgrades) the task database (queued).  The
   *  callback gets 0 once the open ran, also when it failed: check with a
   *  query (querySqlite of "SELECT COUNT(*) FROM TaskBase" gives one row
   *  only on a usable database).  A process opens its database once. */
  initDataBase(path: string, callback: (kind: 0 | 1) => void): 0;
  /** Closes the database after every command queued before it.  Returns 0,
   *  -1 on bad arguments. */
  uninitDataBase(callback: (kind: 0 | 1) => void): 0 | -1;
  /** Starts, commits or rolls back a transaction (queued).  `id` is not used
   *  by the database. */
  beginTransaction(id: number): 0;
  commitTransaction(id: number): 0;
  rollbackTransaction(id: number): 0;
  /** Runs SQL (queued); the callback gets the SQLite result: 0 or 101 when
   *  it ran, an error code, -1 without a database. */
  execSqlite(sql: string, callback: (result: number) => void): 0;
  /** Runs a query (queued); the callback gets the rows ([] on an error). */
  querySqlite(sql: string, callback: (rows: QueryRow[]) => void): 0;
  /** Stores a task row (queued, no answer; a second row with the same
   *  taskId is refused by the database). */
  insertTaskBase(task: NewTask): 0;
  /** Stores a URL task's row. */
  insertP2spTask(taskId: number, downloadSpeedLimit: number, fileNameFixed: number, useOriginResourceOnly: number,
    originResourceThreadCount: number, cookie: string, displayUrl: string): 0;
  /** Stores a torrent task's row; `infoId` in hex. */
  insertBtTask(taskId: number, infoId: string, tracker: string, seedFile: string, displayName: string): 0;
  /** Stores one file of a torrent task. */
  insertBtFile(btTaskId: number, file: NewBtFile): 0;
  /** Stores an ed2k task's row; `fileHash` in hex. */
  insertEmuleTask(taskId: number, fileHash: string, configureFilePath: string): 0;
  insertGroupTask(taskId: number, smartMoveTimeout: number, downloadingSubTaskCount: number,
    subTaskOrder: string): 0;
  /** The database has no magnet table: this stores nothing. */
  insertMagnetTask(taskId: number): 0;
  /** Deletes the task's rows from one table; call once per table. */
  deleteStorageTask(taskId: number, statement: DeleteStatement): 0;
  /** Every stored task (queued). */
  loadTaskBase(callback: (tasks: TaskRecord[]) => void): 0;
  /** Every BitTorrent file row of every task. */
  loadBtFile(callback: (files: BtFileRecord[]) => void): 0;
  /** One task's detail row (or, for kind 17, its files).  Another kind:
   *  returns 0 and never calls back. */
  loadStorageTask(taskId: number, kind: 15, callback: (detail: P2spDetail) => void): 0;
  loadStorageTask(taskId: number, kind: 16, callback: (detail: BtDetail) => void): 0;
  loadStorageTask(taskId: number, kind: 17, callback: (files: BtFileRecord[]) => void): 0;
  loadStorageTask(taskId: number, kind: 18, callback: (detail: EmuleDetail) => void): 0;
  loadStorageTask(taskId: number, kind: 19, callback: (detail: GroupDetail) => void): 0;
  /** Writes one TaskBase column (UpdateStatement) of a stored task, the
   *  value written as `valueKind` says. */
  saveTaskBaseInfo(taskId: number, statement: UpdateStatement, valueKind: ValueKind, value: number | string): 0;
  saveTaskUserData(taskId: number, userData: string): 0;
  saveTaskChannelInfo(taskId: number, originSize: number, p2pSize: number, p2sSize: number, offlineSize: number,
    freeDcdnSize: number): 0;
  setP2spTaskOriginOnly(taskId: number, value: number): 0;
  setP2spTaskThreadCount(taskId: number, count: number): 0;
  saveBtFileInfo(btTaskId: number, realIndex: number, status: number, download: number, receivedSize: number): 0;
  saveBtTaskSeedFile(taskId: number, seedFile: string): 0;
  /** Hashes in hex. */
  saveBtFileCid(btTaskId: number, realIndex: number, cid: string, gcid: string): 0;
  saveBtFileUserRead(btTaskId: number, realIndex: number, userRead: number): 0;
  /** Moves a task into a category (-1: none). */
  setCategoryId(categoryId: number, taskId: number): 0;
  /** Refuses every later storage command except uninitDataBase. */
  stopPushStorageCommand(): 0;
  /** Storage commands waiting right now. */
  getStorageWaitingCommandSize(): number;
  loadCategory(callback: (categories: Category[]) => void): 0;
  /** `accountPassword` in hex (stored as bytes). */
  createCategory(categoryId: number, parentId: number, nextId: number, name: string, description: string,
    userName: string, accountPassword: string): 0;
  /** `passwordV2` in hex.  The callback gets (true, 101) when the update ran. */
  setCategoryPassword(categoryId: number, password: string, passwordV2: string,
    callback?: (success: boolean, result: number) => void): 0;
  setCategoryAccountPassword(categoryId: number, accountPassword: string): 0;
  /** Ids of tasks whose name (and/or torrent display name) contains
   *  `keyword` (SQL LIKE: % and _ are wildcards unless escaped with
   *  `escape`).  Category -1: every category without a user name. */
  searchTask(keyType: number, keyword: string, categoryId: number, escape: string,
    callback: (taskIds: number[]) => void): 0;
  /** Ids of tasks matching a filter; see FilterKey and CategoryView. */
  filterTask(keyType: number, text1: string, text2: string, callback: (taskIds: number[]) => void,
    categoryId?: number, view?: number, flag?: number): 0;
  /** Does nothing (the name lacks its last letter). */
  setTaskPriorityLeve(...args: unknown[]): undefined;
  /** Note the order: file index first. */
  setBtFileFailureErrorCode(realIndex: number, btTaskId: number, errorCode: number): 0;
  setBtFilePlayPosition(btTaskId: number, realIndex: number, position: number): 0;
  setBtFileDuration(btTaskId: number, realIndex: number, duration: number): 0;
  /** Duplicate lookups: hits for the keys already stored (URLs compared
   *  without regard to case; hashes in hex).  Returns -1 for an empty array
   *  or bad arguments (no callback then). */
  batchFindP2spTask(urls: string[], callback: (hits: P2spHit[]) => void): 0 | -1;
  batchFindEmuleTask(fileHashes: string[], callback: (hits: EmuleHit[]) => void): 0 | -1;
  batchFindBtTask(infoIds: string[], callback: (hits: BtHit[]) => void): 0 | -1;
  batchFindGroupTask(names: string[], callback: (hits: GroupHit[]) => void): 0 | -1;

  /** Proxy check (auxiliary queue): the callback always gets the fixed
   *  answer of this platform.  Returns 0, -1 on bad arguments. */
  verifyProxy(host: string, port: number, user: string, password: string, type: number,
    callback: (result: number) => void): 0 | -1;
  /** Writes a diagnostic line only. */
  setProxy(...args: unknown[]): undefined;
  getSumOfRemotePeerBeBenefited(...args: unknown[]): undefined;
  isFileSizeSetterWorking(...args: unknown[]): undefined;
  launchFileAssistant(...args: unknown[]): undefined;
  getTaskProfileLog(...args: unknown[]): undefined;
  /** Adds a request header to one task's requests (before or after its
   *  creation); names with ":" or white space and values with line breaks
   *  are refused.  Immediate. */
  addHttpHeaderField(taskId: number, name: string, value: string): 0;
  /** The URL inside a veltro:// link, or "" when it cannot be decoded;
   *  undefined for a non-string.  Immediate. */
  parserVeltroUrl(link: string): string;
  /** The file name the engine would give the link's download; "" when none. */
  getFileNameFromUrl(url: string): string;
  /** Writes a diagnostic line only. */
  getUrlQuickInfo(...args: unknown[]): undefined;
  /** Same as parserVeltroUrl. */
  parseVeltroPrivateUrl(link: string): string;
  /** The engine's version text.  Immediate. */
  getDownloadSdkVersion(): string;
  /** false exactly when the file is a torrent with several files (a file
   *  that cannot be read gives true).  Immediate. */
  isSingleBtTask(torrentPath: string): boolean;
  /** Removes the file at `path` and its partial file (queued, no answer). */
  clearTaskFile(path: string): 0;
}

// ---------------------------------------------------------------------------
// VeltroHelper: 163 functions in registration order.  Most give a fixed
// answer on Linux (noted per function); every one answers at once.

/** Does nothing and returns undefined. */
type Nothing = (...args: unknown[]) => undefined;
/** Returns a fixed value whatever the arguments. */
type Fixed<T> = (...args: unknown[]) => T;
/** Takes a callback and never calls it. */
type NeverCalls = (callback: (...args: unknown[]) => void) => undefined;

export interface WindowRect { x: number; y: number; width: number; height: number }

export interface VeltroHelper {
  printEtwLog: Nothing;
  printAdvancedEtwLog: Nothing;
  attachShadowWindow: Nothing;
  drawShadowWindow: Nothing;
  destroyShadowWindow: Nothing;
  setShadowWindowResizable: Nothing;
  initGDIPlus: Nothing;
  uninitGDIPlus: Nothing;
  /** Display scale (1.25 for 120 dpi against the default 96); 1 without X. */
  getMonitorDPIFactor(): number;
  getDPIAwareSupport(): true;
  getSysDPIFactor(): number;
  /** The reference dpi of getMonitorDPIFactor; values <= 0 are ignored. */
  setDefaultDPI(dpi: number): undefined;
  /** X11: flags 0x1 keep position, 0x2 keep size, 0x40 show, 0x80 hide;
   *  restacks above `insertAfter` when it is not 0.  Always false. */
  setWindowPos(window: number, insertAfter: number, x: number, y: number, cx: number, cy: number,
    flags: number): false;
  getWindowLong: Nothing;
  setWindowLong: Nothing;
  modifyStyle: Nothing;
  modifyStyleEx: Nothing;
  setWindowFocus: Nothing;
  /** cmd 5 shows, 0 hides, 3 asks the window manager to maximize.  Always false. */
  showWindow(window: number, cmd: number): false;
  getNextWindow: Nothing;
  allowSetForegroundWindow: Nothing;
  setForegroundWindow: Nothing;
  isWindowHandle(window: number): boolean;
  setDllDirectory: Nothing;
  findChildWindow: Nothing;
  bringWindowToTop(window: number): boolean;
  /** Always 1. */
  getKeyState(key: number): number;
  /** 12 hex digits of a network adapter's address and "007V". */
  getPeerID(): string;
  getDmideCode: Fixed<''>;
  getFileVersion: Fixed<'1.0.0.1'>;
  getClipBoardText: Nothing;
  queryRegValue: Nothing;
  readRegString: Nothing;
  writeRegValue: Nothing;
  deleteRegValue: Nothing;
  deleteRegKey: Nothing;
  createRegKey: Nothing;
  getCurInternetState: Fixed<0>;
  startListenLocalNet: Nothing;
  stopListenLocalNet: Nothing;
  shutDownMachine: Nothing;
  suspendMachine: Nothing;
  rebootdMachine: Nothing;
  initClipBoard: Nothing;
  /** Calls `callback(1, [a sample web address])` at once; returns 0. */
  attachClipBoard(callback: (kind: number, texts: string[]) => void): 0;
  getAppDataLocalLowPath: Fixed<''>;
  getRoamingAppDataPath: Fixed<''>;
  getPublicUserDataPath: Fixed<''>;
  readINI: Nothing;
  writeINI: Fixed<0>;
  notifyBrowserConfigChanged: Fixed<false>;
  iSColdStartUp: Nothing;
  refreshIcon: Nothing;
  startAutoUpdateWithUI: Nothing;
  startManualUpdateWithUI: Nothing;
  startUpdateWithUI: Nothing;
  initLiveUD: Nothing;
  isVeltroOnUserFocus: Nothing;
  moveSuspenWindow: Nothing;
  shellExecute: Nothing;
  /** 1 when the host part of the URL resolves, else 0 (blocks while it looks up). */
  isPingHostValid(urlOrHost: string): 0 | 1;
  isWin7: Fixed<0>;
  copyTextToClipBoard: Nothing;
  emptyClipBoard: Nothing;
  endVeltroStartProcess: Nothing;
  getForegroundProcessName: Nothing;
  isFullScreen: Nothing;
  /** Writes `df -h` output to tmp.text in the current folder. */
  getLogicalDriveStrings(): undefined;
  getDriveInfo: Nothing;
  /** 0 for a string argument, undefined otherwise. */
  getDriveType(path: string): 0;
  getPartitionSpace: Nothing;
  getFreePartitionSpace: Nothing;
  getSystemTempPath: Nothing;
  isFilePathValid: Fixed<false>;
  getDesktopPath: Fixed<''>;
  getDocumentPath: Fixed<''>;
  getInstallChannel: Fixed<''>;
  isVeltroPrivateUrl: Nothing;
  /** Does nothing here; the kernel's parserVeltroUrl decodes private links. */
  parseVeltroPrivateUrl: Nothing;
  makeVeltroPrivateUrl: Nothing;
  parseFileNameFromP2spUrlPath: Nothing;
  parseUrl: Nothing;
  parseEd2kUrl: Nothing;
  /** 0 for every URL on Linux. */
  getTaskTypeFromUrl(url: string): 0;
  parseMagnetUrl: Nothing;
  makeUrl: Nothing;
  getOSVersion: Nothing;
  getChannelID: Fixed<''>;
  isWindowEnable: Nothing;
  /** Always false (undefined when the window does not exist). */
  enableWindow(window: number, enable?: boolean): false | undefined;
  setScreenSaveActive: Nothing;
  getCpuFrequency: Fixed<0>;
  getCpuProcessors: Fixed<1>;
  getTickCount: Nothing;
  extractIcon: Nothing;
  /** Collation of (b, a) in the environment's locale: < 0 when `b` sorts
   *  first; 0 for anything but two strings. */
  compareStr(a: string, b: string): number;
  getFreeTime: Nothing;
  setFileAttributes: Fixed<false>;
  /** Validates and returns 0; the callback is never called. */
  asynCopyFile(from: string, to: string, callback: (...args: unknown[]) => void): 0;
  asynMoveFile(from: string, to: string, callback: (...args: unknown[]) => void): 0;
  asynDeleteFile: Fixed<-1>;
  queryFileExists: Fixed<false>;
  asynPreLoadFile: Fixed<0>;
  initUpgrade: Fixed<false>;
  asyncUpgradeP2spTask(a: string, b: string, callback: (...args: unknown[]) => void): 0;
  asyncUpgradeBtTask(a: string, b: string, c: string, callback: (...args: unknown[]) => void): 0;
  asyncUpgradeEmuleTask(a: string, b: string, c: string, callback: (...args: unknown[]) => void): 0;
  asyncShellExecuteAndWait(a: unknown, b: unknown, c: unknown, callback: (...args: unknown[]) => void): 0;
  asyncShellExecute: Fixed<0>;
  getLongPathName: Fixed<''>;
  getCommonFilesPath: Fixed<''>;
  getDefaultBrowserPath: Fixed<''>;
  openURLByIEorDefault: Nothing;
  openURLByDefault: Nothing;
  isOpenPavo: Fixed<true>;
  IsInFullScreen: Fixed<false>;
  isDwmCompositionEnabled: Fixed<false>;
  isDropShadowEnabled: Fixed<false>;
  utf8StringEncodeToBinary: Fixed<''>;
  utf8StringDecodeFromBinary: Fixed<''>;
  /** Pointer position on the default screen. */
  getCursorPos(): { x: number; y: number };
  /** Screen size; zeros without X. */
  getDisplayWindowRect(): { width: number; height: number };
  getWndHandleFromPoint: Nothing;
  getParentWnd: Nothing;
  asyncCalcuteFileMD5: Fixed<0>;
  asyncDiskIdleInfo: Fixed<0>;
  asyncUnZipFile(from: string, to: string, callback: (...args: unknown[]) => void): 0;
  getIEProxy: Nothing;
  getWindowClassName: Fixed<''>;
  setProcessEnvironmentVariable: Fixed<0>;
  removeProcessEnvironmentVariable: Fixed<0>;
  asyncFindProcess: Fixed<0>;
  terminateProcessByName: Fixed<0>;
  emptyWorkingSet: Fixed<false>;
  getNetAdapterInfo: Fixed<0>;
  getCpuID: Fixed<''>;
  disableWindowAnimation: Nothing;
  setBugreportCustomInfo: Nothing;
  setBugreportShowMode: Nothing;
  createShortcut: Fixed<false>;
  updateDesktopIcon: Fixed<0>;
  getMediaInfo: Nothing;
  calculateFileCID: Nothing;
  calculateFileGCID: Nothing;
  calculateFileBCID: Nothing;
  attachVirtualDisk: Nothing;
  detachVirtualDisk: Nothing;
  getVirtualDiskPhysicalPath: Nothing;
  /** The window's position (on its root window) and size; zeros on failure. */
  getWindowRect(window: number): WindowRect;
  isIconic: Nothing;
  isZoomed: Nothing;
  moveWindow(window: number, x: number, y: number, cx: number, cy: number, repaint?: boolean): undefined;
  isWindowVisible: Nothing;
  getAppList: NeverCalls;
  isSSD: NeverCalls;
  getMemoryInfo: NeverCalls;
  getHardDiskSpaceList: NeverCalls;
  getCpuList: NeverCalls;
  getDriveMediaType: Nothing;
  IsSparseFile: Nothing;
  IsSparseDriver: Nothing;
  /** Runs a shell command; its first 20479 bytes of output. */
  System(command: string): string;
  trackEvent: Nothing;
}

export declare const kernel: VeltroKernel;
export declare const helper: VeltroHelper;
