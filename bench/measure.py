#!/usr/bin/env python3
"""Times several commands side by side, as whole processes, in the current folder.

    measure.py ROUNDS TOOL COMMAND [TOOL COMMAND ...]

Each round runs every command once, interleaved, starting one tool further along each round, so
that a burst of other work on the machine falls on all the tools alike rather than on all the
runs of one. COMMAND is split as a shell would split it, but run without a shell. Prints one line
per tool: its name, the median wall time in seconds, the largest peak resident memory in kB
over its runs and every time measured, comma-separated. A command that fails stops the
measurement with its exit status.

Each command runs under GNU time, whose %M gives its peak memory. The kernel counts into a
process's peak the memory of the one it was forked from, so the small time process stands
between: forked from Python, the command would report at least Python's own peak.
"""

import os
import shlex
import statistics
import subprocess
import sys
import tempfile
import time


def run_once(arguments, memory_file):
    """(wall seconds, peak resident kB) of one run, its output thrown away."""
    command = ["/usr/bin/time", "-f", "%M", "-o", memory_file] + arguments
    start = time.perf_counter()
    code = subprocess.call(command, stdout=subprocess.DEVNULL)
    elapsed = time.perf_counter() - start
    if code != 0:
        raise SystemExit(f"measure.py: {shlex.join(arguments)} ended with {code} in {os.getcwd()}")
    with open(memory_file) as source:
        return elapsed, int(source.read().split()[-1])


def main():
    if len(sys.argv) < 4 or len(sys.argv) % 2 != 0:
        raise SystemExit(__doc__)
    rounds = int(sys.argv[1])
    tools = [(sys.argv[i], shlex.split(sys.argv[i + 1])) for i in range(2, len(sys.argv), 2)]
    times = {name: [] for name, _ in tools}
    memory = {name: 0 for name, _ in tools}
    with tempfile.NamedTemporaryFile() as memory_file:
        for round_number in range(rounds):
            shift = round_number % len(tools)
            for name, arguments in tools[shift:] + tools[:shift]:
                elapsed, peak = run_once(arguments, memory_file.name)
                times[name].append(elapsed)
                memory[name] = max(memory[name], peak)
    for name, _ in tools:
        print(f"{name}\t{statistics.median(times[name]):.6f}\t{memory[name]}\t"
              + ",".join(f"{value:.4f}" for value in times[name]))


if __name__ == "__main__":
    main()
