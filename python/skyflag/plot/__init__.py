"""QC plots of a skyflag run, drawn from the files the run writes."""
