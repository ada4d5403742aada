#!/usr/bin/env python3
"""An SFTP server on paramiko for the tests, used where OpenSSH's sshd cannot
log the test user in (an unprivileged run for a locked account), and for
servers that misbehave on purpose. It serves the real file system, starts
sessions in --root, and takes only the one client key given (and, with
--password, that password).

A request kind (open, write, remove, rename, mkdir, rmdir, stat, lstat,
readdir, setstat) may carry ":N" to act on its N-th use only, counted over every
session: --refuse answers "permission denied", --stall leaves it unanswered
for good (that session goes silent, others go on), --kill ends the server at
once by SIGKILL, before doing it."""
import argparse
import os
import signal
import socket
import sys
import threading
import time

import paramiko
from fault_switch import Switch
from paramiko import (AUTH_FAILED, AUTH_SUCCESSFUL, OPEN_FAILED_ADMINISTRATIVELY_PROHIBITED, OPEN_SUCCEEDED,
                      SFTP_FAILURE, SFTP_OK, SFTP_PERMISSION_DENIED, SFTPAttributes, SFTPHandle, SFTPServer, SFTPServerInterface,
                      ServerInterface)


def failure(error):
    return SFTPServer.convert_errno(error.errno)




class Faults:
    refuse = Switch("")
    stall = Switch("")
    kill = Switch("")

    @classmethod
    def refused(cls, request):
        """True when the request is to be refused; never returns on a stall
        or a kill."""
        if cls.kill.hits(request):
            os.kill(os.getpid(), signal.SIGKILL)
        if cls.stall.hits(request):
            threading.Event().wait()
        return cls.refuse.hits(request)


class Login(ServerInterface):
    def __init__(self, user, key, password):
        self.user = user
        self.key = key
        self.password = password

    def get_allowed_auths(self, username):
        return "publickey,password" if self.password else "publickey"

    def check_auth_password(self, username, password):
        ok = self.password and username == self.user and password == self.password
        return AUTH_SUCCESSFUL if ok else AUTH_FAILED

    def check_auth_publickey(self, username, key):
        ok = username == self.user and key.get_name() == self.key[0] and key.get_base64() == self.key[1]
        return AUTH_SUCCESSFUL if ok else AUTH_FAILED

    def check_channel_request(self, kind, chanid):
        return OPEN_SUCCEEDED if kind == "session" else OPEN_FAILED_ADMINISTRATIVELY_PROHIBITED


class Handle(SFTPHandle):
    bytes_per_second = 0

    def read(self, offset, length):
        # A slow but steady server: every read waits for its share.
        if self.bytes_per_second:
            time.sleep(length / self.bytes_per_second)
        return super().read(offset, length)

    def write(self, offset, data):
        if Faults.refused("write"):
            return SFTP_PERMISSION_DENIED
        return super().write(offset, data)

    def stat(self):
        try:
            return SFTPAttributes.from_stat(os.fstat(self.readfile.fileno()))
        except OSError as e:
            return failure(e)

    def chattr(self, attr):
        try:
            SFTPServer.set_file_attr(self.filename, attr)
            return SFTP_OK
        except OSError as e:
            return failure(e)


class Files(SFTPServerInterface):
    root = "/"

    def canonicalize(self, path):
        if not path.startswith("/"):
            path = os.path.join(self.root, path)
        return os.path.normpath(path)

    def list_folder(self, path):
        if Faults.refused("readdir"):
            return SFTP_PERMISSION_DENIED
        try:
            entries = []
            for name in os.listdir(path):
                attr = SFTPAttributes.from_stat(os.lstat(os.path.join(path, name)))
                attr.filename = name
                entries.append(attr)
            return entries
        except OSError as e:
            return failure(e)

    def stat(self, path):
        if Faults.refused("stat"):
            return SFTP_PERMISSION_DENIED
        try:
            return SFTPAttributes.from_stat(os.stat(path))
        except OSError as e:
            return failure(e)

    def lstat(self, path):
        if Faults.refused("lstat"):
            return SFTP_PERMISSION_DENIED
        try:
            return SFTPAttributes.from_stat(os.lstat(path))
        except OSError as e:
            return failure(e)

    def open(self, path, flags, attr):
        if Faults.refused("open"):
            return SFTP_PERMISSION_DENIED
        try:
            mode = attr.st_mode if attr is not None and attr.st_mode is not None else 0o644
            fd = os.open(path, flags, mode & 0o7777)
        except OSError as e:
            return failure(e)
        if flags & os.O_WRONLY:
            how = "ab" if flags & os.O_APPEND else "wb"
        elif flags & os.O_RDWR:
            how = "a+b" if flags & os.O_APPEND else "r+b"
        else:
            how = "rb"
        handle = Handle(flags)
        handle.filename = path
        handle.readfile = handle.writefile = os.fdopen(fd, how)
        return handle

    def remove(self, path):
        if Faults.refused("remove"):
            return SFTP_PERMISSION_DENIED
        try:
            os.remove(path)
            return SFTP_OK
        except OSError as e:
            return failure(e)

    def rename(self, old, new):
        if Faults.refused("rename"):
            return SFTP_PERMISSION_DENIED
        if os.path.lexists(new):
            return SFTP_FAILURE
        try:
            os.rename(old, new)
            return SFTP_OK
        except OSError as e:
            return failure(e)

    def mkdir(self, path, attr):
        if Faults.refused("mkdir"):
            return SFTP_PERMISSION_DENIED
        try:
            os.mkdir(path, attr.st_mode & 0o7777 if attr is not None and attr.st_mode is not None else 0o755)
            return SFTP_OK
        except OSError as e:
            return failure(e)

    def rmdir(self, path):
        if Faults.refused("rmdir"):
            return SFTP_PERMISSION_DENIED
        try:
            os.rmdir(path)
            return SFTP_OK
        except OSError as e:
            return failure(e)

    def chattr(self, path, attr):
        if Faults.refused("setstat"):
            return SFTP_PERMISSION_DENIED
        try:
            SFTPServer.set_file_attr(path, attr)
            return SFTP_OK
        except OSError as e:
            return failure(e)


def serve(connection, host_key, login):
    transport = paramiko.Transport(connection)
    transport.add_server_key(host_key)
    transport.set_subsystem_handler("sftp", SFTPServer, Files)
    try:
        transport.start_server(server=login)
        while transport.is_active():
            transport.join(1)
    except Exception:
        pass
    finally:
        transport.close()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--port", type=int, required=True)
    parser.add_argument("--root", required=True)
    parser.add_argument("--host-key", required=True)
    parser.add_argument("--client-key", required=True)
    parser.add_argument("--user", required=True)
    parser.add_argument("--password", default="")
    parser.add_argument("--refuse", default="")
    parser.add_argument("--stall", default="")
    parser.add_argument("--kill", default="")
    parser.add_argument("--bytes-per-second", type=int, default=0)
    args = parser.parse_args()
    Handle.bytes_per_second = args.bytes_per_second
    Files.root = args.root
    Faults.refuse = Switch(args.refuse)
    Faults.stall = Switch(args.stall)
    Faults.kill = Switch(args.kill)
    host_key = paramiko.Ed25519Key(filename=args.host_key)
    with open(args.client_key) as file:
        fields = file.read().split()
    login = Login(args.user, (fields[0], fields[1]), args.password)
    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    listener.bind(("127.0.0.1", args.port))
    listener.listen(16)
    print("PORT %d" % args.port, flush=True)
    while True:
        connection, _ = listener.accept()
        threading.Thread(target=serve, args=(connection, host_key, login), daemon=True).start()


if __name__ == "__main__":
    sys.exit(main())
