// Takes the pictures of the documents: the playground on the self-join example with the join's
// box chosen and the first record of the result asked about, and the --html report of
// examples/typo.txt.
//   node tests/web/screenshots.mjs RAEVAL FOLDER     (FOLDER: docs/images)
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { pathToFileURL } from "node:url";
import { chromium } from "playwright-core";

const repository = path.resolve(path.dirname(new URL(import.meta.url).pathname), "..", "..");
const [raeval, folder] = process.argv.slice(2).map((p) => path.resolve(p));
const profile = fs.mkdtempSync(path.join(os.tmpdir(), "raeval-shots-"));
const context = await chromium.launchPersistentContext(profile, {
    executablePath: process.env.CHROMIUM || "/usr/bin/chromium",
    headless: true,
    viewport: { width: 1280, height: 820 },
    args: ["--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
        "--disable-background-networking", "--disable-component-update", "--disable-sync"],
});
const page = await context.newPage();
await page.goto(pathToFileURL(path.join(repository, "web", "index.html")).href);
await page.waitForSelector("body[data-ready=true]");
await page.selectOption("#examples", "managers");
await page.click("#plan .plan-node.join");
// The first record of the result asked about: its input records and its path marked.
await page.click("#result tbody tr:nth-child(1)");
await page.screenshot({ path: path.join(folder, "playground.png"), fullPage: true });

const report = path.join(os.tmpdir(), "raeval-typo-report.html");
try {
    execFileSync(raeval, ["--html", report, "examples/typo.txt"], { cwd: repository, stdio: "ignore" });
} catch (error) {
    // The run fails, as the example means it to; the report is written all the same.
}
await page.setViewportSize({ width: 1000, height: 560 });
await page.goto(pathToFileURL(report).href);
await page.waitForSelector("main");
await page.screenshot({ path: path.join(folder, "report.png") });
await context.close();
fs.rmSync(profile, { recursive: true, force: true });
fs.rmSync(report);
