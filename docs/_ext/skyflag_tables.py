"""The flags and counters of the record line and the summary, as the engine's own tables give them
(skyflag._memory_qc.flag_table and counter_table): the site's pages show them generated at build time, so they say
what the program does and cannot drift from it.

```{flag-table}
```  a section per flag (label flag-qc1 ...): what it tests, the quantities it speaks for, and every code with its
     meaning, the counter it adds to and the limit of the long record the value went beyond;
```{counter-table}
```  a table of every counter of skyflag.asc in its order (label counter-pqc1 ...): its kind, what it counts and
     the flag codes that add to it.
"""

from docutils import nodes
from sphinx.util.docutils import SphinxDirective

from skyflag import _memory_qc


def _cell(content):
    """A table entry of text, of a node, or of a list of nodes; `text` in backquotes becomes literal."""
    entry = nodes.entry()
    if isinstance(content, nodes.Node):
        content = [content]
    if isinstance(content, str):
        content = _inline(content)
    entry += nodes.paragraph("", "", *content)
    return entry


def _inline(text):
    """Text with `code` spans as literal nodes."""
    parts = text.split("`")
    return [nodes.literal(part, part) if odd else nodes.Text(part)
            for odd, part in ((i % 2 == 1, p) for i, p in enumerate(parts)) if part]


def _table(headers, rows, widths):
    table = nodes.table(classes=["skyflag-table"])
    group = nodes.tgroup(cols=len(headers))
    table += group
    for width in widths:
        group += nodes.colspec(colwidth=width)
    head = nodes.thead()
    head += nodes.row("", *(_cell(h) for h in headers))
    group += head
    body = nodes.tbody()
    for cells in rows:
        body += nodes.row("", *(_cell(c) for c in cells))
    group += body
    return table


def _reference(directive, label, text):
    """A link to a label of the site (a flag's or a counter's), resolved by Sphinx like any other."""
    from sphinx.addnodes import pending_xref
    ref = pending_xref("", refdomain="std", reftype="ref", reftarget=label, refexplicit=True, refwarn=True)
    ref += nodes.literal(text, text)
    return ref


def _section(directive, label, title):
    section = nodes.section(ids=[label], names=[label])
    section += nodes.title(title, "", *_inline(title))
    directive.state.document.note_explicit_target(section)
    return section


def counter_codes():
    """{counter title: [(flag title, code), ...]} from the flag table: the codes that add to each counter."""
    codes = {}
    for flag in _memory_qc.flag_table():
        for code, _token, _words, counter, _limit in flag["codes"]:
            if counter:
                codes.setdefault(counter, []).append((flag["title"], code))
    return codes


class FlagTable(SphinxDirective):
    """A section per flag of the record line, in the order of the line."""

    def run(self):
        sections = []
        for flag in _memory_qc.flag_table():
            title = flag["title"]
            section = _section(self, f"flag-{title}", f"`{title}`: {flag['test']}")
            tested, *removed = flag["quantities"]
            speaks = f"Tests `{tested}`." if not removed else \
                f"Speaks for `{tested}`; the flag filter removes {', '.join(f'`{q}`' for q in removed)} with it."
            if title in ("gflg", "dflg"):
                speaks = f"Says how `{tested}` was corrected; `{removed[0]}` holds the correction added."
            section += nodes.paragraph("", "", *_inline(speaks))
            rows = []
            for code, token, words, counter, limit in flag["codes"]:
                rows.append([f"`{code}`", words,
                             _reference(self, f"counter-{counter}", counter) if counter else "",
                             f"`{limit}`" if limit else "", f"`{token}`"])
            section += _table(["code", "meaning", "counted in", "limit (long record)", "netCDF flag meaning"],
                              rows, [6, 30, 12, 16, 36])
            sections.append(section)
        return sections


class CounterTable(SphinxDirective):
    """Every counter of the summary row, in its order."""

    def run(self):
        codes = counter_codes()
        rows = []
        for title, _width, kind, meaning in _memory_qc.counter_table():
            target = nodes.target("", "", ids=[f"counter-{title}"], names=[f"counter-{title}"])
            self.state.document.note_explicit_target(target)
            set_by = []
            for flag, code in codes.get(title, []):
                if set_by:
                    set_by.append(nodes.Text(", "))
                set_by += [_reference(self, f"flag-{flag}", flag), nodes.Text(f" = {code}")]
            rows.append([[target, nodes.literal(title, title)], kind, meaning, set_by])
        return [_table(["counter", "kind", "what it counts", "flag codes that add to it"], rows, [10, 18, 40, 32])]


def setup(app):
    app.add_directive("flag-table", FlagTable)
    app.add_directive("counter-table", CounterTable)
    return {"parallel_read_safe": True, "parallel_write_safe": True}
