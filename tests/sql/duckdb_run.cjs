// Runs SQL scripts on DuckDB, each in a fresh in-memory database attached to one instance, as
// many times as the listing says, all runs into that database, and prints one JSON line per
// script: its key and the rows of its last statement after each run, or the error that stopped
// it.
//   node duckdb_run.cjs PACKAGE LISTING
// PACKAGE is the folder of the installed @duckdb/node-api; LISTING a JSON file holding
// [{"key": ..., "script": PATH, "runs": N}, ...].
"use strict";
const fs = require("fs");
const { DuckDBInstance } = require(process.argv[2]);

// An INTEGER column gives numbers; a bigint would mean a wider type, so it stays apart as text.
function toJson(line) {
    return JSON.stringify(line, (key, value) =>
        typeof value === "bigint" ? "bigint " + value.toString() : value);
}

async function runScript(connection, item) {
    const database = "case_" + item.key;
    await connection.run(`ATTACH ':memory:' AS ${database}; USE ${database};`);
    const script = fs.readFileSync(item.script, "utf8");
    const runs = [];
    try {
        while (runs.length < item.runs) {
            runs.push((await connection.runAndReadAll(script)).getRows());
        }
        return { key: item.key, runs: runs };
    } catch (error) {
        await connection.run("ROLLBACK").catch(() => {});  // a script stopped inside its transaction
        return { key: item.key, error: `run ${runs.length + 1}: ${error}` };
    } finally {
        await connection.run(`USE memory; DETACH ${database};`);
    }
}

async function main() {
    const listing = JSON.parse(fs.readFileSync(process.argv[3], "utf8"));
    const instance = await DuckDBInstance.create(":memory:");
    const connection = await instance.connect();
    for (const item of listing) {
        process.stdout.write(toJson(await runScript(connection, item)) + "\n");
    }
    connection.closeSync();
    instance.closeSync();
}

main().catch((error) => {
    console.error(error);
    process.exit(1);
});
