"""The pictures of the global resources: filter shapes and band points of the equalizer, the
multi-band switches, the product logo and the three amplifier faces. Each function answers a
Canvas."""
import cmath
import math

from canvas import (Canvas, DIGITS, LETTERS, arc, circle, draw_text, mix, polygon, polyline,
                    rounded_rect, text_width)

# Filter shapes (26 x 16): the magnitude response over 20 Hz to 20 kHz on a logarithmic axis.

CURVE = (226, 230, 236)
AREA = (226, 230, 236, 70)
LOG_LOW, LOG_HIGH = math.log10(20.0), math.log10(20000.0)
PLOT_LEFT, PLOT_RIGHT = 1.5, 24.5
ZERO_DB_Y, PIXELS_PER_DB = 6.5, 0.36
PLOT_TOP, PLOT_BOTTOM = 1.2, 14.8


def _analog(numerator, denominator):
    """A response from polynomials in s = j f / f0, highest power first."""
    def evaluate(polynomial, s):
        value = 0j
        for coefficient in polynomial:
            value = value * s + coefficient
        return value
    return lambda s: evaluate(numerator, s) / evaluate(denominator, s)


def _peak(gain_db, q):
    a = 10.0 ** (gain_db / 40.0)
    return _analog((1.0, a / q, 1.0), (1.0, 1.0 / (a * q), 1.0))


def _low_shelf(gain_db, q):
    a = 10.0 ** (gain_db / 40.0)
    return _analog((a, a * math.sqrt(a) / q, a * a), (a, math.sqrt(a) / q, 1.0))


def _high_shelf(gain_db, q):
    a = 10.0 ** (gain_db / 40.0)
    return _analog((a * a, a * math.sqrt(a) / q, a), (1.0, math.sqrt(a) / q, a))


RESPONSES = {
    "Eqpeak": (_peak(12.0, 1.2), 1000.0),
    "Eqlowshelf": (_low_shelf(12.0, 0.7), 250.0),
    "Eqhighshelf": (_high_shelf(12.0, 0.7), 4000.0),
    "Eqlowpass": (_analog((1.0,), (1.0, 1.0 / 0.707, 1.0)), 1000.0),
    "Eqhighpass": (_analog((1.0, 0.0, 0.0), (1.0, 1.0 / 0.707, 1.0)), 1000.0),
    "Eqlowslope": (_analog((1.0,), (1.0, 1.0)), 500.0),
    "Eqhighslope": (_analog((1.0, 0.0), (1.0, 1.0)), 2000.0),
    "Eqbandpass": (_analog((1.0 / 1.5, 0.0), (1.0, 1.0 / 1.5, 1.0)), 1000.0),
    "Eqnotch": (_analog((1.0, 0.0, 1.0), (1.0, 1.0 / 1.5, 1.0)), 1000.0),
    "Eqallpass": (_analog((1.0, -1.0 / 0.707, 1.0), (1.0, 1.0 / 0.707, 1.0)), 1000.0),
}


def _frequency_at(x):
    return 10.0 ** (LOG_LOW + (x - PLOT_LEFT) / (PLOT_RIGHT - PLOT_LEFT) * (LOG_HIGH - LOG_LOW))


def _curve_points(value_at):
    count = 64
    points = []
    for i in range(count):
        x = PLOT_LEFT + (PLOT_RIGHT - PLOT_LEFT) * i / (count - 1)
        points.append((x, max(PLOT_TOP, min(PLOT_BOTTOM, value_at(_frequency_at(x))))))
    return points


def _below_curve(points):
    """Inside between the curve and the bottom edge."""
    def distance(x, y):
        if x < points[0][0] or x > points[-1][0]:
            return 1.0
        for (x0, y0), (x1, y1) in zip(points, points[1:]):
            if x0 <= x <= x1:
                curve_y = y0 + (y1 - y0) * (x - x0) / (x1 - x0)
                return -1.0 if curve_y <= y <= PLOT_BOTTOM + 0.2 else 1.0
        return 1.0
    return distance


def filter_shape(name):
    response, centre = RESPONSES[name]
    canvas = Canvas(26, 16)

    def magnitude_y(frequency):
        db = 20.0 * math.log10(max(abs(response(1j * frequency / centre)), 1e-9))
        return ZERO_DB_Y - db * PIXELS_PER_DB

    points = _curve_points(magnitude_y)
    canvas.fill(_below_curve(points), AREA)
    if name == "Eqallpass":
        # A flat magnitude says little: the phase turning through 360 degrees tells the type.
        def phase_y(frequency):
            turn = -cmath.phase(response(1j * frequency / centre))
            if turn < 0.0:
                turn += 2.0 * math.pi
            return ZERO_DB_Y + turn / (2.0 * math.pi) * (PLOT_BOTTOM - ZERO_DB_Y)
        canvas.stroke(polyline(_curve_points(phase_y)), 1.0, (150, 190, 235))
    canvas.stroke(polyline(points), 1.3, CURVE)
    return canvas


# Band points (19 x 19): a grey ball the equalizer tints with the band's colour, numbered.

def band_point(number):
    canvas = Canvas(19, 19)
    centre = 9.5

    def shading(x, y):
        t = min(1.0, math.hypot(x - 6.5, y - 6.0) / 12.0)
        return mix((246, 246, 246), (140, 140, 140), t)

    canvas.fill(circle(centre, centre, 7.6), (30, 30, 30, 210))
    canvas.fill(circle(centre, centre, 6.7), shading)
    if number is None:
        canvas.fill(circle(centre, centre, 1.8), (40, 40, 40))
    else:
        text = str(number)
        left = int((19 - text_width(text, DIGITS)) // 2)
        draw_text(canvas, text, DIGITS, left, 7, (25, 25, 25))
    return canvas


# Multi-band switches (11 x 11): off (state 0) grey, on (state 1) lit.

SWITCH_LIT = {"Bypass": ((236, 150, 40), (35, 25, 10)),
              "Mute": ((214, 62, 52), (255, 240, 236)),
              "Solo": ((232, 204, 48), (40, 34, 8))}


def switch(kind, on):
    canvas = Canvas(11, 11)
    lit, lit_symbol = SWITCH_LIT[kind]
    face = lit if on else (58, 60, 64)
    symbol = lit_symbol if on else (156, 158, 164)
    canvas.fill(rounded_rect(0.5, 0.5, 10.5, 10.5, 2.2), face)
    canvas.stroke(rounded_rect(0.5, 0.5, 10.5, 10.5, 2.2), 1.0, mix(face, (255, 255, 255), 0.3))
    if kind == "Bypass":
        gap = math.radians(38.0)
        canvas.stroke(arc(5.5, 6.0, 2.9, math.pi / 2 + gap, math.pi / 2 - gap + 2.0 * math.pi), 1.1, symbol)
        canvas.stroke(polyline([(5.5, 2.4), (5.5, 5.6)]), 1.1, symbol)
    else:
        draw_text(canvas, kind[0], LETTERS, 3, 3, symbol)
    return canvas


# The logo (32 x 32): a rotating horn above its drum, with the motion around it.

def _rotated(points, cx, cy, angle):
    c, s = math.cos(angle), math.sin(angle)
    return [(cx + (x - cx) * c - (y - cy) * s, cy + (x - cx) * s + (y - cy) * c) for x, y in points]


def logo():
    canvas = Canvas(32, 32)
    canvas.fill(rounded_rect(1.0, 1.0, 31.0, 31.0, 6.0), lambda x, y: mix((34, 52, 88), (14, 20, 38), y / 32.0))
    cx, cy, turn = 16.0, 16.5, math.radians(-14.0)
    left_horn = _rotated([(12.5, 15.2), (12.5, 17.8), (4.2, 21.0), (4.2, 12.0)], cx, cy, turn)
    right_horn = _rotated([(19.5, 15.2), (19.5, 17.8), (27.8, 21.0), (27.8, 12.0)], cx, cy, turn)
    canvas.fill(polygon(right_horn), (196, 136, 48))
    canvas.fill(polygon(left_horn), (240, 178, 66))
    canvas.fill(circle(cx, cy, 4.6), (206, 212, 220))
    canvas.fill(circle(cx, cy, 1.6), (60, 70, 90))
    motion = (126, 194, 236)
    canvas.stroke(arc(cx, cy, 12.0, math.radians(200.0), math.radians(250.0)), 1.4, motion)
    canvas.stroke(arc(cx, cy, 12.0, math.radians(20.0), math.radians(70.0)), 1.4, motion)
    for angle, direction in ((math.radians(250.0), 1.0), (math.radians(70.0), 1.0)):
        tip = (cx + 12.0 * math.cos(angle), cy - 12.0 * math.sin(angle))
        along = (-math.sin(angle) * direction, -math.cos(angle) * direction)
        across = (math.cos(angle), -math.sin(angle))
        head = [(tip[0] + along[0] * 2.6, tip[1] + along[1] * 2.6),
                (tip[0] + across[0] * 2.0, tip[1] + across[1] * 2.0),
                (tip[0] - across[0] * 2.0, tip[1] - across[1] * 2.0)]
        canvas.fill(polygon(head), motion)
    return canvas


# Amplifier faces (50 x 50).

def _knob(canvas, x, y, radius, body, mark, angle=math.radians(120.0)):
    canvas.fill(circle(x, y, radius + 0.6), (15, 15, 15, 180))
    canvas.fill(circle(x, y, radius), body)
    canvas.stroke(polyline([(x, y), (x + radius * 0.85 * math.cos(angle), y - radius * 0.85 * math.sin(angle))]),
                  0.8, mark)


def _dot_grid(left, top, spacing, radius):
    """Dots on a square grid through (left, top)."""
    def distance(x, y):
        dx = (x - left + spacing / 2.0) % spacing - spacing / 2.0
        dy = (y - top + spacing / 2.0) % spacing - spacing / 2.0
        return math.hypot(dx, dy) - radius
    return distance


def amp_modern():
    canvas = Canvas(50, 50)
    cabinet = rounded_rect(2.0, 3.0, 48.0, 48.0, 3.0)
    canvas.fill(cabinet, lambda x, y: mix((78, 80, 86), (34, 35, 40), y / 50.0))
    canvas.stroke(cabinet, 1.0, (18, 18, 20))
    canvas.fill(rounded_rect(5.0, 6.0, 45.0, 14.5, 1.5), (24, 25, 28))
    for x in (11.0, 18.0, 25.0):
        _knob(canvas, x, 10.25, 2.4, (176, 180, 186), (30, 30, 30))
    canvas.fill(circle(39.5, 10.25, 3.0), (70, 160, 255, 60))
    canvas.fill(circle(39.5, 10.25, 1.5), (120, 196, 255))
    canvas.fill(rounded_rect(5.0, 17.0, 45.0, 45.0, 2.0), (28, 29, 32))
    canvas.fill(_dot_grid(7.5, 19.5, 3.0, 0.8), (74, 76, 82), box=(6, 18, 44, 44))
    canvas.fill(rounded_rect(19.0, 40.0, 31.0, 42.6, 0.8), (196, 198, 204))
    return canvas


def amp_vintage_wood():
    canvas = Canvas(50, 50)
    cabinet = rounded_rect(2.0, 3.0, 48.0, 48.0, 4.0)

    def wood(x, y):
        grain = 0.5 + 0.5 * math.sin(y * 1.7 + 2.2 * math.sin(x * 0.19) + 0.6 * math.sin(x * 0.71))
        return mix((132, 78, 38), (96, 54, 24), grain)

    canvas.fill(cabinet, wood)
    canvas.stroke(cabinet, 1.0, (60, 32, 14))
    canvas.fill(rounded_rect(6.0, 6.0, 44.0, 13.0, 1.0), (218, 204, 166))
    for x in (13.0, 21.0):
        _knob(canvas, x, 9.5, 2.2, (242, 232, 208), (90, 60, 30))
    canvas.fill(circle(37.5, 9.5, 1.6), (222, 52, 40))
    grille = rounded_rect(7.0, 16.0, 43.0, 44.0, 3.0)

    def cloth(x, y):
        weave = (int(x) + int(y)) % 4 < 2
        return (196, 170, 124) if weave else (176, 150, 106)

    canvas.fill(grille, cloth)
    canvas.stroke(grille, 1.5, (78, 44, 18))
    return canvas


def amp_vintage_louvre():
    canvas = Canvas(50, 50)
    cabinet = rounded_rect(2.0, 3.0, 48.0, 48.0, 3.0)
    canvas.fill(cabinet, lambda x, y: mix((232, 222, 192), (204, 192, 160), y / 50.0))
    canvas.stroke(cabinet, 1.0, (120, 108, 84))
    canvas.fill(rounded_rect(4.0, 5.0, 46.0, 7.0, 0.8), (206, 210, 216))
    canvas.fill(rounded_rect(6.0, 9.0, 44.0, 16.5, 1.0), (46, 34, 28))
    for x in (13.0, 21.0, 29.0):
        canvas.fill(circle(x, 12.75, 2.2), (18, 18, 18))
        pointer = polygon([(x - 0.9, 12.75), (x + 0.9, 12.75), (x - 1.6, 9.6)])
        canvas.fill(pointer, (18, 18, 18))
        canvas.stroke(polyline([(x, 12.75), (x - 1.3, 10.2)]), 0.6, (236, 236, 230))
    canvas.fill(circle(37.5, 12.75, 2.6), (250, 170, 40, 70))
    canvas.fill(circle(37.5, 12.75, 1.5), (252, 186, 60))
    canvas.fill(rounded_rect(7.0, 19.0, 43.0, 45.0, 1.5), (62, 42, 26))
    for row in range(8):
        top = 20.2 + row * 3.0
        canvas.fill(rounded_rect(8.5, top, 41.5, top + 1.7, 0.6),
                    lambda x, y, top=top: mix((200, 166, 112), (150, 116, 70), (y - top) / 1.7))
    return canvas


# Every resource in blob order: (kind, id, picture).
def all_pictures():
    filters = ["Eqallpass", "Eqbandpass", "Eqhighpass", "Eqhighshelf", "Eqhighslope", "Eqlowpass",
               "Eqlowshelf", "Eqlowslope", "Eqnotch", "Eqpeak"]
    pictures = [("resourceEq", name, filter_shape(name)) for name in filters]
    pictures.append(("resourceEq", "Eqeqpoint", band_point(None)))
    pictures += [("resourceEq", "Eqeqpoint%d" % i, band_point(i)) for i in range(1, 11)]
    for kind in ("Bypass", "Mute", "Solo"):
        for state in (0, 1):
            pictures.append(("resourceMultiBand", "MultiBand%s%d" % (kind, state), switch(kind, state == 1)))
    pictures.append(("resourceGeneral", "Generallogo", logo()))
    pictures.append(("resourceRotaryAmp", "RotaryAmpModern", amp_modern()))
    pictures.append(("resourceRotaryAmp", "RotaryAmpVintage1", amp_vintage_wood()))
    pictures.append(("resourceRotaryAmp", "RotaryAmpVintage2", amp_vintage_louvre()))
    return pictures
