// The SQL route of the deduplications in DuckDB, for figure 03: loads each
// raw record file into a table (record number, record bytes) and keeps one
// record per key, the first or the last in file order, when its data kind is
// kept. Load and query are timed apart.
//   node bench/duckdb.mjs MODULES THREADS QUERY...
// MODULES: the folder holding node_modules/@duckdb/node-api.
// QUERY: NAME|FILE|LENGTH|first or last|KINDS|KIND_FIELD|FIELD,FIELD...
// where a field is OFFSET:WIDTH counted from 0. Prints per QUERY
// "load NAME SECONDS ROWS" and "query NAME SECONDS ROWS".
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { resolve } from 'node:path';

const [modules, threads, ...queries] = process.argv.slice(2);
const { DuckDBInstance } = createRequire(resolve(modules, 'noop.js'))('@duckdb/node-api');

// A field as a slice of the record (1-based, both ends in).
const slice = (field) => {
  const [offset, width] = field.split(':').map(Number);
  return `rec[${offset + 1}:${offset + width}]`;
};

// The limit keeps a wrong plan from taking the machine's memory.
const instance = await DuckDBInstance.create(':memory:', { threads, memory_limit: '6GB' });
const connection = await instance.connect();
const seconds = (start) => ((performance.now() - start) / 1000).toFixed(3);
const rows = async (table) => (await connection.runAndReadAll(`SELECT count(*) FROM ${table}`)).getRows()[0][0];

for (const query of queries) {
  const [name, file, length, kept, kinds, kindField, keyFields] = query.split('|');
  const size = Number(length);
  let start = performance.now();
  // The records are bytes in the system code page, not UTF-8 text: they go
  // in as blobs through an appender.
  await connection.run(`CREATE TABLE ${name} (n INTEGER, rec BLOB)`);
  const appender = await connection.createAppender(name);
  const bytes = readFileSync(file);
  const count = Math.floor(bytes.length / size);
  for (let i = 0; i < count; i++) {
    appender.appendInteger(i + 1);
    appender.appendBlob(bytes.subarray(i * size, (i + 1) * size));
    appender.endRow();
  }
  appender.closeSync();
  console.log(`load ${name} ${seconds(start)} ${count}`);

  const key = keyFields.split(',').map(slice).join(' || ');
  const choose = kept === 'first' ? 'arg_min' : 'arg_max';
  const kindList = [...kinds].map((k) => `'${k}'::BLOB`).join(', ');
  start = performance.now();
  await connection.run(
    `CREATE TABLE ${name}_new AS SELECT rec FROM (` +
      `SELECT key, ${choose}(rec, n) AS rec FROM (SELECT n, rec, ${key} AS key FROM ${name}) GROUP BY key` +
      `) WHERE ${slice(kindField)} IN (${kindList}) ORDER BY key`,
  );
  console.log(`query ${name} ${seconds(start)} ${await rows(`${name}_new`)}`);
}
connection.closeSync();
instance.closeSync();
