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
    // The input of the last run, which the questions about its result are asked of, and the
    // answer last marked: {kind: "why" | "why-not", answer}, or null.
    let lastInput = "";
    let marked = null;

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
        lastInput = $("input").value;
        marked = null;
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
        $("result").replaceChildren(evaluation.result ? resultTable(evaluation.result)
            : el("p", { class: "hint-text", text: "No result: the run failed (see the diagnostics under the input)." }));
        $("input-tables").replaceChildren(...evaluation.tables.map((table, index) => {
            const figure = R.table(table);
            figure.dataset.table = index;
            return figure;
        }));
        for (const id of ["why-answer", "why-not-answer"]) $(id).hidden = true;
        setStatus("why-status", "");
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
        if (marked && marked.kind === "why") {
            markRows($("node-table"), marked.answer.nodes[index].records, "takes part");
        }
    }

    // ---------------------------------------------------------------------------------------
    // Why a record is in the result, and why none like a pattern is: the engine's answers to
    // --why and --why-not, marked in the result, the input tables and the plan.

    // The result table, whose records are asked about by a click or by Enter.
    function resultTable(data) {
        const figure = R.table(data);
        const rows = [...figure.querySelectorAll("tbody tr")];
        rows.forEach((row, index) => {
            row.tabIndex = 0;
            row.dataset.row = index;
            row.title = "Why is this record in the result?";
        });
        const ask = (event) => {
            const row = event.target.closest("tr[data-row]");
            if (row) explainRecord(Number(row.dataset.row));
        };
        figure.addEventListener("click", ask);
        figure.addEventListener("keydown", (event) => {
            if (event.key === "Enter" || event.key === " ") {
                event.preventDefault();
                ask(event);
            }
        });
        return figure;
    }

    // Marks the rows of the table under root at the given record indices: an outline, bold
    // text, a diamond and words for a screen reader, in the first cell. Rows past those shown
    // are left.
    function markRows(root, records, words) {
        const rows = root.querySelectorAll("tbody tr");
        for (const record of records) {
            const row = rows[record];
            if (!row) continue;
            row.classList.add("why-part");
            row.firstChild.prepend(el("span", { class: "why-mark" }, [
                el("span", { "aria-hidden": "true", text: "◆ " }),
                el("span", { class: "visually-hidden", text: words + ": " })]));
        }
    }

    function markInputs(inputs, words) {
        const byTable = new Map();
        for (const input of inputs) {
            if (!byTable.has(input.table)) byTable.set(input.table, []);
            byTable.get(input.table).push(input.record);
        }
        for (const [table, records] of byTable) {
            const figure = $("input-tables").querySelector(`figure[data-table="${table}"]`);
            if (figure) markRows(figure, records, words);
        }
    }

    // Marks the plan's boxes that pass: a thicker frame, a mark in the box, and a sentence
    // added to its accessible name.
    function markBoxes(passes, kind, mark, sentence) {
        for (const group of $("plan").querySelectorAll(".plan-node")) {
            const index = Number(group.dataset.node);
            if (!passes(index)) continue;
            group.classList.add(kind);
            // Top right, left of the chosen box's diamond.
            group.append(R.svg("text", { class: "why-box-mark", x: 206, y: 18, "text-anchor": "end",
                "aria-hidden": "true", text: mark }));
            if (!group.dataset.label) group.dataset.label = group.getAttribute("aria-label");
            group.setAttribute("aria-label", group.dataset.label + " " + sentence(index));
        }
    }

    function clearMarks() {
        for (const root of [$("result"), $("input-tables"), $("node-table")]) {
            for (const row of root.querySelectorAll("tr.why-part, tr.why-chosen")) {
                row.classList.remove("why-part", "why-chosen");
                row.removeAttribute("aria-current");
            }
            for (const mark of root.querySelectorAll(".why-mark")) mark.remove();
        }
        for (const group of $("plan").querySelectorAll(".plan-node.why-path, .plan-node.why-dropped")) {
            group.classList.remove("why-path", "why-dropped");
            group.querySelector(".why-box-mark").remove();
            group.setAttribute("aria-label", group.dataset.label);
        }
        for (const id of ["why-answer", "why-not-answer"]) $(id).hidden = true;
        marked = null;
    }

    // A failed run, or a question that cannot be asked: said in the status.
    function refused(answer) {
        if (!answer) return true;
        if (answer.error) setStatus("why-status", "✗ The run failed: " + answer.error.message, true);
        else if (answer.problem) setStatus("why-status", "✗ " + answer.problem, true);
        return !!(answer.error || answer.problem);
    }

    function explainRecord(row) {
        if (!engine || !lastEvaluation || !lastEvaluation.result) return;
        clearMarks();
        const answer = call(() => engine.why(lastInput, row), "why-status");
        if (refused(answer)) return;
        marked = { kind: "why", answer };
        const chosen = $("result").querySelector(`tr[data-row="${row}"]`);
        chosen.classList.add("why-chosen");
        chosen.setAttribute("aria-current", "true");
        markInputs(answer.inputs, "takes part");
        markBoxes((i) => answer.nodes[i].records.length > 0, "why-path", "◆ path",
            (i) => "On the path of " + answer.record + ": " + R.plural(answer.nodes[i].records.length, "record") + ".");
        const selected = $("node-table").querySelector(".node-table");
        if (selected) showNode(Number(selected.dataset.node));
        $("why-answer").textContent = answer.text;
        $("why-answer").hidden = false;
        const path = answer.nodes.filter((node) => node.records.length > 0).length;
        setStatus("why-status", "Why " + answer.record + ": " + R.plural(answer.inputs.length, "input record") +
            " and " + R.plural(path, "operation") + " of the plan take part, marked ◆.");
    }

    function explainPattern() {
        if (!engine || !lastEvaluation) return;
        clearMarks();
        const pattern = $("why-not-pattern").value;
        const answer = call(() => engine.whyNot(lastInput, pattern), "why-status");
        if (refused(answer)) return;
        marked = { kind: "why-not", answer };
        for (const cause of answer.causes) markInputs(cause.inputs, "could have given it");
        const causes = new Set(answer.causes.map((cause) => cause.node));
        markBoxes((i) => causes.has(i), "why-dropped", "✗ dropped",
            () => "Dropped what could have given " + pattern + ".");
        $("why-not-answer").textContent = answer.text;
        $("why-not-answer").hidden = false;
        setStatus("why-status", "Why not " + pattern + ": " + R.plural(answer.causes.length, "place") +
            " in the plan, marked ✗.");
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
        $("why-not-run").addEventListener("click", explainPattern);
        $("why-not-pattern").addEventListener("keydown", (event) => {
            if (event.key === "Enter") {
                event.preventDefault();
                explainPattern();
            }
        });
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
        $("why-not-run").disabled = false;
        start();
        // A link pasted into the address bar of the open page: the page itself only replaces
        // the address, which fires no such event.
        window.addEventListener("hashchange", start);
        document.body.dataset.ready = "true";
    });
})();
