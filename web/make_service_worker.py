#!/usr/bin/env python3
"""Writes the page's service worker: web/service_worker.js with the build's name (the
first 16 hex digits of a SHA-256 over the page's files, names and bytes) and every file
it keeps with the SHA-256 of its bytes, which the worker checks before it keeps a copy.
Standard library only.

    python3 web/make_service_worker.py TEMPLATE PAGE_DIR OUT FILE...
"""

import hashlib
import json
import os
import sys

template, page_dir, out, files = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4:]
build = hashlib.sha256()
digests = {}
for name in files:
    with open(os.path.join(page_dir, name), "rb") as part:
        data = part.read()
    build.update(name.encode() + b"\0")
    build.update(data)
    digests[name] = hashlib.sha256(data).hexdigest()
# The page's address itself is its index.html.
kept = {"./": digests["index.html"], **digests}
text = open(template).read()
text = text.replace("@BUILD@", build.hexdigest()[:16])
text = text.replace("@FILES@", json.dumps(kept, indent=2))
with open(out, "w") as worker:
    worker.write(text)
