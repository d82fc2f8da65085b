#!/usr/bin/env python3
"""A loopback proxy that holds every connection back before passing it on, for tests of
a game that must not wait for a slow board. Standard library only.

  slow_proxy.py PORT_FILE TARGET_PORT DELAY_FILE

Listens on a free loopback port, which it writes to PORT_FILE, and joins each
connection to TARGET_PORT; what the client sends is held back the seconds DELAY_FILE
says (read afresh for every piece, so that a connection kept open is slowed too).
"""
import os
import socket
import sys
import threading
import time


def pump(source, sink, delay_file=None):
    try:
        while data := source.recv(65536):
            if delay_file:
                with open(delay_file) as f:
                    time.sleep(float(f.read()))
            sink.sendall(data)
    except OSError:
        pass
    finally:
        for end in (source, sink):
            try:
                end.shutdown(socket.SHUT_RDWR)
            except OSError:
                pass


def serve(client, target_port, delay_file):
    try:
        board = socket.create_connection(("127.0.0.1", target_port))
    except OSError:
        client.close()
        return
    threading.Thread(target=pump, args=(board, client), daemon=True).start()
    pump(client, board, delay_file)


def main():
    port_file, target_port, delay_file = sys.argv[1], int(sys.argv[2]), sys.argv[3]
    listener = socket.socket()
    listener.bind(("127.0.0.1", 0))
    listener.listen(16)
    with open(port_file + ".new", "w") as f:
        f.write(str(listener.getsockname()[1]))
    os.rename(port_file + ".new", port_file)
    while True:
        client, _ = listener.accept()
        threading.Thread(target=serve, args=(client, target_port, delay_file), daemon=True).start()


main()
