#!/usr/bin/env python3
"""How many times faster than real time the headless game plays a level with the throttle held.

    bench/headless_speed.py [--bin build/release/schoolbus] [--mode 0] [--level 1]
                            [--seconds 600] [--runs 5] [--content bench/strip]

Drives the program over its automation protocol as a player would (consent, menu, bus, mode,
level, engine on), holds the throttle, then times `advance` of the given game seconds. Prints
the speed of each run, then the minimum and median, and the peak resident memory of the game. `--content DIR` plays another content
directory (the game's `content.directory` setting): `bench/strip` is a flat strip of road with
a stop, a bay and sixteen houses, the engine's cost on a small world.
"""
import argparse
import json
import resource
import shutil
import statistics
import subprocess
import tempfile
import time


class Session:
    def __init__(self, binary, data_dir, content):
        extra = ["--set", f"content.directory={content}"] if content else []
        self.p = subprocess.Popen([binary, "--headless", "--automation", "--data-dir", data_dir] + extra,
                                  stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                  stderr=subprocess.DEVNULL, text=True)
        self.id = 0

    def ask(self, request):
        self.id += 1
        request["id"] = self.id
        self.p.stdin.write(json.dumps(request) + "\n")
        self.p.stdin.flush()
        reply = json.loads(self.p.stdout.readline())
        if not reply.get("ok"):
            raise RuntimeError(f"{request} -> {reply}")
        return reply

    def wait_active(self, path, timeout, active=True):
        self.ask({"op": "wait", "until": {"path": path, "active": active}, "timeout": timeout})

    def close(self):
        self.ask({"op": "quit"})
        self.p.wait()


def run(args):
    modes = ["Passenger", "Parking", "Multistorey"]
    data_dir = tempfile.mkdtemp(prefix="headless_speed")
    s = Session(args.bin, data_dir, args.content)
    try:
        s.ask({"op": "store_set", "key": "Tutorial", "int": 1})
        if args.mode > 0:
            s.ask({"op": "store_set", "key": modes[args.mode] + "ModeIsLock", "int": 0})
        for level in {2, args.level} - {1}:
            # Played as far as this level (the menu reads the others only once level 2 is open).
            s.ask({"op": "store_set", "key": f"{modes[args.mode]}Level{level}IsLocked", "int": 0})
        s.ask({"op": "ads", "interstitial": "nofill"})
        s.wait_active("Non_EEA_And_Unknown_RegionPrivacyHolder", 5)
        s.ask({"op": "click", "handler": "Non_EEA_AgreedAndProceed"})
        s.ask({"op": "wait", "until": {"scene": "MainMenu"}, "timeout": 20})
        s.ask({"op": "click", "handler": "OnMainMenuPlayClick"})
        s.wait_active("PlayButtonOnBusSelection", 6)
        s.ask({"op": "click", "handler": "OnBusSelectionPlayClick"})
        s.ask({"op": "click", "handler": "OnModeSelectionClick", "arg": str(args.mode)})
        s.ask({"op": "click", "handler": f"On{modes[args.mode]}LevelButtonClick",
               "arg": str(args.level)})
        s.ask({"op": "wait", "until": {"scene": "GamePlay"}, "timeout": 12})
        s.wait_active("EngineStartButton", 30)
        s.wait_active("LoadingPanel", 5, False)
        s.ask({"op": "click", "handler": "OnEngineStartButtonClick"})
        s.ask({"op": "input", "throttle": 1})
        start = time.perf_counter()
        s.ask({"op": "advance", "seconds": args.seconds})
        return args.seconds / (time.perf_counter() - start)
    finally:
        s.close()
        shutil.rmtree(data_dir, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--bin", default="build/release/schoolbus")
    parser.add_argument("--mode", type=int, default=0)
    parser.add_argument("--level", type=int, default=1)
    parser.add_argument("--seconds", type=float, default=600)
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--content", default="", help="a content directory in place of data/")
    args = parser.parse_args()
    speeds = [run(args) for _ in range(args.runs)]
    for v in speeds:
        print(f"{v:8.0f}x real time")
    print(f"min {min(speeds):.0f}x  median {statistics.median(speeds):.0f}x  "
          f"({args.seconds:g} game seconds, mode {args.mode} level {args.level})")
    # The largest resident size any of the runs reached (Linux counts it in KiB).
    peak = resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss / 1024
    print(f"peak memory {peak:.1f} MB")


if __name__ == "__main__":
    main()
