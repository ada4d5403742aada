#!/usr/bin/env python3
"""A loopback conferencing server for the tests.

Only GET /api/xml answers. Every request is recorded as request-<n>.txt in
the folder: its path, its query as sent, and its Cookie header. Replies come
from replies.json in the folder, read anew for each request: an object whose
keys are "<action>" or "<action> <sco-id>" (the more specific wins) and
whose values are lists of replies, taken in order, the last one repeating:
{"status": 200, "headers": [["Set-Cookie", "..."]], "body": "...",
"interim": false}. An interim reply sends "HTTP/1.1 100 Continue" first.
A request without a reply gets a status "ok" document. With --cert and
--key the server speaks TLS only.
"""
import argparse
import http.server
import json
import os
import ssl
import threading
import urllib.parse


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def do_GET(self):
        server = self.server
        path, _, query = self.path.partition("?")
        with server.lock:
            number = server.count
            server.count += 1
            with open(os.path.join(server.folder, "request-%d.txt" % number), "w") as out:
                out.write("path %s\nquery %s\ncookie %s\n" % (path, query, self.headers.get("Cookie", "")))
            reply = self.reply(urllib.parse.parse_qs(query)) if path == "/api/xml" else {"status": 404, "body": "none"}
        body = reply.get("body", "").encode("utf-8")
        if reply.get("interim"):
            self.wfile.write(b"HTTP/1.1 100 Continue\r\n\r\n")
        self.send_response(reply.get("status", 200))
        for name, value in reply.get("headers", []):
            self.send_header(name, value)
        self.send_header("Content-Type", "text/xml; charset=utf-8")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def reply(self, parameters):
        server = self.server
        try:
            with open(os.path.join(server.folder, "replies.json")) as source:
                text = source.read()
        except OSError:
            text = "{}"
        if text != server.script_text:
            server.script_text = text
            server.taken = {}
        script = json.loads(text)
        action = parameters.get("action", [""])[0]
        keys = [action]
        if "sco-id" in parameters:
            keys.insert(0, "%s %s" % (action, parameters["sco-id"][0]))
        for key in keys:
            if key in script and script[key]:
                replies = script[key]
                taken = server.taken.get(key, 0)
                server.taken[key] = taken + 1
                return replies[min(taken, len(replies) - 1)]
        return {"status": 200, "body": '<?xml version="1.0"?><results><status code="ok"/></results>'}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--port", type=int, required=True)
    parser.add_argument("--folder", required=True)
    parser.add_argument("--cert")
    parser.add_argument("--key")
    arguments = parser.parse_args()
    server = http.server.ThreadingHTTPServer(("127.0.0.1", arguments.port), Handler)
    server.folder = arguments.folder
    server.lock = threading.Lock()
    server.count = 0
    server.script_text = None
    server.taken = {}
    if arguments.cert:
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(arguments.cert, arguments.key)
        server.socket = context.wrap_socket(server.socket, server_side=True)
    server.serve_forever()


if __name__ == "__main__":
    main()
