// Runs one benchmark case in DuckDB, in memory on two threads: the statements of SCRIPT (one
// per line, as gen.py writes duckdb.sql), one after the other, from the current folder. The
// process is timed whole, Node.js and the loading of DuckDB included, as the sqlite3 shell is.
//
//     node bench/duckdb-run.mjs SCRIPT
import { readFileSync } from 'node:fs';
import { DuckDBInstance } from '@duckdb/node-api';

if (process.argv.length !== 3) {
    console.error('usage: node duckdb-run.mjs SCRIPT');
    process.exit(1);
}
const statements = readFileSync(process.argv[2], 'utf8').split('\n').filter((line) => line.trim());
const instance = await DuckDBInstance.create(':memory:', { threads: '2' });
const connection = await instance.connect();
for (const statement of statements) {
    await connection.run(statement);
}
connection.closeSync();
instance.closeSync();
