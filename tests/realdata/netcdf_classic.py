"""Reader of netCDF classic files (the CDF-1 and CDF-2 formats): dimensions, attributes and variables, read with
the standard library and numpy only, so that the suite parses a file without the library the import uses."""

import struct

import numpy as np

ABSENT, DIMENSION, VARIABLE, ATTRIBUTE = 0, 10, 11, 12
TYPES = {1: ">i1", 2: "S1", 3: ">i2", 4: ">i4", 5: ">f4", 6: ">f8"}


class NotClassicNetcdf(ValueError):
    """The file is not a netCDF classic file, or its header is cut short."""


class Variable:
    def __init__(self, name, dimensions, attributes, dtype, vsize, begin):
        self.name, self.dimensions, self.attributes = name, dimensions, attributes
        self.dtype, self.vsize, self.begin = np.dtype(dtype), vsize, begin


class ClassicFile:
    """The header of a netCDF classic file; values() reads one variable's data."""

    def __init__(self, path):
        with open(path, "rb") as stream:
            self._data = stream.read()
        if self._data[:3] != b"CDF" or self._data[3] not in (1, 2):
            raise NotClassicNetcdf(f"{path}: not a netCDF classic file")
        self._offset_size = 4 if self._data[3] == 1 else 8
        self._at = 4
        self.records = self._int()
        self.dimensions = [(name, length) for name, length in self._list(DIMENSION, self._dimension)]
        self.attributes = dict(self._list(ATTRIBUTE, self._attribute))
        self.variables = {v.name: v for v in self._list(VARIABLE, self._variable)}
        record_variables = [v for v in self.variables.values() if self._is_record(v)]
        self._record_size = sum(v.vsize for v in record_variables)
        if len(record_variables) == 1:  # a lone record variable is not padded
            only = record_variables[0]
            self._record_size = only.dtype.itemsize * int(np.prod(self._shape(only)[1:], dtype=np.int64))

    def values(self, name):
        """The data of a variable as a numpy array of its shape (records first for a record variable)."""
        variable = self.variables[name]
        shape = self._shape(variable)
        if not self._is_record(variable):
            count = int(np.prod(shape, dtype=np.int64))
            return np.frombuffer(self._data, variable.dtype, count, variable.begin).reshape(shape)
        per_record = int(np.prod(shape[1:], dtype=np.int64))
        rows = [np.frombuffer(self._data, variable.dtype, per_record, variable.begin + r * self._record_size)
                for r in range(self.records)]
        return np.array(rows).reshape(shape)

    def _is_record(self, variable):
        return bool(variable.dimensions) and self.dimensions[variable.dimensions[0]][1] == 0

    def _shape(self, variable):
        lengths = [self.dimensions[d][1] for d in variable.dimensions]
        if self._is_record(variable):
            lengths[0] = self.records
        return tuple(lengths)

    def _take(self, size):
        if self._at + size > len(self._data):
            raise NotClassicNetcdf("netCDF header cut short")
        chunk = self._data[self._at:self._at + size]
        self._at += size
        return chunk

    def _int(self):
        return struct.unpack(">i", self._take(4))[0]

    def _offset(self):
        return struct.unpack(">i" if self._offset_size == 4 else ">q", self._take(self._offset_size))[0]

    def _padded(self, size):
        chunk = self._take(size)
        self._take(-size % 4)
        return chunk

    def _name(self):
        return self._padded(self._int()).decode("utf-8")

    def _list(self, tag, item):
        found, count = self._int(), self._int()
        if found == ABSENT:
            return []
        if found != tag:
            raise NotClassicNetcdf(f"netCDF header: list tag {found}, expected {tag}")
        return [item() for _ in range(count)]

    def _dimension(self):
        return self._name(), self._int()

    def _attribute(self):
        name, kind, count = self._name(), self._int(), self._int()
        dtype = np.dtype(TYPES[kind])
        raw = self._padded(count * dtype.itemsize)
        if kind == 2:
            return name, raw.decode("latin-1").rstrip("\0")
        return name, np.frombuffer(raw, dtype)

    def _variable(self):
        name = self._name()
        dimensions = [self._int() for _ in range(self._int())]
        attributes = dict(self._list(ATTRIBUTE, self._attribute))
        kind, vsize, begin = self._int(), self._int(), self._offset()
        return Variable(name, dimensions, attributes, TYPES[kind], vsize, begin)
