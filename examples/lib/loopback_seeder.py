#!/usr/bin/python3
# A BitTorrent seeder on 127.0.0.1 for the examples and tests (Debian's
# python3-libtorrent).  Usage: loopback_seeder.py CONTENT TORRENT TRACKER_URL
# Makes TORRENT from the file or folder CONTENT (announcing to TRACKER_URL),
# seeds it with DHT, local discovery, UPnP and NAT-PMP off, prints
# "SEEDING <port> <info hash>" and seeds until standard input closes.
import os
import sys
import threading
import time

import libtorrent as lt

content, torrent_path, tracker = sys.argv[1], sys.argv[2], sys.argv[3]
storage = lt.file_storage()
lt.add_files(storage, content)
creator = lt.create_torrent(storage, 16 * 1024)
creator.add_tracker(tracker)
lt.set_piece_hashes(creator, os.path.dirname(os.path.abspath(content)))
with open(torrent_path, 'wb') as out:
    out.write(lt.bencode(creator.generate()))

session = lt.session({
    'listen_interfaces': '127.0.0.1:0',
    'enable_dht': False, 'enable_lsd': False, 'enable_upnp': False, 'enable_natpmp': False,
    'allow_multiple_connections_per_ip': True,
    'alert_mask': 0,
})
info = lt.torrent_info(torrent_path)
params = lt.add_torrent_params()
params.ti = info
params.save_path = os.path.dirname(os.path.abspath(content))
params.flags |= lt.torrent_flags.seed_mode
# Added paused and auto-managed (the default), the torrent would wait for the
# session's queue to start it, about half a second, and refuse every peer
# until then ("no active torrents"); a refused peer is not tried again for a
# minute.  So it starts at once, and SEEDING is printed once it accepts peers.
params.flags &= ~(lt.torrent_flags.paused | lt.torrent_flags.auto_managed)
handle = session.add_torrent(params)
for _ in range(500):
    status = handle.status()
    if session.listen_port() and status.state == lt.torrent_status.seeding and not status.paused:
        break
    time.sleep(0.01)
print('SEEDING %d %s' % (session.listen_port(), str(info.info_hashes().v1)), flush=True)
threading.Thread(target=sys.stdin.read, daemon=True).start()
while threading.active_count() > 1:
    time.sleep(0.2)
