'use strict';
// One measurement of the storage benchmark, run in a child process of the
// host under test so that each figure starts from a fresh process.  The
// result goes to stderr as one JSON line; stdout carries the add-on's
// diagnostic lines and is discarded by the parent.
//   node storage-bench-child.js <scenario> <database> [count]
const path = require('path');
const fs = require('fs');

const scenario = process.argv[2];
const database = process.argv[3];
const count = Number(process.argv[4] || 0);
const root = path.resolve(__dirname, '..', '..');

function kernel() {
  const dir = process.env.VELTRO_BUILD_DIR ? path.resolve(process.env.VELTRO_BUILD_DIR) : path.join(root, 'build');
  return require(path.join(dir, 'node-abi' + process.versions.modules, 'VeltroKernel.node'));
}

function now() {
  const t = process.hrtime();
  return t[0] * 1e3 + t[1] / 1e6;
}

// Peak resident size of this process in MB.
function peakRssMb() {
  const status = fs.readFileSync('/proc/self/status', 'utf8');
  const m = /VmHWM:\s+(\d+) kB/.exec(status);
  return m ? Number(m[1]) / 1024 : 0;
}

function report(result) {
  process.stderr.write(JSON.stringify(result) + '\n');
}

// The task every scenario stores: the same fields for both sides.
function task(i) {
  return {
    taskId: i, taskType: i % 10 === 0 ? 2 : 1, taskStatus: i % 3 === 0 ? 8 : 10, categoryId: -1,
    taskName: 'holiday video ' + i + (i % 2 ? '.mp4' : '.mkv'),
    url: 'http://127.0.0.1:8080/downloads/files/holiday-video-' + i + '.mp4',
    refUrl: 'http://127.0.0.1:8080/downloads/',
    savePath: '/home/user/Downloads/videos', createTime: 1700000000000 + i, fileSize: 734003200 + i,
    cid: '00112233445566778899aabbccddeeff00112233', gcid: 'ffeeddccbbaa99887766554433221100ffeeddcc',
    desc: 'a description of task ' + i, userData: '{"source":"bench","n":' + i + '}',
  };
}

const scenarios = {
  // Veltro: `count` insertTaskBase calls in one turn, then loadTaskBase.
  'veltro-insert'() {
    const k = kernel();
    k.initDataBase(database, () => {
      const started = now();
      for (let i = 1; i <= count; i++) k.insertTaskBase(task(i));
      k.loadTaskBase((tasks) => {
        report({ ms: now() - started, rows: tasks.length });
      });
    });
  },

  // better-sqlite3: the same rows through the same insert statement inside
  // one transaction, texts stored with their NUL as Veltro stores them.
  'bsq-insert'() {
    const Database = require('better-sqlite3');
    const catalogue = require('./storage-bench-sql');
    const db = new Database(database);
    db.pragma('journal_mode = PERSIST');
    const insert = db.prepare(catalogue.insertTaskBase);
    const text = (s) => (s || '') + '\0';
    const blob = (hex) => Buffer.from(hex, 'hex');
    const started = now();
    db.transaction(() => {
      for (let i = 1; i <= count; i++) {
        const t = task(i);
        insert.run(t.taskId, t.taskType, t.taskStatus, text(t.savePath), t.createTime, text(t.url), text(t.refUrl),
          t.fileSize, text(t.taskName), blob(t.cid), blob(t.gcid), text(t.desc), t.categoryId, 0, 0, 0,
          Buffer.from(t.userData + '\0'), 0, 0, text(''), text(''));
      }
    })();
    report({ ms: now() - started, rows: count });
  },

  // Veltro: load every stored task.
  'veltro-load'() {
    const k = kernel();
    k.initDataBase(database, () => {
      const started = now();
      k.loadTaskBase((tasks) => {
        report({ ms: now() - started, rows: tasks.length, peakRssMb: peakRssMb() });
      });
    });
  },

  // better-sqlite3: all() of the same columns into objects.
  'bsq-load'() {
    const Database = require('better-sqlite3');
    const catalogue = require('./storage-bench-sql');
    const db = new Database(database, { readonly: true });
    const started = now();
    const rows = db.prepare(catalogue.selectTaskBase).all();
    report({ ms: now() - started, rows: rows.length, peakRssMb: peakRssMb() });
  },

  // Veltro: a name search and an extension filter over every task.
  'veltro-search'() {
    const k = kernel();
    k.initDataBase(database, () => {
      const started = now();
      k.searchTask(1, 'video 5', -1, '', (found) => {
        const searched = now();
        k.filterTask(1, '', 'mp4', (filtered) => {
          report({ searchMs: searched - started, filterMs: now() - searched, found: found.length,
            filtered: filtered.length });
        });
      });
    });
  },

  // better-sqlite3: the same SQL text with the same bindings.
  'bsq-search'() {
    const Database = require('better-sqlite3');
    const catalogue = require('./storage-bench-sql');
    const db = new Database(database, { readonly: true });
    const started = now();
    const found = db.prepare(catalogue.searchTaskName).raw().all(1, -1, '%video 5%\0');
    const searched = now();
    const filtered = db.prepare(catalogue.filterTasks).raw().all();
    const files = db.prepare(catalogue.filterBtTasks).raw().all();
    report({ searchMs: searched - started, filterMs: now() - searched, found: found.length,
      filtered: filtered.length + files.length });
  },
};

if (!scenarios[scenario]) {
  process.stderr.write('unknown scenario ' + scenario + '\n');
  process.exit(2);
}
scenarios[scenario]();
