// Measures the playground page against its budgets in headless chromium: the size of the files
// it loads (at most 1.5 MB), the time to evaluate each example once the page has loaded (50 ms)
// and the time to evaluate a pasted table of 100,000 records (2 s). A measurement, not a test:
// it prints the figures and the machine's load, and exits 1 when a budget is missed.
//   node bench/web-budgets.mjs [--rounds N]
// playwright-core comes from tests/web (npm ci there); the engine from scripts/build-web.sh.
import { createRequire } from "node:module";
import { execSync } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { pathToFileURL } from "node:url";

const repository = path.resolve(path.dirname(new URL(import.meta.url).pathname), "..");
const require = createRequire(path.join(repository, "tests", "web", "package.json"));
const { chromium } = require("playwright-core");
const web = path.join(repository, "web");
const roundsAt = process.argv.indexOf("--rounds");
const rounds = roundsAt > 0 ? Number(process.argv[roundsAt + 1]) : 7;

const BUDGET_BYTES = 1.5 * 1024 * 1024;
const BUDGET_EXAMPLE_MS = 50;
const BUDGET_LARGE_MS = 2000;

function median(values) {
    const sorted = [...values].sort((a, b) => a - b);
    return sorted[Math.floor(sorted.length / 2)];
}

// The files that index.html loads, and their size.
function pageFiles() {
    const html = fs.readFileSync(path.join(web, "index.html"), "utf8");
    const names = ["index.html"].concat([...html.matchAll(/(?:src|href)="([^"#:]+)"/g)].map((m) => m[1]));
    return names.map((name) => [name, fs.statSync(path.join(web, name)).size]);
}

// 100,000 records of four columns, and a query that selects, projects and joins nothing away.
function largeInput() {
    const lines = ["project(select(Emp, GTE(salary, 50000)), dept, name)", "",
        "Emp(id int, name char(12), dept int, salary int)"];
    for (let i = 1; i <= 100000; ++i) {
        lines.push(`${i}, 'name${i % 9973}', ${i % 97}, ${30000 + ((i * 7919) % 60000)}`);
    }
    return lines.join("\n") + "\n";
}

// The time of one click on Run, in the page: the engine, the JSON, the tables and the plan
// drawn, and the layout that follows.
async function timeRun(page) {
    return page.evaluate(() => {
        const start = performance.now();
        document.getElementById("run").click();
        void document.body.offsetHeight;
        return { total: performance.now() - start, engine: Number(document.getElementById("status").dataset.ms) };
    });
}

const profile = fs.mkdtempSync(path.join(os.tmpdir(), "raeval-budgets-"));
const context = await chromium.launchPersistentContext(profile, {
    executablePath: process.env.CHROMIUM || "/usr/bin/chromium",
    headless: true,
    args: ["--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
        "--disable-background-networking", "--disable-component-update", "--disable-sync"],
});
const page = await context.newPage();
const loadStart = Date.now();
await page.goto(pathToFileURL(path.join(web, "index.html")).href);
await page.waitForSelector("body[data-ready=true]", { timeout: 60000 });
const loadMs = Date.now() - loadStart;

const files = pageFiles();
const bytes = files.reduce((sum, [, size]) => sum + size, 0);
const results = [];
let missed = false;
const report = (what, value, budget, unit) => {
    const within = value <= budget;
    missed ||= !within;
    results.push(`| ${what} | ${unit === "B" ? value.toLocaleString("en") + " B" : value.toFixed(1) + " ms"} | ` +
        `${unit === "B" ? budget.toLocaleString("en") + " B" : budget + " ms"} | ${within ? "within" : "MISSED"} |`);
};
report("the page's files (" + files.map(([name]) => name).join(", ") + ")", bytes, BUDGET_BYTES, "B");

for (const id of await page.evaluate(() => window.RaevalExamples.map((e) => e.id))) {
    await page.selectOption("#examples", id);
    const totals = [], engines = [];
    for (let i = 0; i < rounds; ++i) {
        const { total, engine } = await timeRun(page);
        totals.push(total);
        engines.push(engine);
    }
    report(`example ${id}: Run to drawn (engine alone ${median(engines).toFixed(2)} ms), median of ${rounds}`,
        median(totals), BUDGET_EXAMPLE_MS, "ms");
}

const large = largeInput();
// As a paste does it: the text arrives whole, with one input event.
await page.evaluate((text) => {
    const input = document.getElementById("input");
    input.value = text;
    input.dispatchEvent(new Event("input"));
}, large);
const totals = [], engines = [];
for (let i = 0; i < Math.min(rounds, 3); ++i) {
    const { total, engine } = await timeRun(page);
    totals.push(total);
    engines.push(engine);
}
report(`100,000 records pasted (${(large.length / 1e6).toFixed(1)} MB): Run to drawn ` +
    `(engine alone ${median(engines).toFixed(0)} ms), median of ${totals.length}`, median(totals), BUDGET_LARGE_MS, "ms");

await context.close();
fs.rmSync(profile, { recursive: true, force: true });
console.log(`Page loaded and the engine ready in ${loadMs} ms.\n`);
console.log("| What | Measured | Budget | |\n|---|---|---|---|\n" + results.join("\n"));
console.log("\n" + execSync("uptime").toString().trim() + `; ${os.cpus().length} cores, chromium ` +
    execSync("/usr/bin/chromium --version 2>/dev/null || true").toString().trim());
process.exit(missed ? 1 : 0);
