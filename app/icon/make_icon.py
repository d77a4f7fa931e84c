#!/usr/bin/env python3
"""Draw the mgiedit application icon and write it as app/icon/mgiedit.xpm.

The picture is a branching white lightning bolt with a blue outline on a
black square, 32 x 32 pixels, no transparency.  The bolt is built from plain
geometry: a zig-zag polygon for the main stroke plus a tapering polyline for
the side branch.  Every pixel is sampled on a 4 x 4 grid and counts as bolt
when at least half of the samples fall inside a shape.  The outline is the
ring of pixels touching the bolt: blue where a pixel shares an edge with it,
a lighter blue where it only touches it at a corner (softens the steps).

Usage: python3 app/icon/make_icon.py [output path]
"""

import math
import os
import sys

SIZE = 32
SUB = 4  # samples per pixel along each axis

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


def render():
    grid = [[BLACK] * SIZE for _ in range(SIZE)]
    for row in range(SIZE):
        for col in range(SIZE):
            hits = 0
            for sy in range(SUB):
                for sx in range(SUB):
                    if in_bolt(col + (sx + 0.5) / SUB, row + (sy + 0.5) / SUB):
                        hits += 1
            if hits * 2 >= SUB * SUB:
                grid[row][col] = WHITE

    def white(r, c):
        return 0 <= r < SIZE and 0 <= c < SIZE and grid[r][c] == WHITE

    out = [line[:] for line in grid]
    for r in range(SIZE):
        for c in range(SIZE):
            if grid[r][c] == WHITE:
                # the outline must fit inside the square
                assert 0 < r < SIZE - 1 and 0 < c < SIZE - 1, (r, c)
                continue
            if any(white(r + dr, c + dc) for dr, dc in ((-1, 0), (1, 0), (0, -1), (0, 1))):
                out[r][c] = BLUE
            elif any(white(r + dr, c + dc) for dr in (-1, 1) for dc in (-1, 1)):
                out[r][c] = LIGHT
    return out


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
    for row in grid:
        print("".join(row).replace(BLACK, "."))


if __name__ == "__main__":
    main()
