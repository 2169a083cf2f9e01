"""A one-node SLURM cluster on this machine: munged, slurmctld and slurmd from Debian's packages, configured by
examples/slurm/slurm.conf (its @...@ words replaced), every daemon on the loopback address with its state, logs and
sockets under one folder."""

import os
import shutil
import socket
import subprocess
from dataclasses import dataclass
from pathlib import Path

from daemons import Unavailable, free_port

SOURCE = Path(__file__).resolve().parents[2]
TEMPLATE = SOURCE / "examples" / "slurm" / "slurm.conf"
NODE = "node1"  # the node's name in the template
SOCKET_PATH_BYTES = 107  # the longest path of a Unix domain socket
PROGRAMS = {"munged": "munge", "mungekey": "munge", "slurmctld": "slurmctld", "slurmd": "slurmd",
            "sbatch": "slurm-client", "squeue": "slurm-client", "scancel": "slurm-client", "sinfo": "slurm-client"}


@dataclass(frozen=True)
class SlurmCluster:
    folder: Path
    environment: dict  # of the client commands and the jobs they submit: SLURM_CONF and the daemons' mark

    def run(self, command, *, cwd=None, env=None, check=True):
        """A client command (sbatch, squeue, ...) or a bash command line, run against this cluster."""
        shell = isinstance(command, str)
        return subprocess.run(["bash", "-c", command] if shell else command, cwd=cwd, env={**self.environment,
                              **(env or {})}, stdin=subprocess.DEVNULL, capture_output=True, text=True, check=check)

    def queued(self):
        """The ids of the jobs and array tasks still pending or running."""
        return self.run(["squeue", "--noheader", "--format=%i"]).stdout.split()


def configuration(folder, control_port, node_port, cpus):
    """The template with its words replaced, as a user replaces them."""
    text = TEMPLATE.read_text()
    for word, value in {"@FOLDER@": folder, "@CONTROL_PORT@": control_port, "@NODE_PORT@": node_port,
                        "@CPUS@": cpus}.items():
        text = text.replace(word, str(value))
    return text


def _check_programs():
    for program, package in PROGRAMS.items():
        if shutil.which(program) is None and not os.access(f"/usr/sbin/{program}", os.X_OK):
            raise Unavailable(f"no {program}: Debian package {package} (tools/install-deps cluster)")
    if os.geteuid() != 0:
        raise Unavailable("the one-node cluster's slurmd runs as root (it starts the jobs as their users), and this "
                          "user is not root")


def _listening(port):
    try:
        with socket.create_connection(("127.0.0.1", port), timeout=1):
            return True
    except OSError:
        return False


def start_slurm(daemons, folder, cpus):
    """Starts munged, slurmctld and slurmd with their files under folder and waits until the node takes jobs."""
    _check_programs()
    folder = Path(folder)
    daemons.own(folder)  # the job steps hold slurmd's log open
    for name in ("state", "spool"):
        (folder / name).mkdir(parents=True, exist_ok=True)
    key = folder / "munge.key"
    subprocess.run(["mungekey", "--create", f"--keyfile={key}"], check=True, stdin=subprocess.DEVNULL)
    socket_path = folder / "munge.socket"
    if len(os.fsencode(socket_path)) > SOCKET_PATH_BYTES:
        raise Unavailable(f"the path of the munge socket {socket_path} is longer than a socket's "
                          f"{SOCKET_PATH_BYTES} bytes: give pytest a shorter --basetemp")
    # --force: the socket's folder is open to its owner only (a test's folder), which munged warns about.
    daemons.start("munged", ["munged", "--foreground", "--force", f"--key-file={key}", f"--socket={socket_path}",
                             f"--pid-file={folder}/munged.pid", f"--log-file={folder}/munged.log",
                             f"--seed-file={folder}/munged.seed"], ready=socket_path.exists)
    control_port, node_port = free_port(), free_port()
    conf = folder / "slurm.conf"
    conf.write_text(configuration(folder, control_port, node_port, cpus))
    environment = daemons.environment(SLURM_CONF=str(conf))
    daemons.start("slurmctld", ["slurmctld", "-D", "-f", str(conf)], env=environment,
                  ready=lambda: _listening(control_port))
    cluster = SlurmCluster(folder, environment)
    daemons.start("slurmd", ["slurmd", "-D", "-f", str(conf), "-N", NODE], env=environment,
                  ready=lambda: cluster.run(["sinfo", "--noheader", "--format=%t"], check=False).stdout.strip()
                  == "idle")
    return cluster


def install_programs(folder, build, skyflag):
    """folder/skyflag and folder/skyflag-batch, as installed on a cluster's nodes: the job-array script runs the
    skyflag-batch on the PATH, which runs the skyflag beside it. skyflag-batch imports the package of the build tree."""
    folder.mkdir()
    (folder / "skyflag").symlink_to(skyflag)
    launcher = folder / "skyflag-batch"
    launcher.write_text(f"#!/usr/bin/python3\nimport sys\nsys.dont_write_bytecode = True\n"
                        f"sys.path.insert(0, '{build}/python')\nfrom skyflag.batch.cli import main\n"
                        f"sys.exit(main(programs_folder='{folder}'))\n")
    launcher.chmod(0o755)
    return folder
