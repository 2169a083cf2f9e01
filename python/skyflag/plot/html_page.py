"""The frame shared by the pages of a report: style, title, navigation links and figures."""

import html
from urllib.parse import quote

from .flags import CATEGORY_COLOURS, CATEGORY_NAMES

STYLE = """
body { font-family: sans-serif; margin: 1.5em; color: #222; }
nav { margin: 0.4em 0 1em; } nav a { margin-right: 1.2em; }
img { border: 1px solid #ddd; margin: 0.3em 0 1.2em; }
img.fit { max-width: 100%; height: auto; }
.days { position: relative; display: inline-block; max-width: 100%; margin: 0.3em 0 1.2em; }
.days img { display: block; max-width: 100%; height: auto; margin: 0; }
.days .panel { position: absolute; }
.table { overflow-x: auto; }
table { border-collapse: collapse; font-size: 12px; }
th, td { border: 1px solid #ccc; padding: 2px 5px; text-align: right; }
th { background: #eee; }
td.fired { background: #fdd0a2; font-weight: bold; }
td.overflow { background: #f88; }
p.note { color: #555; font-size: 0.92em; max-width: 60em; }
.months { display: flex; flex-wrap: wrap; gap: 0.6em 1.6em; }
table.rates { font-size: 9px; }
table.rates th, table.rates td { padding: 0; width: 11px; height: 11px; border: 1px solid #fff; }
table.rates th { background: none; font-weight: normal; color: #555; }
table.rates th.test { text-align: left; width: auto; padding-right: 3px; }
table.rates caption { text-align: left; font-size: 13px; padding: 2px 0; }
.r0 { background: #eef5ec; } .r1 { background: #fff3b0; } .r2 { background: #fed976; }
.r3 { background: #fd8d3c; } .r4 { background: #e31a1c; color: #fff; } .r5 { background: #800026; color: #fff; }
.na { background: #e4e4e4; }
span.keyitem { white-space: nowrap; }
.chart { display: flex; flex-wrap: wrap; gap: 1em; align-items: flex-start; }
#day-chart { flex: 1 1 30em; min-width: 0; height: 460px; }
.chart-side { flex: 0 0 17em; font-size: 12px; }
#day-chart-flags ul { list-style: none; padding: 0; margin: 0.3em 0; }
#day-chart-flags li { margin-bottom: 0.3em; }
#day-chart-flags .key { margin-left: 0; }
#day-chart-series { display: flex; flex-wrap: wrap; gap: 0.5em; font-size: 12px; margin-bottom: 1em; }
#day-chart-series fieldset { border: 1px solid #ddd; }
#day-chart-series label { display: inline-block; margin-right: 0.9em; white-space: nowrap; }
.swatch { display: inline-block; width: 1.6em; height: 0; border-top: 2px solid; margin: 0 0.3em;
          vertical-align: middle; }
.swatch.dashed { border-top-style: dashed; }
span.key { display: inline-block; width: 1em; height: 1em; vertical-align: middle; margin: 0 0.2em 0 0.8em; }
p.flagkey { font-size: 0.92em; }
table.findings th, table.findings td { text-align: left; vertical-align: top; max-width: 30em; }
table.findings td.when { white-space: nowrap; }
table.findings td.words { min-width: 14em; }
ul.findings li { margin-bottom: 0.4em; max-width: 70em; }
li:target, tr:target { background: #fff3b0; }
"""


# Pages are laid out at the width of the device, so that a phone does not lay them out 980 pixels wide and shrink them.
VIEWPORT = '<meta name="viewport" content="width=device-width, initial-scale=1">'


def escape(text):
    return html.escape(str(text))


def href(path):
    return quote(path)


def link(path, text):
    return f'<a href="{href(path)}">{escape(text)}</a>'


def figure(file_name, caption, fit=True):
    """A picture with its caption, opening in full size when clicked."""
    return (f'<figure><figcaption>{escape(caption)}</figcaption><a href="{href(file_name)}">'
            f'<img{" class=fit" if fit else ""} src="{href(file_name)}" alt="{escape(caption)}"></a></figure>')


def flag_key(what):
    """The colours of the flag categories, from the least to the most severe; what: where they are used."""
    items = "".join(f'<span class="keyitem"><span class="key" style="background:{colour}"></span>{escape(name)}'
                    "</span>" for name, colour in zip(CATEGORY_NAMES, CATEGORY_COLOURS))
    return f'<p class="flagkey">{escape(what)}:{items}</p>'


def nav(links):
    """A line of navigation links: (path, text) pairs; a pair with no path is shown as plain text."""
    return "<nav>" + " ".join(link(p, t) if p else f"<span>{escape(t)}</span>" for p, t in links) + "</nav>"


def write_page(path, title, parts):
    text = "\n".join([f'<!DOCTYPE html>\n<html><head><meta charset="utf-8">{VIEWPORT}<title>{escape(title)}</title>'
                      f'<style>{STYLE}</style></head><body>', f"<h1>{escape(title)}</h1>", *parts,
                      "</body></html>\n"])
    with open(path, "w", encoding="utf-8") as stream:
        stream.write(text)
