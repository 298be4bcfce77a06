#!/usr/bin/env python3
"""Serves the browser build on localhost: ./play.sh --web runs it.

  serve.py SITE PORT

Files come from SITE only. Where the browser accepts brotli or gzip and the
build wrote a smaller .br or .gz beside the file, that goes out instead,
marked with its Content-Encoding. sw.js is never cached by the browser, so
a new build reaches the page on its next load.
"""
import http.server
import os
import sys
import urllib.parse


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {
        **http.server.SimpleHTTPRequestHandler.extensions_map,
        '.wasm': 'application/wasm',
        '.webmanifest': 'application/manifest+json',
        '.js': 'text/javascript',
        '.data': 'application/octet-stream',
    }

    def send_head(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path) and urllib.parse.urlsplit(self.path).path.endswith('/'):
            path = os.path.join(path, 'index.html')
        if os.path.isfile(path):
            accepted = {e.split(';')[0].strip() for e in self.headers.get('Accept-Encoding', '').split(',')}
            for suffix, encoding in (('.br', 'br'), ('.gz', 'gzip')):
                packed = path + suffix
                if encoding in accepted and os.path.isfile(packed) and os.path.getsize(packed) < os.path.getsize(path):
                    return self.send_packed(path, packed, encoding)
        return super().send_head()

    def send_packed(self, path, packed, encoding):
        f = open(packed, 'rb')
        try:
            size = os.fstat(f.fileno()).st_size
            self.send_response(200)
            self.send_header('Content-Type', self.guess_type(path))
            self.send_header('Content-Encoding', encoding)
            self.send_header('Vary', 'Accept-Encoding')
            self.send_header('Content-Length', str(size))
            self.end_headers()
            return f
        except BaseException:
            f.close()
            raise

    def end_headers(self):
        self.send_header('Cache-Control', 'no-cache')
        super().end_headers()


def main(argv):
    if len(argv) != 3 or not argv[2].isdigit():
        print('usage: serve.py SITE PORT', file=sys.stderr)
        return 2
    site = os.path.abspath(argv[1])
    handler = lambda *a, **k: Handler(*a, directory=site, **k)
    with http.server.ThreadingHTTPServer(('127.0.0.1', int(argv[2])), handler) as server:
        server.serve_forever()
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
