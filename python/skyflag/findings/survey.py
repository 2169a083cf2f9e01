"""The findings of a run, gathered span by span (a month at a time from a run's files, or a skyflag.qc result at
once) so that memory holds only the episodes, a few numbers per day and the span being read, then put together: the
episodes joined across spans, the patterns over days found, each episode given its cause, the episodes a cause
groups turned into one finding, the outages added, and all ranked."""

import numpy as np

from .calibration import CalibrationRule
from .causes import causes_of
from .clock import ClockRule
from .episodes import episodes_of, join
from .finding import of_episodes, of_outage, of_pattern
from .outages import OutageRule
from .patterns import longitude_shift, solar_day
from .ranking import ranked
from .rules import night_offsets_evidence
from .shading import ShadingRule
from .solar_days import SolarDays


# Causes of an event that several tests see at once (the tracker losing the sun fails the direct's limits, the
# comparison of the global with the sum and the tracker test together), or that passing clouds hide for a while:
# its episodes at most CHAIN_GAP minutes apart are one finding.
CHAINED = ("tracker", "outage", "dome", "pyrgeometer")
CHAIN_GAP = 60


class Survey:
    def __init__(self, settings=None):
        self.settings = settings
        self._episodes = []
        self._days = SolarDays(settings)
        self._day_rules = [ClockRule(), CalibrationRule()] + ([ShadingRule()] if settings is not None else [])
        self._outages = OutageRule(settings)

    def add(self, span):
        """Takes the next span of Minutes (later than those before)."""
        self._episodes += episodes_of(span)
        self._outages.add(span)
        for day, minutes in self._days.add(span):
            self._add_day(day, minutes)

    def _add_day(self, day, minutes):
        for rule in self._day_rules:
            rule.add_day(day, minutes)

    def findings(self):
        """The Findings, ranked."""
        for day, minutes in self._days.finish():
            self._add_day(day, minutes)
        patterns = [p for rule in self._day_rules for p in rule.patterns()]
        measured = self._outages.measured
        shift = longitude_shift(self.settings)
        offsets, explained, chains = {}, {id(p): [] for p in patterns}, []
        for episode in join(self._episodes):
            cause, second, pattern = causes_of(episode, measured, patterns)
            if cause.name == "night-offset":
                day = np.datetime64(int(solar_day([episode.first], shift)[0]), "D")
                offsets.setdefault((episode.quantity, str(day)[:7]), []).append(episode)
            elif pattern is not None:
                explained[id(pattern)].append(episode)
            else:
                chains.append(([episode], cause, second))
        findings = [of_episodes(episodes, "night-offset", night_offsets_evidence(quantity, episodes, shift))
                    for (quantity, _), episodes in offsets.items()]
        findings += [of_episodes(episodes, cause.name, cause.evidence, second and second.name)
                     for episodes, cause, second in _chained(chains)]
        findings += [of_pattern(p, explained[id(p)]) for p in patterns]
        findings += [of_outage(o) for o in self._outages.outages()]
        return ranked(findings)


def _chained(singles):
    """The episodes of one event as one finding: episodes whose cause is one of CHAINED, overlapping or at most
    CHAIN_GAP minutes apart, joined; the evidence and second cause of the longest kept."""
    chains = []
    for episodes, cause, second in sorted(singles, key=lambda s: s[0][0].first):
        held = next((c for c in reversed(chains) if c[1].name == cause.name and cause.name in CHAINED
                     and episodes[0].first <= max(e.last for e in c[0]) + CHAIN_GAP), None)
        if held is None:
            chains.append((list(episodes), cause, second))
            continue
        held[0].extend(episodes)
        if episodes[0].minutes > max(e.minutes for e in held[0][:-1]):
            chains[chains.index(held)] = (held[0], cause, second)
    return chains
