#!/usr/bin/python3
"""A throw-away FTP server for the channel tests and benchmark.

Serves --root for one user on a free loopback port and prints "PORT <n>"
once it listens. --listing dos answers LIST in the DOS style, --charset
speaks another character set on the control and listing channels, and
--stall greeting|<COMMAND> makes the server go silent there on purpose.
--masquerade names another host in passive replies (and refuses EPSV, which
names none); --local-times lists times in the zone of TZ instead of UTC.
--port listens on that port (so a stopped server can come back where it was);
--stall-mark names a file made when the server goes silent on a command.
A command may carry ":N" to act on its N-th use only (counted over every
connection): --stall goes silent there, --refuse answers 550, --kill makes
the server end at once by SIGKILL, before doing it. --throttle caps data
transfers at that many bytes a second, both ways.
"""
import argparse
import os
import signal
import stat
import sys
import time

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.filesystems import AbstractedFS
from pyftpdlib.handlers import FTPHandler, ThrottledDTPHandler
from pyftpdlib.servers import FTPServer


class DosListingFS(AbstractedFS):
    def format_list(self, basedir, listing, ignore_err=True):
        for name in listing:
            try:
                st = self.lstat(os.path.join(basedir, name))
            except OSError:
                continue
            stamp = time.strftime("%m-%d-%y  %I:%M%p", time.gmtime(st.st_mtime))
            size = "<DIR>         " if stat.S_ISDIR(st.st_mode) else "%14d" % st.st_size
            line = "%s       %s %s\r\n" % (stamp, size, name)
            yield line.encode(self.cmd_channel.charset, "replace")


class UnixListingFS(AbstractedFS):
    def format_list(self, basedir, listing, ignore_err=True):
        for line in AbstractedFS.format_list(self, basedir, listing, ignore_err):
            yield line.decode("utf8").encode(self.cmd_channel.charset, "replace")


class Switch:
    """One command, or its N-th use only ("RNFR:2")."""

    def __init__(self, text):
        name, _, nth = text.partition(":")
        self.command = name.upper()
        self.nth = int(nth) if nth else 0
        self.seen = 0

    def hits(self, cmd):
        if not self.command or cmd != self.command:
            return False
        self.seen += 1
        return self.nth == 0 or self.seen == self.nth


class Handler(FTPHandler):
    charset = "utf8"
    stall = ""
    stall_switch = Switch("")
    refuse_switch = Switch("")
    kill_switch = Switch("")
    stall_mark = ""
    max_name = 0
    auth_failed_timeout = 0

    def decode(self, data):
        return data.decode(self.charset, self.unicode_errors)

    def push(self, data):
        if isinstance(data, str):
            data = data.encode(self.charset, "replace")
        # Skip FTPHandler.push, which encodes as UTF-8 unconditionally.
        super(FTPHandler, self).push(data)

    def handle(self):
        if self.stall == "greeting":
            return
        super().handle()

    def ftp_EPSV(self, line):
        if self.masquerade_address:
            self.respond("502 EPSV not offered.")
        else:
            super().ftp_EPSV(line)

    def ftp_MDTM(self, path):
        # MDTM answers in UTC whatever zone the listings use.
        local = self.use_gmt_times
        self.use_gmt_times = True
        try:
            return super().ftp_MDTM(path)
        finally:
            self.use_gmt_times = local

    def pre_process_command(self, line, cmd, arg):
        if self.kill_switch.hits(cmd):
            os.kill(os.getpid(), signal.SIGKILL)
        if self.stall_switch.hits(cmd):
            if self.stall_mark:
                open(self.stall_mark, "w").close()
            return
        if self.refuse_switch.hits(cmd):
            self.respond("550 Refused on purpose.")
            return
        if cmd == "STOR" and self.max_name and len(os.path.basename(arg or "")) > self.max_name:
            self.respond("553 File name not allowed.")
            return
        super().pre_process_command(line, cmd, arg)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", required=True)
    parser.add_argument("--user", default="user")
    parser.add_argument("--password", default="secret")
    parser.add_argument("--listing", choices=["unix", "dos"], default="unix")
    parser.add_argument("--charset", default="utf8")
    parser.add_argument("--stall", default="")
    parser.add_argument("--masquerade", default="")
    parser.add_argument("--local-times", action="store_true")
    parser.add_argument("--port", type=int, default=0)
    parser.add_argument("--stall-mark", default="")
    parser.add_argument("--max-name", type=int, default=0)
    parser.add_argument("--refuse", default="")
    parser.add_argument("--kill", default="")
    parser.add_argument("--throttle", type=int, default=0)
    args = parser.parse_args()

    authorizer = DummyAuthorizer()
    authorizer.add_user(args.user, args.password, args.root, perm="elradfmwMT")
    Handler.authorizer = authorizer
    Handler.abstracted_fs = DosListingFS if args.listing == "dos" else UnixListingFS
    Handler.charset = args.charset
    Handler.stall = "greeting" if args.stall == "greeting" else ""
    Handler.stall_switch = Switch("" if args.stall == "greeting" else args.stall)
    Handler.refuse_switch = Switch(args.refuse)
    Handler.kill_switch = Switch(args.kill)
    if args.throttle > 0:
        ThrottledDTPHandler.read_limit = args.throttle
        ThrottledDTPHandler.write_limit = args.throttle
        Handler.dtp_handler = ThrottledDTPHandler
    Handler.stall_mark = args.stall_mark
    Handler.banner = "ready"
    Handler.masquerade_address = args.masquerade or None
    Handler.use_gmt_times = not args.local_times
    Handler.max_name = args.max_name
    server = FTPServer(("127.0.0.1", args.port), Handler)
    server.max_cons = 64
    print("PORT %d" % server.address[1], flush=True)
    server.serve_forever(timeout=0.2, handle_exit=True)


if __name__ == "__main__":
    import logging
    logging.basicConfig(level=logging.WARNING, stream=sys.stderr)
    main()
