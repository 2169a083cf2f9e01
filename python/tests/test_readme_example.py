"""The worked example of the README's "From Python" section, run as it is written, from a copy of the example."""

import re
import shutil
import subprocess
import sys

import xarray as xr

from conftest import SOURCE


def test_readme_example_runs_as_written(tmp_path):
    readme = (SOURCE / "README.md").read_text()
    section = readme[readme.index("## From Python"):]
    code = re.search(r"```python\n(.*?)```", section, re.S).group(1)
    shutil.copytree(SOURCE / "examples" / "alamosa", tmp_path / "examples" / "alamosa")
    done = subprocess.run([sys.executable, "-c", code], cwd=tmp_path, capture_output=True, text=True, timeout=300)
    assert done.returncode == 0, done.stderr
    assert "totn    1440" in done.stdout
    assert (tmp_path / "alamosa-gsw.png").stat().st_size > 10000
    with xr.open_dataset(tmp_path / "alamosa.nc") as dataset:
        assert dataset.sizes["time"] == 1440 and int((dataset.qc1 == 3).sum()) > 0
