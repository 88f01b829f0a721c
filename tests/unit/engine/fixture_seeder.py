#!/usr/bin/python3
"""A BitTorrent seeder for the torrent tests from script and the torrent
benchmark, on Debian's python3-libtorrent with libtorrent's default
settings except networking: 127.0.0.1 only, no DHT, local discovery, UPnP
or NAT-PMP, and several connections per address allowed (the engine and
aria2c both come from 127.0.0.1).  The torrent starts seeding at once (not
queued), so the first peer that calls is served.

  seeder.py make FILE TORRENT TRACKER_URL
      writes a v1 torrent of FILE that announces to TRACKER_URL
  seeder.py seed TORRENT FOLDER tcp|utp
      seeds it from FOLDER (the file is trusted, not checked): "tcp" accepts
      and makes TCP connections only, "utp" uTP as well (libtorrent's
      default).  Prints its port, then runs until its standard input closes;
      each line read makes it announce again.
"""
import os
import sys
import time

import libtorrent as lt


def make(path, torrent_path, tracker):
    files = lt.file_storage()
    lt.add_files(files, path)
    creator = lt.create_torrent(files, 0, lt.create_torrent.v1_only)
    creator.add_tracker(tracker)
    lt.set_piece_hashes(creator, os.path.dirname(os.path.abspath(path)))
    with open(torrent_path, "wb") as out:
        out.write(lt.bencode(creator.generate()))


def seed(torrent_path, folder, mode):
    utp = mode == "utp"
    session = lt.session({
        "listen_interfaces": "127.0.0.1:0",
        "enable_dht": False,
        "enable_lsd": False,
        "enable_upnp": False,
        "enable_natpmp": False,
        "allow_multiple_connections_per_ip": True,
        "enable_incoming_utp": utp,
        "enable_outgoing_utp": utp,
    })
    params = lt.add_torrent_params()
    params.ti = lt.torrent_info(torrent_path)
    params.save_path = folder
    params.flags = (params.flags | lt.torrent_flags.seed_mode) & ~(
        lt.torrent_flags.paused | lt.torrent_flags.auto_managed)
    torrent = session.add_torrent(params)
    while session.listen_port() == 0:
        time.sleep(0.01)
    print(session.listen_port(), flush=True)
    for _ in sys.stdin:
        torrent.force_reannounce()


if __name__ == "__main__":
    if len(sys.argv) == 5 and sys.argv[1] == "make":
        make(sys.argv[2], sys.argv[3], sys.argv[4])
    elif len(sys.argv) == 5 and sys.argv[1] == "seed":
        seed(sys.argv[2], sys.argv[3], sys.argv[4])
    else:
        sys.exit(__doc__)
