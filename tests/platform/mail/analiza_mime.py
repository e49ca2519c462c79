#!/usr/bin/python3
"""Reads one message on standard input with Python's own e-mail parser and prints its tree
as JSON: decoded headers, type, charset, transfer encoding, Content-ID, file name, the
decoded content (base64) of every leaf part, and the parser's complaints ("defects")."""
import base64
import email
import email.policy
import json
import sys


def parte(p):
    r = {
        "type": p.get_content_type(),
        "charset": p.get_content_charset(),
        "cte": p.get("Content-Transfer-Encoding"),
        "cid": p.get("Content-ID"),
        "disposition": p.get_content_disposition(),
        "filename": p.get_filename(),
        "defects": [type(d).__name__ for d in p.defects],
    }
    if p.is_multipart():
        r["parts"] = [parte(h) for h in p.iter_parts()]
    else:
        r["payload"] = base64.b64encode(p.get_payload(decode=True) or b"").decode()
    return r


def main():
    m = email.message_from_bytes(sys.stdin.buffer.read(), policy=email.policy.default)
    r = parte(m)
    r["headers"] = {k: str(v) for k, v in m.items()}
    r["raw_headers"] = {k: v for k, v in m.raw_items()}
    json.dump(r, sys.stdout)


if __name__ == "__main__":
    main()
