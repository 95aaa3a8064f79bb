// Draws what the engine's JSON holds (web/README.md): tables, the plan as an SVG tree,
// diagnostics and a comparison. The playground page and the one-file HTML report both use it,
// so it is a plain script that defines one global, RaevalRender, and touches nothing else.
(function (global) {
    "use strict";

    const SVG = "http://www.w3.org/2000/svg";

    function el(tag, attributes, children) {
        const node = document.createElement(tag);
        setAttributes(node, attributes);
        append(node, children);
        return node;
    }

    function svg(tag, attributes, children) {
        const node = document.createElementNS(SVG, tag);
        setAttributes(node, attributes);
        append(node, children);
        return node;
    }

    function setAttributes(node, attributes) {
        for (const [name, value] of Object.entries(attributes || {})) {
            if (value === null || value === undefined || value === false) continue;
            if (name === "text") node.textContent = value;
            else if (name.startsWith("on")) node.addEventListener(name.slice(2), value);
            else node.setAttribute(name, value === true ? "" : String(value));
        }
    }

    function append(node, children) {
        for (const child of [].concat(children === undefined ? [] : children)) {
            if (child === null || child === undefined || child === false) continue;
            node.append(child instanceof Node ? child : String(child));
        }
    }

    function plural(count, noun) {
        return count + " " + noun + (count === 1 ? "" : "s");
    }

    // A text field shown so that every byte is visible: a byte that was not UTF-8 arrives as
    // U+DC80..U+DCFF and shows as \xHH, control characters as escapes, the empty text as ''.
    function cellContent(text) {
        if (text === "") return el("span", { class: "empty-text", title: "empty text", text: "''" });
        const parts = [];
        let plain = "";
        for (const ch of text) {
            const code = ch.codePointAt(0);
            let shown = null;
            if (code >= 0xdc80 && code <= 0xdcff) shown = "\\x" + (code - 0xdc00).toString(16);
            else if (code === 9) shown = "\\t";
            else if (code === 10) shown = "\\n";
            else if (code === 13) shown = "\\r";
            else if (code < 32) shown = "\\x" + code.toString(16).padStart(2, "0");
            if (shown === null) {
                plain += ch;
                continue;
            }
            if (plain) parts.push(plain);
            plain = "";
            parts.push(el("span", { class: "byte", title: "a byte shown as an escape", text: shown }));
        }
        if (plain) parts.push(plain);
        return parts;
    }

    // A table: its name, its columns with their types, its rows (or the first of them) and
    // its count.
    function table(data, options) {
        options = options || {};
        const ints = data.columns.map((column) => column.type === "int");
        const head = el("tr", {}, data.columns.map((column) =>
            el("th", { scope: "col" }, [column.name, el("span", { class: "type", text: column.type })])));
        const rows = data.rows.map((row) => el("tr", {}, row.map((value, i) =>
            ints[i] ? el("td", { class: "num", text: String(value) }) : el("td", {}, cellContent(value)))));
        const shown = data.rows.length < data.count
            ? " (the first " + data.rows.length + " shown)" : "";
        const caption = el("figcaption", {}, [
            el("strong", { class: "mono", text: options.caption || data.name }), " ",
            el("span", { class: "count", text: "— " + plural(data.count, "record") + shown })]);
        const grid = el("table", { class: "relation" }, [el("thead", {}, head), el("tbody", {}, rows)]);
        const more = data.rows.length < data.count
            ? el("div", { class: "table-more", text: "… and " + plural(data.count - data.rows.length, "more record") })
            : null;
        return el("figure", { class: "table-figure", "data-name": data.name, "data-count": data.count },
            [caption, el("div", { class: "table-scroll" }, [grid, more])]);
    }

    // The index in the JavaScript string line of the byte column (from 1) that the engine
    // gives: columns count UTF-8 bytes, and a lone U+DC80..U+DCFF stands for one raw byte.
    function byteColumnToIndex(line, column) {
        let bytes = 0;
        let index = 0;
        for (const ch of line) {
            if (bytes >= column - 1) break;
            const code = ch.codePointAt(0);
            bytes += code < 0x80 ? 1 : code < 0x800 ? 2
                : code >= 0xdc80 && code <= 0xdcff ? 1 : code < 0x10000 ? 3 : 4;
            index += ch.length;
        }
        return index;
    }

    // The length in JavaScript characters of byteLength bytes from index of line.
    function byteSpanLength(line, index, byteLength) {
        const start = line.slice(index);
        const end = byteColumnToIndex(start, byteLength + 1);
        return Math.max(1, end);
    }

    // One diagnostic as the program writes it: where, the message, the line with a caret
    // under the place, and the hints. onLocate, when given, gets a button that shows the place.
    function diagnostic(data, options) {
        options = options || {};
        const where = data.line > 0 ? data.line + ":" + data.column : "";
        const kind = data.severity === "warning" ? "warning" : "error";
        const parts = [el("div", {}, [
            el("span", { class: "where", text: (where ? where + ": " : "") }),
            el("span", { class: "severity", text: kind + ": " }),
            el("span", { class: "message", text: data.message })])];
        if (data.line > 0 && data.source !== "") {
            const index = byteColumnToIndex(data.source, data.column);
            const length = byteSpanLength(data.source, index, Math.max(1, data.length));
            const number = String(data.line);
            const caret = " ".repeat(number.length + 1) + " | " + " ".repeat(index) + "^" + "~".repeat(length - 1);
            parts.push(el("pre", { "aria-hidden": "true", text: " " + number + " | " + data.source + "\n" + caret }));
        }
        if (data.hints.length) {
            parts.push(el("ul", { class: "hints" }, data.hints.map((hint) => el("li", { text: "hint: " + hint }))));
        }
        if (options.onLocate && data.line > 0) {
            parts.push(el("button", { type: "button", class: "locate", text: "Show line " + data.line + " in the input",
                onclick: () => options.onLocate(data) }));
        }
        return el("li", { class: "diagnostic " + kind, "data-line": data.line, "data-column": data.column }, parts);
    }

    // The error (if any) and the warnings, in the order of their places, with a count.
    function diagnostics(error, warnings, options) {
        const all = (error ? [error] : []).concat(warnings || []);
        all.sort((a, b) => (a.line || Infinity) - (b.line || Infinity) || a.column - b.column ||
            (a.severity === "error") - (b.severity === "error"));
        const errors = error ? 1 : 0;
        const summary = el("p", { class: "diagnostics-summary" + (all.length ? "" : " clean"),
            text: (all.length ? "" : "✓ ") + plural(errors, "error") + ", " + plural(all.length - errors, "warning") });
        return [summary, el("ul", { class: "diagnostics" }, all.map((d) => diagnostic(d, options)))];
    }

    // ---------------------------------------------------------------------------------------
    // The plan

    const BOX_WIDTH = 230;
    const BOX_HEIGHT = 78;
    const GAP_X = 22;
    const GAP_Y = 44;
    const LABEL_CHARACTERS = 29;

    const OPERATORS = {
        table: "▤ table", select: "σ select", project: "π project", rename: "ρ rename",
        union: "∪ union", minus: "− minus", product: "× product", join: "⋈ join",
    };

    function shorten(text, length) {
        return text.length <= length ? text : text.slice(0, length - 1) + "…";
    }

    // What a box says: its operation, what it works with, and its counts.
    function describe(node, nodes) {
        let operator = OPERATORS[node.kind] || node.kind;
        let label = node.name;
        const counts = [];
        if (node.kind === "table" && node.renamed !== null) operator = "▤ renamed table";
        if (node.kind === "select" || node.kind === "join") label = node.condition;
        if (node.kind === "project") label = node.table.columns.map((c) => c.name).join(", ") || "(no column)";
        if (node.kind === "rename") label = node.name + "(" + node.table.columns.map((c) => c.name).join(", ") + ")";
        if (node.kind === "join") operator = "⋈ join: σ over ×";
        if (node.kind === "table" && node.renamed === null) {
            counts.push(plural(node.produced, "record") + ", input table");
        } else if (node.kind === "table") {
            counts.push(plural(node.produced, "record") + ", as " + nodes[node.renamed].name);
        } else {
            counts.push(node.received + " received → " + node.produced + " produced");
        }
        if (node.dropped !== null) counts.push(node.dropped + " dropped as equal");
        if (node.kind === "join") counts.push("no product built");
        return { operator, label, counts };
    }

    function accessibleName(node, text) {
        return text.operator + ": " + node.name + ". " + text.counts.join(", ") + ".";
    }

    // Places every node: leaves from left to right, each parent over its children, the root on
    // top. Returns x and y by node index, and the width and height of the whole.
    function layout(plan) {
        const place = [];
        let slots = 0;
        let depthMax = 0;
        const visit = (index, depth) => {
            if (place[index]) return place[index];
            const node = plan.nodes[index];
            const spots = node.children.map((child) => visit(child, depth + 1));
            const slot = spots.length ? (spots[0].slot + spots[spots.length - 1].slot) / 2 : slots++;
            depthMax = Math.max(depthMax, depth);
            place[index] = { slot, depth };
            return place[index];
        };
        visit(plan.root, 0);
        const positions = place.map((p) => p && {
            x: GAP_X + p.slot * (BOX_WIDTH + GAP_X), y: GAP_Y / 2 + p.depth * (BOX_HEIGHT + GAP_Y) });
        return { positions, width: GAP_X + slots * (BOX_WIDTH + GAP_X),
            height: GAP_Y + (depthMax + 1) * BOX_HEIGHT + depthMax * GAP_Y };
    }

    function edge(from, to, renamed) {
        const x1 = from.x + BOX_WIDTH / 2, y1 = from.y + BOX_HEIGHT;
        const x2 = to.x + BOX_WIDTH / 2, y2 = to.y;
        if (renamed) {
            // From the side of the renamed table up to the side of the rename it names.
            const sx = from.x + (to.x > from.x ? BOX_WIDTH : 0);
            const tx = to.x + (to.x > from.x ? 0 : BOX_WIDTH);
            return svg("path", { class: "plan-edge renamed",
                d: `M${sx},${from.y + BOX_HEIGHT / 2} C${(sx + tx) / 2},${from.y} ${(sx + tx) / 2},${to.y + BOX_HEIGHT} ${tx},${to.y + BOX_HEIGHT / 2}` });
        }
        const middle = (y1 + y2) / 2;
        return svg("path", { class: "plan-edge", d: `M${x1},${y1} C${x1},${middle} ${x2},${middle} ${x2},${y2}` });
    }

    function box(node, index, position, nodes, onSelect) {
        const text = describe(node, nodes);
        const lines = [
            svg("text", { class: "op", x: 10, y: 18, text: text.operator }),
            svg("text", { class: "label", x: 10, y: 36, text: shorten(text.label, LABEL_CHARACTERS) }),
        ].concat(text.counts.map((line, i) => svg("text", { class: "counts", x: 10, y: 54 + 16 * i, text: line })));
        const group = svg("g", {
            class: "plan-node " + node.kind, transform: `translate(${position.x},${position.y})`,
            tabindex: 0, role: "button", "data-node": index, "aria-pressed": "false",
            "aria-label": accessibleName(node, text),
        }, [svg("title", { text: node.name + "\n" + text.counts.join("\n") }),
            svg("rect", { class: "box", width: BOX_WIDTH, height: BOX_HEIGHT, rx: 7 }),
            svg("text", { class: "selected-mark", x: BOX_WIDTH - 18, y: 18, text: "" })].concat(lines));
        const choose = () => onSelect(index);
        group.addEventListener("click", choose);
        group.addEventListener("keydown", (event) => {
            if (event.key === "Enter" || event.key === " ") {
                event.preventDefault();
                choose();
            }
        });
        return group;
    }

    // The plan as a tree of boxes. options.onSelect(index) is called when a box is clicked or
    // chosen from the keyboard. Returns the scrolling element, which holds the <svg>, with a
    // select(index) method that marks the chosen box.
    function plan(data, options) {
        options = options || {};
        const place = layout(data);
        const edges = [];
        const boxes = [];
        data.nodes.forEach((node, index) => {
            const position = place.positions[index];
            if (!position) return;
            for (const child of node.children) edges.push(edge(position, place.positions[child], false));
            if (node.renamed !== null && place.positions[node.renamed]) {
                edges.push(edge(position, place.positions[node.renamed], true));
            }
            boxes.push(box(node, index, position, data.nodes, (i) => {
                container.select(i);
                if (options.onSelect) options.onSelect(i);
            }));
        });
        const picture = svg("svg", {
            class: "plan", width: place.width, height: place.height, viewBox: `0 0 ${place.width} ${place.height}`,
            role: "group", "aria-label": "The plan: " + plural(boxes.length, "operation") + ", the result on top",
        }, edges.concat(boxes));
        const container = el("div", { class: "plan-scroll" }, picture);
        container.select = (index) => {
            for (const group of picture.querySelectorAll(".plan-node")) {
                const chosen = Number(group.getAttribute("data-node")) === index;
                group.classList.toggle("selected", chosen);
                group.setAttribute("aria-pressed", chosen ? "true" : "false");
                group.querySelector(".selected-mark").textContent = chosen ? "◆" : "";
            }
        };
        return container;
    }

    // The table of one node, under a heading that says what the node did.
    function nodeTable(data, index) {
        const node = data.nodes[index];
        const text = describe(node, data.nodes);
        return el("section", { class: "node-table", "data-node": index }, [
            el("h3", {}, [text.operator + " ", el("code", { text: node.name })]),
            el("p", { class: "hint-text", text: text.counts.join("; ") +
                (node.kind === "join" ? "; the selection over " + node.product + " is evaluated without building the product" : "") }),
            table(node.table)]);
    }

    // ---------------------------------------------------------------------------------------
    // A comparison

    const VERDICTS = {
        "counterexample": ["✗ Different: a counterexample was found", "differ"],
        "different": ["✗ Different on the given tables", "differ"],
        "not-comparable": ["✗ Not comparable: the columns differ", "differ"],
        "no-counterexample": ["✓ Equal: no counterexample found", "same"],
        "no-search": ["≈ Equal on the given tables (no search)", "same"],
        "failed": ["! The comparison failed", "differ"],
    };

    function comparison(data, options) {
        options = options || {};
        const [headline, tone] = VERDICTS[data.verdict] || [data.verdict, ""];
        const parts = [el("div", { class: "verdict " + tone, "data-verdict": data.verdict }, [
            el("div", { class: "headline", text: headline }),
            el("pre", { text: data.summary.trimEnd() })])];
        if (data.error) {
            parts.push(el("ul", { class: "diagnostics" }, diagnostic(data.error, {})));
        }
        if (data.tables.length) {
            parts.push(el("h3", { text: "The counterexample's tables" }));
            parts.push(el("div", { class: "counterexample-tables" }, data.tables.map((t) => table(t))));
            if (options.onLoadInput && data.input) {
                parts.push(el("button", { type: "button", text: "Open the answer over these tables",
                    onclick: () => options.onLoadInput(data.input) }));
            }
        }
        if (data.reference && data.answer) {
            parts.push(el("h3", { text: data.tables.length ? "Both results on them" : "Both results" }));
            parts.push(el("div", { class: "side-by-side" }, [
                el("div", { class: "side reference" }, table(data.reference, { caption: "Reference: " + data.reference.name })),
                el("div", { class: "side answer" }, table(data.answer, { caption: "Answer: " + data.answer.name }))]));
        }
        if (data.missing && data.extra) {
            parts.push(el("div", { class: "side-by-side" }, [
                el("div", { class: "side missing" }, table(data.missing, { caption: "Missing (in the reference's result only)" })),
                el("div", { class: "side extra" }, table(data.extra, { caption: "Extra (in the answer's result only)" }))]));
        }
        return parts;
    }

    const api = { el, svg, table, diagnostic, diagnostics, plan, nodeTable, comparison, describe,
        byteColumnToIndex, byteSpanLength, plural };
    global.RaevalRender = api;
    if (typeof module === "object" && module.exports) module.exports = api;
})(typeof window !== "undefined" ? window : globalThis);
