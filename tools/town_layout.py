#!/usr/bin/env python3
"""Lays out the shipped town and multistorey car park and writes their content files.

    tools/town_layout.py            # rewrites data/town/roads.json, town.json, multistorey.json

The game reads only the JSON files (format in docs/content.md); this script is how the shipped
layout was made, so a change to the street grid, the blocks or the car park is one edit here
and one run. The layout is deterministic (fixed seed), so a run without edits changes nothing.
"""

import json
import math
import os
import random

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data", "town")

LANE = 3.5
PAVEMENT = 2.5
SPACING = 60.0  # between the centrelines of neighbouring streets
N = 9  # streets each way: 8 x 8 blocks
ORIGIN = -240.0
AVENUE = 4  # the street index of both avenues (two lanes each way, traffic lights)
RIVER_X = (141.0, 159.0)  # the river runs north-south through the seventh column of blocks
NO_BRIDGE = (1, 7)  # east-west streets that end at the river
ROUNDABOUT = (2, 6)
ROUNDABOUT_RADIUS = 16.0
CORNER_RADIUS = 24.0
SCHOOL_BLOCK = (3, 5)
LAKE_BLOCK = (1, 5)
LOTS = {"A": ((5, 2), "N"), "B": ((2, 1), "S"), "C": ((2, 6), "N")}


def pos(i):
    return ORIGIN + SPACING * i


def r1(v):
    return round(v, 2)


def half_width(index):
    """Half the carriageway of street `index` (the same for both directions)."""
    return 2 * LANE if index == AVENUE else LANE


# --- roads --------------------------------------------------------------------------------

nodes = {}
roads = []


def node(nid, x, z, kind="junction", signals=False):
    nodes[nid] = {"id": nid, "x": r1(x), "z": r1(z), "kind": kind, "signals": signals}
    return nid


def road(a, b, lanes=1, speed=40, one_way=False):
    roads.append({"id": "R_%s_%s" % (a, b), "from": a, "to": b, "lanes": lanes, "speed": speed,
                  "oneWay": one_way})


def corner_of(i, j):
    return (i in (0, N - 1)) and (j in (0, N - 1))


for i in range(N):
    for j in range(N):
        if corner_of(i, j) or (i, j) == ROUNDABOUT:
            continue
        on_avenue = i == AVENUE or j == AVENUE
        edge = i in (0, N - 1) or j in (0, N - 1)
        node("J%d_%d" % (i, j), pos(i), pos(j), "junction", on_avenue and not edge)

# Rounded corners: a chain of bends instead of a right angle.
corner_ends = {}
for ci in (0, N - 1):
    for cj in (0, N - 1):
        sx = 1 if ci == 0 else -1  # towards the town
        sz = 1 if cj == 0 else -1
        cx, cz = pos(ci) + sx * CORNER_RADIUS, pos(cj) + sz * CORNER_RADIUS
        ids = []
        for k in range(5):
            a = math.radians(90 * k / 4)
            x = cx - sx * CORNER_RADIUS * math.cos(a)
            z = cz - sz * CORNER_RADIUS * math.sin(a)
            ids.append(node("B%d_%d_%d" % (ci, cj, k), x, z, "bend"))
        for a, b in zip(ids, ids[1:]):
            road(a, b)
        corner_ends[(ci, cj)] = (ids[0], ids[-1])  # ids[0] on the north-south street

# The roundabout: a ring of one-way roads, anticlockwise seen from above.
ri, rj = ROUNDABOUT
ring = []
for k in range(8):
    a = math.radians(45 * k)
    ring.append(node("O%d" % k, pos(ri) + ROUNDABOUT_RADIUS * math.cos(a),
                     pos(rj) + ROUNDABOUT_RADIUS * math.sin(a), "roundabout"))
for k in range(8):
    road(ring[k], ring[(k + 1) % 8], 1, 30, True)
ring_arm = {"E": ring[0], "N": ring[2], "W": ring[4], "S": ring[6]}


def end_of(i, j, towards):
    """The node where a street from (i, j) arrives, coming from direction `towards`."""
    if (i, j) == ROUNDABOUT:
        return ring_arm[towards]
    if corner_of(i, j):
        ns, ew = corner_ends[(i, j)]
        return ns if towards in "NS" else ew
    return "J%d_%d" % (i, j)


lot_joins = {}  # (i, j) of the street piece a lot's driveway splits -> driveway node
for name, ((bi, bj), side) in LOTS.items():
    zj = bj + 1 if side == "N" else bj
    x = (pos(bi) + pos(bi + 1)) / 2
    lot_joins[(bi, zj)] = node("L%s_0" % name, x, pos(zj), "junction")

# East-west streets.
for j in range(N):
    lanes = 2 if j == AVENUE else 1
    for i in range(N - 1):
        a = end_of(i, j, "E")
        b = end_of(i + 1, j, "W")
        if i == 6 and j in NO_BRIDGE:  # the street stops at the river on both banks
            ea = node("E%d_%dw" % (i, j), RIVER_X[0] - 7, pos(j), "end")
            eb = node("E%d_%de" % (i, j), RIVER_X[1] + 7, pos(j), "end")
            road(a, ea, lanes)
            road(eb, b, lanes)
        elif (i, j) in lot_joins:
            road(a, lot_joins[(i, j)], lanes)
            road(lot_joins[(i, j)], b, lanes)
        else:
            road(a, b, lanes)
# North-south streets.
for i in range(N):
    lanes = 2 if i == AVENUE else 1
    for j in range(N - 1):
        road(end_of(i, j, "N"), end_of(i, j + 1, "S"), lanes)

# Parking-lot driveways, through the barrier gate to the end of the aisle.
for name, ((bi, bj), side) in LOTS.items():
    zj = bj + 1 if side == "N" else bj
    inward = -1 if side == "N" else 1
    x = (pos(bi) + pos(bi + 1)) / 2
    z0 = pos(zj)
    a = node("L%s_1" % name, x, z0 + inward * 18)
    b = node("L%s_2" % name, x, z0 + inward * 46, "end")
    road("L%s_0" % name, a, 1, 15)
    road(a, b, 1, 15)

# --- blocks -------------------------------------------------------------------------------

rng = random.Random(17)
objects = []
PASTELS = ["#E8D5B7", "#F2A65A", "#C9E4CA", "#9AD1D4", "#F7C6C7", "#D6D1F5"]


def obj(kind, x, z, heading=0, **extra):
    o = {"kind": kind, "x": r1(x), "z": r1(z)}
    if heading:
        o["heading"] = heading
    o.update(extra)
    objects.append(o)
    return o


def building(kind, x, z, w, h, d, heading=0):
    obj(kind, x, z, heading, size=[r1(w), r1(h), r1(d)], tint=rng.choice(PASTELS))


def block_box(bi, bj):
    """The block's ground inside its pavements: x0, x1, z0, z1."""
    x0 = pos(bi) + half_width(bi) + PAVEMENT
    x1 = pos(bi + 1) - half_width(bi + 1) - PAVEMENT
    z0 = pos(bj) + half_width(bj) + PAVEMENT
    z1 = pos(bj + 1) - half_width(bj + 1) - PAVEMENT
    return x0, x1, z0, z1


def trees_along(x0, z0, x1, z1, step, kinds=("tree", "tree_pine")):
    length = math.hypot(x1 - x0, z1 - z0)
    n = max(1, int(length // step))
    for k in range(n):
        t = (k + 0.5) / n
        obj(rng.choice(kinds), x0 + (x1 - x0) * t, z0 + (z1 - z0) * t, rng.choice([0, 90, 180]))


def houses(bi, bj):
    x0, x1, z0, z1 = block_box(bi, bj)
    # Four houses on the north and south sides, gardens behind, a hedge down the middle.
    for k in range(4):
        cx = x0 + (x1 - x0) * (k + 0.5) / 4
        building("house", cx, z0 + 8, 9, rng.choice([6, 7, 8]), 9, 180)
        building("house", cx, z1 - 8, 9, rng.choice([6, 7, 8]), 9, 0)
    obj("hedge", (x0 + x1) / 2, (z0 + z1) / 2, 90, length=r1(x1 - x0 - 4))
    obj("fence", (x0 + x1) / 2, z0 + 1.5, 90, length=r1(x1 - x0 - 2))
    obj("fence", (x0 + x1) / 2, z1 - 1.5, 90, length=r1(x1 - x0 - 2))
    obj("tree", x0 + 3, (z0 + z1) / 2 - 6)
    obj("tree", x1 - 3, (z0 + z1) / 2 + 6)


def shops(bi, bj):
    x0, x1, z0, z1 = block_box(bi, bj)
    for k in range(3):
        cx = x0 + (x1 - x0) * (k + 0.5) / 3
        building("shop", cx, z0 + 7, 13, rng.choice([5, 6, 8]), 12, 180)
        building("shop", cx, z1 - 7, 13, rng.choice([5, 6, 8]), 12, 0)
    building("flats", (x0 + x1) / 2, (z0 + z1) / 2, 20, rng.choice([12, 15, 18]), 10)
    obj("bench", x0 + 2, (z0 + z1) / 2, 90)
    obj("bench", x1 - 2, (z0 + z1) / 2, 270)


def flats(bi, bj):
    x0, x1, z0, z1 = block_box(bi, bj)
    for (fx, fz) in ((0.27, 0.3), (0.73, 0.7)):
        building("flats", x0 + (x1 - x0) * fx, z0 + (z1 - z0) * fz, 18, rng.choice([15, 18, 24]),
                 14, rng.choice([0, 90]))
    obj("tree", x0 + (x1 - x0) * 0.75, z0 + (z1 - z0) * 0.25)
    obj("tree_pine", x0 + (x1 - x0) * 0.25, z0 + (z1 - z0) * 0.75)
    obj("bench", x0 + (x1 - x0) * 0.5, z0 + (z1 - z0) * 0.5, 45)


def offices(bi, bj):
    x0, x1, z0, z1 = block_box(bi, bj)
    building("office", x0 + (x1 - x0) * 0.3, (z0 + z1) / 2, 20, rng.choice([28, 34, 40]), 30)
    building("office", x0 + (x1 - x0) * 0.78, z0 + (z1 - z0) * 0.3, 12, rng.choice([18, 22]), 14)
    obj("concrete", x0 + (x1 - x0) * 0.78, z0 + (z1 - z0) * 0.75, size=[14, 14])
    obj("bench", x0 + (x1 - x0) * 0.78, z0 + (z1 - z0) * 0.75)


def park(bi, bj, lake=False):
    x0, x1, z0, z1 = block_box(bi, bj)
    cx, cz = (x0 + x1) / 2, (z0 + z1) / 2
    if lake:
        # Open grass down to the water: a careless driver can leave the road here.
        obj("water", cx, cz, size=[r1(x1 - x0 - 12), r1(z1 - z0 - 12)])
        for (bx, bz, bh) in ((x0 + 2, cz, 90), (x1 - 2, cz, 270)):
            obj("bench", bx, bz, bh)
        trees_along(x0 + 2, z1 - 2, x1 - 2, z1 - 2, 9)
    else:
        obj("pavement", cx, cz, size=[r1(x1 - x0), 3])
        obj("pavement", cx, cz, size=[3, r1(z1 - z0)])
        for dx, dz in ((-1, -1), (1, -1), (-1, 1), (1, 1)):
            trees_along(cx + dx * 6, cz + dz * 6, cx + dx * (x1 - x0) / 2.4,
                        cz + dz * (z1 - z0) / 2.4, 7)
        obj("bench", cx + 4, cz, 270)
        obj("bench", cx - 4, cz, 90)
        obj("lamp", cx + 2.5, cz + 2.5)


def riverside(bi, bj):
    x0, x1, z0, z1 = block_box(bi, bj)
    trees_along(x0 + 3, z0 + 3, x0 + 3, z1 - 3, 8)
    trees_along(x1 - 3, z0 + 3, x1 - 3, z1 - 3, 8)
    obj("bench", RIVER_X[0] - 3, (z0 + z1) / 2, 90)
    obj("bench", RIVER_X[1] + 3, (z0 + z1) / 2, 270)


def school(bi, bj):
    x0, x1, z0, z1 = block_box(bi, bj)
    # The school at the back, the yard in front with a fence and its gate onto the pavement,
    # and the "School" stop on the street in front of the gate.
    building("school", (x0 + x1) / 2, z1 - 10, 40, 10, 16)
    obj("concrete", (x0 + x1) / 2, (z0 + z1) / 2 - 6, size=[r1(x1 - x0 - 2), 24])
    fence_z = z0 + 1.5
    gate_x = (x0 + x1) / 2
    obj("fence", (x0 + gate_x - 3) / 2, fence_z, 90, length=r1(gate_x - 3 - x0 - 1))
    obj("fence", (gate_x + 3 + x1) / 2, fence_z, 90, length=r1(x1 - 1 - gate_x - 3))
    obj("fence", x0 + 1, (z0 + z1) / 2, 0, length=r1(z1 - z0 - 4))
    obj("fence", x1 - 1, (z0 + z1) / 2, 0, length=r1(z1 - z0 - 4))
    obj("school_gate", gate_x, fence_z, 0, size=[6, 2.2, 0.3])
    obj("tree", x0 + 5, z0 + 6)
    obj("tree", x1 - 5, z0 + 6)
    obj("bench", x0 + 4, z1 - 22, 90)


def lot(name, bi, bj, side):
    x0, x1, z0, z1 = block_box(bi, bj)
    zj = bj + 1 if side == "N" else bj
    inward = -1 if side == "N" else 1
    cx = (pos(bi) + pos(bi + 1)) / 2
    obj("asphalt", (x0 + x1) / 2, (z0 + z1) / 2, size=[r1(x1 - x0), r1(z1 - z0)])
    edge = pos(zj) + inward * (half_width(zj) + PAVEMENT)
    # The driveway crosses the pavement; the barrier stands just inside the lot.
    obj("gate", cx, edge + inward * 6, 0 if inward > 0 else 180, width=8)
    # Bays either side of the aisle, nose to the aisle, long enough for a bus.
    for k in range(6):
        bz = edge + inward * (16 + 5 * k)
        obj("bay", cx - 13.5, bz, 270)
        obj("bay", cx + 13.5, bz, 90)
    for x in (x0 + 1, x1 - 1):
        obj("fence", x, (z0 + z1) / 2, 0, length=r1(z1 - z0 - 2))
    obj("lamp", cx - 6, (z0 + z1) / 2)
    obj("lamp", cx + 6, (z0 + z1) / 2)


lot_blocks = {blk: (n, s) for n, (blk, s) in LOTS.items()}
kinds_by_ring = ["offices", "shops", "flats", "houses"]
for bi in range(N - 1):
    for bj in range(N - 1):
        if (bi, bj) in lot_blocks:
            n, s = lot_blocks[(bi, bj)]
            lot(n, bi, bj, s)
        elif (bi, bj) == SCHOOL_BLOCK:
            school(bi, bj)
        elif (bi, bj) == LAKE_BLOCK:
            park(bi, bj, True)
        elif bi == 6:
            riverside(bi, bj)
        else:
            ring_no = max(abs(bi - 3.5), abs(bj - 3.5))  # 0.5 in the centre, 3.5 at the edge
            kind = kinds_by_ring[min(3, int(ring_no))]
            if rng.random() < 0.12:
                kind = "park"
            {"offices": offices, "shops": shops, "flats": flats, "houses": houses,
             "park": park}[kind](bi, bj)

# The river, cut where the bridges cross it.
crossings_z = sorted(pos(j) for j in range(N) if j not in NO_BRIDGE)
z = pos(0) - 40
cuts = []
for cz in crossings_z:
    w = half_width(int(round((cz - ORIGIN) / SPACING))) + PAVEMENT
    cuts.append((cz - w, cz + w))
edges = [pos(0) - 40] + [v for c in cuts for v in c] + [pos(N - 1) + 40]
for a, b in zip(edges[::2], edges[1::2]):
    if b - a > 1:
        obj("water", (RIVER_X[0] + RIVER_X[1]) / 2, (a + b) / 2,
            size=[RIVER_X[1] - RIVER_X[0], r1(b - a)])
for cz in crossings_z:
    j = int(round((cz - ORIGIN) / SPACING))
    obj("bridge", (RIVER_X[0] + RIVER_X[1]) / 2, cz, 90,
        length=RIVER_X[1] - RIVER_X[0] + 4, width=r1(2 * (half_width(j) + PAVEMENT)))

# Street furniture: lamps on every street piece and crossings at the lights (the signal heads
# themselves come with the traffic, which switches them).
for rd in roads:
    a, b = nodes[rd["from"]], nodes[rd["to"]]
    if rd["oneWay"] or a["id"].startswith("L") or b["id"].startswith("L"):
        continue
    dx, dz = b["x"] - a["x"], b["z"] - a["z"]
    length = math.hypot(dx, dz)
    if length < 30:
        continue
    ux, uz = dx / length, dz / length
    off = rd["lanes"] * LANE + PAVEMENT - 0.6
    mx, mz = (a["x"] + b["x"]) / 2, (a["z"] + b["z"]) / 2
    heading = round(math.degrees(math.atan2(ux, uz))) % 360
    obj("lamp", mx + uz * off, mz - ux * off, (heading + 270) % 360)
    obj("lamp", mx - uz * off - ux * 8, mz + ux * off - uz * 8, (heading + 90) % 360)
for n in nodes.values():
    if not n["signals"]:
        continue
    x, z = n["x"], n["z"]
    for k, (ax, az) in enumerate(((0, 1), (1, 0), (0, -1), (-1, 0))):
        # Each approach: the crossing just before the junction.
        hw = 2 * LANE
        obj("crossing", x + ax * (hw + 3), z + az * (hw + 3), (90 * k) % 360, width=2 * hw)

def clear_of_roundabout(objects):
    """The blocks round the roundabout reach into its ring: what stands on the ring goes, and a
    fence across it keeps only its parts outside."""
    cx, cz = pos(ROUNDABOUT[0]), pos(ROUNDABOUT[1])
    clear = ROUNDABOUT_RADIUS + LANE + 1.5 + 1.0  # the ring's asphalt and a metre more
    kept = []
    for o in objects:
        if o["kind"] in ("asphalt", "concrete", "pavement", "water", "bay", "crossing", "bridge"):
            kept.append(o)
            continue
        if o["kind"] in ("fence", "hedge"):
            # Along z at heading 0 or 180, along x at 90 or 270.
            along_x = o.get("heading", 0) % 180 == 90
            half = o["length"] / 2
            a, b = (o["x"] - half, o["x"] + half) if along_x else (o["z"] - half, o["z"] + half)
            off = abs(o["z"] - cz) if along_x else abs(o["x"] - cx)
            c = cx if along_x else cz
            if off >= clear:
                kept.append(o)
                continue
            reach = math.sqrt(clear * clear - off * off)
            for lo, hi in ((a, min(b, c - reach)), (max(a, c + reach), b)):
                if hi - lo > 1:
                    piece = dict(o, length=r1(hi - lo))
                    piece["x" if along_x else "z"] = r1((lo + hi) / 2)
                    kept.append(piece)
            continue
        w, d = (o["size"][0], o["size"][2]) if len(o.get("size", [])) == 3 else (1.0, 1.0)
        if o.get("heading", 0) % 180 == 90:
            w, d = d, w
        dx = max(abs(o["x"] - cx) - w / 2, 0)
        dz = max(abs(o["z"] - cz) - d / 2, 0)
        if math.hypot(dx, dz) >= clear:
            kept.append(o)
    return kept


objects = clear_of_roundabout(objects)

SCHOOL_STOP = {"x": r1(pos(SCHOOL_BLOCK[0]) + SPACING / 2), "z": r1(pos(SCHOOL_BLOCK[1]) + LANE / 2),
               "heading": 270}
obj("bus_stop", SCHOOL_STOP["x"] - 3, SCHOOL_STOP["z"] + LANE / 2 + PAVEMENT - 0.5, 270)

town = {
    "ground": {"size": [r1(SPACING * (N - 1) + 160), r1(SPACING * (N - 1) + 160)]},
    "pavement": PAVEMENT,
    "schoolStop": SCHOOL_STOP,
    "objects": objects,
}

# --- the multistorey car park -------------------------------------------------------------

STOREY = 5.0  # floor to floor: a bus is 3.2 m tall
FLOORS = 4  # the ground floor, two decks and the roof
X0, X1 = -30.0, 30.0  # the bays' part of each deck
Z0, Z1 = -30.0, 30.0
RAMP_A = (30.0, 40.0)  # two ramp lanes east of the decks, both climbing northwards
RAMP_B = (40.0, 50.0)
RAMP_Z = (-14.0, 14.0)  # landings beyond these at both ends, joining lanes and deck
SLAB = 0.3
WALL_LOW = 1.1
mp = []


def mobj(kind, x, y, z, **extra):
    o = {"kind": kind, "x": r1(x), "y": r1(y), "z": r1(z)}
    o.update(extra)
    mp.append(o)


def ramp_band(f):
    return RAMP_A if f % 2 == 0 else RAMP_B


mobj("concrete", 10, 0, -5, size=[150, 130])  # the apron round the car park
top = STOREY * (FLOORS - 1)
for f in range(1, FLOORS):
    y = STOREY * f
    mobj("slab", (X0 + X1) / 2, y - SLAB / 2, 0, size=[X1 - X0, SLAB, Z1 - Z0])
    for za, zb in ((RAMP_Z[1], Z1), (Z0, RAMP_Z[0])):
        mobj("slab", (RAMP_A[0] + RAMP_B[1]) / 2, y - SLAB / 2, (za + zb) / 2,
             size=[RAMP_B[1] - RAMP_A[0], SLAB, zb - za])
for f in range(FLOORS - 1):
    band = ramp_band(f)
    y0, y1 = STOREY * f, STOREY * (f + 1)
    length = RAMP_Z[1] - RAMP_Z[0]
    mobj("ramp", (band[0] + band[1]) / 2, (y0 + y1) / 2 - SLAB / 2, 0,
         size=[band[1] - band[0], SLAB, r1(math.hypot(length, y1 - y0))],
         pitch=r1(-math.degrees(math.atan2(y1 - y0, length))))
# The ramp lanes are walled off from the decks and from each other between the landings, so a
# bus can only leave a lane at its ends (the lane beside a ramp is open down to the one below).
for wx in (RAMP_A[0], RAMP_B[0]):
    mobj("wall", wx, (top + WALL_LOW) / 2, 0, size=[0.4, top + WALL_LOW, RAMP_Z[1] - RAMP_Z[0]])
for f in range(FLOORS):
    y = STOREY * f
    if f < FLOORS - 1:
        for px in (-15.0, 0.0, 15.0):
            for pz in (-12.0, 12.0):
                mobj("pillar", px, y + (STOREY - SLAB) / 2, pz, size=[0.8, STOREY - SLAB, 0.8])
    if f > 0:
        mobj("wall", (X0 + RAMP_B[1]) / 2, y + WALL_LOW / 2, Z1 + 0.2,
             size=[RAMP_B[1] - X0 + 0.8, WALL_LOW, 0.4])
        mobj("wall", (X0 + RAMP_B[1]) / 2, y + WALL_LOW / 2, Z0 - 0.2,
             size=[RAMP_B[1] - X0 + 0.8, WALL_LOW, 0.4])
        mobj("wall", X0 - 0.2, y + WALL_LOW / 2, 0, size=[0.4, WALL_LOW, Z1 - Z0])
        mobj("wall", RAMP_B[1] + 0.2, y + WALL_LOW / 2, 0, size=[0.4, WALL_LOW, Z1 - Z0])
        # Lamps stand by the pillars, out of the aisle; the roof has no pillars, and there they
        # stand by the west wall, out of the way into the bays.
        if f < FLOORS - 1:
            mobj("lamp", -15, y, 12.9)
            mobj("lamp", 15, y, -12.9)
        else:
            mobj("lamp", X0 + 0.6, y, 12.9)
            mobj("lamp", X0 + 0.6, y, -12.9)
    # Bays in a row along the north and the south side, nose to the wall, an aisle between.
    for k in range(6):
        bx = X0 + 5 + 10 * k
        mobj("bay", bx, y, Z1 - 7.2, heading=0)
        mobj("bay", bx, y, Z0 + 7.2, heading=180)
# The car park's aisles and ramps join the road network (closed to traffic), so the minimap,
# the arrow, the checks and the autopilot find their way up the ramps as they do in the town.
# Each floor: an aisle east-west through the middle, a cross aisle between the pillars at
# x = -7.5 and a column at x = 24 east of the pillars, leading to the landings where the ramps
# arrive (north) and leave (south). Round the outside, a ring road on the apron.
CAR_PARK_ORIGIN = (2000.0, 0.0)


def cp_node(nid, x, y, z, kind="junction"):
    nodes[nid] = {"id": nid, "x": r1(CAR_PARK_ORIGIN[0] + x), "y": r1(y),
                  "z": r1(CAR_PARK_ORIGIN[1] + z), "kind": kind, "signals": False}
    return nid


def cp_road(a, b):
    roads.append({"id": "R_%s_%s" % (a, b), "from": a, "to": b, "lanes": 1, "speed": 15,
                  "oneWay": False, "traffic": False})


LANDING_Z = 22.0
for f in range(FLOORS):
    y = STOREY * f
    p = "P%d_" % f
    x = cp_node(p + "X", -7.5, y, 0)
    e = cp_node(p + "E", 24, y, 0)
    cp_road(cp_node(p + "W", -24, y, 0, "end" if f > 0 else "junction"), x)
    # A ramp leaving from the band by the pillars is reached down a column between the pillars
    # at x = 8.5: from x = 24 the bus would have too little run along the landing to swing
    # round onto the ramp in one sweep.
    south = e
    if f < FLOORS - 1 and ramp_band(f) == RAMP_A:
        south = cp_node(p + "M", 8.5, y, 0)
        cp_road(x, south)
        cp_road(south, e)
    else:
        cp_road(x, e)
    cp_road(x, cp_node(p + "CN", -7.5, y, 14, "end"))
    if f > 0:
        cp_road(x, cp_node(p + "CS", -7.5, y, -14, "end"))
        ne = cp_node(p + "NE", 24, y, LANDING_Z, "bend")
        cp_road(e, ne)
        cp_road(ne, cp_node(p + "NL", sum(ramp_band(f - 1)) / 2, y, LANDING_Z, "bend"))
    if f < FLOORS - 1:
        se = cp_node(p + "SE", 24 if south is e else 8.5, y, -LANDING_Z, "bend")
        cp_road(south, se)
        cp_road(se, cp_node(p + "SL", sum(ramp_band(f)) / 2, y, -LANDING_Z))
for f in range(FLOORS - 1):
    cp_road("P%d_SL" % f, "P%d_NL" % (f + 1))  # the ramp, from landing to landing
# The apron: a ring round the car park, joined to the ground floor's aisles and ramp.
APRON_S, APRON_N, APRON_W, APRON_E = -47.0, 33.0, -45.0, 65.0
for nid, x, z, kind in (("A_SW", APRON_W, APRON_S, "junction"), ("A_S", -7.5, APRON_S, "junction"),
                        ("A_SR", 35, APRON_S, "junction"), ("A_SE", APRON_E, APRON_S, "bend"),
                        ("A_NE", APRON_E, APRON_N, "bend"), ("A_N", 24, APRON_N, "junction"),
                        ("A_NW", APRON_W, APRON_N, "bend"), ("A_W", APRON_W, 0, "junction"),
                        ("A_WEnd", -56, APRON_S, "end"), ("A_SEnd", -7.5, -62, "end")):
    cp_node(nid, x, 0, z, kind)
for a, b in (("A_WEnd", "A_SW"), ("A_SW", "A_S"), ("A_S", "A_SR"), ("A_SR", "A_SE"),
             ("A_SE", "A_NE"), ("A_NE", "A_N"), ("A_N", "A_NW"), ("A_NW", "A_W"), ("A_W", "A_SW"),
             ("A_SEnd", "A_S"), ("A_S", "P0_X"), ("A_SR", "P0_SL"), ("P0_E", "A_N"),
             ("A_W", "P0_W")):
    cp_road(a, b)

mobj("office", -68, 0, 10, size=[22, 24, 30], tint="#9AD1D4")
mobj("shop", 70, 0, 45, size=[16, 6, 14], tint="#F2A65A")
mobj("tree", -60, 0, -62)
mobj("tree", 66, 0, -52)
mobj("tree_pine", -52, 0, 52)

multistorey = {
    # Far from the town, so nothing of the town's traffic or map reaches it.
    "origin": {"x": CAR_PARK_ORIGIN[0], "z": CAR_PARK_ORIGIN[1]},
    "storey": STOREY,
    "floors": FLOORS,
    "objects": mp,
    # Where a bus can be driven, for the content checks: decks (with their landings), ramps
    # (from the height at their south end to the north end) and the apron.
    "decks": [{"y": STOREY * f, "x": [X0, RAMP_B[1]], "z": [Z0, Z1]} for f in range(1, FLOORS)],
    "ramps": [{"x": list(ramp_band(f)), "z": list(RAMP_Z), "y": [STOREY * f, STOREY * (f + 1)]}
              for f in range(FLOORS - 1)],
    "apron": {"x": [-65, 85], "z": [-70, 60]},
}


def write(name, data):
    path = os.path.join(ROOT, name)
    with open(path, "w") as f:
        json.dump(data, f, indent=1)
        f.write("\n")


roads_file = {"laneWidth": LANE, "nodes": list(nodes.values()), "roads": roads, "noTurns": []}

os.makedirs(ROOT, exist_ok=True)
write("roads.json", roads_file)
write("town.json", town)
write("multistorey.json", multistorey)
print("%d nodes, %d roads, %d town objects, %d car-park objects" % (
    len(nodes), len(roads), len(objects), len(mp)))
