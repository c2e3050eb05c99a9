"""The colours a screenshot of the window shows inside a control, measured on
its pixels: the background (the commonest colour) and the ink (the colour that
stands out most from it), and their WCAG 2 contrast ratio (measure())."""

import collections
import subprocess
from dataclasses import dataclass


def pixels(path):
    """The screenshot as (width, height, bytes of RGB), through ImageMagick."""
    ppm = subprocess.run(["convert", path, "ppm:-"], check=True, stdout=subprocess.PIPE).stdout
    fields, start = [], 0
    while len(fields) < 4:  # P6, width, height, maximum
        end = start
        while ppm[end : end + 1].isspace():
            end += 1
        start = end
        while not ppm[end : end + 1].isspace():
            end += 1
        fields.append(ppm[start:end])
        start = end
    if fields[0] != b"P6" or fields[3] != b"255":
        raise ValueError(f"{path}: not an 8-bit RGB picture")
    return int(fields[1]), int(fields[2]), ppm[start + 1 :]


def luminance(rgb):
    def linear(channel):
        c = channel / 255
        return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4

    r, g, b = rgb
    return 0.2126 * linear(r) + 0.7152 * linear(g) + 0.0722 * linear(b)


def ratio(a, b):
    la, lb = luminance(a), luminance(b)
    return (max(la, lb) + 0.05) / (min(la, lb) + 0.05)


@dataclass
class Colours:
    background: str  # #rrggbb
    ink: str
    ratio: float

    def __str__(self):
        return f"background {self.background} ink {self.ink} ratio {self.ratio:.2f}"


def measure(path, scale, left, top, width, height):
    """The colours inside a rectangle of the design's pixels (96 dpi), inside
    the control's frame, on a screenshot at the screen's scaling (1.5 at
    144 dpi)."""
    left, top, width, height = (round(v * scale) for v in (left, top, width, height))
    image_width, image_height, data = pixels(path)
    colours = []
    for y in range(top, min(top + height, image_height)):
        for x in range(left, min(left + width, image_width)):
            i = 3 * (y * image_width + x)
            colours.append(tuple(data[i : i + 3]))
    background = collections.Counter(colours).most_common(1)[0][0]
    ink = max(colours, key=lambda colour: ratio(colour, background))
    return Colours("#%02x%02x%02x" % background, "#%02x%02x%02x" % ink, ratio(ink, background))
