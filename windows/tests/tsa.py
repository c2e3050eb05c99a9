#!/usr/bin/env python3
"""A time-stamp authority of the signing test's own, on the loopback address:
RFC 3161 over HTTP, each request answered by OpenSSL's `ts -reply` with the
test's throwaway TSA certificate.

    tsa.py CONFIG PORT_FILE LOG
        CONFIG is the `openssl ts` configuration naming the certificate and
        key; the port it listens on is written to PORT_FILE once it listens;
        each request answered is logged to LOG. Runs until it is ended.
"""
import http.server
import subprocess
import sys
import tempfile


class TimeStamps(http.server.BaseHTTPRequestHandler):
    def do_POST(self):
        query = self.rfile.read(int(self.headers.get("Content-Length", 0)))
        with tempfile.NamedTemporaryFile() as request, tempfile.NamedTemporaryFile() as reply:
            request.write(query)
            request.flush()
            done = subprocess.run(
                [
                    "openssl",
                    "ts",
                    "-reply",
                    "-config",
                    self.server.config,
                    "-queryfile",
                    request.name,
                    "-out",
                    reply.name,
                ],
                capture_output=True,
                check=False,
            )
            answer = reply.read()
        if done.returncode != 0 or not answer:
            self.send_error(500, done.stderr.decode(errors="replace")[:200])
            return
        self.send_response(200)
        self.send_header("Content-Type", "application/timestamp-reply")
        self.send_header("Content-Length", str(len(answer)))
        self.end_headers()
        self.wfile.write(answer)
        with open(self.server.log, "a", encoding="utf-8") as log:
            log.write(
                f"time stamp for a {self.headers.get('Content-Type')} request "
                f"of {len(query)} bytes\n"
            )

    def log_message(self, *arguments):
        pass


def main(argv):
    if len(argv) != 4:
        sys.exit(__doc__)
    server = http.server.HTTPServer(("127.0.0.1", 0), TimeStamps)
    server.config, server.log = argv[1], argv[3]
    with open(argv[2], "w", encoding="utf-8") as port_file:
        port_file.write(f"{server.server_port}\n")
    server.serve_forever()


if __name__ == "__main__":
    main(sys.argv)
