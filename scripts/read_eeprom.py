#!/usr/bin/env python3
"""Reads 16 EEPROM bytes at address 0 from a controller behind a serial
gateway on 127.0.0.1 and prints them as hex.

    python3 scripts/read_eeprom.py PORT [ADDRESS_HEX]
"""
import socket
import sys

STUFF = 0xFF


def gateway_frame(address, cmd, payload):
    length = len(payload) + 2
    checksum = address ^ length ^ cmd
    for b in payload:
        checksum ^= b
    out = bytearray(b"\xff\x02PPR3\r")
    out.append(address)
    out += b"\xff\x02PPR4\r"
    out += bytes([length, cmd])
    for b in list(payload) + [checksum]:
        out.append(b)
        if b == STUFF:
            out.append(b)
    return bytes(out)


def read_reply(sock, expected):
    """Undoubles the stream until `expected` bytes are stored."""
    got = bytearray()
    pair = False
    while len(got) < expected:
        chunk = sock.recv(256)
        if not chunk:
            break
        for b in chunk:
            if b == STUFF and pair:
                pair = False
                continue
            pair = b == STUFF
            got.append(b)
    return bytes(got[:expected])


def main(argv):
    if len(argv) < 2 or argv[1] in ("-h", "--help"):
        print(__doc__.strip())
        return 0 if len(argv) >= 2 else 2
    port = int(argv[1])
    address = int(argv[2], 16) if len(argv) > 2 else 0x03
    count = 16
    payload = [count, 0x00, 0x00]  # count, then the address low byte first
    with socket.create_connection(("127.0.0.1", port), timeout=2.0) as sock:
        sock.sendall(gateway_frame(address, 4, payload))
        skip = len(payload) + 10  # "OK" CR twice and the line echo
        try:
            stream = read_reply(sock, skip + count + 1)
        except socket.timeout:
            stream = b""
    reply = stream[skip:]
    if len(reply) != count + 1:
        print("no reply", file=sys.stderr)
        return 1
    check = 0
    for b in reply:
        check ^= b
    if check != 0:
        print("checksum error", file=sys.stderr)
        return 1
    print(" ".join("%02X" % b for b in reply[:count]))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
