'use strict';
// A task's whole road through the storage functions in this host: insert,
// load, update, search, filter, duplicate lookup, delete; categories and
// raw SQL.  Every test uses the one database this process opens (a process
// opens its database once), with task ids of its own.
const { test, assert, veltro } = require('./harness');
const { tempDatabase, call, first, sqlite } = require('./storage-support');

const k = veltro.kernel;
const db = tempDatabase();
const CID = '00112233445566778899AABBCCDDEEFF00112233';

test('initDataBase opens a new file and answers with kind 0', async () => {
  assert.deepStrictEqual(await call(k, 'initDataBase', db), [0]);
  assert.deepStrictEqual(sqlite(db, 'SELECT Name || \'=\' || Version FROM Module ORDER BY rowid'),
    ['TaskBase=12', 'Category=3', 'P2spTask=5', 'BtTask=0', 'EmuleTask=1', 'BtFile=5', 'GroupTask=1']);
});

test('a P2SP task round-trips: insert, load, detail, update, delete', async () => {
  assert.strictEqual(k.insertTaskBase({
    taskId: 101, taskType: 1, taskStatus: 8, nameType: 2, ownerProduct: 3, downloadSubTask: 0, groupTaskId: 0,
    openOnComplete: 1, categoryId: -1, createTime: 1700000000123, fileSize: 5000000000, cid: CID.toLowerCase(),
    gcid: '', savePath: '/home/u/Downloads', url: 'http://127.0.0.1/movie.mp4', refUrl: 'http://127.0.0.1/',
    taskName: 'movie.mp4', desc: 'a film', productInfo: 'p', origin: 'web', userData: '{"k":1}',
  }), 0);
  assert.strictEqual(k.insertP2spTask(101, 300, 1, 0, 5, 'a=b', 'http://127.0.0.1/shown'), 0);

  // A load pushed after the writes sees them.
  const tasks = await first(k, 'loadTaskBase');
  const task = tasks.filter((t) => t.taskId === 101)[0];
  assert.deepStrictEqual(Object.keys(task), ['forbidden', 'taskType', 'taskStatus', 'fileCreated', 'downloadSubTask',
    'categoryId', 'userRead', 'openOnComplete', 'errorCode', 'groupTaskId', 'taskId', 'recycleTime', 'fileSize',
    'receiveSize', 'downloadSize', 'createTime', 'completionTime', 'downloadingPeriod', 'cid', 'gcid', 'taskName',
    'savePath', 'url', 'refUrl', 'description', 'origin', 'productInfo', 'userData', 'playPosition', 'duration',
    'channelInfo']);
  assert.strictEqual(task.taskType, 1);
  assert.strictEqual(task.taskStatus, 8);
  assert.strictEqual(task.openOnComplete, 1);
  assert.strictEqual(task.categoryId, -1);
  assert.strictEqual(task.createTime, 1700000000123);
  assert.strictEqual(task.fileSize, 5000000000);
  assert.strictEqual(task.cid, CID);
  assert.strictEqual(task.gcid, '0'.repeat(40));
  assert.strictEqual(task.taskName, 'movie.mp4');
  assert.strictEqual(task.savePath, '/home/u/Downloads');
  assert.strictEqual(task.url, 'http://127.0.0.1/movie.mp4');
  assert.strictEqual(task.refUrl, 'http://127.0.0.1/');
  assert.strictEqual(task.description, 'a film');
  assert.strictEqual(task.origin, 'web');
  assert.strictEqual(task.productInfo, '');
  assert.strictEqual(task.userData, '{"k":1}');
  assert.deepStrictEqual(task.channelInfo, { originSize: 0, p2pSize: 0, p2sSize: 0, offlineSize: 0, dcdnSize: 0 });

  assert.deepStrictEqual(await first(k, 'loadStorageTask', 101, 15),
    { taskId: 101, originOnly: 0, threadCount: 5, speedLimit: 300, displayUrl: 'http://127.0.0.1/shown',
      nameFixed: 1, cookie: 'a=b' });

  k.saveTaskBaseInfo(101, 21, 4, 'renamed.mp4');
  k.saveTaskBaseInfo(101, 29, 2, 123456789012);
  k.saveTaskBaseInfo(101, 26, 1, 10);
  k.saveTaskBaseInfo(101, 25, 5, 'ffeeddccbbaa99887766554433221100ffeeddcc');
  k.saveTaskBaseInfo(101, 62, 0, 7);  // kind 0 writes nothing
  k.saveTaskUserData(101, 'user data');
  k.saveTaskChannelInfo(101, 1, 2, 3, 4, 5);
  k.setP2spTaskOriginOnly(101, 1);
  k.setP2spTaskThreadCount(101, 9);
  const updated = (await first(k, 'loadTaskBase')).filter((t) => t.taskId === 101)[0];
  assert.strictEqual(updated.taskName, 'renamed.mp4');
  assert.strictEqual(updated.receiveSize, 123456789012);
  assert.strictEqual(updated.taskStatus, 10);
  assert.strictEqual(updated.gcid, 'FFEEDDCCBBAA99887766554433221100FFEEDDCC');
  assert.strictEqual(updated.duration, 0);
  assert.strictEqual(updated.userData, 'user data');
  assert.deepStrictEqual(updated.channelInfo, { originSize: 1, p2pSize: 2, p2sSize: 3, offlineSize: 4, dcdnSize: 5 });
  const detail = await first(k, 'loadStorageTask', 101, 15);
  assert.strictEqual(detail.originOnly, 1);
  assert.strictEqual(detail.threadCount, 9);

  k.deleteStorageTask(101, 8);
  k.deleteStorageTask(101, 7);
  assert.strictEqual((await first(k, 'loadTaskBase')).filter((t) => t.taskId === 101).length, 0);
  assert.deepStrictEqual(await first(k, 'loadStorageTask', 101, 15), { taskId: 0, originOnly: 0, threadCount: 0,
    speedLimit: 0, displayUrl: '', nameFixed: 0, cookie: '' });
});

test('BitTorrent, eMule and group details and BitTorrent files round-trip', async () => {
  k.insertTaskBase({ taskId: 201, taskType: 2, taskStatus: 10, categoryId: -1, taskName: 'show' });
  k.insertBtTask(201, CID, 'udp://127.0.0.1:6969', '/seeds/show.torrent', 'The Show');
  k.insertBtFile(201, { status: 1, realIndex: 0, visible: 1, download: 1, fileSize: 8589934592, fileOffset: 0,
    filePath: 'The Show', fileName: 'e01.mkv' });
  k.insertBtFile(201, { status: 1, realIndex: 1, visible: 1, download: 0, fileSize: 100, fileOffset: 8589934592,
    filePath: 'The Show', fileName: 'notes.txt' });
  k.insertEmuleTask(202, '000102030405060708090a0b0c0d0e0f', '/cfg/202');
  k.insertGroupTask(203, 30, 2, '1,2,3');
  k.saveBtFileInfo(201, 1, 4, 1, 50);
  k.saveBtFileCid(201, 0, CID, CID.toLowerCase());
  k.saveBtFileUserRead(201, 0, 1);
  k.setBtFileFailureErrorCode(1, 201, 77);
  k.setBtFilePlayPosition(201, 0, 600);
  k.setBtFileDuration(201, 0, 3600);
  k.saveBtTaskSeedFile(201, '/seeds/moved.torrent');

  assert.deepStrictEqual(await first(k, 'loadStorageTask', 201, 16), { taskId: 201,
    seedFile: '/seeds/moved.torrent', infoId: CID, tracker: 'udp://127.0.0.1:6969', displayName: 'The Show' });
  assert.deepStrictEqual(await first(k, 'loadStorageTask', 202, 18),
    { taskId: 202, fileHash: '000102030405060708090A0B0C0D0E0F', configPath: '/cfg/202' });
  assert.deepStrictEqual(await first(k, 'loadStorageTask', 203, 19),
    { taskId: 203, moveTimeout: 30, downloadingSubCount: 2 });

  const files = await first(k, 'loadStorageTask', 201, 17);
  assert.deepStrictEqual(files[0], { taskId: 201, fileSize: 8589934592, fileOffset: 0, receivedSize: 0,
    realIndex: 0, status: 1, visible: 1, download: 1, filePath: 'The Show', fileName: 'e01.mkv', cid: CID, gcid: CID,
    failureErrorCode: 0, userRead: 1, playPosition: 600, duration: 3600 });
  assert.strictEqual(files[1].status, 4);
  assert.strictEqual(files[1].receivedSize, 50);
  assert.strictEqual(files[1].failureErrorCode, 77);
  assert.strictEqual(files[1].cid, '');
  const all = await first(k, 'loadBtFile');
  assert.deepStrictEqual(all.map((f) => f.taskId + '/' + f.realIndex), ['201/0', '201/1']);
});

test('detail loads of unknown ids and unknown load kinds', async () => {
  assert.deepStrictEqual(await first(k, 'loadStorageTask', 999, 19), { taskId: 0, moveTimeout: 0,
    downloadingSubCount: 0 });
  assert.deepStrictEqual(await first(k, 'loadStorageTask', 999, 17), []);
  let called = false;
  assert.strictEqual(k.loadStorageTask(999, 20, () => { called = true; }), 0);
  await first(k, 'loadTaskBase');  // everything pushed before has answered
  assert.strictEqual(called, false);
});

test('content hashes of insertTaskBase decode as far as they are hex', async () => {
  const cases = [
    [301, CID, CID],
    [302, CID + '4', CID],
    [303, CID.slice(0, 39), '0'.repeat(40)],
    [304, '', '0'.repeat(40)],
    [305, '0a1Bz0' + '0'.repeat(34), '0A1B' + '0'.repeat(36)],
  ];
  for (const c of cases) k.insertTaskBase({ taskId: c[0], cid: c[1] });
  const tasks = await first(k, 'loadTaskBase');
  for (const c of cases) {
    assert.strictEqual(tasks.filter((t) => t.taskId === c[0])[0].cid, c[2], 'cid ' + JSON.stringify(c[1]));
  }
  // An empty object stores zeros and empty texts.
  k.insertTaskBase({ taskId: 306 });
  const empty = (await first(k, 'loadTaskBase')).filter((t) => t.taskId === 306)[0];
  assert.strictEqual(empty.taskName, '');
  assert.strictEqual(empty.fileSize, 0);
});

test('over-long texts are cut at their field size minus one byte, on a whole character', async () => {
  k.insertTaskBase({ taskId: 401, taskName: 'n'.repeat(300), url: 'u'.repeat(5000), savePath: '\u00e9'.repeat(200) });
  const task = (await first(k, 'loadTaskBase')).filter((t) => t.taskId === 401)[0];
  assert.strictEqual(task.taskName, 'n'.repeat(255));
  assert.strictEqual(task.url, 'u'.repeat(4095));
  assert.strictEqual(task.savePath, '\u00e9'.repeat(127));  // 254 bytes: the 128th would not fit whole
});

test('loaded texts keep quotes, backslashes, control characters and any script', async () => {
  const name = '"quoted" back\\slash\ttab \u0001 \u00e9t\u00e9 \u4efb\u52a1 \ud83d\ude00';
  k.insertTaskBase({ taskId: 801, categoryId: -1, taskName: name });
  k.insertTaskBase({ taskId: 802 });
  // Bytes that are not UTF-8, written behind the functions' back, load as
  // U+FFFD, one for each broken sequence.
  await call(k, 'execSqlite', "UPDATE TaskBase SET Description = CAST(X'41C3' AS TEXT) || 'x' || " +
    "CAST(X'E282' AS TEXT) || 'B' || char(0) WHERE TaskId = 802");
  const tasks = await first(k, 'loadTaskBase');
  assert.strictEqual(tasks.filter((t) => t.taskId === 801)[0].taskName, name);
  assert.strictEqual(tasks.filter((t) => t.taskId === 802)[0].description, 'A\ufffdx\ufffdB');
  assert.deepStrictEqual(await first(k, 'searchTask', 1, '\u4efb\u52a1', -1, ''), [801]);
});

test('categories store passwords as bytes and load them as upper-case hex', async () => {
  k.createCategory(11, 0, 12, 'Private', 'mine', 'alice', '0a1Bff00');
  k.createCategory(12, 11, 0, 'Films', '', '', '');
  assert.strictEqual(k.setCategoryPassword(11, 'secret', '0102'), 0);  // no callback: still stored
  assert.deepStrictEqual(await call(k, 'setCategoryPassword', 12, 'pw', 'ABCD'), [true, 101]);
  k.setCategoryAccountPassword(12, '');
  const categories = await first(k, 'loadCategory');
  assert.deepStrictEqual(categories, [
    { categoryId: 11, parentId: 0, nextId: 12, status: 0, name: 'Private', description: 'mine', defaultPath: '',
      iconIndex: 0, iconPath: '', userName: 'alice', password: 'secret', accountPassword: '0A1BFF00',
      passwordV2: '0102' },
    { categoryId: 12, parentId: 11, nextId: 0, status: 0, name: 'Films', description: '', defaultPath: '',
      iconIndex: 0, iconPath: '', userName: '', password: 'pw', accountPassword: '', passwordV2: 'ABCD' },
  ]);
});

// Categories created without a user name are not private: their tasks show
// in searches and filters like tasks without a category.
test('search and filter see tasks of categories created without a user name', async () => {
  k.createCategory(21, 0, 0, 'Open', '', '', '');
  k.createCategory(22, 0, 0, 'Locked', '', 'bob', '');
  k.insertTaskBase({ taskId: 501, taskType: 1, taskStatus: 8, categoryId: -1, taskName: 'zebra one.mp4' });
  k.insertTaskBase({ taskId: 502, taskType: 1, taskStatus: 8, categoryId: 21, taskName: 'zebra two.mp4' });
  k.insertTaskBase({ taskId: 503, taskType: 1, taskStatus: 8, categoryId: 22, taskName: 'zebra three.mp4' });
  k.insertTaskBase({ taskId: 504, taskType: 1, taskStatus: 3, categoryId: 21, taskName: 'zebra four.avi' });
  k.setCategoryId(21, 503);  // moved out of the locked category

  const sortedIds = (ids) => ids.slice().sort((a, b) => a - b);
  assert.deepStrictEqual(sortedIds(await first(k, 'searchTask', 1, 'zebra', -1, '')), [501, 502, 503, 504]);
  assert.deepStrictEqual(sortedIds(await first(k, 'searchTask', 1, 'zebra', 21, '')), [502, 503, 504]);
  assert.deepStrictEqual(sortedIds(await first(k, 'filterTask', 1, '', 'mp4')), [501, 502, 503]);
  // Category 21 in another view (1): the status does not matter there.
  const inCategory = await new Promise((resolve) => k.filterTask(1, '', 'mp4|avi', resolve, 21, 1, 0));
  assert.deepStrictEqual(sortedIds(inCategory), [502, 503, 504]);
  k.setCategoryId(22, 501);
  assert.deepStrictEqual(sortedIds(await first(k, 'searchTask', 1, 'zebra', -1, '')), [502, 503, 504]);
});

test('search escapes wildcards when the script asks for an escape character', async () => {
  k.insertTaskBase({ taskId: 601, categoryId: -1, taskName: 'discount 50% now' });
  k.insertTaskBase({ taskId: 602, categoryId: -1, taskName: 'discount 500 now' });
  assert.deepStrictEqual((await first(k, 'searchTask', 1, '50/%', -1, '/')), [601]);
  assert.deepStrictEqual((await first(k, 'searchTask', 1, '50%', -1, '')).sort(), [601, 602]);
});

test('duplicate lookups report hits by the position of their key', async () => {
  k.insertTaskBase({ taskId: 701, taskType: 1, url: 'http://127.0.0.1/dup.iso' });
  k.insertP2spTask(701, 0, 0, 0, 1, '', '');
  assert.deepStrictEqual(await first(k, 'batchFindP2spTask', ['http://127.0.0.1/none', 5, 'HTTP://127.0.0.1/DUP.ISO']),
    [{ taskId: 701, index: 2, url: 'HTTP://127.0.0.1/DUP.ISO' }]);
  assert.deepStrictEqual(await first(k, 'batchFindBtTask', ['', 'zz', CID.toLowerCase()]),
    [{ taskId: 201, index: 2, infoId: CID.toLowerCase() }]);
  k.insertTaskBase({ taskId: 202, taskType: 4 });
  assert.deepStrictEqual(await first(k, 'batchFindEmuleTask', ['000102030405060708090A0B0C0D0E0F']),
    [{ taskId: 202, index: 0, fileHash: '000102030405060708090A0B0C0D0E0F' }]);
  k.insertTaskBase({ taskId: 203, taskType: 3, taskName: 'Holiday Pack' });
  assert.deepStrictEqual(await first(k, 'batchFindGroupTask', ['holiday pack']),
    [{ taskId: 203, index: 0, taskName: 'holiday pack' }]);
  k.saveTaskBaseInfo(203, 33, 2, -1);  // recycled tasks are not duplicates
  assert.deepStrictEqual(await first(k, 'batchFindGroupTask', ['holiday pack']), []);
});

test('raw SQL: exec results and query rows with columns in byte order', async () => {
  assert.deepStrictEqual(await call(k, 'execSqlite', 'CREATE TABLE Scratch(b, a); INSERT INTO Scratch VALUES(1, NULL)'),
    [0]);
  assert.deepStrictEqual(await call(k, 'execSqlite', 'NOT SQL'), [1]);
  assert.deepStrictEqual(await first(k, 'querySqlite', "SELECT 'x' AS b, 'y' AS a UNION ALL SELECT b, a FROM Scratch"),
    [[{ key: 'a', value: 'y' }, { key: 'b', value: 'x' }], [{ key: 'b', value: '1' }]]);
  assert.deepStrictEqual(await first(k, 'querySqlite', 'SELECT nonsense FROM Nowhere'), []);
});

test('uninitDataBase closes the file; later operations find no database', async () => {
  assert.deepStrictEqual(await call(k, 'uninitDataBase'), [0]);
  assert.deepStrictEqual(await call(k, 'execSqlite', 'SELECT 1'), [-1]);
  assert.deepStrictEqual(await first(k, 'loadTaskBase'), []);
  // The file opens cleanly in the sqlite3 shell with the rows written.
  assert.deepStrictEqual(sqlite(db, 'PRAGMA integrity_check'), ['ok']);
  assert.deepStrictEqual(sqlite(db, 'SELECT COUNT(*) FROM TaskBase WHERE TaskId=201'), ['1']);
});
