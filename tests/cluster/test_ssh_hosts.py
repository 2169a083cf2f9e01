"""skyflag-batch --hosts through real ssh: two hosts, each an sshd of its own, compared with the local batch."""

import subprocess

from conftest import BATCH, Results, make_network, wait_for


def skyflag_waiting_for_go(folder, skyflag):
    """A skyflag that notes each start in folder/started and waits for folder/go before it runs the real one, so that
    the test can act while the first jobs of both hosts are running."""
    program = folder / "held-skyflag"
    program.write_text(f"#!/bin/sh\necho \"$PWD\" >>'{folder}/started'\n"
                       f"while [ ! -e '{folder}/go' ]; do sleep 0.05; done\nexec '{skyflag}' \"$@\"\n")
    program.chmod(0o755)
    return program


def logging_ssh(folder, ssh):
    """The ssh command of the hosts, noting each connection's host and exit status in folder/attempts: GNU parallel
    shows no output of an attempt it retried, and its job log only a job's last attempt."""
    program = folder / "logging-ssh"
    program.write_text(f"#!/bin/sh\n{ssh} \"$@\"\nstatus=$?\necho \"$1 $status\" >>'{folder}/attempts'\n"
                       "exit $status\n")
    program.chmod(0o755)
    return program


def started_runs(folder):
    try:
        return (folder / "started").read_text().splitlines()
    except FileNotFoundError:
        return []


def test_a_host_refusing_connections_mid_batch_leaves_its_jobs_to_the_other(ssh_hosts, daemons, skyflag,
                                                                             local_batch, tmp_path):
    directories = make_network(tmp_path / "network", skyflag)
    program = skyflag_waiting_for_go(tmp_path, skyflag)
    summary = tmp_path / "summary"
    ssh = logging_ssh(tmp_path, ssh_hosts.ssh)
    batch = subprocess.Popen([str(BATCH), "--hosts", str(ssh_hosts.hosts_file), "--ssh", str(ssh), "-j", "1",
                              "--skyflag", str(program), "-o", str(summary), *map(str, directories)],
                             stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True,
                             env=daemons.environment())  # what it starts is ended with the daemons
    try:
        # One job at a time on each host: both hosts' first jobs are running when two runs have started.
        wait_for(lambda: len(started_runs(tmp_path)) == 2, "the first job of each host")
        ssh_hosts.daemons["south"].stop()  # south's running session goes on; new connections are refused
        (tmp_path / "go").touch()
        output, errors = batch.communicate(timeout=600)
    finally:
        batch.kill()
    assert batch.returncode == 1, errors  # the broken station
    assert output.startswith("skyflag-batch: 7 of 8 directories ended with 0")
    # GNU parallel did try south again: refused (ssh's 255), that job went to north.
    attempts = (tmp_path / "attempts").read_text().splitlines()
    assert attempts.count("south 0") == 1 and "south 255" in attempts
    assert set(attempts) == {"north 0", "south 0", "south 255"}

    results = Results(directories, summary)
    results.assert_same(local_batch)
    # The network table says where each run ran, as GNU parallel's job log does: the job of the run started on
    # south before it refused ran there, every later one on north.
    jobs = [line.split("\t") for line in (summary / "skyflag-batch.joblog").read_text().splitlines()[1:]]
    paths = {str(directory): directory.name for directory in directories}
    assert results.hosts == {paths[word]: host for _, host, *_, command in jobs for word in command.split()
                             if word in paths}
    assert sorted(results.hosts[directory.split("/")[-1]] for directory in started_runs(tmp_path)[:2]) == [
        "north", "south"]
    assert [host for _, host, *_ in jobs].count("south") == 1
    assert {exit_value for *_, exit_value, _, _ in jobs} == {"0"}
    for name, host in results.hosts.items():
        assert (tmp_path / "network" / name / "skyflag.log").read_text().endswith(f" on {host} ----\n")
