"""A small RGBA canvas for drawing icons: shapes are signed distance functions (negative inside),
filled or stroked with 4 x 4 supersampling and composited over what is there. Saves as an
uncompressed 32-bit TGA with the top row first."""
import math
import struct

SAMPLES = 4


class Canvas:
    def __init__(self, width, height):
        self.width = width
        self.height = height
        # Premultiplied red, green, blue, alpha per pixel, each 0..1.
        self.pixels = [[0.0, 0.0, 0.0, 0.0] for _ in range(width * height)]

    def fill(self, shape, colour, box=None):
        """Paints where shape(x, y) <= 0. colour is (r, g, b[, a]) in 0..255 or a function of the
        pixel centre that answers one."""
        self._paint(lambda x, y: shape(x, y) <= 0.0, colour, box)

    def stroke(self, shape, width, colour, box=None):
        """Paints a line of the given width along the outline of shape."""
        half = width / 2.0
        self._paint(lambda x, y: abs(shape(x, y)) <= half, colour, box)

    def pixel(self, x, y, colour):
        """Paints one whole pixel (for pixel-font glyphs)."""
        if 0 <= x < self.width and 0 <= y < self.height:
            self._blend(y * self.width + x, _rgba(colour), 1.0)

    def tga(self):
        header = struct.pack("<BBBHHBHHHHBB", 0, 0, 2, 0, 0, 0, 0, 0, self.width, self.height, 32, 0x28)
        body = bytearray()
        for r, g, b, a in self.pixels:
            if a > 0.0:
                r, g, b = r / a, g / a, b / a
            body += bytes((_byte(b), _byte(g), _byte(r), _byte(a)))
        return header + bytes(body)

    def _paint(self, inside, colour, box):
        left, top, right, bottom = box if box else (0, 0, self.width, self.height)
        left, top = max(0, int(math.floor(left))), max(0, int(math.floor(top)))
        right, bottom = min(self.width, int(math.ceil(right))), min(self.height, int(math.ceil(bottom)))
        step = 1.0 / SAMPLES
        for y in range(top, bottom):
            for x in range(left, right):
                hits = 0
                for sy in range(SAMPLES):
                    for sx in range(SAMPLES):
                        if inside(x + (sx + 0.5) * step, y + (sy + 0.5) * step):
                            hits += 1
                if hits:
                    value = colour(x + 0.5, y + 0.5) if callable(colour) else colour
                    self._blend(y * self.width + x, _rgba(value), hits / (SAMPLES * SAMPLES))

    def _blend(self, index, rgba, coverage):
        alpha = rgba[3] / 255.0 * coverage
        target = self.pixels[index]
        keep = 1.0 - alpha
        for c in range(3):
            target[c] = rgba[c] / 255.0 * alpha + target[c] * keep
        target[3] = alpha + target[3] * keep


def _rgba(colour):
    return tuple(colour) if len(colour) == 4 else (colour[0], colour[1], colour[2], 255)


def _byte(value):
    return max(0, min(255, int(round(value * 255.0))))


def mix(a, b, t):
    """The colour a fraction t of the way from a to b."""
    a, b = _rgba(a), _rgba(b)
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(4))


# Shapes: functions of a point that answer its signed distance to the outline.

def circle(cx, cy, radius):
    return lambda x, y: math.hypot(x - cx, y - cy) - radius


def rounded_rect(left, top, right, bottom, radius):
    cx, cy = (left + right) / 2.0, (top + bottom) / 2.0
    hx, hy = (right - left) / 2.0 - radius, (bottom - top) / 2.0 - radius

    def distance(x, y):
        dx, dy = abs(x - cx) - hx, abs(y - cy) - hy
        outside = math.hypot(max(dx, 0.0), max(dy, 0.0))
        return outside + min(max(dx, dy), 0.0) - radius
    return distance


def polyline(points, reach=4.0):
    """Distance to a chain of segments (stroke it for a line with round ends). Distances beyond
    reach answer reach: only segments within reach of a pixel column are looked at."""
    columns = {}
    for a, b in zip(points, points[1:]):
        first = int(math.floor(min(a[0], b[0]) - reach))
        last = int(math.floor(max(a[0], b[0]) + reach))
        for column in range(first, last + 1):
            columns.setdefault(column, []).append((a, b))

    def distance(x, y):
        near = columns.get(int(math.floor(x)), ())
        return min([reach] + [_segment_distance(x, y, a, b) for a, b in near])
    return distance


def polygon(points):
    """A closed polygon, inside by the even-odd rule."""
    edges = list(zip(points, points[1:] + points[:1]))

    def distance(x, y):
        nearest = min(_segment_distance(x, y, a, b) for a, b in edges)
        inside = False
        for (x0, y0), (x1, y1) in edges:
            if (y0 > y) != (y1 > y) and x < x0 + (y - y0) * (x1 - x0) / (y1 - y0):
                inside = not inside
        return -nearest if inside else nearest
    return distance


def arc(cx, cy, radius, start, end):
    """An open arc from angle start to end (radians, counter-clockwise on screen means negative y)."""
    count = max(2, int(abs(end - start) * radius) + 2)
    points = [(cx + radius * math.cos(start + (end - start) * i / (count - 1)),
               cy - radius * math.sin(start + (end - start) * i / (count - 1))) for i in range(count)]
    return polyline(points)


def union(*shapes):
    return lambda x, y: min(shape(x, y) for shape in shapes)


def subtract(shape, hole):
    return lambda x, y: max(shape(x, y), -hole(x, y))


def _segment_distance(x, y, a, b):
    ax, ay = a
    bx, by = b
    dx, dy = bx - ax, by - ay
    length = dx * dx + dy * dy
    t = 0.0 if length == 0.0 else max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / length))
    return math.hypot(x - ax - t * dx, y - ay - t * dy)


# A 3 x 5 and a 5 x 5 pixel font for the few characters the icons carry.

DIGITS = {
    "0": ("111", "101", "101", "101", "111"),
    "1": ("010", "110", "010", "010", "111"),
    "2": ("111", "001", "111", "100", "111"),
    "3": ("111", "001", "111", "001", "111"),
    "4": ("101", "101", "111", "001", "001"),
    "5": ("111", "100", "111", "001", "111"),
    "6": ("111", "100", "111", "101", "111"),
    "7": ("111", "001", "010", "010", "010"),
    "8": ("111", "101", "111", "101", "111"),
    "9": ("111", "101", "111", "001", "111"),
}

LETTERS = {
    "M": ("10001", "11011", "10101", "10001", "10001"),
    "S": ("01111", "10000", "01110", "00001", "11110"),
}


def text_width(text, glyphs, gap=1):
    return sum(len(glyphs[c][0]) for c in text) + gap * (len(text) - 1)


def draw_text(canvas, text, glyphs, left, top, colour, gap=1):
    x = left
    for character in text:
        rows = glyphs[character]
        for dy, row in enumerate(rows):
            for dx, bit in enumerate(row):
                if bit == "1":
                    canvas.pixel(x + dx, top + dy, colour)
        x += len(rows[0]) + gap
