"""The cause of an episode: of the rules that hold for it (rules.py) and the patterns that explain it (clock,
calibration, shading), the first in PRECEDENCE, with a second cause where another holds too; `unknown` where none
does. The names are fixed, for other tools to read."""

from .rules import RULES, Cause

CAUSES = ("night-offset", "tracker", "shading", "dome", "clock", "calibration", "outage", "spike", "pyrgeometer",
          "unknown")
# The more specific evidence first: an episode of the sun down that is an offset is not sought further; missing
# values explain the values around them; a spike is too short for the rules of longer causes; a recurring place in
# the sky outweighs the tracker's rule, which a shaded pyrheliometer meets as well.
PRECEDENCE = ("night-offset", "outage", "spike", "pyrgeometer", "shading", "dome", "tracker", "calibration", "clock")
UNKNOWN = Cause("unknown", "none of the rules of the causes holds")


def causes_of(episode, measured, patterns):
    """(first cause, second cause or None, the pattern of the first cause or None)."""
    held = [cause for rule in RULES if (cause := rule(episode, measured)) is not None]
    explaining = {}
    for pattern in patterns:
        if pattern.cause not in explaining and pattern.explains(episode):
            explaining[pattern.cause] = pattern
    held += [Cause(p.cause, p.evidence) for p in explaining.values()]
    held.sort(key=lambda cause: PRECEDENCE.index(cause.name))
    if not held:
        return UNKNOWN, None, None
    return held[0], (held[1] if len(held) > 1 else None), explaining.get(held[0].name)
