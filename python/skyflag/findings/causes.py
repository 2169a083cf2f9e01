"""The cause of an episode: of the rules that hold for it (rules.py) and the patterns that explain it (clock,
calibration, shading), the first in PRECEDENCE, with a second cause where another holds too; `unknown` where none
does. The names are fixed, for other tools to read."""

from .rules import RULES, Cause

CAUSES = ("night-offset", "tracker", "shading", "dome", "clock", "calibration", "outage", "spike", "pyrgeometer",
          "unknown")
# The more specific evidence first: an episode of the sun down that is an offset is not sought further; missing
# values explain the values around them; a recurring place in the sky outweighs the tracker's rule, which a shaded
# pyrheliometer meets as well. A spike, a few minutes only, is too short for the rules of an episode's own minutes
# (a cloud's edge meets the tracker's), but a pattern over days explains it.
PRECEDENCE = ("night-offset", "outage", "pyrgeometer", "shading", "dome", "tracker", "calibration", "clock", "spike")
SPIKE_PRECEDENCE = ("night-offset", "outage", "shading", "calibration", "clock", "spike", "pyrgeometer", "dome",
                    "tracker")
UNKNOWN = Cause("unknown", "none of the rules of the causes holds")


def causes_of(episode, measured, patterns):
    """(first cause, second cause or None, the pattern of the first cause or None)."""
    held = [cause for rule in RULES if (cause := rule(episode, measured)) is not None]
    explaining = {}
    for pattern in patterns:
        if pattern.cause not in explaining and pattern.explains(episode):
            explaining[pattern.cause] = pattern
    held += [Cause(p.cause, p.evidence) for p in explaining.values()]
    order = SPIKE_PRECEDENCE if any(cause.name == "spike" for cause in held) else PRECEDENCE
    held.sort(key=lambda cause: order.index(cause.name))
    if not held:
        return UNKNOWN, None, None
    return held[0], (held[1] if len(held) > 1 else None), explaining.get(held[0].name)
