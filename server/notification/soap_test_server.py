#!/usr/bin/env python3
"""A loopback SOAP service for the notification tests.

Every POST is recorded as request-<n>.txt in the record folder: the path,
the SOAPAction and Authorization headers, then one line per element and
attribute under the SOAP body, names and QName values resolved to
"{namespace}local". Replies follow replies.json in that folder (a list of
{"status", "body"} by request number, "{op}" in a body standing for the
operation); past its end, or for a status of 0, a request gets its
operation's empty response.
With --cert and --key the service speaks TLS only.
"""
import argparse
import http.server
import io
import json
import os
import ssl
import threading
import xml.etree.ElementTree as ET

import soap_test_ckm

ENVELOPE = "http://schemas.xmlsoap.org/soap/envelope/"
QNAME_ATTRIBUTES = {
    "{http://www.w3.org/2001/XMLSchema-instance}type",
    "{http://schemas.xmlsoap.org/soap/encoding/}arrayType",
}


def parse(body):
    prefixes = {}
    for _, (prefix, uri) in ET.iterparse(io.BytesIO(body), events=("start-ns",)):
        prefixes[prefix] = uri
    return ET.fromstring(body), prefixes


def resolved(value, prefixes):
    prefix, colon, local = value.partition(":")
    if not colon or prefix not in prefixes:
        return value
    return "{%s}%s" % (prefixes[prefix], local)


def tree_lines(element, path, prefixes, lines):
    path = path + "/" + element.tag
    for name, value in sorted(element.attrib.items()):
        shown = resolved(value, prefixes) if name in QNAME_ATTRIBUTES else value
        lines.append("%s@%s=%s" % (path, name, shown))
    children = list(element)
    if not children:
        lines.append("%s=%s" % (path, element.text or ""))
    for child in children:
        tree_lines(child, path, prefixes, lines)


def operation_element(body):
    try:
        root, _ = parse(body)
        for part in root:
            if part.tag == "{%s}Body" % ENVELOPE and len(part):
                return part[0]
    except ET.ParseError:
        pass
    return None


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    # Headers and body leave in two writes; on a kept connection the second
    # would wait for the client's delayed acknowledgement.
    disable_nagle_algorithm = True

    def log_message(self, *args):
        pass

    def do_POST(self):
        body = self.rfile.read(int(self.headers.get("Content-Length", "0")))
        server = self.server
        with server.lock:
            self.answer(server, body)

    def answer(self, server, body):
        number = server.count
        server.count += 1
        lines = [
            "path " + self.path,
            "action " + self.headers.get("SOAPAction", "(none)"),
            "authorization " + self.headers.get("Authorization", "(none)"),
            "content-type " + self.headers.get("Content-Type", "(none)"),
        ]
        try:
            root, prefixes = parse(body)
            for part in root:
                if part.tag == "{%s}Body" % ENVELOPE:
                    for attribute, value in sorted(part.attrib.items()):
                        lines.append("body@%s=%s" % (attribute, value))
                    for child in part:
                        tree_lines(child, "", prefixes, lines)
        except ET.ParseError as error:
            lines.append("unreadable " + str(error))
        element = operation_element(body)
        operation = "unknown" if element is None else element.tag.rpartition("}")[2]
        status, reply = 200, None
        script = os.path.join(server.record, "replies.json")
        if os.path.exists(script):
            with open(script, encoding="utf-8") as file:
                replies = json.load(file)
            if number < len(replies) and replies[number]["status"]:
                status, reply = replies[number]["status"], replies[number]["body"]
        ckm_state = os.path.join(server.record, "ckm.json")
        if reply is None and element is not None and element.tag.startswith("{%s}" % soap_test_ckm.SERVICE) \
                and os.path.exists(ckm_state):
            status, reply = soap_test_ckm.reply(element, server.record)
        if reply is None:
            reply = ('<?xml version="1.0" encoding="UTF-8"?><SOAP-ENV:Envelope xmlns:SOAP-ENV="%s">'
                     '<SOAP-ENV:Body><n:{op}Response xmlns:n="%s"/></SOAP-ENV:Body></SOAP-ENV:Envelope>'
                     % (ENVELOPE, server.namespace))
        data = reply.replace("{op}", operation).encode("utf-8")
        record = os.path.join(server.record, "request-%d.txt" % number)
        with open(record + ".part", "w", encoding="utf-8") as file:
            file.write("\n".join(lines) + "\n")
        os.replace(record + ".part", record)
        self.send_response(status)
        self.send_header("Content-Type", "text/xml; charset=utf-8")
        self.send_header("Content-Length", str(len(data)))
        self.close_connection = self.headers.get("Connection", "").lower() == "close"
        if self.close_connection:
            self.send_header("Connection", "close")
        self.end_headers()
        self.wfile.write(data)


def main():
    options = argparse.ArgumentParser()
    options.add_argument("--port", type=int, required=True)
    options.add_argument("--record", required=True)
    options.add_argument("--namespace", required=True)
    options.add_argument("--cert")
    options.add_argument("--key")
    arguments = options.parse_args()
    server = http.server.ThreadingHTTPServer(("127.0.0.1", arguments.port), Handler)
    server.daemon_threads = True
    server.lock = threading.Lock()
    server.count = 0
    server.record = arguments.record
    server.namespace = arguments.namespace
    if arguments.cert:
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(arguments.cert, arguments.key)
        server.socket = context.wrap_socket(server.socket, server_side=True)
    server.serve_forever()


if __name__ == "__main__":
    main()
