"""skyflag over many working directories through GNU parallel, and the combined results of such a batch."""
