"""Hosts reached through real ssh: one sshd of openssh-server per host name, each on a free port of the loopback
address, with a host key and a user key made for them, and the ssh configuration and GNU parallel sshlogin file that
name them. Every host is this machine, reached as the user who starts them."""

import getpass
import os
import shutil
import socket
import subprocess
from dataclasses import dataclass
from pathlib import Path

from daemons import Unavailable, free_port

SSHD = "/usr/sbin/sshd"  # sshd must be started by its absolute path
# The privilege-separation directory sshd started as root needs; Debian's openssh-server makes it when its service
# starts (never here: the tests start their own sshd).
PRIVILEGE_SEPARATION = Path("/run/sshd")


@dataclass(frozen=True)
class SshHosts:
    hosts_file: Path  # the sshlogin file: one host name per line
    ssh: str  # the command that reaches them (GNU parallel's --ssh)
    daemons: dict  # host name: its sshd (a daemons.Daemon)


def _accepts(port):
    try:
        with socket.create_connection(("127.0.0.1", port), timeout=1):
            return True
    except OSError:
        return False


def _check_programs():
    if not os.access(SSHD, os.X_OK):
        raise Unavailable(f"no {SSHD}: Debian package openssh-server (tools/install-deps cluster)")
    if shutil.which("ssh") is None or shutil.which("ssh-keygen") is None:
        raise Unavailable("no ssh or ssh-keygen: Debian package openssh-client (tools/install-deps cluster)")
    if os.geteuid() == 0 and not PRIVILEGE_SEPARATION.is_dir():
        PRIVILEGE_SEPARATION.mkdir(mode=0o755)


def _key(path):
    subprocess.run(["ssh-keygen", "-q", "-t", "ed25519", "-N", "", "-C", "skyflag-test", "-f", str(path)],
                   check=True, stdin=subprocess.DEVNULL)
    return path


def start_ssh_hosts(daemons, folder, names):
    """Starts an sshd for each host name under folder; returns the SshHosts."""
    _check_programs()
    folder = Path(folder)
    folder.mkdir(parents=True, exist_ok=True)
    host_key, user_key = _key(folder / "host_key"), _key(folder / "user_key")
    shutil.copy(folder / "user_key.pub", folder / "authorized_keys")
    user = getpass.getuser()
    host_public_key = (folder / "host_key.pub").read_text().split()[:2]
    ssh_config, known_hosts, started = [], [], {}
    for name in names:
        port = free_port()
        config = folder / f"sshd-{name}.conf"
        config.write_text("\n".join([
            "ListenAddress 127.0.0.1", f"Port {port}", f"HostKey {host_key}", f"PidFile {folder}/sshd-{name}.pid",
            f"AuthorizedKeysFile {folder}/authorized_keys", f"AllowUsers {user}", "PermitRootLogin prohibit-password",
            "PasswordAuthentication no", "KbdInteractiveAuthentication no", "UsePAM no",
            "StrictModes no",  # the keys lie in the test's folder, not in a home directory
            f"SetEnv {daemons.mark_variable()}",  # the sessions' commands carry the daemons' mark
        ]) + "\n")
        started[name] = daemons.start(f"sshd-{name}", [SSHD, "-D", "-e", "-f", str(config)],
                                      ready=lambda port=port: _accepts(port))
        ssh_config += [f"Host {name}", "  HostName 127.0.0.1", f"  Port {port}", f"  User {user}",
                       f"  IdentityFile {user_key}", "  IdentitiesOnly yes",
                       f"  UserKnownHostsFile {folder}/known_hosts", "  StrictHostKeyChecking yes", "  BatchMode yes",
                       "  ConnectTimeout 20", "  LogLevel ERROR"]
        known_hosts.append(f"[127.0.0.1]:{port} {' '.join(host_public_key)}")
    (folder / "ssh_config").write_text("\n".join(ssh_config) + "\n")
    (folder / "known_hosts").write_text("\n".join(known_hosts) + "\n")
    hosts_file = folder / "hosts"
    hosts_file.write_text("".join(f"{name}\n" for name in names))
    return SshHosts(hosts_file, f"ssh -F {folder}/ssh_config", started)
