"""Site limits fitted to a station's own record, from the long records of its finished runs."""
