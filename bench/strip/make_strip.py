#!/usr/bin/env python3
"""Writes the strip: a content directory for bench/headless_speed.py --content bench/strip.

A straight two-way road 8 km long running north on flat ground, closed to traffic, sixteen houses beside its
start, and near its far end a bus stop and a painted bay beside the road (off the lane, so a bus
driving straight on would pass it by). Passenger levels drive
to the stop, parking levels through one gate to the bay; every level allows an hour, so a run
with the throttle held drives the whole time. There is no car park: the multistorey levels are
refused by the content check, as the game refuses any broken level. Run it from this folder.
"""
import json

START = -4000
# Off the origin, where a network without traffic roads leaves the traffic's idle cars.
X = 300
# The stop and the bay lie near the far end, so a bus driving on holds its course to them the
# whole run, as in play (driving away from its goal, the minimap would plan a new route often).
STOP = 7800
BAY = 7900
LENGTH = 8200
STEP = 200
count = LENGTH // STEP
nodes = [{"id": f"S{i}", "x": X, "z": START + STEP * i, "kind": "end" if i in (0, count) else "bend"}
         for i in range(count + 1)]
roads = {"laneWidth": 3.5, "nodes": nodes,
         "roads": [{"id": f"R{i}", "from": f"S{i}", "to": f"S{i + 1}", "lanes": 1, "speed": 50,
                    "oneWay": False, "traffic": False} for i in range(count)],
         "noTurns": []}
houses = []
for i in range(8):
    z = START + 40 + 40 * i
    houses.append({"kind": "house", "x": X + 14, "z": z, "heading": 270, "size": [9, 7, 9], "tint": "#C9E4CA"})
    houses.append({"kind": "house", "x": X - 14, "z": z + 20, "heading": 90, "size": [9, 7, 9], "tint": "#F2A65A"})
town = {"ground": {"size": [2 * X + 400.0, 2 * (LENGTH + START) + 400.0]}, "pavement": 2.5,
        "schoolStop": {"x": X + 1.75, "z": START + 400, "heading": 0},
        "objects": houses + [{"kind": "bus_stop", "x": X + 5.5, "z": START + STOP, "heading": 0},
                             {"kind": "bay", "x": X - 9, "z": START + BAY, "heading": 0}]}
start = {"x": X + 1.75, "z": START + 20, "heading": 0}
passenger = {"title": "Strip", "instruction": "Drive up the strip and stop at the bus stop.",
             "time": 3600, "reward": 100, "sunny": True, "rainy": False, "start": start,
             "stops": [{"x": X + 1.75, "z": START + STOP, "heading": 0, "children": ["Boy1", "Girl1"]}]}
parking = {"title": "Strip Bay", "instruction": "Drive through the gate and park in the bay.",
           "time": 3600, "reward": 100, "sunny": True, "rainy": False, "start": start,
           "checkpoints": [{"x": X + 1.75, "z": START + 200, "heading": 0}],
           "bay": {"x": X - 9, "z": START + BAY, "heading": 0, "reverse": False,
                   "marks": ["FL", "FR", "BL", "BR"]}}
levels = {"passenger": [passenger] * 15, "parking": [parking] * 10, "multistorey": [parking] * 10}
for name, content in (("town/roads.json", roads), ("town/town.json", town), ("levels.json", levels)):
    with open(name, "w") as f:
        json.dump(content, f, indent=1)
        f.write("\n")
