"""Numbers written for people: shares as percentages that never round a part up to the whole or down to none."""


def percent(part, whole):
    """part of whole as a percentage, e.g. "99.9%", "<0.1%", ">99.9%", "100%"; "0%" only for none at all."""
    if whole <= 0 or part <= 0:
        return "0%"
    if part >= whole:
        return "100%"
    share = 100.0 * part / whole
    if share < 0.1:
        return "<0.1%"
    if share > 99.9:
        return ">99.9%"
    return f"{share:.3g}%" if share < 99.5 else f"{share:.1f}%"
