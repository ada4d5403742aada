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
transfers at that many bytes a second, both ways. --refuse-reply is the
refusal's reply line. Servers that misbehave on purpose: --banner greets with
that text; --phantom NAME answers SIZE and MDTM for a file of that name that
is not there; --mdtm STAMP gives every file that modification time;
--extra-entry NAME lists a file of that name in every folder; --empty-retr
sends every file empty; --empty-listing LIST:N answers that listing empty;
--fake-rename answers RNTO without renaming;
--partial-stor keeps a piece of every upload, refuses the rest as out of
space and will not delete the piece.
"""
import argparse
import os
import signal
import stat
import sys
import tempfile
import time

from fault_switch import Switch

# The server speaks no TLS: pyftpdlib's optional import of pyOpenSSL alone
# took two thirds of each test server's start.
sys.modules["OpenSSL"] = None
from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.filesystems import AbstractedFS
from pyftpdlib.handlers import FTPHandler, ThrottledDTPHandler
from pyftpdlib.ioloop import AsyncChat
from pyftpdlib.servers import FTPServer


def _del_own_channel(self, map=None):
    # A closed data channel may unregister its descriptor number after the
    # number went to a newly accepted connection, which then is never served:
    # only the channel the loop holds for that number takes it out.
    if self._fileno is not None and self.ioloop.socket_map.get(self._fileno) is self:
        self.ioloop.unregister(self._fileno)


AsyncChat.del_channel = _del_own_channel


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
        if self.cmd_channel.listing_emptied:
            self.cmd_channel.listing_emptied = False
            return
        for line in AbstractedFS.format_list(self, basedir, listing, ignore_err):
            yield line.decode("utf8").encode(self.cmd_channel.charset, "replace")
        extra = self.cmd_channel.extra_entry
        if extra:
            line = "-rw-r--r--   1 owner    group           5 Jan 01 00:00 %s\r\n" % extra
            yield line.encode(self.cmd_channel.charset, "replace")




class Handler(FTPHandler):
    charset = "utf8"
    stall = ""
    stall_switch = Switch("")
    refuse_switch = Switch("")
    kill_switch = Switch("")
    stall_mark = ""
    max_name = 0
    auth_failed_timeout = 0
    refuse_reply = "550 Refused on purpose."
    phantom = ""
    mdtm = ""
    extra_entry = ""
    empty_retr = ""
    fake_rename = False
    partial_stor = False
    partial_files = set()
    empty_listing_switch = Switch("")
    listing_emptied = False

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

    def ftp_SIZE(self, path):
        if self.phantom and os.path.basename(path) == self.phantom:
            self.respond("213 5")
            return
        if self.empty_retr and os.path.isfile(path):
            self.respond("213 0")
            return
        return super().ftp_SIZE(path)

    def ftp_RETR(self, file):
        if self.empty_retr:
            file = self.empty_retr
        return super().ftp_RETR(file)

    def ftp_RNTO(self, path):
        if self.fake_rename:
            self._rnfr = None
            self.respond("250 Renaming done.")
            return
        return super().ftp_RNTO(path)

    def ftp_STOR(self, file, mode="w"):
        if self.partial_stor:
            with open(file, "wb") as piece:
                piece.write(b"Upload")
            self.partial_files.add(file)
            self.respond("552 Out of space on purpose.")
            return
        return super().ftp_STOR(file, mode)

    def ftp_DELE(self, path):
        if path in self.partial_files:
            self.respond("550 Kept on purpose.")
            return
        return super().ftp_DELE(path)

    def ftp_MDTM(self, path):
        if self.phantom and os.path.basename(path) == self.phantom:
            self.respond("213 20200101000000")
            return
        if self.mdtm and os.path.isfile(path):
            self.respond("213 " + self.mdtm)
            return
        # MDTM answers in UTC whatever zone the listings use.
        local = self.use_gmt_times
        self.use_gmt_times = True
        try:
            return super().ftp_MDTM(path)
        finally:
            self.use_gmt_times = local

    def pre_process_command(self, line, cmd, arg):
        if cmd == "SITE" and arg:
            # The switches name a site command whole ("SITE CHMOD").
            name = "SITE " + arg.split(" ")[0].upper()
            if self.refuse_switch.hits(name):
                self.respond(self.refuse_reply)
                return
        if self.kill_switch.hits(cmd):
            os.kill(os.getpid(), signal.SIGKILL)
        if self.stall_switch.hits(cmd):
            if self.stall_mark:
                open(self.stall_mark, "w").close()
            return
        if self.empty_listing_switch.hits(cmd):
            self.listing_emptied = True
        if self.refuse_switch.hits(cmd):
            self.respond(self.refuse_reply)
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
    parser.add_argument("--refuse-reply", default="550 Refused on purpose.")
    parser.add_argument("--banner", default="ready")
    parser.add_argument("--phantom", default="")
    parser.add_argument("--mdtm", default="")
    parser.add_argument("--extra-entry", default="")
    parser.add_argument("--empty-retr", action="store_true")
    parser.add_argument("--fake-rename", action="store_true")
    parser.add_argument("--partial-stor", action="store_true")
    parser.add_argument("--empty-listing", default="")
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
    Handler.banner = args.banner
    Handler.refuse_reply = args.refuse_reply
    Handler.phantom = args.phantom
    Handler.mdtm = args.mdtm
    Handler.extra_entry = args.extra_entry
    Handler.fake_rename = args.fake_rename
    Handler.partial_stor = args.partial_stor
    Handler.empty_listing_switch = Switch(args.empty_listing)
    if args.empty_retr:
        # An empty file that goes with the process.
        fd, empty = tempfile.mkstemp()
        os.unlink(empty)
        Handler.empty_retr = "/proc/self/fd/%d" % fd
        Handler.use_sendfile = False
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
