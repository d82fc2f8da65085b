#!/usr/bin/env python3
"""Writes the page's service worker: web/service_worker.js with the build's name (the
first 16 hex digits of a SHA-256 over the page's files, names and bytes) and the list of
files it keeps. Standard library only.

    python3 web/make_service_worker.py TEMPLATE PAGE_DIR OUT FILE...
"""

import hashlib
import json
import os
import sys

template, page_dir, out, files = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4:]
digest = hashlib.sha256()
for name in files:
    digest.update(name.encode() + b"\0")
    with open(os.path.join(page_dir, name), "rb") as part:
        digest.update(part.read())
text = open(template).read()
text = text.replace("@BUILD@", digest.hexdigest()[:16])
text = text.replace("@FILES@", json.dumps(["./"] + files))
with open(out, "w") as worker:
    worker.write(text)
