"""The test servers' misbehaviour switches: one request kind, only its N-th
use ("RNFR:2", "rename:2", "MOVE:2"), or its N-th and every later use
("MOVE:2+"), named in any case."""

import threading


class Switch:
    counting = threading.Lock()

    def __init__(self, text):
        name, _, nth = text.partition(":")
        self.request = name.casefold()
        self.onwards = nth.endswith("+")
        self.nth = int(nth.rstrip("+")) if nth else 0
        self.seen = 0

    def hits(self, request):
        if not self.request or request.casefold() != self.request:
            return False
        with self.counting:
            self.seen += 1
            return self.nth == 0 or self.seen == self.nth or (self.onwards and self.seen > self.nth)
