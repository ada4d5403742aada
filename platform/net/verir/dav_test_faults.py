#!/usr/bin/python3
"""The WebDAV test server's misbehaviour on purpose, as an Apache rewrite
map program: Apache writes the method of each request that a switch names,
one a line, and reads back "refuse" (answered 403 Forbidden) or "go".

A method may carry ":N" to act on its N-th use only, counted over every
connection: --refuse refuses it; --stall leaves it unanswered for
--stall-seconds (longer than the client waits) and then refuses it, so it is
never carried out; --kill ends the server at once by SIGKILL, with every
process it started, before doing it. Apache asks the map one request at a
time, so requests that a switch names wait behind a stalled one; others go on.
"""
import argparse
import os
import signal
import sys
import time

from fault_switch import Switch



def children_of(parent):
    found = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open("/proc/%s/stat" % entry) as stat:
                fields = stat.read().rsplit(")", 1)[1].split()
        except OSError:
            continue
        if int(fields[1]) == parent:
            found.append(int(entry))
    return found


def kill_server():
    # The map program is a child of Apache's parent process.
    server = os.getppid()
    doomed = [server]
    for pid in doomed:
        doomed.extend(child for child in children_of(pid) if child != os.getpid())
    for pid in doomed:
        try:
            os.kill(pid, signal.SIGKILL)
        except OSError:
            pass
    os.kill(os.getpid(), signal.SIGKILL)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--refuse", default="")
    parser.add_argument("--stall", default="")
    parser.add_argument("--kill", default="")
    parser.add_argument("--stall-seconds", type=float, default=5)
    args = parser.parse_args()
    refuse, stall, kill = Switch(args.refuse), Switch(args.stall), Switch(args.kill)
    for line in sys.stdin:
        method = line.strip().upper()
        if kill.hits(method):
            kill_server()
        answer = "go"
        if stall.hits(method):
            time.sleep(args.stall_seconds)
            answer = "refuse"
        if refuse.hits(method):
            answer = "refuse"
        sys.stdout.write(answer + "\n")
        sys.stdout.flush()


if __name__ == "__main__":
    main()
