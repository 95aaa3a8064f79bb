// The playground page and the --html report in a real browser: Debian's chromium, headless,
// driven by playwright-core. The page is loaded from its folder (file://), and what it shows
// is compared with what the native program writes for the same input.
//   RAEVAL=build/raeval WEB=web OUT=build/web-test node --test tests/web/browser.test.mjs
// OUT receives the screenshots and the report files.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { execFileSync, spawnSync } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { pathToFileURL } from "node:url";
import { chromium } from "playwright-core";

const repository = path.resolve(path.dirname(new URL(import.meta.url).pathname), "..", "..");
const raeval = path.resolve(process.env.RAEVAL || path.join(repository, "build", "raeval"));
const web = path.resolve(process.env.WEB || path.join(repository, "web"));
const out = path.resolve(process.env.OUT || path.join(repository, "build", "web-test"));
const chromiumPath = process.env.CHROMIUM || "/usr/bin/chromium";
const pageUrl = pathToFileURL(path.join(web, "index.html")).href;

const examples = ["employees", "pizza", "managers"];
let context;
let profile;

before(async () => {
    fs.mkdirSync(out, { recursive: true });
    profile = fs.mkdtempSync(path.join(os.tmpdir(), "raeval-chromium-"));
    context = await chromium.launchPersistentContext(profile, {
        executablePath: chromiumPath,
        headless: true,
        viewport: { width: 1280, height: 900 },
        args: ["--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
            "--disable-background-networking", "--disable-component-update", "--disable-sync"],
    });
});

after(async () => {
    await context?.close();
    fs.rmSync(profile, { recursive: true, force: true });
});

// A new page that records every request it makes and every script error.
async function openPage(url) {
    const page = await context.newPage();
    page.requests = [];
    page.errors = [];
    page.on("request", (request) => page.requests.push(request.url()));
    page.on("pageerror", (error) => page.errors.push(String(error)));
    await page.goto(url);
    return page;
}

async function openPlayground(fragment = "") {
    const page = await openPage(pageUrl + fragment);
    await page.waitForSelector("body[data-ready=true]", { timeout: 30000 });
    return page;
}

function runNative(args, options = {}) {
    return spawnSync(raeval, args, { encoding: "utf8", ...options });
}

// RFC 4180 as --result csv writes it.
function parseCsv(text) {
    const rows = [];
    let row = [], field = "", quoted = false;
    for (let i = 0; i < text.length; ++i) {
        const c = text[i];
        if (quoted) {
            if (c === '"' && text[i + 1] === '"') { field += '"'; ++i; }
            else if (c === '"') quoted = false;
            else field += c;
        } else if (c === '"') quoted = true;
        else if (c === ",") { row.push(field); field = ""; }
        else if (c === "\n") { row.push(field); rows.push(row); row = []; field = ""; }
        else field += c;
    }
    return rows;
}

// The header and cells of the first table under selector, as texts: an empty text field
// (shown as '') reads as "".
async function tableCells(page, selector) {
    return page.$eval(selector, (root) => {
        const table = root.querySelector("table");
        const text = (cell) => (cell.querySelector(".empty-text") ? "" : cell.textContent);
        const header = [...table.querySelectorAll("thead th")].map((th) => th.firstChild.textContent);
        const rows = [...table.querySelectorAll("tbody tr")].map((tr) => [...tr.children].map(text));
        return [header, ...rows];
    });
}

async function runInput(page, text) {
    const runs = Number(await page.getAttribute("body", "data-runs"));
    await page.fill("#input", text);
    await page.click("#run");
    await page.waitForFunction((n) => Number(document.body.dataset.runs) > n, runs);
}

function exampleFile(name) {
    return path.join(repository, "examples", name + ".txt");
}

test("the page's examples are the repository's files", async () => {
    const page = await openPlayground();
    const offered = await page.evaluate(() => window.RaevalExamples.map((e) => [e.id, e.file, e.input]));
    assert.deepEqual(offered.map(([id]) => id), examples);
    for (const [, file, input] of offered) {
        assert.equal(input, fs.readFileSync(path.join(repository, file), "utf8"), file);
    }
    await page.close();
});

test("each example's result table holds the cells of the program's --result csv", async () => {
    const page = await openPlayground();
    for (const name of examples) {
        const runs = Number(await page.getAttribute("body", "data-runs"));
        await page.selectOption("#examples", name);
        await page.waitForFunction((n) => Number(document.body.dataset.runs) > n, runs);
        const expected = parseCsv(runNative(["--result", "csv", exampleFile(name), "-"]).stdout);
        assert.deepEqual(await tableCells(page, "#result"), expected, name);
        await page.screenshot({ path: path.join(out, `playground-${name}.png`), fullPage: true });
    }
    assert.deepEqual(page.errors, []);
    await page.close();
});

test("the plan's boxes carry the counts of --trace, and a click shows a node's table", async () => {
    const page = await openPlayground();
    await page.selectOption("#examples", "managers");
    await page.waitForSelector("#plan svg .plan-node");
    // --trace writes one line per node, root first, children in order: so does this walk.
    const boxes = await page.evaluate(() => {
        const nodes = [...document.querySelectorAll("#plan .plan-node")];
        return nodes.map((g) => ({ index: Number(g.dataset.node), label: g.getAttribute("aria-label") }));
    });
    const trace = runNative(["--trace", exampleFile("managers"), "/dev/null"]).stderr.trim().split("\n");
    assert.equal(boxes.length, trace.length);
    for (const line of trace) {
        const [, name, produced] = line.trim().match(/^(.*): (\d+) records?/);
        assert.ok(boxes.some((b) => b.label.includes(name + ".") && b.label.includes(produced)),
            "a box for " + line.trim());
    }
    // The renamed copy of Emp: its table is Emp's records under the name Boss.
    const rename = await page.$("#plan .plan-node.rename");
    await rename.click();
    const shown = await tableCells(page, "#node-table");
    const output = fs.readFileSync(path.join(repository, "examples", "managers.out"), "utf8").split("\n");
    const empRecords = output.slice(3, output.indexOf("", 3));
    assert.deepEqual(shown[0], ["bid", "bname", "bboss", "bsalary"]);
    assert.deepEqual(shown.slice(1).map((row) => row.map((v, i) => (i === 1 ? `'${v}'` : v)).join(",")), empRecords);
    assert.match(await page.textContent("#node-table h3"), /rename/);
    assert.equal(await rename.getAttribute("aria-pressed"), "true");
    // From the keyboard: Enter on a focused box.
    await page.focus("#plan .plan-node.join");
    await page.keyboard.press("Enter");
    assert.match(await page.textContent("#node-table h3"), /join/);
    await page.close();
});

// The names of the plan's boxes marked with the class, from their titles.
async function markedBoxes(page, kind) {
    return page.$$eval(`#plan .plan-node.${kind}`, (groups) =>
        groups.map((g) => g.querySelector("title").textContent.split("\n")[0]).sort());
}

// The input records marked in the input tables, as --why names them: "TABLE RECORD".
async function markedInputs(page) {
    return page.$$eval("#input-tables figure", (figures) => figures.flatMap((figure) => {
        const ints = [...figure.querySelectorAll("thead th .type")].map((t) => t.textContent === "int");
        return [...figure.querySelectorAll("tbody tr.why-part")].map((tr) => figure.dataset.name + " " +
            [...tr.children].map((td, i) => {
                const text = [...td.childNodes].filter((n) => !n.classList?.contains("why-mark"))
                    .map((n) => n.textContent).join("");
                return ints[i] ? text : "'" + text + "'";
            }).join(","));
    }));
}

test("a click on a result record marks the input records and the boxes that --why names", async () => {
    const page = await openPlayground();
    for (const [name, row] of [["managers", 0], ["employees", 2]]) {
        const runs = Number(await page.getAttribute("body", "data-runs"));
        await page.selectOption("#examples", name);
        await page.waitForFunction((n) => Number(document.body.dataset.runs) > n, runs);
        const record = parseCsv(runNative(["--result", "csv", exampleFile(name), "-"]).stdout)[row + 1];
        const types = await page.$$eval("#result thead th .type", (t) => t.map((x) => x.textContent));
        const written = record.map((v, i) => (types[i] === "int" ? v : `'${v}'`)).join(",");
        const native = runNative(["--why", written, exampleFile(name)]);
        assert.equal(native.status, 0, native.stderr);
        const [inputs, path] = native.stdout.split("\n\n");
        const expectedInputs = inputs.split("\n").filter((l) => /^[^ ]+:\d+: /.test(l))
            .map((l) => l.replace(/^[^ ]+:\d+: /, ""));
        const expectedBoxes = path.trim().split("\n").map((l) => l.trim().match(/^(.*): (\d+) records?,/))
            .filter((m) => m[2] !== "0").map((m) => m[1]).sort();
        await page.click(`#result tbody tr:nth-child(${row + 1})`);
        assert.equal(await page.getAttribute(`#result tbody tr:nth-child(${row + 1})`, "aria-current"), "true");
        assert.deepEqual(await markedInputs(page), expectedInputs, name);
        assert.deepEqual(await markedBoxes(page, "why-path"), expectedBoxes, name);
        assert.equal(await page.textContent("#why-answer"),
            native.stdout.replaceAll(exampleFile(name) + ":", "input:"));
        // A marked box says so in its accessible name and with a mark, not by color alone.
        const label = await page.getAttribute("#plan .plan-node.why-path", "aria-label");
        assert.match(label, /On the path of /);
        assert.ok((await page.$$eval("#plan .plan-node.why-path .why-box-mark", (m) => m.length)) > 0);
        assert.match(await page.textContent("#input-tables tr.why-part .visually-hidden"), /takes part/);
    }
    // From the keyboard: Enter on a focused record asks about it; the previous marks go.
    await page.focus("#result tbody tr:nth-child(1)");
    await page.keyboard.press("Enter");
    assert.deepEqual(await markedInputs(page), ["Emp 1,'Ann',10,52000"]);
    assert.equal(await page.$$eval("#result tr.why-chosen", (rows) => rows.length), 1);
    assert.deepEqual(page.errors, []);
    await page.screenshot({ path: path.join(out, "playground-why.png"), fullPage: true });
    await page.close();
});

test("a why-not pattern shows the dropped by: answer of --why-not and marks its box", async () => {
    const page = await openPlayground();
    const cases = [
        ["employees", "'Bob',_", "select(Emp,GTE(salary,50000))"],
        ["managers", "'Bob',_,_,_", "select(product(Emp,Boss),AND(EQ(boss,bid),GT(salary,bsalary)))"],
    ];
    for (const [name, pattern, dropper] of cases) {
        const runs = Number(await page.getAttribute("body", "data-runs"));
        await page.selectOption("#examples", name);
        await page.waitForFunction((n) => Number(document.body.dataset.runs) > n, runs);
        await page.fill("#why-not-pattern", pattern);
        await page.click("#why-not-run");
        const native = runNative(["--why-not", pattern, exampleFile(name)]);
        assert.equal(native.status, 0, native.stderr);
        const answer = await page.textContent("#why-not-answer");
        assert.equal(answer, native.stdout.replaceAll(exampleFile(name) + ":", "input:"));
        assert.equal(answer.split("\n")[0], "dropped by: " + dropper);
        assert.deepEqual(await markedBoxes(page, "why-dropped"), [dropper]);
        assert.ok(await page.isVisible("#why-not-answer"));
    }
    // Mistakes are said in the status, as --why-not says them.
    for (const [pattern, message] of [["'Bob'", /does not fit the result/], ["'Cyril',_,_,_", /which 'Cyril',_,_,_ matches/],
        ["'Bob", /cannot read "'Bob": a text is not closed/]]) {
        await page.fill("#why-not-pattern", pattern);
        await page.press("#why-not-pattern", "Enter");
        assert.match(await page.textContent("#why-status"), message);
        assert.ok(await page.isHidden("#why-not-answer"));
        assert.equal(await page.$$eval("#plan .why-dropped", (g) => g.length), 0);
    }
    assert.deepEqual(page.errors, []);
    await page.close();
});

test("a faulty input shows the located diagnostic of --explain and marks its place", async () => {
    const page = await openPlayground();
    const input = fs.readFileSync(exampleFile("typo"), "utf8");
    await runInput(page, input);
    const explain = runNative(["--explain", exampleFile("typo"), "/dev/null"]).stderr;
    const [, line, column] = explain.match(/typo\.txt:(\d+):(\d+): error:/);
    assert.equal(await page.textContent("#diagnostics .diagnostic .where"), `${line}:${column}: `);
    assert.match(await page.textContent("#diagnostics"), /did you mean 'salary'\?/);
    assert.equal(await page.textContent("#backdrop mark"), "salery");
    assert.match(await page.textContent("#gutter"), /▶ 1/);
    assert.match(await page.textContent("#result"), /No result/);
    // The button under the diagnostic selects the place in the editor.
    await page.click("#diagnostics button.locate");
    const selected = await page.$eval("#input", (t) => t.value.slice(t.selectionStart, t.selectionEnd));
    assert.equal(selected, "salery");
    await page.screenshot({ path: path.join(out, "playground-error.png"), fullPage: true });
    await page.close();
});

test("a comparison with a counterexample shows the one that --compare finds", async () => {
    const page = await openPlayground();
    await page.selectOption("#examples", "pizza");
    await page.click("#tab-compare");
    await page.click("#compare-run");
    await page.waitForSelector("#compare-verdict [data-verdict]", { timeout: 30000 });
    assert.equal(await page.getAttribute("#compare-verdict [data-verdict]", "data-verdict"), "counterexample");
    // The program on the same queries over the same tables.
    const example = await page.evaluate(() => window.RaevalExamples.find((e) => e.id === "pizza"));
    const folder = fs.mkdtempSync(path.join(os.tmpdir(), "raeval-compare-"));
    const tables = example.input.slice(example.input.indexOf("\n\n") + 2);
    fs.writeFileSync(path.join(folder, "reference.txt"), example.reference + "\n\n" + tables);
    fs.writeFileSync(path.join(folder, "answer.txt"), example.answer + "\n\n" + tables);
    const native = runNative(["--compare", "--budget", "1", "reference.txt", "answer.txt"], { cwd: folder });
    assert.equal(native.status, 1);
    const found = native.stdout.match(/Counterexample, found after .*\n/)[0].trim();
    assert.match(await page.textContent("#compare-verdict"), new RegExp(found.replace(/[().]/g, "\\$&")));
    // Its tables, as the program prints them.
    const shownTables = await page.$$eval("#compare-details .counterexample-tables figure", (figures) =>
        figures.map((f) => [f.dataset.name, Number(f.dataset.count)]));
    for (const [name, count] of shownTables) {
        const printed = native.stdout.split("\n\n").find((block) => block.startsWith(name + "("));
        assert.ok(printed, "the program shows " + name);
        assert.equal(printed.trim().split("\n").length - 1, count, name);
    }
    assert.equal(await page.textContent("#compare-details .side.missing figcaption .count"), "— 1 record");
    await page.screenshot({ path: path.join(out, "compare.png"), fullPage: true });
    fs.rmSync(folder, { recursive: true });
    await page.close();
});

test("the SQL tab shows --sql's script of each dialect", async () => {
    const page = await openPlayground();
    await page.click("#tab-sql");
    for (const dialect of ["sqlite", "postgresql", "duckdb"]) {
        await page.check(`input[name=dialect][value=${dialect}]`);
        const expected = runNative(["--sql", "--dialect", dialect, exampleFile("employees")]).stdout;
        assert.equal(await page.textContent("#sql-script"), expected, dialect);
    }
    await page.check("#sql-query-only");
    const query = runNative(["--sql", "--dialect", "duckdb", "--sql-query-only", exampleFile("employees")]).stdout;
    assert.equal(await page.textContent("#sql-script"), query);
    await page.close();
});

test("the address's fragment carries the input, and a link opens it", async () => {
    const page = await openPlayground();
    const input = "project(T, b)\n\nT(a int, b char(5))\n1, 'x y'\n2, 'é'\n";
    await runInput(page, input);
    const link = page.url();
    assert.ok(link.includes("#input="));
    const second = await openPlayground(link.slice(link.indexOf("#")));
    assert.equal(await second.inputValue("#input"), input);
    assert.deepEqual(await tableCells(second, "#result"), [["b"], ["x y"], ["é"]]);
    await page.close();
    await second.close();
});

test("the page loads nothing from the network and fits a phone's width", async () => {
    const page = await openPlayground();
    await page.setViewportSize({ width: 390, height: 844 });
    await page.selectOption("#examples", "managers");
    await page.waitForSelector("#plan svg");
    const overflow = await page.evaluate(() => document.documentElement.scrollWidth - window.innerWidth);
    assert.ok(overflow <= 0, "the page is wider than the screen by " + overflow + " px");
    await page.screenshot({ path: path.join(out, "playground-phone.png"), fullPage: true });
    const remote = page.requests.filter((url) => !url.startsWith("file:") && !url.startsWith("data:"));
    assert.deepEqual(remote, []);
    await page.close();
});

test("the --html report opens offline and shows the run", async () => {
    for (const name of ["managers", "typo"]) {
        const report = path.join(out, `report-${name}.html`);
        const native = runNative(["--html", report, exampleFile(name)]);
        assert.equal(native.status, name === "typo" ? 1 : 0);
        const page = await openPage(pathToFileURL(report).href);
        await page.waitForSelector("main");
        assert.deepEqual(page.requests, [pathToFileURL(report).href], "the report requests nothing else");
        assert.deepEqual(page.errors, []);
        if (name === "managers") {
            const expected = parseCsv(runNative(["--result", "csv", exampleFile(name), "-"]).stdout);
            assert.deepEqual(await tableCells(page, "#result"), expected);
            assert.equal(await page.$$eval("#plan svg .plan-node", (g) => g.length), 5);
            await page.click("#plan .plan-node.table");
            assert.match(await page.textContent("#node-table"), /6 records/);
        } else {
            assert.match(await page.textContent("#diagnostics .where"), /^1:47: $/);
            assert.equal(await page.textContent(".input-listing mark"), "salery");
        }
        await page.screenshot({ path: path.join(out, `report-${name}.png`), fullPage: true });
        await page.close();
    }
});
