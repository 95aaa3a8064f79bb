// The playground page: the editor, the engine (raeval.js, the program compiled to WebAssembly)
// and the three tabs. Everything runs in this page; nothing is sent anywhere. The input and the
// compared queries live in the address's fragment, so that a link shares them.
(function () {
    "use strict";
    const R = window.RaevalRender;
    const el = R.el;
    const $ = (id) => document.getElementById(id);
    // Rows shown of each table; longer tables show their count.
    const ROWS = 1000;
    // An input longer than this stays out of the address: browsers refuse addresses of a few
    // megabytes, and writing one costs more than the evaluation.
    const FRAGMENT_LIMIT = 200000;

    let engine = null;
    let lastEvaluation = null;

    // ---------------------------------------------------------------------------------------
    // The editors: a textarea with line numbers beside it and, for the input, a backdrop under
    // it that marks a diagnostic's place.

    function editorParts(textarea) {
        const frame = textarea.closest(".editor");
        return { gutter: frame.querySelector(".gutter"), backdrop: frame.querySelector(".backdrop") };
    }

    // By textarea: its number of lines and the line marked in its gutter.
    const gutters = new WeakMap();

    function lineCount(text) {
        let count = 1;
        for (let at = text.indexOf("\n"); at >= 0; at = text.indexOf("\n", at + 1)) ++count;
        return count;
    }

    // The gutter holds the numbers of the lines in view only, so that an input of a hundred
    // thousand lines costs no more to number than a short one. markedLine, when given, is the
    // line to point at (0: none).
    function refreshGutter(textarea, markedLine) {
        const state = gutters.get(textarea) || { marked: 0 };
        if (markedLine !== undefined) state.marked = markedLine;
        state.lines = lineCount(textarea.value);
        gutters.set(textarea, state);
        drawGutter(textarea);
    }

    function drawGutter(textarea) {
        const { gutter } = editorParts(textarea);
        const state = gutters.get(textarea);
        const lineHeight = parseFloat(getComputedStyle(textarea).lineHeight) || 19.5;
        const first = Math.floor(textarea.scrollTop / lineHeight);
        const last = Math.min(state.lines, first + Math.ceil(textarea.clientHeight / lineHeight) + 1);
        const numbers = [];
        for (let line = first + 1; line <= last; ++line) {
            numbers.push(line === state.marked ? "▶ " + line : String(line));
        }
        const shift = textarea.scrollTop - first * lineHeight;
        gutter.replaceChildren(el("span", { class: "gutter-lines", style: `transform: translateY(${-shift}px)`,
            text: numbers.join("\n") }));
        gutter.style.minWidth = String(state.lines).length + 3 + "ch";
    }

    // Marks bytes [column, column + length) of line (the engine's places count bytes) in the
    // backdrop; no place clears the mark.
    function markPlace(place) {
        const input = $("input");
        const backdrop = $("backdrop");
        backdrop.replaceChildren();
        refreshGutter(input, place ? place.line : 0);
        if (!place || place.line <= 0) return;
        const lines = input.value.split("\n");
        const text = lines[place.line - 1];
        if (text === undefined) return;
        const start = R.byteColumnToIndex(text, place.column);
        const length = R.byteSpanLength(text, start, Math.max(1, place.length));
        const before = lines.slice(0, place.line - 1).join("\n") + (place.line > 1 ? "\n" : "") + text.slice(0, start);
        const marked = text.slice(start, start + length) || " ";
        backdrop.append(before, el("mark", { class: place.severity === "warning" ? "warning" : "", text: marked }),
            text.slice(start + length) + "\n" + lines.slice(place.line).join("\n") + "\n");
        syncScroll();
    }

    function syncScroll() {
        const input = $("input");
        $("backdrop").scrollTop = input.scrollTop;
        $("backdrop").scrollLeft = input.scrollLeft;
        drawGutter(input);
    }

    // Selects the place in the input, so that the cursor stands on it.
    function locate(place) {
        const input = $("input");
        const lines = input.value.split("\n");
        const text = lines[place.line - 1] || "";
        const start = R.byteColumnToIndex(text, place.column);
        const length = R.byteSpanLength(text, start, Math.max(1, place.length));
        const offset = lines.slice(0, place.line - 1).reduce((sum, line) => sum + line.length + 1, 0) + start;
        input.focus();
        input.setSelectionRange(offset, Math.min(offset + length, offset + text.length - start));
        markPlace(place);
    }

    // ---------------------------------------------------------------------------------------
    // The fragment: #input=...&reference=...&answer=...&tab=...

    function readFragment() {
        const values = {};
        for (const part of location.hash.replace(/^#/, "").split("&")) {
            const equals = part.indexOf("=");
            if (equals > 0) {
                try {
                    values[part.slice(0, equals)] = decodeURIComponent(part.slice(equals + 1));
                } catch (error) {
                    // A fragment cut in the middle of an escape: that value is left out.
                }
            }
        }
        return values;
    }

    function writeFragment() {
        if ($("input").value.length > FRAGMENT_LIMIT) {
            if (location.hash) history.replaceState(null, "", location.pathname + location.search);
            return;
        }
        const parts = [["input", $("input").value]];
        const reference = $("compare-reference").value;
        const answer = $("compare-answer").value;
        if (reference) parts.push(["reference", reference]);
        if (answer) parts.push(["answer", answer]);
        const tab = selectedTab();
        if (tab !== "evaluate") parts.push(["tab", tab]);
        const hash = "#" + parts.map(([key, value]) => key + "=" + encodeURIComponent(value)).join("&");
        if (hash !== location.hash) history.replaceState(null, "", hash);
    }

    // ---------------------------------------------------------------------------------------
    // Evaluate

    function setStatus(id, text, failed) {
        const status = $(id);
        status.textContent = text;
        status.classList.toggle("failed", !!failed);
    }

    // The engine's JSON; null, said in the status statusId, when the engine itself failed (out
    // of memory beyond what the page may have): a fault of the input is an answer, not this.
    function call(action, statusId) {
        try {
            return JSON.parse(action());
        } catch (error) {
            if (statusId) setStatus(statusId, "✗ The engine stopped: " + error, true);
            return null;
        }
    }

    function run() {
        if (!engine) return;
        markPlace(null);
        const started = performance.now();
        const evaluation = call(() => engine.evaluate($("input").value, ROWS), "status");
        if (!evaluation) return;
        const milliseconds = performance.now() - started;
        lastEvaluation = evaluation;
        showEvaluation(evaluation);
        const status = evaluation.error ? "✗ The run failed: " + evaluation.error.message
            : "✓ Evaluated: " + R.plural(evaluation.result.count, "record");
        setStatus("status", status + " (" + milliseconds.toFixed(1) + " ms)", !!evaluation.error);
        $("status").dataset.ms = milliseconds.toFixed(3);
        document.body.dataset.runs = String(Number(document.body.dataset.runs || 0) + 1);
        writeFragment();
        if (selectedTab() === "sql") showSql();
    }

    function showEvaluation(evaluation) {
        $("diagnostics").replaceChildren(...R.diagnostics(evaluation.error, evaluation.warnings, { onLocate: locate }));
        if (evaluation.error) markPlace(evaluation.error);
        else if (evaluation.warnings.length) markPlace(evaluation.warnings[0]);
        $("result").replaceChildren(evaluation.result ? R.table(evaluation.result)
            : el("p", { class: "hint-text", text: "No result: the run failed (see the diagnostics under the input)." }));
        $("node-table").replaceChildren();
        if (!evaluation.plan) {
            $("plan").replaceChildren(el("p", { class: "hint-text", text: "No plan: the query could not be built." }));
            return;
        }
        const picture = R.plan(evaluation.plan, { onSelect: showNode });
        $("plan").replaceChildren(picture);
        picture.select(evaluation.plan.root);
        showNode(evaluation.plan.root);
    }

    function showNode(index) {
        $("node-table").replaceChildren(R.nodeTable(lastEvaluation.plan, index));
    }

    // ---------------------------------------------------------------------------------------
    // Compare: both queries over the input's tables.

    // The input's table section: everything after the query block, which ends at the first
    // empty line.
    function tableSection(text) {
        const lines = text.split("\n");
        const empty = lines.findIndex((line) => line === "" || line === "\r");
        return empty < 0 ? "" : lines.slice(empty + 1).join("\n");
    }

    function compare() {
        if (!engine) return;
        const tables = tableSection($("input").value);
        const reference = $("compare-reference").value.replace(/\s+$/, "");
        const answer = $("compare-answer").value.replace(/\s+$/, "");
        $("compare-verdict").replaceChildren(el("p", { class: "status", text: "Comparing…" }));
        $("compare-details").replaceChildren();
        // Painted first: the search takes up to its budget.
        setTimeout(() => {
            const result = call(() => engine.compare(reference + "\n\n" + tables, answer + "\n\n" + tables,
                $("compare-bag").checked, Number($("compare-budget").value), ROWS), null);
            if (!result) {
                $("compare-verdict").replaceChildren(el("p", { class: "status failed", text: "✗ The engine stopped." }));
                return;
            }
            const [verdict, ...details] = R.comparison(result, { onLoadInput: loadCounterexample });
            $("compare-verdict").replaceChildren(verdict);
            $("compare-details").replaceChildren(...details);
            writeFragment();
        }, 20);
    }

    function loadCounterexample(input) {
        $("input").value = input;
        selectTab("evaluate");
        run();
        $("input").focus();
    }

    // ---------------------------------------------------------------------------------------
    // SQL

    function showSql() {
        if (!engine) return;
        const sql = call(() => engine.sql($("input").value), "sql-status");
        if (!sql) return;
        const dialect = document.querySelector("input[name=dialect]:checked").value;
        if (sql.error) {
            $("sql-script").textContent = "";
            setStatus("sql-status", "✗ No SQL: " + sql.error.message, true);
            return;
        }
        const script = sql.scripts.find((s) => s.dialect === dialect);
        $("sql-script").textContent = $("sql-query-only").checked ? script.query : script.script;
        $("sql-script").dataset.dialect = dialect;
        setStatus("sql-status", "");
    }

    async function copySql() {
        const text = $("sql-script").textContent;
        try {
            await navigator.clipboard.writeText(text);
            setStatus("sql-status", "✓ Copied " + R.plural(text.split("\n").length, "line") + ".");
        } catch (error) {
            // Without clipboard access (file://, an old browser) the text is selected instead.
            const range = document.createRange();
            range.selectNodeContents($("sql-script"));
            getSelection().removeAllRanges();
            getSelection().addRange(range);
            setStatus("sql-status", "Selected: press Ctrl+C to copy.");
        }
    }

    // ---------------------------------------------------------------------------------------
    // Tabs, examples, keys

    const TABS = ["evaluate", "compare", "sql"];

    function selectedTab() {
        return TABS.find((tab) => $("tab-" + tab).getAttribute("aria-selected") === "true");
    }

    function selectTab(name) {
        for (const tab of TABS) {
            const chosen = tab === name;
            $("tab-" + tab).setAttribute("aria-selected", chosen ? "true" : "false");
            $("tab-" + tab).tabIndex = chosen ? 0 : -1;
            $("panel-" + tab).hidden = !chosen;
        }
        if (name === "sql") showSql();
        // A gutter drawn while its panel was hidden had no lines in view.
        if (name === "compare") for (const area of [$("compare-reference"), $("compare-answer")]) refreshGutter(area);
        writeFragment();
    }

    function setUpTabs() {
        TABS.forEach((tab, i) => {
            const button = $("tab-" + tab);
            button.addEventListener("click", () => selectTab(tab));
            button.addEventListener("keydown", (event) => {
                const step = { ArrowRight: 1, ArrowLeft: -1 }[event.key];
                if (!step) return;
                const next = TABS[(i + step + TABS.length) % TABS.length];
                selectTab(next);
                $("tab-" + next).focus();
            });
        });
    }

    function loadExample(id) {
        const example = window.RaevalExamples.find((e) => e.id === id);
        if (!example) return;
        $("examples").value = id;
        $("input").value = example.input;
        $("compare-reference").value = example.reference;
        $("compare-answer").value = example.answer;
        $("compare-verdict").replaceChildren(el("p", { class: "hint-text", text: "Question: " + example.question }));
        $("compare-details").replaceChildren();
        for (const area of [$("compare-reference"), $("compare-answer")]) refreshGutter(area, 0);
        markPlace(null);
        run();
    }

    function setUpExamples() {
        const menu = $("examples");
        menu.append(el("option", { value: "", text: "(your own input)" }));
        for (const example of window.RaevalExamples) {
            menu.append(el("option", { value: example.id, text: example.title }));
        }
        menu.addEventListener("change", () => loadExample(menu.value));
    }

    function onCtrlEnter(textarea, action) {
        textarea.addEventListener("keydown", (event) => {
            if (event.key === "Enter" && (event.ctrlKey || event.metaKey)) {
                event.preventDefault();
                action();
            }
        });
    }

    function setUpEditors() {
        const input = $("input");
        input.addEventListener("input", () => {
            $("examples").value = "";
            markPlace(null);
        });
        input.addEventListener("scroll", syncScroll);
        window.addEventListener("resize", () => drawGutter(input));
        onCtrlEnter(input, run);
        for (const area of [$("compare-reference"), $("compare-answer")]) {
            area.addEventListener("input", () => refreshGutter(area, 0));
            area.addEventListener("scroll", () => drawGutter(area));
            onCtrlEnter(area, compare);
        }
        $("run").addEventListener("click", run);
        $("compare-run").addEventListener("click", compare);
        $("share").addEventListener("click", async () => {
            writeFragment();
            try {
                if ($("input").value.length > FRAGMENT_LIMIT) {
                setStatus("status", "This input is too long for a link: share its file instead.", true);
                return;
            }
            await navigator.clipboard.writeText(location.href);
                setStatus("status", "✓ The link to this input is copied.");
            } catch (error) {
                setStatus("status", "The address bar holds the link to this input.");
            }
        });
        for (const radio of document.querySelectorAll("input[name=dialect]")) radio.addEventListener("change", showSql);
        $("sql-query-only").addEventListener("change", showSql);
        $("sql-copy").addEventListener("click", copySql);
    }

    // The fragment's input, or the first example.
    function start() {
        const fragment = readFragment();
        if (fragment.input === undefined) {
            loadExample(window.RaevalExamples[0].id);
            return;
        }
        $("input").value = fragment.input;
        $("compare-reference").value = fragment.reference || "";
        $("compare-answer").value = fragment.answer || "";
        for (const area of [$("compare-reference"), $("compare-answer")]) refreshGutter(area, 0);
        if (TABS.includes(fragment.tab)) selectTab(fragment.tab);
        run();
    }

    setUpTabs();
    setUpExamples();
    setUpEditors();
    refreshGutter($("input"), 0);
    if (typeof window.createRaeval !== "function") {
        $("version").textContent = "the engine, raeval.js, is missing: build it with bash scripts/build-web.sh";
        return;
    }
    window.createRaeval().then((module) => {
        engine = module;
        $("version").textContent = "raeval " + engine.version() + ", running in this page";
        $("run").disabled = false;
        $("compare-run").disabled = false;
        start();
        // A link pasted into the address bar of the open page: the page itself only replaces
        // the address, which fires no such event.
        window.addEventListener("hashchange", start);
        document.body.dataset.ready = "true";
    });
})();
