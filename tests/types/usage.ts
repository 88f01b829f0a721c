// Compiled by `tsc --strict` in the test command (tests/js/usage-typings.test.js):
// a script written against index.d.ts alone.  It is type-checked, not run.
import {
  kernel, helper, TaskStatus, TaskError, LoadKind, DeleteStatement, UpdateStatement, ValueKind, SearchKey,
  StoredTaskType, NO_CATEGORY, ProgressObject, TaskRecord, TorrentDescription, BtFileRecord, P2spHit,
} from 'veltro';

function describe(progress: ProgressObject): string {
  const status: TaskStatus = progress.taskStatus;
  const error: TaskError = progress.taskError;
  const files = progress.fileLists ? progress.fileLists.map((f) => f.realIndex + ':' + f.fileStatus) : [];
  return status + ' ' + error + ' ' + progress.downloadSize + '/' + progress.fileSize + ' ' + files.join(',') +
    (progress.cid !== undefined ? ' ' + progress.cid : '');
}

kernel.initDownloadSdk('app', 'key', '1.0', helper.getPeerID(), '/tmp/work', '1.0', (result: number) => {
  if (result !== 0) return;
  const id: number = kernel.createP2spTask('http://127.0.0.1/a.bin', '', '', '/tmp', 'a.bin');
  kernel.setTaskThreadCount(id, 4);
  kernel.startTask(id);
  const rejected: 0 | -1 = kernel.queryTaskInfo(id, (p) => {
    if (p.taskStatus === TaskStatus.Complete) kernel.deleteTask(id);
    describe(p);
  });
  kernel.queryBtTaskInfo(id, describe);
  kernel.setSpeedLimit(500, -1);
  kernel.parserBtFileInfo('/tmp/a.torrent', (code: number, d: TorrentDescription) => {
    if (code === 0) kernel.createBtTask('/tmp/a.torrent', '/tmp', d.fileLists.map((f) => f.realIndex));
  });
  return rejected;
}, 'listen_interfaces=127.0.0.1:0;dht=0');

kernel.initDataBase('/tmp/tasks.db', (kind: 0 | 1) => {
  kernel.insertTaskBase({ taskId: 7, taskType: StoredTaskType.P2sp, categoryId: NO_CATEGORY, taskName: 'a.bin' });
  kernel.saveTaskBaseInfo(7, UpdateStatement.Status, ValueKind.Int32, TaskStatus.Complete);
  kernel.saveTaskBaseInfo(7, UpdateStatement.Name, ValueKind.Text, 'b.bin');
  kernel.loadTaskBase((tasks: TaskRecord[]) => tasks.map((t) => t.taskId + t.taskName));
  kernel.loadStorageTask(7, LoadKind.P2spTask, (d) => d.threadCount + d.displayUrl.length);
  kernel.loadStorageTask(7, LoadKind.BtFiles, (files: BtFileRecord[]) => files.length);
  kernel.searchTask(SearchKey.Both, 'a', NO_CATEGORY, '', (ids: number[]) => ids.length);
  const found: 0 | -1 = kernel.batchFindP2spTask(['http://127.0.0.1/a.bin'], (hits: P2spHit[]) => hits[0].index);
  kernel.deleteStorageTask(7, DeleteStatement.P2spTask);
  kernel.querySqlite('SELECT 1 AS one', (rows) => rows.map((r) => r[0].key + r[0].value));
  return kind + found;
});

const scale: number = helper.getMonitorDPIFactor();
const rect = helper.getWindowRect(0);
const undef: undefined = helper.parseUrl('http://x');
export const checked = [scale, rect.width, undef, helper.getTaskTypeFromUrl('x'), helper.System('true')];

// Misuse the declarations must reject.
// @ts-expect-error a task id is a number
kernel.startTask('1');
// @ts-expect-error load kind 20 does not exist
kernel.loadStorageTask(1, 20, () => undefined);
// @ts-expect-error statement 5 is not a delete statement
kernel.deleteStorageTask(1, 5);
// @ts-expect-error the progress object has no speed
describe({} as ProgressObject).length + ({} as ProgressObject).speed;
