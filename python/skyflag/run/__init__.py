"""A finished skyflag run read from its working directory: the settings of the last run (its echo log), the output
files it wrote (and those an earlier run left), and its records merged from those files, each record once, read a
span of days at a time. The report, the netCDF export, the fit and the findings read runs through it."""
