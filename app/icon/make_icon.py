#!/usr/bin/env python3
"""Draw the mgiedit application icon: app/icon/mgiedit.xpm, and the PNGs of
the hicolor theme in app/icon/hicolor/<size>x<size>/apps/mgiedit.png.

The picture is a branching white lightning bolt with a blue outline on a
black square, 32 x 32 pixels, no transparency.  The bolt is built from plain
geometry: a zig-zag polygon for the main stroke plus a tapering polyline for
the side branch.  Every pixel is sampled on a 4 x 4 grid and counts as bolt
when at least half of the samples fall inside a shape.  The outline is the
ring of pixels touching the bolt: blue where a pixel shares an edge with it,
a lighter blue where it only touches it at a corner (softens the steps).

Every size is drawn from the same geometry, given in the units of the 32 x 32
picture; the outline is one such unit wide, so it stays in proportion.

Usage: python3 app/icon/make_icon.py [output path of the XPM]
"""

import math
import os
import struct
import sys
import zlib

SIZE = 32  # the picture's own size: the XPM, and the unit of the geometry
SUB = 4  # samples per pixel along each axis
PNG_SIZES = (16, 22, 24, 32, 48, 64, 128, 256)

BLACK, WHITE, BLUE, LIGHT = "k", "w", "b", "l"
COLOURS = [
    (BLACK, "#000000"),
    (WHITE, "#FFFFFF"),
    (BLUE, "#2040FF"),
    (LIGHT, "#6080FF"),
]

# Main bolt: upper block slanting down-left, a notch to the right, then a
# long tapering block ending in a point at the bottom left.
MAIN_BOLT = [
    (20.0, 1.5), (27.5, 1.5),   # top edge
    (21.5, 9.0), (25.5, 9.0),   # right side: first notch
    (16.0, 18.5), (20.0, 18.5),  # right side: second notch
    (3.0, 31.0),                 # tip
    (12.0, 21.0), (8.0, 21.0),   # left side: second notch
    (15.0, 12.0), (11.0, 12.0),  # left side: first notch
]

# Side branch: leaves the lower block towards the bottom right with one kink.
# (x, y, half width) per point; the width is interpolated along each segment.
BRANCH = [
    (19.0, 13.5, 1.1),
    (26.0, 17.5, 0.9),
    (23.5, 21.5, 0.75),
    (28.5, 28.5, 0.35),
]


def inside_polygon(x, y, poly):
    """Even-odd rule point-in-polygon test."""
    hit = False
    n = len(poly)
    for i in range(n):
        x1, y1 = poly[i]
        x2, y2 = poly[(i + 1) % n]
        if (y1 > y) != (y2 > y):
            xc = x1 + (y - y1) * (x2 - x1) / (y2 - y1)
            if x < xc:
                hit = not hit
    return hit


def inside_polyline(x, y, pts):
    """True when (x, y) lies within the tapering stroke through pts."""
    for (x1, y1, r1), (x2, y2, r2) in zip(pts, pts[1:]):
        dx, dy = x2 - x1, y2 - y1
        t = ((x - x1) * dx + (y - y1) * dy) / (dx * dx + dy * dy)
        t = max(0.0, min(1.0, t))
        px, py = x1 + t * dx, y1 + t * dy
        if math.hypot(x - px, y - py) <= r1 + t * (r2 - r1):
            return True
    return False


# Moves the whole drawing inside the square (to centre it).
OFFSET_X, OFFSET_Y = -1.0, 1.0


def in_bolt(x, y):
    x, y = x - OFFSET_X, y - OFFSET_Y
    return inside_polygon(x, y, MAIN_BOLT) or inside_polyline(x, y, BRANCH)


def render(size=SIZE):
    unit = size / SIZE
    grid = [[BLACK] * size for _ in range(size)]
    for row in range(size):
        for col in range(size):
            hits = 0
            for sy in range(SUB):
                for sx in range(SUB):
                    if in_bolt((col + (sx + 0.5) / SUB) / unit, (row + (sy + 0.5) / SUB) / unit):
                        hits += 1
            if hits * 2 >= SUB * SUB:
                grid[row][col] = WHITE

    # The outline: pixels within `reach` steps of the bolt along the axes are
    # blue, the others within `reach` in both directions (the corners) light.
    reach = max(1, round(unit))
    near_edge = [[grid[r][c] == WHITE for c in range(size)] for r in range(size)]
    for _ in range(reach):
        grown = [row[:] for row in near_edge]
        for r in range(size):
            for c in range(size):
                if not near_edge[r][c] and any(
                        0 <= r + dr < size and 0 <= c + dc < size and near_edge[r + dr][c + dc]
                        for dr, dc in ((-1, 0), (1, 0), (0, -1), (0, 1))):
                    grown[r][c] = True
        near_edge = grown
    # Growing the bolt by reach along rows and then along columns covers the square around it.
    near_corner = [[grid[r][c] == WHITE for c in range(size)] for r in range(size)]
    for axis in (0, 1):
        grown = [row[:] for row in near_corner]
        for r in range(size):
            for c in range(size):
                if near_corner[r][c]:
                    for d in range(-reach, reach + 1):
                        rr, cc = (r + d, c) if axis == 0 else (r, c + d)
                        if 0 <= rr < size and 0 <= cc < size:
                            grown[rr][cc] = True
        near_corner = grown

    out = [line[:] for line in grid]
    for r in range(size):
        for c in range(size):
            if grid[r][c] == WHITE:
                # at least the first ring of the outline must fit inside the square
                assert 0 < r < size - 1 and 0 < c < size - 1, (size, r, c)
                continue
            if near_edge[r][c]:
                out[r][c] = BLUE
            elif near_corner[r][c]:
                out[r][c] = LIGHT
    return out


def to_png(grid):
    """An 8-bit RGB PNG with no ancillary chunks, so equal pictures give equal files."""
    size = len(grid)
    rgb = {ch: bytes.fromhex(value[1:]) for ch, value in COLOURS}
    raw = b"".join(b"\0" + b"".join(rgb[ch] for ch in row) for row in grid)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", size, size, 8, 2, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9))
            + chunk(b"IEND", b""))


def to_xpm(grid, name="mgiedit_xpm"):
    lines = ["/* XPM */", "static const char *const %s[] = {" % name,
             '/* columns rows colours chars-per-pixel */',
             '"%d %d %d 1",' % (SIZE, SIZE, len(COLOURS))]
    for ch, rgb in COLOURS:
        lines.append('"%s c %s",' % (ch, rgb))
    lines.append("/* pixels */")
    for i, row in enumerate(grid):
        lines.append('"%s"%s' % ("".join(row), "," if i < SIZE - 1 else ""))
    lines.append("};")
    return "\n".join(lines) + "\n"


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "mgiedit.xpm")
    grid = render()
    used = {ch for row in grid for ch in row}
    assert used <= {ch for ch, _ in COLOURS}
    assert len(grid) == SIZE and all(len(row) == SIZE for row in grid)
    with open(out, "w", encoding="ascii", newline="\n") as f:
        f.write(to_xpm(grid))
    print("wrote %s" % out)
    for size in PNG_SIZES:
        picture = grid if size == SIZE else render(size)
        folder = os.path.join(here, "hicolor", "%dx%d" % (size, size), "apps")
        os.makedirs(folder, exist_ok=True)
        with open(os.path.join(folder, "mgiedit.png"), "wb") as f:
            f.write(to_png(picture))
    print("wrote the PNGs of %s pixels" % ", ".join(map(str, PNG_SIZES)))
    for row in grid:
        print("".join(row).replace(BLACK, "."))


if __name__ == "__main__":
    main()
