#!/usr/bin/env python3
"""A small HTTPS (or plain HTTP) file server for the network tests.

Binds 127.0.0.1 on an ephemeral port, prints the port on the first line of standard output
and serves the files of --root. Special paths:
  /hang...          accepts the request and never answers (until the server stops)
  /redirect/N       redirects N times, then to /feed.xml
  /downgrade        redirects to --downgrade-to
It stops when its standard input closes (the test ended or died) or after --lifetime seconds.
Each connection's TLS handshake runs in that connection's own thread, so a slow or silent
client never holds up the others.
"""
import argparse
import functools
import http.server
import ssl
import sys
import threading

HANDSHAKE_SECONDS = 10


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", required=True)
    parser.add_argument("--cert")
    parser.add_argument("--key")
    parser.add_argument("--downgrade-to", default="")
    parser.add_argument("--lifetime", type=float, default=300)
    args = parser.parse_args()
    stop = threading.Event()

    class Handler(http.server.SimpleHTTPRequestHandler):
        protocol_version = "HTTP/1.1"

        def log_message(self, *_):
            pass

        def redirect(self, target):
            self.send_response(302)
            self.send_header("Location", target)
            self.send_header("Content-Length", "0")
            self.end_headers()

        def do_GET(self):
            if self.path.startswith("/hang"):
                stop.wait(args.lifetime)
                self.close_connection = True
                return
            if self.path.startswith("/redirect/"):
                n = int(self.path.split("/")[2])
                self.redirect("/redirect/%d" % (n - 1) if n > 1 else "/feed.xml")
                return
            if self.path == "/downgrade":
                self.redirect(args.downgrade_to)
                return
            super().do_GET()

    context = None
    if args.cert:
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(args.cert, args.key)

    class Server(http.server.ThreadingHTTPServer):
        daemon_threads = True

        def finish_request(self, request, client_address):
            # Runs in the connection's thread: the accept loop only accepts.
            if context is not None:
                request.settimeout(HANDSHAKE_SECONDS)
                try:
                    request = context.wrap_socket(request, server_side=True)
                except (ssl.SSLError, OSError):
                    request.close()
                    return
                request.settimeout(None)
            try:
                super().finish_request(request, client_address)
            finally:
                request.close()

    handler = functools.partial(Handler, directory=args.root)
    server = Server(("127.0.0.1", 0), handler)
    print(server.server_address[1], flush=True)

    def watch_stdin():
        sys.stdin.read()
        stop.set()

    threading.Thread(target=watch_stdin, daemon=True).start()
    serving = threading.Thread(target=server.serve_forever, daemon=True)
    serving.start()
    stop.wait(args.lifetime)
    stop.set()
    server.shutdown()
    server.server_close()


if __name__ == "__main__":
    main()
