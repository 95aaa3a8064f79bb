// Evaluates every *.txt of a folder with the WebAssembly engine, as the page does, and writes
// the evaluation's JSON beside it as *.json. The input goes in as bytes, so that texts that are
// not UTF-8 reach the engine as the program would read them.
//   node run-wasm.mjs ENGINE.js FOLDER
import { createRequire } from "node:module";
import fs from "node:fs";
import path from "node:path";

const [engineFile, folder] = process.argv.slice(2);
const createRaeval = createRequire(import.meta.url)(path.resolve(engineFile));
const engine = await createRaeval();
const allRows = 2147483647;
for (const name of fs.readdirSync(folder).filter((n) => n.endsWith(".txt")).sort()) {
    const input = fs.readFileSync(path.join(folder, name));
    const json = engine.evaluate(new Uint8Array(input), allRows);
    fs.writeFileSync(path.join(folder, name.replace(/\.txt$/, ".json")), json);
}
