"""examples/slurm on a real SLURM cluster (one node, started here): the README's commands run as they stand, a task
cancelled while it runs, its re-submission, and the results compared with the local batch."""

import re
import shutil
import textwrap

from conftest import BUILD, SOURCE, Results, make_network, wait_for
from slurm_cluster import install_programs

EXAMPLE = SOURCE / "examples" / "slurm"
HELD = "station03"  # its task is cancelled while it runs


def readme_commands():
    """The command blocks of the example's README (lines indented as code), by their first word."""
    blocks, block = {}, []
    for line in (EXAMPLE / "README.md").read_text().splitlines() + [""]:
        if line.startswith("    ") and line.strip():
            block.append(line)
        elif block:
            text = textwrap.dedent("\n".join(block)) + "\n"
            blocks.setdefault(text.split()[0], text)
            block = []
    return blocks


def held_skyflag(folder, skyflag):
    """The real skyflag, except in the directory named in folder/hold: there it notes its start in
    folder/hold.started and waits to be cancelled. Returns the path of folder/hold."""
    hold = folder / "hold"
    program = folder / "skyflag"
    program.unlink()
    program.write_text(f"#!/bin/sh\nif [ -s '{hold}' ] && [ . -ef \"$(cat '{hold}')\" ]; then\n"
                       f"    : >'{hold}.started'\n    exec sleep 600\nfi\nexec '{skyflag}' \"$@\"\n")
    program.chmod(0o755)
    return hold


def test_job_array_with_a_task_cancelled_then_submitted_again(slurm, skyflag, local_batch, tmp_path):
    commands = readme_commands()
    work = tmp_path / "work"
    work.mkdir()
    shutil.copy(EXAMPLE / "skyflag-array.sbatch", work)
    directories = make_network(tmp_path / "stations", skyflag)
    hold = held_skyflag(install_programs(tmp_path / "bin", BUILD, skyflag), skyflag)
    hold.write_text(str(tmp_path / "stations" / HELD))
    environment = {"PATH": f"{tmp_path / 'bin'}:{slurm.environment['PATH']}"}

    def run(command, status=0):
        done = slurm.run(command, cwd=work, env=environment, check=False)
        assert done.returncode == status, done.stdout + done.stderr
        return done.stdout

    def submit(command):
        job = re.fullmatch(r"Submitted batch job (\d+)\n", run(command))
        assert job, command
        return job.group(1)

    run(commands["ls"].replace("/data/stations", str(tmp_path / "stations")))
    listed = (work / "directories.txt").read_text().splitlines()
    job = submit(commands["sbatch"])
    wait_for(lambda: hold.with_name("hold.started").exists(), f"the task of {HELD}")
    task = listed.index(f"{tmp_path / 'stations' / HELD}/") + 1
    run(["scancel", f"{job}_{task}"])
    wait_for(lambda: not slurm.queued(), "the end of the job array")

    run(commands["mapfile"], status=1)
    summary = work / "summary"
    first = Results(directories, summary)
    assert first.failed == [["broken", "exit 2", "skyflag: error 1 (cannot open file) in data/slv16999.dat"],
                            [HELD, "not finished", "no exit status in skyflag.log"]]
    assert first.hosts == {directory.name: "" if directory.name == HELD else "node1" for directory in directories}

    hold.unlink()
    run(commands["awk"].split("\n", 1)[0])
    assert (work / "again.txt").read_text().splitlines() == [str(tmp_path / "stations" / name)
                                                             for name in ("broken", HELD)]
    submit(commands["awk"].split("\n", 1)[1])
    wait_for(lambda: not slurm.queued(), "the end of the second job array")
    run(commands["mapfile"], status=1)
    results = Results(directories, summary)
    results.assert_same(local_batch)
    assert set(results.hosts.values()) == {"node1"}
