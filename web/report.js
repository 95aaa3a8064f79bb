// The one-file report that `raeval --html` writes: reads the run's JSON from the page itself
// and draws it with render.js. Nothing is fetched.
(function () {
    "use strict";
    const R = window.RaevalRender;
    const el = R.el;
    const run = JSON.parse(document.getElementById("raeval-run").textContent);
    const evaluation = run.evaluation;

    // The input with line numbers; the error's place is marked.
    function listing(input, error) {
        const lines = input.split("\n");
        if (lines.length && lines[lines.length - 1] === "") lines.pop();
        const rows = lines.map((text, i) => {
            const number = i + 1;
            let cells = [text];
            const marked = error && error.line === number;
            if (marked) {
                const start = R.byteColumnToIndex(text, error.column);
                const length = R.byteSpanLength(text, start, Math.max(1, error.length));
                cells = [text.slice(0, start), el("mark", { title: error.message, text: text.slice(start, start + length) || " " }),
                    text.slice(start + length)];
            }
            return el("tr", { class: marked ? "marked" : null }, [
                el("td", { class: "number", text: (marked ? "▶ " : "") + number }), el("td", {}, cells)]);
        });
        return el("div", { class: "input-listing" }, el("table", {}, el("tbody", {}, rows)));
    }

    function outcome() {
        if (evaluation.error) {
            return el("p", { class: "outcome", text: "✗ The run failed: " + evaluation.error.message });
        }
        return el("p", { class: "outcome", text: "✓ Evaluated: the result has " +
            R.plural(evaluation.result.count, "record") + "." });
    }

    // Every node's table, the root's first.
    function nodeList(plan) {
        const order = [];
        const visit = (index) => {
            if (order.includes(index)) return;
            order.push(index);
            plan.nodes[index].children.forEach(visit);
        };
        visit(plan.root);
        return el("ol", { class: "node-list" }, order.map((index) => el("li", { id: "node-" + index }, R.nodeTable(plan, index))));
    }

    function build() {
        const main = el("main", {}, [
            el("header", {}, [el("h1", {}, ["raeval report: ", el("code", { text: run.file })]),
                el("p", { class: "hint-text", text: "raeval " + run.version + "; this file needs no other file and no network." })]),
            outcome(),
            el("h2", { text: "Input" }), listing(run.input, evaluation.error)]);
        const diagnosticsBox = el("section", { id: "diagnostics", "aria-label": "Diagnostics" },
            R.diagnostics(evaluation.error, evaluation.warnings));
        main.append(el("h2", { text: "Diagnostics" }), diagnosticsBox);
        if (evaluation.result) {
            main.append(el("h2", { text: "Result" }), el("div", { id: "result" }, R.table(evaluation.result)));
        }
        if (evaluation.plan) {
            const chosen = el("div", { id: "node-table" });
            const show = (index) => chosen.replaceChildren(R.nodeTable(evaluation.plan, index));
            const picture = R.plan(evaluation.plan, { onSelect: show });
            main.append(el("h2", { text: "Plan" }),
                el("p", { class: "hint-text", text: "Click a box, or focus it and press Enter, to see its table below. " +
                    "A dashed box is a selection over a product evaluated as a join; a dashed line leads from a renamed table to the rename that named it." }),
                el("div", { id: "plan" }, picture), chosen,
                el("h2", { text: "Every operation's table" }), nodeList(evaluation.plan));
            picture.select(evaluation.plan.root);
            show(evaluation.plan.root);
        }
        document.body.prepend(main);
    }

    build();
})();
