"""What every Python command shares: a reader of standard output that stops early (| head) ends the command
quietly, with the status a shell shows for SIGPIPE, and never with a traceback."""

import os
import subprocess
import sys

LONG_OUTPUT = """
import sys
from skyflag.command import Command
def main(argv):
    for number in range(200000):
        print(f"line {number}")
    return 0
sys.exit(Command("skyflag-example", 64).run(main))
"""


def test_a_reader_that_stops_reading_ends_the_command_quietly():
    command = subprocess.Popen([sys.executable, "-c", LONG_OUTPUT], stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                               env=dict(os.environ))
    assert command.stdout.readline() == b"line 0\n"
    command.stdout.close()  # as head does after its first line
    errors = command.stderr.read()
    assert command.wait(timeout=60) == 141
    assert errors == b""
