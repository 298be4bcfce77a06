#!/usr/bin/env python3
"""Build steps of the browser build, run by web/CMakeLists.txt.

  make_site.py font-text OUT SOURCE_ROOT
      Every character the game can show: printable ASCII and Latin-1, the
      replacement character, and each other character in the shipped
      content (data/) or written in the code (game/, app/, platform/,
      literally or as a \\u escape). One line of text, for pyftsubset.

  make_site.py server-list OUT TEXTURES_DIR
      The previews left on the server, one path a line ("textures/7.png").

  make_site.py finish SITE TEXTURES_DIR ICON
      Copies the previews and the icon into the site, writes the web app
      manifest and the service worker (its cache named after a hash of
      every file it keeps), then a .gz and a .br beside each file, with
      Debian's gzip and brotli, remade only when the file changed.
"""
import hashlib
import json
import os
import re
import shutil
import subprocess
import sys
from pathlib import Path

COMPRESSED = ('.gz', '.br')
# Written beside the files, never kept by the service worker.
NOT_CACHED = {'sw.js'}


def font_text(out, root):
    chars = set(chr(c) for c in range(0x20, 0x7F)) | set(chr(c) for c in range(0xA0, 0x100)) | {'\ufffd'}
    root = Path(root)
    for p in sorted((root / 'data').rglob('*')):
        if p.is_file() and p.suffix in ('.json', '.txt'):
            text = p.read_text(encoding='utf-8')
            chars |= set(text)
            if p.suffix == '.json':
                # A text may be written as a JSON escape ("\u25b6" for a page arrow).
                chars |= strings_of(json.loads(text))
    escape = re.compile(r'\\u([0-9A-Fa-f]{4})|\\U([0-9A-Fa-f]{8})')
    for folder in ('game', 'app', 'platform'):
        for p in sorted((root / folder).rglob('*')):
            if not p.is_file() or p.suffix not in ('.cpp', '.h'):
                continue
            text = p.read_text(encoding='utf-8', errors='replace')
            chars |= set(c for c in text if ord(c) > 0x7E)
            for m in escape.finditer(text):
                chars.add(chr(int(m.group(1) or m.group(2), 16)))
    chars = sorted(c for c in chars if c.isprintable() or c == '\ufffd')
    write_if_changed(Path(out), ''.join(chars) + '\n')


def strings_of(value):
    """Every character of every key and string in a parsed JSON value."""
    if isinstance(value, str):
        return set(value)
    found = set()
    if isinstance(value, dict):
        for k, v in value.items():
            found |= set(k) | strings_of(v)
    elif isinstance(value, list):
        for v in value:
            found |= strings_of(v)
    return found


def server_list(out, textures):
    names = sorted(p.name for p in Path(textures).glob('*.png'))
    write_if_changed(Path(out), ''.join('textures/' + n + '\n' for n in names))


def write_if_changed(path, text):
    if path.exists() and path.read_text(encoding='utf-8') == text:
        return
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_text(text, encoding='utf-8')


def copy_if_changed(src, dst):
    if dst.exists() and dst.read_bytes() == src.read_bytes():
        return
    dst.parent.mkdir(parents=True, exist_ok=True)
    shutil.copyfile(src, dst)


def site_files(site):
    return sorted(p for p in site.rglob('*') if p.is_file() and p.suffix not in COMPRESSED)


def finish(site, textures, icon):
    site = Path(site)
    wanted = set()
    for p in Path(textures).glob('*.png'):
        copy_if_changed(p, site / 'textures' / p.name)
        wanted.add(p.name)
    for p in (site / 'textures').glob('*.png'):
        if p.name not in wanted:
            p.unlink()
    copy_if_changed(Path(icon), site / 'icon-512.png')
    manifest = {
        'name': 'Tumble',
        'short_name': 'Tumble',
        'description': 'Roll the block to the goal: a 3D puzzle game.',
        'start_url': './',
        'scope': './',
        'display': 'fullscreen',
        'orientation': 'any',
        'background_color': '#000000',
        'theme_color': '#000000',
        'icons': [{'src': 'icon-512.png', 'sizes': '512x512', 'type': 'image/png', 'purpose': 'any'}],
    }
    write_if_changed(site / 'manifest.webmanifest', json.dumps(manifest, indent=2) + '\n')

    kept = [p for p in site_files(site) if p.name not in NOT_CACHED and p.relative_to(site).parts[0] != 'textures']
    previews = [p for p in site_files(site) if p.relative_to(site).parts[0] == 'textures']
    digest = hashlib.sha256()
    for p in kept + previews:
        digest.update(str(p.relative_to(site)).encode() + b'\0' + p.read_bytes() + b'\0')
    names = lambda ps: [str(p.relative_to(site)) for p in ps]
    template = (Path(__file__).parent.parent / 'src' / 'sw.js').read_text(encoding='utf-8')
    worker = (template.replace('@VERSION@', digest.hexdigest()[:16])
              .replace('@SHELL@', json.dumps(['./'] + names(kept)))
              .replace('@PREVIEWS@', json.dumps(names(previews))))
    write_if_changed(site / 'sw.js', worker)

    for p in site_files(site):
        for suffix, command in (('.gz', ['gzip', '-9', '-n', '-k', '-f']), ('.br', ['brotli', '-q', '11', '-k', '-f'])):
            packed = p.with_name(p.name + suffix)
            if packed.exists() and packed.stat().st_mtime >= p.stat().st_mtime:
                continue
            subprocess.run(command + [str(p)], check=True)
            os.utime(packed, (p.stat().st_mtime, p.stat().st_mtime))
    for p in site.rglob('*'):
        if p.suffix in COMPRESSED and not p.with_suffix('').exists():
            p.unlink()


def main(argv):
    steps = {'font-text': (font_text, 2), 'server-list': (server_list, 2), 'finish': (finish, 3)}
    if len(argv) < 2 or argv[1] not in steps or len(argv) != 2 + steps[argv[1]][1]:
        print('usage: make_site.py font-text OUT ROOT | server-list OUT TEXTURES | finish SITE TEXTURES ICON', file=sys.stderr)
        return 2
    steps[argv[1]][0](*argv[2:])
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
