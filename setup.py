"""The compiled module skyflag._memory_qc built by the project's CMake build (only that target, without tests and
benchmarks), for pip install from the source tree; everything else is in pyproject.toml.

Nothing is written into the source tree: the build (setuptools' build/ with the CMake build in it) and the package's
metadata (skyflag.egg-info) go to a temporary folder, removed when setup.py ends; pip has the wheel by then."""

import atexit
import os
import pathlib
import re
import shutil
import subprocess
import sys
import tempfile

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

SOURCE = pathlib.Path(__file__).resolve().parent


def project_version():
    text = (SOURCE / "CMakeLists.txt").read_text()
    return re.search(r"project\(skyflag VERSION ([0-9.]+)", text).group(1)


class CMakeBuild(build_ext):
    def build_extension(self, extension):
        build = pathlib.Path(self.build_temp).resolve() / "cmake"
        subprocess.run(["cmake", "-S", str(SOURCE), "-B", str(build), "-DCMAKE_BUILD_TYPE=Release",
                        "-DBUILD_TESTING=OFF", "-DSKYFLAG_BENCH=OFF", f"-DPython3_EXECUTABLE={sys.executable}"],
                       check=True)
        jobs = os.environ.get("CMAKE_BUILD_PARALLEL_LEVEL", "2")
        subprocess.run(["cmake", "--build", str(build), "--target", "skyflag_python_memory_qc", "-j", jobs], check=True)
        built = next((build / "python" / "skyflag").glob("_memory_qc*.so"))
        target = pathlib.Path(self.get_ext_fullpath(extension.name))
        target.parent.mkdir(parents=True, exist_ok=True)
        shutil.copyfile(built, target)


SCRATCH = tempfile.mkdtemp(prefix="skyflag-pip-")
atexit.register(shutil.rmtree, SCRATCH, ignore_errors=True)

setup(version=project_version(), ext_modules=[Extension("skyflag._memory_qc", sources=[])],
      cmdclass={"build_ext": CMakeBuild},
      options={"build": {"build_base": os.path.join(SCRATCH, "build")}, "egg_info": {"egg_base": SCRATCH}})
