# Local FTP server for the engine tests (pyftpdlib, Debian's
# python3-pyftpdlib): serves the directory given as the first argument to
# anonymous users on 127.0.0.1 and a free port, which it prints as its first
# line.  Each data connection sends about 1 MiB a second (in bursts), so a test can
# stop a download half-way.  REST is supported.  Ends when its standard
# input closes.
import sys
import threading

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler, ThrottledDTPHandler
from pyftpdlib.servers import FTPServer
import logging

logging.disable(logging.CRITICAL)

authorizer = DummyAuthorizer()
authorizer.add_anonymous(sys.argv[1])
dtp = ThrottledDTPHandler
dtp.write_limit = 1024 * 1024
handler = FTPHandler
handler.authorizer = authorizer
handler.dtp_handler = dtp
handler.passive_ports = None
server = FTPServer(("127.0.0.1", 0), handler)
server.max_cons = 64
print(server.socket.getsockname()[1], flush=True)


def wait_for_stdin():
    sys.stdin.read()
    server.close_all()


threading.Thread(target=wait_for_stdin, daemon=True).start()
try:
    server.serve_forever(handle_exit=False)
except Exception:
    pass
