#!/usr/bin/env python3
"""How long the headless game takes from its start to the answer to `hello`.

    bench/hello_latency.py [--bin build/release/schoolbus] [--runs 20] [--bin-b OTHER]

Each run starts the program with `--headless --automation`, with `hello` already waiting on its
standard input, and times from just before the start to the answer's line. A "fresh" run uses an
empty data directory; an "existing" run a directory a finished session has written (the store
holds a consent answer and the first-start keys). Runs of the kinds (and of the two programs,
with --bin-b) are interleaved, so a load on the machine falls on all of them alike. Prints the
minimum and median in milliseconds.
"""
import argparse
import os
import shutil
import statistics
import subprocess
import tempfile
import time


def hello_ms(binary, data_dir):
    start = time.perf_counter()
    p = subprocess.Popen([binary, "--headless", "--automation", "--data-dir", data_dir],
                         stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                         stderr=subprocess.DEVNULL)
    p.stdin.write(b'{"id":1,"op":"hello"}\n')
    p.stdin.flush()
    line = p.stdout.readline()
    elapsed = (time.perf_counter() - start) * 1000
    if b'"ok":true' not in line:
        raise RuntimeError(f"hello failed: {line!r}")
    p.stdin.write(b'{"id":2,"op":"quit"}\n')
    p.stdin.close()
    p.wait()
    return elapsed


def existing_dir(binary, root, name):
    """A data directory after one whole start: consent given, the game at the main menu."""
    path = os.path.join(root, name)
    os.makedirs(path)
    script = b"\n".join([
        b'{"id":1,"op":"wait","until":{"path":"Non_EEA_And_Unknown_RegionPrivacyHolder",'
        b'"active":true},"timeout":5}',
        b'{"id":2,"op":"click","handler":"Non_EEA_AgreedAndProceed"}',
        b'{"id":3,"op":"wait","until":{"scene":"MainMenu"},"timeout":20}',
        b'{"id":4,"op":"quit"}', b""])
    subprocess.run([binary, "--headless", "--automation", "--data-dir", path], input=script,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
    return path


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--bin", default="build/release/schoolbus")
    ap.add_argument("--bin-b", help="a second program, measured interleaved with the first")
    ap.add_argument("--runs", type=int, default=20)
    args = ap.parse_args()
    binaries = [args.bin] + ([args.bin_b] if args.bin_b else [])
    root = tempfile.mkdtemp(prefix="hello_latency")
    try:
        existing = {b: existing_dir(b, root, f"existing{i}") for i, b in enumerate(binaries)}
        times = {(b, kind): [] for b in binaries for kind in ("fresh", "existing")}
        for run in range(args.runs):
            for i, b in enumerate(binaries):
                fresh = os.path.join(root, f"fresh{i}_{run}")
                times[(b, "fresh")].append(hello_ms(b, fresh))
                times[(b, "existing")].append(hello_ms(b, existing[b]))
        for (b, kind), ms in times.items():
            print(f"{b} {kind:8}: min {min(ms):6.1f} ms  median {statistics.median(ms):6.1f} ms"
                  f"  ({len(ms)} runs)")
    finally:
        shutil.rmtree(root, ignore_errors=True)


if __name__ == "__main__":
    main()
