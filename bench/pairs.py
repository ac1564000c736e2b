#!/usr/bin/env python3
"""Runs the program's figure and its peer's side by side, pair by pair: in
each round the peer runs, then the program, right after each other, and the
round gives a ratio; the report is the median of the rounds' ratios, so a
load that comes and goes on the machine falls on both sides of most pairs.

  pairs.py search ROUNDS BENCH DB UTF8   searches vs grep -c -F
  pairs.py load   ROUNDS BENCH DB...     display-free load vs iconv -f CP932 -t UTF-8, per database
  pairs.py output ROUNDS BENCH DB        whole output per format vs iconv -f UTF-8 -t CP932
  pairs.py window ROUNDS BUILD DB        the window on the display vs the minimal peer program
"""
import json
import os
import statistics
import subprocess
import sys
import tempfile
import time


def bench(binary, pattern, env=None, extra=()):
    """Median real times in ms of the benchmarks matching pattern, one run."""
    out = subprocess.run(
        [binary, "--benchmark_filter=" + pattern, "--benchmark_format=json", *extra],
        check=True, capture_output=True, text=True, env={**os.environ, **(env or {})}).stdout
    scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}
    result = {}
    for b in json.loads(out)["benchmarks"]:
        if b.get("error_occurred"):
            sys.exit(f"{b['name']}: {b.get('error_message')}")
        result[b["name"]] = b["real_time"] * scale[b["time_unit"]]
    return result


def timed(argv, stdout=subprocess.DEVNULL, best_of=3):
    """Best wall time in ms of a process, of a few runs in a row."""
    best = None
    for _ in range(best_of):
        if hasattr(stdout, "seek"):
            stdout.seek(0)
            stdout.truncate()
        start = time.perf_counter()
        code = subprocess.run(argv, stdout=stdout).returncode
        ms = (time.perf_counter() - start) * 1e3
        if code > 1:
            sys.exit(f"{argv[0]} failed")
        best = ms if best is None else min(best, ms)
    return best


def report(title, peer_name, rows):
    """rows: name -> list of (program ms, peer ms) pairs."""
    print(title)
    print(f"{'figure':<34} {'program ms':>10} {peer_name + ' ms':>12} {'ratio':>7}   (medians of {len(next(iter(rows.values())))} pairs)")
    for name, pairs in rows.items():
        ratios = [p / q for p, q in pairs]
        print(f"{name:<34} {statistics.median(p for p, _ in pairs):10.2f} "
              f"{statistics.median(q for _, q in pairs):12.2f} {statistics.median(ratios):7.2f}")


def search(rounds, binary, db, utf8):
    rows = {}
    env = {"VORLISK_FULL_DB": db, "VORLISK_FULL_DB_UTF8": utf8}
    for _ in range(rounds):
        grep = bench(binary, "^Search/Grep/", env)["Search/Grep/real_time"]
        for name, ms in bench(binary, "^Search/(Includes|Greater|Range)", env).items():
            rows.setdefault(name, []).append((ms, grep))
    report("Search over 32,760 records vs grep -c -F over the same text in UTF-8 (a process per run)", "grep", rows)


def load(rounds, binary, *dbs):
    rows = {}
    for _ in range(rounds):
        for db in dbs:
            peer = timed(["iconv", "-f", "CP932", "-t", "UTF-8", db])
            ms = bench(binary, "^BM_LoadDisplayFree/32760", {"VORLISK_FULL_DB": db})
            rows.setdefault("load, display-free, " + os.path.basename(db), []).append((next(iter(ms.values())), peer))
    report("Display-free load of the database vs iconv -f CP932 -t UTF-8 of the same file", "iconv", rows)


def output(rounds, binary, db):
    rows = {}
    with tempfile.TemporaryDirectory() as work:
        env = {"VORLISK_FULL_DB": db, "VORLISK_OUTPUT_KEEP": work}
        bench(binary, "^OutputToFile/", env)
        utf8 = {}
        for f in range(5):
            utf8[f] = os.path.join(work, f"utf8-{f}.txt")
            with open(utf8[f], "wb") as to:
                subprocess.run(["iconv", "-f", "CP932", "-t", "UTF-8", os.path.join(work, f"output-{f}.txt")],
                               stdout=to, check=True)
        for _ in range(rounds):
            for f in range(5):
                target = os.path.join(work, f"iconv-{f}.txt")
                with open(target, "wb") as to:
                    peer = timed(["iconv", "-f", "UTF-8", "-t", "CP932", utf8[f]], stdout=to)
                ms = bench(binary, f"^OutputToFile/{f}$", env)[f"OutputToFile/{f}"]
                rows.setdefault(f"OutputToFile/{f}", []).append((ms, peer))
        same = all(open(os.path.join(work, f"output-{f}.txt"), "rb").read() ==
                   open(os.path.join(work, f"iconv-{f}.txt"), "rb").read() for f in range(5))
    report("Whole output of 32,760 records per format vs iconv -f UTF-8 -t CP932 of the same text", "iconv", rows)
    print("bytes:", "identical in every format" if same else "DIFFERENT")


def probe(build, cwd, program, env):
    """map, paint, shown and stall ms and peak KiB of one start of program in cwd."""
    out = subprocess.run([os.path.join(build, "bench", "window_probe"), "600", "30000", "--", program],
                         cwd=cwd, capture_output=True, text=True, env=env)
    if out.returncode != 0:
        sys.exit(f"window_probe: {program} in {cwd}: {out.stdout} {out.stderr}")
    return [float(v) for v in out.stdout.split()]


def window(rounds, build, db):
    build = os.path.abspath(build)
    program = os.path.join(build, "vorlisk")
    peer = os.path.join(build, "bench", "bench_peer")
    sample = os.path.abspath("sample")
    with tempfile.TemporaryDirectory() as full, tempfile.TemporaryDirectory() as config:
        # A blinking text cursor would keep the idle point (the load shown) from being seen.
        os.makedirs(os.path.join(config, "gtk-3.0"))
        with open(os.path.join(config, "gtk-3.0", "settings.ini"), "w") as ini:
            ini.write("[Settings]\ngtk-cursor-blink=false\n")
        env = {**os.environ, "XDG_CONFIG_HOME": config}
        # The sample's settings and files with the full-size database.
        for name in os.listdir(sample):
            os.symlink(os.path.join(sample, name), os.path.join(full, name))
        os.remove(os.path.join(full, "Vorlisk.ini"))
        with open(os.path.join(sample, "Vorlisk.ini"), "rb") as src, open(os.path.join(full, "Vorlisk.ini"), "wb") as to:
            for line in src:
                if line.startswith(b"DatabaseFilename="):
                    line = b"DatabaseFilename=" + os.path.abspath(db).encode() + b"\r\n"
                to.write(line)
        paint, memory, stall, shown = [], [], [], []
        for _ in range(rounds):
            p = probe(build, sample, peer, env)
            v = probe(build, sample, program, env)
            paint.append((v[1], p[1]))
            stall.append(v[3])
            p = probe(build, sample, peer, env)
            v = probe(build, full, program, env)
            memory.append((v[4] / 1024, p[4] / 1024))
            stall.append(v[3])
            shown.append(v[2])
    n = len(paint)
    print(f"The window vs the minimal peer (a dialog with a 40 x 13 grid), medians of {n} pairs")
    print(f"first paint, sample:        program {statistics.median(a for a, _ in paint):7.1f} ms  "
          f"peer {statistics.median(b for _, b in paint):7.1f} ms  ratio {statistics.median(a / b for a, b in paint):5.2f}")
    print(f"peak memory, full database: program {statistics.median(a for a, _ in memory):7.1f} MiB "
          f"peer {statistics.median(b for _, b in memory):7.1f} MiB difference {statistics.median(a - b for a, b in memory):6.1f} MiB")
    print(f"longest stall until shown:  median {statistics.median(stall):.1f} ms, worst {max(stall):.1f} ms "
          f"(of {len(stall)} starts, sample and full)")
    print(f"full database shown after:  {statistics.median(shown):.1f} ms (from start until the program used under a quarter of a processor for 600 ms)")


if __name__ == "__main__":
    kind, rounds = sys.argv[1], int(sys.argv[2])
    {"search": search, "load": load, "output": output, "window": window}[kind](rounds, *sys.argv[3:])
